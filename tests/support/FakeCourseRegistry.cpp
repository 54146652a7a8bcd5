/*
 * Plays the course registry's SOAP service for tests. A FakeServer route passes each request to
 * answer, which serves the service description on GET; otherwise it reads the posted envelope for
 * the one operation's parameter, records it and counts the call, or answers with a SOAP fault. All
 * state sits behind one mutex because answer runs on the server's thread while the test thread
 * reads results and swaps the description. installCourseRegistry binds a shared registry to its
 * path, and unreachableUrl points at a loopback port that is bound but never listens.
 */
#include "FakeCourseRegistry.h"

#include "FakeServer.h"
#include "FakeServerServices.h"

#include <QXmlStreamReader>
#include <optional>

namespace {

// Used both as the namespace of the operation element that argumentOf matches and as the target
// namespace of the default description.
const QByteArray RegistryNamespace = "http://tempuri.org/";

/** The service's own description: the operation's element declares its type inline. */
QByteArray inlineDescription()
{
    QByteArray wsdl = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:tns="%NS%" targetNamespace="%NS%">
  <wsdl:types><s:schema elementFormDefault="qualified" targetNamespace="%NS%">
    <s:element name="AggiornaPercorsiVordan"><s:complexType><s:sequence><s:element minOccurs="0" maxOccurs="1" name="documento" type="s:string"/></s:sequence></s:complexType></s:element>
    <s:element name="AggiornaPercorsiVordanResponse"><s:complexType><s:sequence><s:element minOccurs="0" maxOccurs="1" name="AggiornaPercorsiVordanResult" type="s:string"/></s:sequence></s:complexType></s:element>
  </s:schema></wsdl:types>
  <wsdl:message name="AggiornaPercorsiVordanSoapIn"><wsdl:part name="parameters" element="tns:AggiornaPercorsiVordan"/></wsdl:message>
  <wsdl:message name="AggiornaPercorsiVordanSoapOut"><wsdl:part name="parameters" element="tns:AggiornaPercorsiVordanResponse"/></wsdl:message>
  <wsdl:portType name="PercorsiDirittoDovereSoap"><wsdl:operation name="AggiornaPercorsiVordan"><wsdl:input message="tns:AggiornaPercorsiVordanSoapIn"/><wsdl:output message="tns:AggiornaPercorsiVordanSoapOut"/></wsdl:operation></wsdl:portType>
  <wsdl:binding name="PercorsiDirittoDovereSoap" type="tns:PercorsiDirittoDovereSoap"><soap:binding transport="http://schemas.xmlsoap.org/soap/http"/>
    <wsdl:operation name="AggiornaPercorsiVordan"><soap:operation soapAction="%NS%AggiornaPercorsiVordan" style="document"/><wsdl:input><soap:body use="literal"/></wsdl:input><wsdl:output><soap:body use="literal"/></wsdl:output></wsdl:operation>
  </wsdl:binding>
  <wsdl:service name="PercorsiDirittoDovere"><wsdl:port name="PercorsiDirittoDovereSoap" binding="tns:PercorsiDirittoDovereSoap"><soap:address location="%LOCATION%"/></wsdl:port></wsdl:service>
</wsdl:definitions>
)";
    // Only the namespace placeholder is filled here; %LOCATION% stays in the stored description so
    // that each GET can fill it for the address it came to.
    return wsdl.replace("%NS%", RegistryNamespace);
}

// Takes the description by value, so each request fills %LOCATION% in a copy and the stored
// template keeps its placeholder for the next one.
QByteArray description(QByteArray wsdl, const RecordedRequest &request)
{
    const QByteArray location = "http://" + request.header("Host") + '/' + CourseRegistryPath;
    return wsdl.replace("%LOCATION%", location);
}

QByteArray envelope(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           content + "</soap:Body></soap:Envelope>";
}

QByteArray fault(const QString &text)
{
    // HTML-escaping keeps a fault text containing < or & from breaking the envelope's XML.
    return envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
                    text.toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault>");
}

/**
 * The text of the operation's parameter as the service reads it, in its namespace; nullopt for another
 * operation or a parameter the service does not know.
 */
std::optional<QString> argumentOf(const QByteArray &body, const QString &parameterNamespace)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        // Envelope, Body and any header elements are skipped until the first start element with
        // the operation's name in the registry namespace.
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1StringView("AggiornaPercorsiVordan") &&
            reader.namespaceUri() == QLatin1StringView(RegistryNamespace)) {
            // Only the operation's first child element counts, and it must carry the configured
            // parameter namespace, so an unqualified layout (empty namespace) rejects a qualified
            // parameter and the other way round.
            if (reader.readNextStartElement() && reader.name() == QLatin1StringView("documento") &&
                reader.namespaceUri() == parameterNamespace)
                return reader.readElementText();
            return std::nullopt;
        }
    }
    // An empty or malformed body and any other operation all end here.
    return std::nullopt;
}

} // namespace

FakeCourseRegistry::FakeCourseRegistry()
    : m_description(inlineDescription()), m_parameterNamespace(QString::fromLatin1(RegistryNamespace))
{
}

QStringList FakeCourseRegistry::documents() const
{
    const QMutexLocker lock(&m_mutex);
    return m_documents;
}

int FakeCourseRegistry::calls() const
{
    const QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeCourseRegistry::failAtCall(int n, const QString &faultText)
{
    const QMutexLocker lock(&m_mutex);
    m_faultAt = n;
    m_faultText = faultText;
}

void FakeCourseRegistry::describeAs(const QByteArray &description, const QString &parameterNamespace)
{
    const QMutexLocker lock(&m_mutex);
    m_description = description;
    m_parameterNamespace = parameterNamespace;
}

ScriptedReply FakeCourseRegistry::answer(const RecordedRequest &request)
{
    ScriptedReply reply;
    reply.headers = {"Content-Type: text/xml; charset=utf-8"};
    // As a web service does, the registry keeps the connection for the client's next call.
    reply.keepAlive = true;
    // Held for the whole reply so the description, parameter namespace and counters are read and
    // updated as one step against the test thread.
    const QMutexLocker lock(&m_mutex);
    // Any GET gets the description, whatever its query string.
    if (request.method() == "GET") {
        reply.body = description(m_description, request);
        return reply;
    }
    const std::optional<QString> argument = argumentOf(request.body, m_parameterNamespace);
    // An unknown operation or parameter is refused without counting as a call or being recorded.
    if (!argument) {
        reply.status = 500;
        reply.body = fault(QStringLiteral("Operazione sconosciuta"));
        return reply;
    }
    // Counted before the fault check, so a faulted call still advances calls(); with m_faultAt at
    // 0 nothing matches, because the first call makes the count 1. failAtCall(2, text) faults the
    // second accepted call and leaves only its argument out of documents().
    if (++m_calls == m_faultAt) {
        reply.status = 500;
        reply.body = fault(m_faultText);
        return reply;
    }
    m_documents.append(*argument);
    reply.body = envelope("<AggiornaPercorsiVordanResponse xmlns=\"" + RegistryNamespace +
                          "\"><AggiornaPercorsiVordanResult>OK</AggiornaPercorsiVordanResult>"
                          "</AggiornaPercorsiVordanResponse>");
    return reply;
}

std::shared_ptr<FakeCourseRegistry> installCourseRegistry(FakeServer &server)
{
    auto registry = std::make_shared<FakeCourseRegistry>();
    // The lambda keeps a shared owner, so the registry lives as long as the route even if the
    // caller drops the returned pointer.
    server.route(CourseRegistryPath,
                 [registry](const RecordedRequest &request) { return registry->answer(request); });
    return registry;
}

QString unreachableUrl(const QString &path)
{
    // closedPort keeps the port bound but not listening, so a connection here is refused and
    // cannot reach another test's server.
    return QStringLiteral("http://127.0.0.1:") + QString::number(closedPort()) + u'/' + path;
}
