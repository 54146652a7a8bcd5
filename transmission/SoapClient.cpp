#include "transmission/SoapClient.h"

#include "core/services/RoutineError.h"
#include "transmission/DescrizioneServizio.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <array>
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
 * AttributiMassimiXml declarations, which Qt's reader walks for every name, is refused as not the
 * service's. Nothing is read by recursion, so no reply can exhaust the stack.
 */
class LettoreRisposta
{
public:
    explicit LettoreRisposta(const QByteArray &xml) : m_reader(xml) {}

    QXmlStreamReader &reader() { return m_reader; }
    /** How many elements are open, the one just started included. */
    int profondita() const { return int(m_dichiarazioni.size()); }

    QXmlStreamReader::TokenType avanza()
    {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (profondita() == ProfonditaMassima || m_attorno > AttributiMassimiXml)
                fallisce(RispostaNonLeggibile);
            m_dichiarazioni.push_back(m_reader.namespaceDeclarations().size());
            m_attorno += m_dichiarazioni.back();
        }
        if (token == QXmlStreamReader::EndElement) {
            m_attorno -= m_dichiarazioni.back();
            m_dichiarazioni.pop_back();
        }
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
    /** Per open element, the namespaces it declares. */
    std::vector<qsizetype> m_dichiarazioni;
    /** The namespaces the open elements declare. */
    qsizetype m_attorno = 0;
};

/** Blanks as XML has them. */
bool spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/** The position of the first byte from `da` on that is no blank. */
qsizetype dopoGliSpazi(QByteArrayView testo, qsizetype da)
{
    while (da < testo.size() && spazio(testo[da]))
        ++da;
    return da;
}

/**
 * Whether each encoding the XML declaration names (Qt's reader takes the last) reads a byte below 128
 * as UTF-8 does and makes no such character of the others.
 */
bool codificaAmmessa(QByteArrayView dichiarazione)
{
    constexpr std::array Ammesse = {"UTF-8"_L1, "US-ASCII"_L1, "ISO-8859-1"_L1, "ISO-8859-15"_L1,
                                    "windows-1252"_L1};
    constexpr QByteArrayView Nome = "encoding";
    for (qsizetype i = dichiarazione.indexOf(Nome); i >= 0; i = dichiarazione.indexOf(Nome, i + 1)) {
        qsizetype inizio = dopoGliSpazi(dichiarazione, i + Nome.size());
        if (inizio == dichiarazione.size() || dichiarazione[inizio] != '=')
            return false;
        inizio = dopoGliSpazi(dichiarazione, inizio + 1);
        if (inizio == dichiarazione.size() || (dichiarazione[inizio] != '"' && dichiarazione[inizio] != '\''))
            return false;
        const qsizetype fine = dichiarazione.indexOf(dichiarazione[inizio], inizio + 1);
        if (fine < 0)
            return false;
        const QLatin1StringView valore(dichiarazione.sliced(inizio + 1, fine - inizio - 1));
        if (std::ranges::none_of(Ammesse, [valore](QLatin1StringView ammessa) {
                return valore.compare(ammessa, Qt::CaseInsensitive) == 0;
            }))
            return false;
    }
    return true;
}

/** The fault's text of a SOAP reply, or empty when it holds none or cannot be read. */
QString testoFault(const QByteArray &xml)
{
    if (!ostacoloLetturaXml(xml).isEmpty())
        return {};
    LettoreRisposta lettore(xml);
    QXmlStreamReader &reader = lettore.reader();
    bool inFault = false;
    while (!reader.atEnd()) {
        if (lettore.avanza() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == NamespaceEnvelope && reader.name() == u"Fault")
            inFault = true;
        else if (inFault && reader.name() == u"faultstring")
            return lettore.testoElemento();
    }
    return inFault ? u"Errore restituito dal servizio"_s : QString();
}

/** The text of the first element inside the operation's response, or empty. */
QString testoRisultato(const QByteArray &xml)
{
    if (!ostacoloLetturaXml(xml).isEmpty())
        fallisce(RispostaNonLeggibile);
    LettoreRisposta lettore(xml);
    QXmlStreamReader &reader = lettore.reader();
    int profonditaBody = -1;
    while (!reader.atEnd()) {
        if (lettore.avanza() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == NamespaceEnvelope && reader.name() == u"Body")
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
 * that works. A SOAP fault, which travels with status 500, is the service's own.
 */
bool rifiutoDelProxy(const QString &proxy, int status, const QByteArray &reply)
{
    constexpr int Forbidden = 403;
    constexpr int FirstServerError = 500;
    return !proxy.isEmpty() && (status == Forbidden || status >= FirstServerError) &&
           testoFault(reply).isEmpty();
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

QString ostacoloLetturaXml(QByteArrayView xml)
{
    const QString codifica = u"codifica non ammessa"_s;
    if (xml.contains('\0'))
        return codifica;
    for (qsizetype i = xml.indexOf('<'); i >= 0; i = xml.indexOf('<', i)) {
        const QByteArrayView marcatura = xml.sliced(i);
        qsizetype fine = 0;
        if (marcatura.startsWith("<!--")) {
            fine = xml.indexOf("-->", i + 4);
        } else if (marcatura.startsWith("<![CDATA[")) {
            fine = xml.indexOf("]]>", i + 9);
        } else if (marcatura.startsWith("<!")) {
            return u"dichiarazione DOCTYPE non ammessa"_s;
        } else if (marcatura.startsWith("<?")) {
            fine = xml.indexOf("?>", i + 2);
            if (marcatura.startsWith("<?xml") &&
                !codificaAmmessa(fine < 0 ? marcatura : xml.sliced(i, fine - i)))
                return codifica;
        } else {
            // A tag, which ends at the first '>' outside its values; each attribute has its '='.
            int attributi = 0;
            for (fine = i + 1; fine < xml.size() && xml[fine] != '>'; ++fine) {
                const char c = xml[fine];
                if (c == '"' || c == '\'') {
                    fine = xml.indexOf(c, fine + 1);
                    if (fine < 0)
                        break;
                } else if (c == '=' && ++attributi > AttributiMassimiXml) {
                    return u"un elemento con più di "_s + QString::number(AttributiMassimiXml) +
                           u" attributi"_s;
                }
            }
        }
        // What never closes runs to the end, where Qt's reader stops too.
        if (fine < 0)
            break;
        i = fine + 1;
    }
    return {};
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
    switch (http.errorCode()) {
    case 0:
        if (rifiutoDelProxy(http.answeringProxy(), http.status(), http.body()))
            senzaConnessione(
                transferErrorDescription(TransferError::ProxyFailed, http.answeringProxy(), http.status()));
        return {http.status(), http.body()};
    case TransferError::Timeout:
        // Connected, then silence or a trickle: the service stopped answering, no proxy is missing.
        if (connesso)
            fallisce(u"Il servizio ha smesso di rispondere: "_s + http.errorDescription());
        [[fallthrough]];
    case TransferError::NameNotResolved:
    case TransferError::CannotConnect:
    case TransferError::ProxyFailed:
        senzaConnessione(http.errorDescription());
    default:
        fallisce(u"Errore di comunicazione con il servizio: "_s + http.errorDescription());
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
    const QString fault = testoFault(reply);
    if (!fault.isEmpty())
        fallisce(fault);
    if (status < 200 || status > 299)
        fallisce(u"Il servizio ha risposto con lo stato HTTP "_s + QString::number(status));
    return testoRisultato(reply);
}

} // namespace kx
