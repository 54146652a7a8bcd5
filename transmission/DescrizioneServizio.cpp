/*
 * Reads a WSDL description into the service's endpoint and, for each operation, its SOAP action,
 * the request element's namespace and local name, and the element's first child as the parameter,
 * together with whether that child is qualified. LettoreDescrizione reads the XML in one pass with
 * namespace processing off, keeping its own stack of open elements and resolving prefixes through
 * NamespaceDichiarati. During the pass it records top-level schema declarations and their first
 * inner element, the element of each message, each operation's input message and each soapAction.
 * leggi then joins these maps along operation, input message, element, and then either the
 * element's own first child or its type's. Names and values that would go into the request header
 * or body are checked, and unreadable input throws RoutineError.
 */
#include "transmission/DescrizioneServizio.h"

#include "core/services/RoutineError.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace kx {

namespace {

const QString NamespaceWsdl = u"http://schemas.xmlsoap.org/wsdl/"_s;
const QString NamespaceWsdlSoap = u"http://schemas.xmlsoap.org/wsdl/soap/"_s;
const QString NamespaceSchema = u"http://www.w3.org/2001/XMLSchema"_s;

const QString NonLeggibile = u"Descrizione del servizio non leggibile: "_s;

/** A qualified name as "{namespace}local", the same whatever prefix wrote it. */
QString nomeEsteso(const QString &ns, QStringView locale)
{
    // Keys compare by namespace, not prefix: "tns:X" and "s0:X" bound to the same namespace give
    // the same key, and an empty namespace gives "{}X".
    return u'{' + ns + u'}' + locale;
}

/** The first element declared inside a type: the operation's parameter. */
struct Figlio
{
    /** Empty when the first particle is no named element (a reference, say): no parameter then. */
    QString nome;
    // True when the parameter is written in the element's namespace, taken from its form attribute
    // or else the schema's elementFormDefault.
    bool qualified = false;
};

/** One element open in the description. */
struct Aperto
{
    QString ns;
    QString nome;
};

/** A value that goes into a request header must hold no line end or other control character. */
bool caratteriDiControllo(const QString &valore)
{
    // Other_Control covers CR, LF, tab and NUL, any of which would break a header line.
    return std::ranges::any_of(valore, [](QChar c) { return c.category() == QChar::Other_Control; });
}

/**
 * Whether the text can stand as it is for a local name in the request's body: a letter or "_", then
 * letters, digits, marks, ".", "-" or "_".
 */
bool nomeXml(const QString &nome)
{
    const auto nelNome = [](QChar c) {
        return c.isLetterOrNumber() || c.isMark() || c == u'.' || c == u'-' || c == u'_';
    };
    // "_x.1" passes, while "1abc" and an empty name do not.
    return !nome.isEmpty() && (nome.front().isLetter() || nome.front() == u'_') &&
           std::ranges::all_of(nome, nelNome);
}

/** Whether the text can stand as it is between the quotes of the request's xmlns attribute. */
bool valoreAttributoXml(const QString &valore)
{
    // A quote would end the attribute, and "<" or "&" would start markup or an entity.
    return !caratteriDiControllo(valore) && !valore.contains(u'"') && !valore.contains(u'<') &&
           !valore.contains(u'&');
}

/** A top-level declaration of a schema being read: an element or a complexType. */
struct Dichiarazione
{
    // The stack size at which the declaration opened; fine() closes it when the stack is back at
    // this size.
    std::size_t profondita = 0;
    QString chiave;
    // Chooses the map the declaration's first child goes to: types or elements.
    bool tipo = false;
    /** The first local element met inside it, once met. */
    std::optional<Figlio> figlio;
};

class LettoreDescrizione
{
public:
    DescrizioneServizio leggi(const QByteArray &xml);

private:
    void inizio(QXmlStreamReader &reader);
    void fine();
    /** The attribute's qualified name resolved where it stands; empty when its prefix is not declared. */
    QString risolvi(const QString &valore) const;
    // The name of the element enclosing the current one, used to tell a message's part from other
    // parts.
    QString padre() const { return m_aperti.size() > 1 ? m_aperti[m_aperti.size() - 2].nome : QString(); }

    std::vector<Aperto> m_aperti;
    NamespaceDichiarati m_namespace;
    QString m_targetNamespace;
    QString m_endpoint;

    // 0 while no schema is open, so declarations are taken only from direct children of a schema.
    std::size_t m_profonditaSchema = 0;
    QString m_schemaNs;
    bool m_schemaQualified = false;
    std::optional<Dichiarazione> m_dichiarazione;
    // All three are keyed by "{namespace}local"; m_tipoElemento maps an element to its type's key.
    QHash<QString, Figlio> m_figlioElemento;
    QHash<QString, Figlio> m_figlioTipo;
    QHash<QString, QString> m_tipoElemento;

    // The current message and operation names, set when they open and read by the part, input and
    // soap:operation nested in them.
    QString m_messaggio;
    QHash<QString, QString> m_elementoMessaggio;
    QString m_operazione;
    QHash<QString, QString> m_messaggioIngresso;
    QHash<QString, QString> m_soapAction;
};

QString LettoreDescrizione::risolvi(const QString &valore) const
{
    // Without a colon, indexOf gives -1: the prefix is null (the default namespace) and sliced(0)
    // keeps the whole value. "tns:Richiesta" gives prefix "tns", local "Richiesta".
    const qsizetype duepunti = valore.indexOf(u':');
    const QStringView prefisso = duepunti < 0 ? QStringView() : QStringView(valore).first(duepunti);
    const std::optional<QString> ns = m_namespace.namespaceDi(prefisso);
    return ns ? nomeEsteso(*ns, QStringView(valore).sliced(duepunti + 1)) : QString();
}

void LettoreDescrizione::inizio(QXmlStreamReader &reader)
{
    const std::optional<QString> namespaceElemento = m_namespace.apri(reader);
    if (!namespaceElemento)
        return;
    const QXmlStreamAttributes attributi = reader.attributes();
    m_aperti.push_back({*namespaceElemento, reader.name().toString()});
    const std::size_t profondita = m_aperti.size();
    const QString &ns = m_aperti.back().ns;
    const QString &nome = m_aperti.back().nome;
    const auto valore = [&attributi](const char *attributo) {
        return attributi.value(QLatin1StringView(attributo)).toString();
    };

    if (ns == NamespaceSchema) {
        if (nome == u"schema") {
            // The schema's depth is remembered so that only its direct children count as top-level
            // declarations.
            m_profonditaSchema = profondita;
            m_schemaNs = valore("targetNamespace");
            m_schemaQualified = valore("elementFormDefault") == u"qualified";
        } else if (m_profonditaSchema != 0 && profondita == m_profonditaSchema + 1 &&
                   (nome == u"element" || nome == u"complexType")) {
            const QString chiave = nomeEsteso(m_schemaNs, valore("name"));
            m_dichiarazione = Dichiarazione{profondita, chiave, nome == u"complexType", {}};
            // An element declared by type gets its parameter through the type's first child when
            // leggi joins the maps.
            if (nome == u"element" && attributi.hasAttribute(QLatin1StringView("type")))
                m_tipoElemento.insert(chiave, risolvi(valore("type")));
        } else if (nome == u"element" && m_dichiarazione && !m_dichiarazione->figlio) {
            const QString forma = valore("form");
            m_dichiarazione->figlio =
                Figlio{valore("name"), forma.isEmpty() ? m_schemaQualified : forma == u"qualified"};
        }
    } else if (ns == NamespaceWsdl) {
        if (nome == u"definitions") {
            m_targetNamespace = valore("targetNamespace");
        } else if (nome == u"message") {
            m_messaggio = nomeEsteso(m_targetNamespace, valore("name"));
        } else if (nome == u"part" && padre() == u"message" && !m_elementoMessaggio.contains(m_messaggio) &&
                   attributi.hasAttribute(QLatin1StringView("element"))) {
            m_elementoMessaggio.insert(m_messaggio, risolvi(valore("element")));
        } else if (nome == u"operation") {
            // Both the portType's and the binding's operation set this, so a soap:operation inside
            // the binding reads its own operation's name.
            m_operazione = valore("name");
        } else if (nome == u"input" && padre() == u"operation" &&
                   attributi.hasAttribute(QLatin1StringView("message"))) {
            m_messaggioIngresso.insert(m_operazione, risolvi(valore("message")));
        }
    } else if (ns == NamespaceWsdlSoap) {
        if (nome == u"operation")
            m_soapAction.insert(m_operazione, valore("soapAction"));
        else if (nome == u"address" && m_endpoint.isEmpty())
            m_endpoint = valore("location");
    }
}

void LettoreDescrizione::fine()
{
    // Checked before the pop, while the stack still includes the closing declaration.
    if (m_dichiarazione && m_aperti.size() == m_dichiarazione->profondita) {
        if (m_dichiarazione->figlio)
            (m_dichiarazione->tipo ? m_figlioTipo : m_figlioElemento)
                .insert(m_dichiarazione->chiave, *m_dichiarazione->figlio);
        m_dichiarazione.reset();
    }
    if (m_aperti.size() == m_profonditaSchema)
        m_profonditaSchema = 0;
    m_namespace.chiudi();
    m_aperti.pop_back();
}

DescrizioneServizio LettoreDescrizione::leggi(const QByteArray &xml)
{
    const TestoXml testo = testoXml(xml);
    if (!testo.ostacolo.isEmpty())
        throw RoutineError(ErrorCode::Unspecified, NonLeggibile + testo.ostacolo);
    QXmlStreamReader reader(testo.testo);
    // Prefixes are resolved by m_namespace, so QXmlStreamReader's own namespace handling stays
    // off.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            inizio(reader);
        else if (token == QXmlStreamReader::EndElement)
            fine();
    }
    // A parse error stops the loop at atEnd, so it is reported here after the pass.
    if (reader.hasError())
        throw RoutineError(ErrorCode::Unspecified, NonLeggibile + reader.errorString());
    if (m_endpoint.isEmpty())
        throw RoutineError(ErrorCode::Unspecified, NonLeggibile + u"manca l'indirizzo del servizio SOAP"_s);
    if (caratteriDiControllo(m_endpoint))
        throw RoutineError(ErrorCode::Unspecified,
                           NonLeggibile + u"caratteri di controllo nell'indirizzo del servizio SOAP"_s);

    DescrizioneServizio descrizione;
    descrizione.endpoint = m_endpoint;
    // Operations come from m_soapAction alone: an operation without a soap:operation in the
    // binding is left out of the description.
    for (auto it = m_soapAction.cbegin(); it != m_soapAction.cend(); ++it) {
        if (caratteriDiControllo(it.value()))
            throw RoutineError(ErrorCode::Unspecified,
                               NonLeggibile + u"caratteri di controllo nella soapAction dell'operazione "_s +
                                   it.key());
        // Without an input message the element bears the operation's name.
        const QString elemento = m_elementoMessaggio.value(m_messaggioIngresso.value(it.key()),
                                                           nomeEsteso(m_targetNamespace, it.key()));
        // The element's own first child wins over its type's; with neither, the default Figlio
        // gives no parameter and not qualified.
        const Figlio figlio = m_figlioElemento.contains(elemento)
                                  ? m_figlioElemento.value(elemento)
                                  : m_figlioTipo.value(m_tipoElemento.value(elemento));
        SoapClient::Operation operazione;
        operazione.soapAction = it.value();
        // "{ns}local" is split at its first "}". When an unresolved prefix left the name empty,
        // element stays empty and the check below refuses it.
        if (const qsizetype chiusa = elemento.indexOf(u'}'); chiusa > 0) {
            operazione.element = elemento.sliced(chiusa + 1);
            operazione.elementNamespace = elemento.sliced(1, chiusa - 1);
        }
        operazione.qualified = figlio.qualified;
        operazione.parameter = figlio.nome;
        // The request is written from these: a name that is no name would change what it says.
        if (!nomeXml(operazione.element) || !valoreAttributoXml(operazione.elementNamespace) ||
            (!operazione.parameter.isEmpty() && !nomeXml(operazione.parameter)))
            throw RoutineError(ErrorCode::Unspecified,
                               NonLeggibile + u"nomi non utilizzabili nella richiesta dell'operazione "_s +
                                   it.key());
        descrizione.operazioni.insert(it.key(), operazione);
    }
    return descrizione;
}

} // namespace

DescrizioneServizio leggiDescrizioneServizio(const QByteArray &xml)
{
    // A fresh reader for each call, so no maps carry over from one description to the next.
    return LettoreDescrizione().leggi(xml);
}

} // namespace kx
