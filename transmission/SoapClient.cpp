#include "transmission/SoapClient.h"

#include "core/net/ServerRequest.h"
#include "core/services/RoutineError.h"
#include "transmission/DescrizioneServizio.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace kx {

namespace {

const QString NamespaceEnvelope = u"http://schemas.xmlsoap.org/soap/envelope/"_s;

[[noreturn]] void fallisce(const QString &descrizione)
{
    throw RoutineError(ErrorCode::Unspecified, descrizione);
}

/** No reply of the service's nests its elements deeper than this. */
constexpr int ProfonditaMassima = 64;

const QString RispostaNonLeggibile = u"Risposta del servizio non leggibile"_s;

/**
 * Reads a reply token by token, counting how deep its elements nest and the namespaces declared
 * around them: a reply deeper than ProfonditaMassima, or with an element inside more than
 * AttributiMassimiXml declarations, is refused as not the service's. Nothing is read by recursion,
 * so no reply can exhaust the stack.
 */
class LettoreRisposta
{
public:
    explicit LettoreRisposta(const QString &testo) : m_reader(testo)
    {
        m_reader.setNamespaceProcessing(false);
    }

    QXmlStreamReader &reader() { return m_reader; }
    /** How many elements are open, the one just started included. */
    int profondita() const { return int(m_namespace.profondita()); }
    /** The namespace of the element just started. */
    const QString &namespaceElemento() const { return m_namespaceElemento; }

    QXmlStreamReader::TokenType avanza()
    {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (profondita() == ProfonditaMassima || m_namespace.dichiarati() > AttributiMassimiXml)
                fallisce(RispostaNonLeggibile);
            m_namespaceElemento = m_namespace.apri(m_reader).value_or(QString());
            // A prefix not declared has raised the reader's error.
            return m_reader.tokenType();
        }
        if (token == QXmlStreamReader::EndElement)
            m_namespace.chiudi();
        return token;
    }

    /** The text of the element just started, that of its children included. */
    QString testoElemento()
    {
        const int livello = profondita();
        QString testo;
        while (!m_reader.atEnd()) {
            const QXmlStreamReader::TokenType token = avanza();
            if (token == QXmlStreamReader::Characters)
                testo += m_reader.text();
            else if (token == QXmlStreamReader::EndElement && profondita() < livello)
                break;
        }
        return testo;
    }

private:
    QXmlStreamReader m_reader;
    NamespaceDichiarati m_namespace;
    QString m_namespaceElemento;
};

/** Blanks as XML has them. */
bool spazio(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

/** The position of the first character from `da` on that is no blank. */
qsizetype dopoGliSpazi(QStringView testo, qsizetype da)
{
    while (da < testo.size() && spazio(testo[da]))
        ++da;
    return da;
}

/** The position after the last character before `da` that is no blank. */
qsizetype dopoGliSpaziIndietro(QStringView testo, qsizetype da)
{
    while (da > 0 && spazio(testo[da - 1]))
        --da;
    return da;
}

/** The length of the XML declaration that opens the text: "<?xml", a blank, up to "?>"; 0 without one. */
qsizetype lunghezzaDichiarazione(QStringView testo)
{
    if (testo.size() < 6 || !testo.startsWith(u"<?xml") || !spazio(testo[5]))
        return 0;
    const qsizetype fine = testo.indexOf(u"?>", 6);
    return fine < 0 ? 0 : fine + 2;
}

/**
 * The encoding the XML declaration names, the last where it names more as Qt's reader takes the last;
 * empty when it names none, nullopt when its encoding is not written as a value.
 */
std::optional<QString> codificaDichiarata(QStringView dichiarazione)
{
    constexpr QStringView Nome = u"encoding";
    QString codifica;
    for (qsizetype i = dichiarazione.indexOf(Nome); i >= 0; i = dichiarazione.indexOf(Nome, i + 1)) {
        qsizetype inizio = dopoGliSpazi(dichiarazione, i + Nome.size());
        if (inizio == dichiarazione.size() || dichiarazione[inizio] != u'=')
            return std::nullopt;
        inizio = dopoGliSpazi(dichiarazione, inizio + 1);
        if (inizio == dichiarazione.size() ||
            (dichiarazione[inizio] != u'"' && dichiarazione[inizio] != u'\''))
            return std::nullopt;
        const qsizetype fine = dichiarazione.indexOf(dichiarazione[inizio], inizio + 1);
        if (fine < 0)
            return std::nullopt;
        codifica = dichiarazione.sliced(inizio + 1, fine - inizio - 1).toString();
    }
    return codifica;
}

/**
 * Whether the encoding named reads the bytes as the text the byte order mark or the first '<' gave:
 * Qt's reader reads them again with it, from the first byte.
 */
bool stessaLettura(const QString &nome, QByteArrayView xml, const QString &testo)
{
    QStringDecoder nominata(nome.toLatin1().constData());
    return nominata.isValid() && QString(nominata(xml)) == testo;
}

/**
 * The most attributes of one element that may share a local name, as lang and xml:lang do. Qt's
 * reader compares every two attributes of an element, and two of one name three times over.
 */
constexpr qsizetype AttributiStessoNomeMassimi = 2;

/** The local name of the attribute whose '=' stands at `uguale`: its name after any prefix. */
QStringView nomeLocale(QStringView testo, qsizetype uguale)
{
    const qsizetype fine = dopoGliSpaziIndietro(testo, uguale);
    qsizetype inizio = fine;
    while (inizio > 0 && !spazio(testo[inizio - 1]) && !QStringView(u":<=\"'").contains(testo[inizio - 1]))
        --inizio;
    return testo.sliced(inizio, fine - inizio);
}

/** Whether more than AttributiStessoNomeMassimi of the names are one; it sorts them. */
bool nomiRipetuti(std::vector<QStringView> &nomi)
{
    if (qsizetype(nomi.size()) <= AttributiStessoNomeMassimi)
        return false;
    std::ranges::sort(nomi);
    for (std::size_t i = AttributiStessoNomeMassimi; i < nomi.size(); ++i)
        if (nomi[i] == nomi[i - AttributiStessoNomeMassimi])
            return true;
    return false;
}

/** The first reason in the markup of decoded text for which Qt's reader must not be given it, or empty. */
QString ostacoloMarcatura(QStringView testo)
{
    std::vector<QStringView> nomi;
    for (qsizetype i = testo.indexOf(u'<'); i >= 0; i = testo.indexOf(u'<', i)) {
        const QStringView marcatura = testo.sliced(i);
        qsizetype fine = 0;
        if (marcatura.startsWith(u"<!--")) {
            fine = testo.indexOf(u"-->", i + 4);
        } else if (marcatura.startsWith(u"<![CDATA[")) {
            fine = testo.indexOf(u"]]>", i + 9);
        } else if (marcatura.startsWith(u"<!")) {
            return u"dichiarazione DOCTYPE non ammessa"_s;
        } else if (marcatura.startsWith(u"<?")) {
            fine = testo.indexOf(u"?>", i + 2);
        } else {
            // A tag, which ends at the first '>' outside its values; each attribute has its '='.
            nomi.clear();
            for (fine = i + 1; fine < testo.size() && testo[fine] != u'>'; ++fine) {
                const QChar c = testo[fine];
                if (c == u'"' || c == u'\'') {
                    fine = testo.indexOf(c, fine + 1);
                    if (fine < 0)
                        break;
                } else if (c == u'=') {
                    if (qsizetype(nomi.size()) == AttributiMassimiXml)
                        return u"un elemento con più di "_s + QString::number(AttributiMassimiXml) +
                               u" attributi"_s;
                    nomi.push_back(nomeLocale(testo, fine));
                }
            }
            if (nomiRipetuti(nomi))
                return u"un elemento con più di "_s + QString::number(AttributiStessoNomeMassimi) +
                       u" attributi dello stesso nome"_s;
        }
        // What never closes runs to the end, where Qt's reader stops too.
        if (fine < 0)
            break;
        i = fine + 1;
    }
    return {};
}

/** Whether the text holds a SOAP envelope, read or not: a proxy's own page never does. */
bool bustaSoap(const QString &testo)
{
    static const QRegularExpression Envelope(u"<([^\\s<>/!?:]+:)?Envelope[\\s/>]"_s);
    return testo.contains(Envelope);
}

/** The fault's text of a SOAP reply, or empty when it holds none or cannot be read. */
QString testoFault(const TestoXml &xml)
{
    if (!xml.ostacolo.isEmpty())
        return {};
    LettoreRisposta lettore(xml.testo);
    QXmlStreamReader &reader = lettore.reader();
    bool inFault = false;
    while (!reader.atEnd()) {
        if (lettore.avanza() != QXmlStreamReader::StartElement)
            continue;
        if (lettore.namespaceElemento() == NamespaceEnvelope && reader.name() == u"Fault") {
            inFault = true;
        } else if (inFault && reader.name() == u"faultstring") {
            // A text of blanks tells no more than a missing one.
            if (QString testo = lettore.testoElemento(); !testo.trimmed().isEmpty())
                return testo;
            break;
        }
    }
    return inFault ? u"Errore restituito dal servizio"_s : QString();
}

/** The text of the first element inside the operation's response, or empty. */
QString testoRisultato(const TestoXml &xml)
{
    if (!xml.ostacolo.isEmpty())
        fallisce(RispostaNonLeggibile);
    LettoreRisposta lettore(xml.testo);
    QXmlStreamReader &reader = lettore.reader();
    int profonditaBody = -1;
    while (!reader.atEnd()) {
        if (lettore.avanza() != QXmlStreamReader::StartElement)
            continue;
        if (lettore.namespaceElemento() == NamespaceEnvelope && reader.name() == u"Body")
            profonditaBody = lettore.profondita();
        else if (profonditaBody > 0 && lettore.profondita() == profonditaBody + 2)
            return lettore.testoElemento();
    }
    if (reader.hasError() || profonditaBody < 0)
        fallisce(RispostaNonLeggibile);
    return {};
}

/** No connection to the service can be had, for the given cause: the caller suggests a proxy. */
[[noreturn]] void senzaConnessione(const QString &causa)
{
    throw RoutineError(ErroreConnessioneServizio, u"Impossibile connettersi al servizio: "_s + causa);
}

/**
 * A refusal (403) or a failure (5xx) that a proxy may have written itself: the service needs a proxy
 * that works. A SOAP envelope (a fault travels with status 500) is the service's own, read or not.
 */
bool rifiutoDelProxy(const QString &proxy, int status, const QByteArray &reply)
{
    constexpr int Forbidden = 403;
    constexpr int FirstServerError = 500;
    return !proxy.isEmpty() && (status == Forbidden || status >= FirstServerError) &&
           !bustaSoap(testoXml(reply).testo);
}

} // namespace

QString testoElementoXml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += u"&amp;"_s;
            break;
        case u'<':
            escaped += u"&lt;"_s;
            break;
        case u'>':
            escaped += u"&gt;"_s;
            break;
        case u'\r':
            escaped += u"&#13;"_s;
            break;
        default:
            // A character XML forbids could not be read back by the service.
            if (c.unicode() >= 32 || c == u'\t' || c == u'\n')
                escaped += c;
        }
    }
    return escaped;
}

std::optional<QString> NamespaceDichiarati::apri(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributi = reader.attributes();
    QStringList prefissi;
    for (const QXmlStreamAttribute &attributo : attributi) {
        if (attributo.qualifiedName() == u"xmlns" || attributo.prefix() == u"xmlns") {
            prefissi.append(attributo.prefix().isEmpty() ? QString() : attributo.name().toString());
            m_namespaces[prefissi.last()].append(attributo.value().toString());
        }
    }
    m_dichiarati += prefissi.size();
    m_prefissi.push_back(std::move(prefissi));
    const std::optional<QString> namespaceElemento = namespaceDi(reader.prefix());
    QStringView nonDichiarato = namespaceElemento ? QStringView() : reader.prefix();
    for (const QXmlStreamAttribute &attributo : attributi) {
        const QStringView prefisso = attributo.prefix();
        if (!prefisso.isEmpty() && prefisso != u"xmlns" && !namespaceDi(prefisso))
            nonDichiarato = prefisso;
    }
    if (nonDichiarato.isEmpty())
        return namespaceElemento;
    reader.raiseError(u"prefisso "_s + nonDichiarato + u" non dichiarato"_s);
    return std::nullopt;
}

void NamespaceDichiarati::chiudi()
{
    for (const QString &prefisso : m_prefissi.back())
        m_namespaces[prefisso].removeLast();
    m_dichiarati -= m_prefissi.back().size();
    m_prefissi.pop_back();
}

std::optional<QString> NamespaceDichiarati::namespaceDi(QStringView prefisso) const
{
    if (prefisso == u"xml")
        return u"http://www.w3.org/XML/1998/namespace"_s;
    // Looked up without a copy of the prefix: this runs for every prefixed name.
    const auto dichiarati = m_namespaces.constFind(QString::fromRawData(prefisso.data(), prefisso.size()));
    if (dichiarati != m_namespaces.cend() && !dichiarati->isEmpty())
        return dichiarati->last();
    // Without a default namespace a name without prefix has none.
    return prefisso.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
}

TestoXml testoXml(QByteArrayView xml)
{
    const QString codificaNonAmmessa = u"codifica non ammessa"_s;
    TestoXml letto;
    QStringDecoder decoder(QStringConverter::Utf8);
    if (const std::optional<QStringConverter::Encoding> unicode =
            QStringConverter::encodingForData(xml, u'<')) {
        decoder = QStringDecoder(*unicode);
        letto.testo = decoder(xml);
        const std::optional<QString> nome =
            codificaDichiarata(QStringView(letto.testo).first(lunghezzaDichiarazione(letto.testo)));
        if (!nome || (!nome->isEmpty() && !stessaLettura(*nome, xml, letto.testo)))
            letto.ostacolo = codificaNonAmmessa;
    } else {
        // Otherwise the declaration is ASCII and names how the bytes after it read, UTF-8 when it names none.
        QString dichiarazione;
        if (xml.startsWith("<?xml"))
            if (const qsizetype chiusura = xml.indexOf("?>"); chiusura > 0)
                dichiarazione = QString::fromLatin1(xml.first(chiusura + 2));
        dichiarazione.truncate(lunghezzaDichiarazione(dichiarazione));
        const std::optional<QString> nome = codificaDichiarata(dichiarazione);
        if (nome && !nome->isEmpty())
            decoder = QStringDecoder(nome->toLatin1().constData());
        if (!nome || !decoder.isValid()) {
            letto.ostacolo = codificaNonAmmessa;
            // Read as UTF-8 all the same, to tell what it is.
            decoder = QStringDecoder(QStringConverter::Utf8);
            dichiarazione.clear();
        }
        letto.testo = dichiarazione + QString(decoder(xml.sliced(dichiarazione.size())));
    }
    if (letto.ostacolo.isEmpty() && decoder.hasError())
        letto.ostacolo = u"caratteri non validi nella codifica del testo"_s;
    if (letto.ostacolo.isEmpty())
        letto.ostacolo = ostacoloMarcatura(letto.testo);
    return letto;
}

SoapClient::SoapClient(TransferSettings base) : m_base(std::move(base)) {}

SoapClient::~SoapClient() = default;

TransferSettings SoapClient::settings() const
{
    TransferSettings settings = m_base;
    if (m_useProxy && !m_proxyServer.isEmpty())
        settings.proxy = m_proxyPort.isEmpty() ? m_proxyServer : m_proxyServer + u':' + m_proxyPort;
    return settings;
}

std::pair<int, QByteArray> SoapClient::transfer(const QString &url, const QByteArray *body,
                                                const QByteArray &headers)
{
    // One transfer for the client's life, so that its requests share their name lookups.
    const TransferSettings impostazioni = settings();
    if (!m_http || m_proxyInUso != impostazioni.proxy) {
        m_http = std::make_unique<HttpTransfer>(impostazioni);
        m_proxyInUso = impostazioni.proxy;
    }
    HttpTransfer &http = *m_http;
    bool connesso = false;
    const QMetaObject::Connection statoConnessione =
        QObject::connect(&http, &HttpTransfer::stateChanged, [&connesso](int stato) {
            if (stato == TransferState::Connected)
                connesso = true;
        });
    if (body)
        http.post(url, {}, *body, headers);
    else
        http.get(url, {});
    http.waitWhileBusy();
    QObject::disconnect(statoConnessione);
    const int codice = http.errorCode();
    if (codice == 0) {
        if (rifiutoDelProxy(http.answeringProxy(), http.status(), http.body()))
            senzaConnessione(
                transferErrorDescription(TransferError::ProxyFailed, http.answeringProxy(), http.status()));
        return {http.status(), http.body()};
    }
    // As every request tells it; a failing proxy's description names it already.
    const QString descrizione =
        http.errorDescription() + (codice == TransferError::ProxyFailed ? QString() : tramiteProxy(http));
    switch (codice) {
    case TransferError::Timeout:
        // Connected, then silence or a trickle: the service stopped answering, no proxy is missing.
        if (connesso)
            fallisce(u"Il servizio ha smesso di rispondere: "_s + descrizione);
        [[fallthrough]];
    case TransferError::NameNotResolved:
    case TransferError::CannotConnect:
    case TransferError::ProxyFailed:
        senzaConnessione(descrizione);
    default:
        fallisce(u"Errore di comunicazione con il servizio: "_s + descrizione);
    }
}

void SoapClient::initialise(const QString &descriptionUrl)
{
    const auto [status, body] = transfer(descriptionUrl, nullptr, {});
    if (status != 200)
        fallisce(u"Descrizione del servizio non disponibile (stato HTTP "_s + QString::number(status) + u')');
    // Past the memory limit the transfer keeps the reply in a file and leaves the body empty.
    if (body.isEmpty() && !m_http->readChunk().isEmpty())
        fallisce(u"Descrizione del servizio troppo grande (oltre "_s +
                 QString::number(m_base.memoryReplyBytes / (1024 * 1024)) + u" MB)"_s);
    DescrizioneServizio descrizione = leggiDescrizioneServizio(body);
    m_endpoint = descrizione.endpoint;
    m_operations = std::move(descrizione.operazioni);
}

void SoapClient::setProperty(const QString &name, const QVariant &value)
{
    if (name == u"ProxyServer")
        m_proxyServer = value.toString();
    else if (name == u"ProxyPort")
        m_proxyPort = value.toString();
    else if (name == u"UseProxy")
        m_useProxy = value.toBool();
    else
        throw RoutineError(ErrorCode::ItemNotFound);
}

QString SoapClient::call(const QString &operationName, const QString &argument)
{
    const auto found = m_operations.constFind(operationName);
    if (found == m_operations.cend() || found->parameter.isEmpty())
        fallisce(u"Operazione non presente nella descrizione del servizio: "_s + operationName);
    const Operation &operation = *found;
    // Qualified parameters share the element's default namespace; unqualified ones have none.
    const QString prefisso = operation.qualified ? QString() : u"m:"_s;
    const QString attributo = operation.qualified ? u"xmlns"_s : u"xmlns:m"_s;
    const QString apertura = u'<' + prefisso + operation.element + u' ' + attributo + u"=\""_s +
                             operation.elementNamespace + u"\">"_s;
    const QString chiusura = u"</"_s + prefisso + operation.element + u'>';
    const QString envelope =
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        u"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"_s +
        apertura + u'<' + operation.parameter + u'>' + testoElementoXml(argument) + u"</"_s +
        operation.parameter + u'>' + chiusura + u"</soap:Body></soap:Envelope>"_s;
    const QByteArray headers =
        "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + operation.soapAction.toUtf8() + "\"\r\n";
    const QByteArray body = envelope.toUtf8();
    const auto [status, reply] = transfer(m_endpoint, &body, headers);
    const TestoXml risposta = testoXml(reply);
    const QString fault = testoFault(risposta);
    if (!fault.isEmpty())
        fallisce(fault);
    if (status < 200 || status > 299) {
        // A fault that cannot be read is the service's answer all the same.
        if (bustaSoap(risposta.testo))
            fallisce(RispostaNonLeggibile);
        fallisce(u"Il servizio ha risposto con lo stato HTTP "_s + QString::number(status));
    }
    return testoRisultato(risposta);
}

} // namespace kx
