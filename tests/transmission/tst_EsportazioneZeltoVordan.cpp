/*
 * Checks the export that sends each course of the current application to the course registry as a
 * SOAP call, first reading the service description, then posting one document per course. Each
 * test builds a BancoEsportazione, whose fake server hosts a scripted registry, then calls the
 * export and checks three things: the prompt it expected, the returned code, and what the server
 * recorded. The checks cover connection reuse, proxies, TLS, faults, oversized or deeply nested
 * replies, replies from other SOAP toolkits, Guid assignment, and the escaping of the posted
 * argument.
 */
#include "FakeCourseRegistry.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "TinyProxy.h"
#include "core/state/Trasmissione.h"
#include "tests/transmission/BancoZelto.h"
#include "transmission/EsportazioneZeltoVordan.h"
#include "transmission/IndirizziFissi.h"
#include "transmission/SoapClient.h"

#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Prompt text expected after a full export; several data rows also compare against it to choose
// between success and failure checks.
const QString Successo = u"Operazione eseguita correttamente."_s;

/** A reply of tests/data/transmission/risposte, as its toolkit sent it. */
QByteArray risposta(const QString &nome)
{
    // The fixture directory comes from the KX_TEST_DATA macro given at build time, so the file is
    // found whatever the working directory.
    QFile file(QStringLiteral(KX_TEST_DATA "/transmission/risposte/") + nome);
    // A missing fixture aborts the whole test run through qFatal, not just the current test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("reply fixture missing");
    return file.readAll();
}

/** The fixture with the registry on a fake server and the export pointed at it. */
struct BancoEsportazione : BancoZelto
{
    FakeServer server;
    // Declared after server so that the server is already constructed when the registry is
    // installed on it.
    std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(server);
    // Every percentage the export reports through its progress callback, in order.
    QList<int> avanzamento;

    // Environment proxies are cleared so requests to the local fake server go straight to it
    // unless a test names a proxy.
    BancoEsportazione()
    {
        withoutEnvironmentProxies();
        test.context().trasmissione().ServizioVordan = server.url(QString::fromLatin1(CourseRegistryPath));
    }

    qint32 esporta(const QString &proxy = {}, const QString &porta = {})
    {
        // The proxy host and port are passed as strings; an empty host means no proxy, whatever
        // the port.
        return InviaPercorsiVordan(test.context(), proxy, porta, [this](int p) { avanzamento.append(p); });
    }

    /** The export through the proxy, or directly without one. */
    qint32 esportaTramite(const TinyProxy *proxy)
    {
        const QString indirizzo = proxy ? proxy->address() : QString();
        return esporta(indirizzo.section(u':', 0, 0), indirizzo.section(u':', 1));
    }

    /** The registry answers each call, after the description, with what `altera` makes of its reply. */
    void alteraRisposte(std::function<void(ScriptedReply &)> altera)
    {
        // Replaces the registry's route; the shared_ptr is captured by value so the handler keeps
        // the registry alive for as long as the server may call it.
        server.route(CourseRegistryPath, [servizio = registro, altera](const RecordedRequest &richiesta) {
            ScriptedReply risposta = servizio->answer(richiesta);
            // Only POST replies are altered; the GET for the description passes through untouched,
            // so the export always reaches its first call.
            if (richiesta.method() == "POST")
                altera(risposta);
            return risposta;
        });
    }

    /** The Guid stored for a course of application 904. */
    QString guid(const QString &corso)
    {
        return db.scalar(u"SELECT Guid FROM CorsiProp WHERE NumDoma = 904 AND Corso = ?"_s, {corso})
            .toString();
    }

    /** Five plain courses in application 903, whose Guids end in their number. */
    void cinqueCorsi()
    {
        // Application 903 belongs to group "A" and operator 123, matching the current application
        // set below.
        db.insert(u"Domande"_s, {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s}, {{903, u"A"_s, 123}});
        QList<QVariantList> corsi;
        // Course codes run "0001" to "0005"; each Guid is eleven zeros followed by the digit,
        // filling the last twelve-digit group.
        for (int i = 1; i <= 5; ++i)
            corsi.append(
                QVariantList{903, 5, u"A"_s, 123, QString(u"000"_s + QString::number(i)),
                             QString(u"{50000000-0000-4000-8000-00000000000"_s + QString::number(i) + u'}')});
        db.insert(u"CorsiProp"_s,
                  {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s, u"Guid"_s},
                  corsi);
        // Makes 903 the application the export reads, replacing whatever the base fixture made
        // current.
        domandaCorrente(903, 123);
    }
};

} // namespace

class TestEsportazioneZeltoVordan : public QObject
{
    Q_OBJECT

private slots:
    // With a fresh context the fixed address is used; once the context names an address, that one
    // wins.
    void theServiceIsTheFixedOneUnlessTheContextNamesAnother()
    {
        TestContext test;
        QCOMPARE(servizioVordan(test.context()), IndirizzoServizioVordan);
        QVERIFY(IndirizzoServizioVordan.endsWith(u".example/webservicezelto/percorsidirittodovere.asmx"_s));
        test.context().trasmissione().ServizioVordan = u"http://127.0.0.1:1/x"_s;
        QCOMPARE(servizioVordan(test.context()), u"http://127.0.0.1:1/x"_s);
    }

    void anApplicationWithoutCoursesReadsTheDescriptionAndCallsNothing()
    {
        BancoEsportazione banco;
        // Application 902 has no courses, so the export only fetches the description.
        banco.domandaCorrente(902, 123);
        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);
        const QList<RecordedRequest> richieste = banco.server.requests();
        QCOMPARE(richieste.size(), 1);
        // The description is read by a GET of the service path with the "?WSDL" query, sent
        // relative because no proxy is in use.
        QCOMPARE(richieste.first().requestLine, "GET /" + QByteArray(CourseRegistryPath) + "?WSDL HTTP/1.1");
        QCOMPARE(banco.registro->calls(), 0);
        QVERIFY(banco.avanzamento.isEmpty());
        // Success is shown as an information prompt with no title.
        QCOMPARE(banco.test.prompt.shown().first().title, QString());
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Information);
    }

    void sendsEachCourseOfTheApplicationAsItsDocument()
    {
        BancoEsportazione banco;
        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);
        QCOMPARE(banco.registro->documents(), (QStringList{BancoZelto::golden(u"corso-A00123005.xml"_s),
                                                           BancoZelto::golden(u"corso-A00123007.xml"_s),
                                                           BancoZelto::golden(u"corso-A001231234.xml"_s)}));
        // Three courses give integer steps: 100*1/3 = 33, 100*2/3 = 66, 100*3/3 = 100.
        QCOMPARE(banco.avanzamento, (QList<int>{33, 66, 100}));
        // Request 0 is the description's GET, so request 1 is the first course's POST.
        const RecordedRequest chiamata = banco.server.requests().at(1);
        QCOMPARE(chiamata.method(), "POST");
        QCOMPARE(chiamata.header("Content-Type"), "text/xml; charset=utf-8");
        QCOMPARE(chiamata.header("SOAPAction"), "\"http://tempuri.org/AggiornaPercorsiVordan\"");
        // The document's line ends travel as references, so no XML reader can fold them.
        QVERIFY(chiamata.body.contains(
            "&lt;dsZelto xmlns=\"http://zelto.tuz-valdoria.example/dsZelto.xsd\"&gt;&#13;\n"));
    }

    void aCourseReachesTheRegistryOnceWhenItClosesKeptConnections()
    {
        BancoEsportazione banco;
        banco.cinqueCorsi();
        // The registry keeps each connection after its reply, and drops one that brings a further request
        // after having taken it in.
        const std::shared_ptr<FakeCourseRegistry> registro = banco.registro;
        // Connection ids that have already received a reply, shared with the handler across
        // requests.
        auto servite = std::make_shared<QSet<int>>();
        banco.server.route(CourseRegistryPath, [registro, servite](const RecordedRequest &richiesta) {
            ScriptedReply risposta = registro->answer(richiesta);
            // A second request on a connection is taken in by the registry and then dropped
            // unanswered; a client reusing connections would resend it and push calls above five
            // and documents into duplicates.
            if (servite->contains(richiesta.connection))
                risposta.ending = ScriptedReply::Ending::CloseWithoutReply;
            servite->insert(richiesta.connection);
            return risposta;
        });
        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);
        // Exactly five calls and five distinct documents show each course went once, on its own
        // connection.
        QCOMPARE(banco.registro->calls(), 5);
        QCOMPARE(banco.registro->documents().size(), 5);
        QCOMPARE(banco.registro->documents().removeDuplicates(), 0);
    }

    void aFaultStopsTheExportAndGivesItsText()
    {
        BancoEsportazione banco;
        banco.cinqueCorsi();
        // The third call answers with a fault carrying this text, markup included.
        banco.registro->failAtCall(3, u"Percorso non valido: codice <assente>"_s);
        banco.test.prompt.expect(u"Percorso non valido: codice <assente>"_s);
        QCOMPARE(banco.esporta(), ErrorCode::Unspecified);
        QCOMPARE(banco.registro->calls(), 3);
        // The faulted course is not recorded, so only the two before it are.
        QCOMPARE(banco.registro->documents().size(), 2);
        // Five courses step by 20; the export stops before reporting the third step.
        QCOMPARE(banco.avanzamento, (QList<int>{20, 40}));
        // Errors are shown with a critical icon and, like success, no title.
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
        QCOMPARE(banco.test.prompt.shown().first().title, QString());
    }

    void aServiceThatCannotBeReachedGives5406()
    {
        BancoEsportazione banco;
        banco.test.context().trasmissione().ServizioVordan =
            unreachableUrl(QString::fromLatin1(CourseRegistryPath));
        banco.test.prompt.expect(u"Impossibile connettersi al servizio: "
                                 u"Impossibile stabilire la connessione con il server"_s);
        // An unreachable service returns ErroreConnessioneServizio, not the generic code, and
        // reports no progress.
        QCOMPARE(banco.esporta(), ErroreConnessioneServizio);
        QVERIFY(banco.avanzamento.isEmpty());
    }

    void aProxyThatCannotBeReachedGives5406()
    {
        BancoEsportazione banco;
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        const QString proxy = unreachableUrl(QString());
        // Takes what follows the second colon of the unreachable URL and drops its last character,
        // leaving the port the message names.
        const QString porta = proxy.section(u':', 2).chopped(1);
        banco.test.prompt.expect(u"Impossibile connettersi al servizio: Il server proxy 127.0.0.1:"_s +
                                 porta + u" non è raggiungibile o ha rifiutato la richiesta"_s);
        QCOMPARE(banco.esporta(u"127.0.0.1"_s, porta), ErroreConnessioneServizio);
        // The service never sees a request, since the proxy could not be reached.
        QVERIFY(banco.server.requests().isEmpty());
    }

    void aProxyThatRefusesOrFailsGives5406NamingIt_data()
    {
        QTest::addColumn<TinyProxy::Rule>("regola");
        QTest::addColumn<int>("stato");
        QTest::addColumn<bool>("servizioRaggiungibile");
        // Each row gives the proxy's rule, the HTTP status the proxy answers with, and whether the
        // service behind it can be reached.
        QTest::newRow("its filter refuses") << TinyProxy::Rule::RefuseAll << 403 << true;
        QTest::newRow("it asks for credentials") << TinyProxy::Rule::Credentials << 407 << true;
        // Here the proxy is open but the service address is unreachable, so the proxy itself
        // answers 500.
        QTest::newRow("it cannot reach the service") << TinyProxy::Rule::Open << 500 << false;
        // Answered by a stand-in, since tinyproxy tells these with 500.
        QTest::newRow("bad gateway") << TinyProxy::Rule::Open << 502 << true;
        QTest::newRow("service unavailable") << TinyProxy::Rule::Open << 503 << true;
    }

    void aProxyThatRefusesOrFailsGives5406NamingIt()
    {
        // Rows below 502 run a real tinyproxy; 502 and 503 use a fake server standing as the
        // proxy.
        QFETCH(TinyProxy::Rule, regola);
        QFETCH(int, stato);
        QFETCH(bool, servizioRaggiungibile);
        BancoEsportazione banco;
        if (!servizioRaggiungibile)
            banco.test.context().trasmissione().ServizioVordan =
                unreachableUrl(QString::fromLatin1(CourseRegistryPath));
        QString proxy;
        std::unique_ptr<TinyProxy> tinyproxy;
        FakeServer gateway;
        if (stato < 502) {
            tinyproxy = std::make_unique<TinyProxy>(regola);
            // Skips the row when tinyproxy is not available on the machine.
            REQUIRE_TINYPROXY(*tinyproxy);
            proxy = tinyproxy->address();
        } else {
            gateway.reply(CourseRegistryPath,
                          ScriptedReply::text("<html><body><h1>Bad Gateway</h1></body></html>", stato));
            proxy = u"127.0.0.1:"_s + QString::number(gateway.port());
        }
        banco.test.prompt.expect(u"Impossibile connettersi al servizio: "_s +
                                 transferErrorDescription(TransferError::ProxyFailed, proxy, stato));
        // The port is what follows the colon in the proxy's address; the host is always 127.0.0.1.
        QCOMPARE(banco.esporta(u"127.0.0.1"_s, proxy.section(u':', 1)), ErroreConnessioneServizio);
        QVERIFY(banco.server.requests().isEmpty());
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
    }

    void aDescriptionThatCannotBeReadIsReportedWithItsStatus()
    {
        BancoEsportazione banco;
        // The fake server has no route for this path, so the description's GET gets a 404 and the
        // status appears in the message.
        banco.test.context().trasmissione().ServizioVordan = banco.server.url(u"altro/servizio.asmx"_s);
        banco.test.prompt.expect(u"Descrizione del servizio non disponibile (stato HTTP 404)"_s);
        QCOMPARE(banco.esporta(), ErrorCode::Unspecified);
    }

    void aProxyHostRoutesEveryRequestThroughTheProxy()
    {
        BancoEsportazione banco;
        // no_proxy is cleared so the local proxy address is actually used.
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        // Nothing listens at the service's own address: only the proxy can answer.
        const QString servizio = unreachableUrl(QString::fromLatin1(CourseRegistryPath));
        banco.test.context().trasmissione().ServizioVordan = servizio;
        banco.test.prompt.expect(Successo);
        // The fake server itself serves as the proxy: it receives absolute URLs and still answers
        // through the registry route.
        QCOMPARE(banco.esporta(u"127.0.0.1"_s, QString::number(banco.server.port())), 0);
        QCOMPARE(banco.registro->documents().size(), 3);
        const QList<RecordedRequest> richieste = banco.server.requests();
        // One description GET plus three course POSTs.
        QCOMPARE(richieste.size(), 4);
        // Through a proxy the request line carries the full service URL, not just its path.
        QCOMPARE(richieste.first().requestLine, "GET " + servizio.toLatin1() + "?WSDL HTTP/1.1");
        for (qsizetype i = 1; i < richieste.size(); ++i)
            QCOMPARE(richieste.at(i).requestLine, "POST " + servizio.toLatin1() + " HTTP/1.1");
    }

    void anEmptyProxyHostSetsNothingWhateverThePort()
    {
        BancoEsportazione banco;
        banco.test.prompt.expect(Successo);
        // A port alone sets no proxy, so every request line below keeps a relative path starting
        // with '/'.
        QCOMPARE(banco.esporta(QString(), u"3128"_s), 0);
        for (const RecordedRequest &richiesta : banco.server.requests())
            QVERIFY(richiesta.requestLine.split(' ').at(1).startsWith('/'));
    }

    void aCourseWithoutGuidGetsOneAndKeepsIt()
    {
        BancoEsportazione banco;
        banco.db.insert(u"Domande"_s, {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s}, {{904, u"A"_s, 123}});
        banco.db.insert(
            u"CorsiProp"_s,
            {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s, u"Guid"_s},
            {{904, 5, u"A"_s, 123, u"0001"_s, QVariant()}, {904, 5, u"A"_s, 123, u"0002"_s, u""_s}});
        banco.domandaCorrente(904, 123);
        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);
        const QRegularExpression forma(
            u"^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"_s);
        const QString primo = banco.guid(u"0001"_s);
        const QString secondo = banco.guid(u"0002"_s);
        QVERIFY2(forma.match(primo).hasMatch(), qPrintable(primo));
        QVERIFY2(forma.match(secondo).hasMatch(), qPrintable(secondo));
        QVERIFY(primo != secondo);
        // The document carries the stored Guid on a four-space indented line ending in CRLF.
        QVERIFY(banco.registro->documents().at(0).contains(u"    <Guid>"_s + primo + u"</Guid>\r\n"_s));

        banco.test.prompt.expect(Successo);
        // A second export must reuse the stored Guids, so the two new documents equal the first
        // two.
        QCOMPARE(banco.esporta(), 0);
        QCOMPARE(banco.guid(u"0001"_s), primo);
        const QStringList documenti = banco.registro->documents();
        QCOMPARE(documenti.size(), 4);
        QCOMPARE(documenti.mid(2), documenti.mid(0, 2));
    }

    void theRegionalServicesOfTheDemoAnswerTheExport()
    {
        BancoZelto banco;
        withoutEnvironmentProxies();
        FakeServer regione;
        // The demo's regional services answer on this server in place of the scripted registry
        // alone.
        installRegionalServices(regione);
        banco.test.context().trasmissione().ServizioVordan =
            regione.url(QString::fromLatin1(CourseRegistryPath));
        banco.test.prompt.expect(Successo);
        // No progress callback is passed, so the export must work without one.
        QCOMPARE(InviaPercorsiVordan(banco.test.context(), {}, {}, {}), 0);
        // The description GET plus three course POSTs.
        QCOMPARE(regione.requests().size(), 4);
    }

    void aReplyNestedBeyondAnyOfTheServiceIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("apertura");
        QTest::addColumn<QByteArray>("chiusura");
        // Each row wraps the deep nesting either in the call's result or in a fault's text.
        QTest::newRow("result") << QByteArray("<AggiornaPercorsiVordanResponse xmlns=\"http://tempuri.org/\">"
                                              "<AggiornaPercorsiVordanResult>")
                                << QByteArray(
                                       "</AggiornaPercorsiVordanResult></AggiornaPercorsiVordanResponse>");
        QTest::newRow("fault") << QByteArray("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>")
                               << QByteArray("</faultstring></soap:Fault>");
    }
    void aReplyNestedBeyondAnyOfTheServiceIsNotRead()
    {
        QFETCH(QByteArray, apertura);
        QFETCH(QByteArray, chiusura);
        BancoEsportazione banco;
        banco.cinqueCorsi();
        // 200,000 nested elements, 1.4 MB: read by recursion, they exhaust the stack.
        constexpr int Livelli = 200000;
        QByteArray risposta = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                              "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
                              apertura;
        // Each "<a>" is 3 bytes and each "</a>" 4, so 200,000 of each make about 1.4 MB.
        risposta += QByteArray("<a>").repeated(Livelli) + "testo" + QByteArray("</a>").repeated(Livelli);
        risposta += chiusura + "</soap:Body></soap:Envelope>";
        banco.alteraRisposte([risposta](ScriptedReply &profonda) { profonda.body = risposta; });
        banco.test.prompt.expect(u"Risposta del servizio non leggibile"_s);
        QCOMPARE(banco.esporta(), ErrorCode::Unspecified);
        // The first reply already fails, so no progress step is reported.
        QVERIFY(banco.avanzamento.isEmpty());
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
    }

    void aReplyWithMoreAttributesOrNamespacesThanAnyRealOneIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("scritto");
        QTest::addColumn<QByteArray>("alterato");
        QTest::addColumn<QString>("messaggio");
        const QByteArray risultato = "<AggiornaPercorsiVordanResult";
        const QString nonLeggibile = u"Risposta del servizio non leggibile"_s;
        // attributi builds the given number of attributes with the name and value shown;
        // AttributiMassimiXml is the most an element may carry and still be read.
        QTest::newRow("attributes at the limit")
            << risultato << QByteArray(risultato + attributi(AttributiMassimiXml, "a")) << Successo;
        QTest::newRow("one attribute past it")
            << risultato << QByteArray(risultato + attributi(AttributiMassimiXml + 1, "a")) << nonLeggibile;
        // Namespace declarations count against the same limit as plain attributes.
        QTest::newRow("one namespace declaration past it")
            << risultato << QByteArray(risultato + attributi(AttributiMassimiXml + 1, "xmlns:p", "urn:p"))
            << nonLeggibile;
        // With the envelope's and the response's, as many around the result as may be, then one more.
        QTest::newRow("namespaces around an element at the limit")
            << QByteArray("<soap:Body>")
            << QByteArray("<soap:Body" + attributi(AttributiMassimiXml - 2, "xmlns:p", "urn:p") + '>')
            << Successo;
        QTest::newRow("one past it, none in one element")
            << QByteArray("<soap:Body>")
            << QByteArray("<soap:Body" + attributi(AttributiMassimiXml - 1, "xmlns:p", "urn:p") + '>')
            << nonLeggibile;
    }
    void aReplyWithMoreAttributesOrNamespacesThanAnyRealOneIsNotRead()
    {
        QFETCH(QByteArray, scritto);
        QFETCH(QByteArray, alterato);
        QFETCH(QString, messaggio);
        BancoEsportazione banco;
        banco.cinqueCorsi();
        auto alterate = std::make_shared<std::atomic<int>>(0);
        banco.alteraRisposte([scritto, alterato, alterate](ScriptedReply &risposta) {
            // Only a reply holding the markup exactly once is altered, and each alteration is
            // counted.
            if (risposta.body.count(scritto) == 1) {
                risposta.body.replace(scritto, alterato);
                ++*alterate;
            }
        });
        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), messaggio == Successo ? 0 : ErrorCode::Unspecified);
        // allShown checks that every expected prompt was actually shown.
        QVERIFY(banco.test.prompt.allShown());
        // Nothing more is sent after the reply that could not be read.
        const int chiamate = messaggio == Successo ? 5 : 1;
        QCOMPARE(alterate->load(), chiamate);
        // Requests are the description's GET plus one POST per reply that was sent.
        QCOMPARE(banco.server.requests().size(), 1 + chiamate);
    }

    void aReplyAsAToolkitWritesItIsRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("messaggio");
        const QString fault = u"Percorso non valido: codice <assente>"_s;
        // Replies from other toolkits must be read as they arrive, including many envelope
        // declarations and UTF-16 with a byte order mark.
        QTest::newRow("gSOAP, 40 declarations on the envelope") << u"gsoap-risposta.xml"_s << 200 << Successo;
        QTest::newRow("its fault") << u"gsoap-fault.xml"_s << 500 << fault;
        QTest::newRow("spyne in UTF-16 with its byte order mark")
            << u"spyne-utf16-risposta.xml"_s << 200 << Successo;
        QTest::newRow("its fault, in UTF-16 too") << u"spyne-utf16-fault.xml"_s << 500 << fault;
    }
    void aReplyAsAToolkitWritesItIsRead()
    {
        QFETCH(QString, file);
        QFETCH(int, stato);
        QFETCH(QString, messaggio);
        BancoEsportazione banco;
        const QByteArray corpo = risposta(file);
        // Every POST is answered with the fixture's body and status, so a fault ends the export at
        // the first call.
        banco.alteraRisposte([corpo, stato](ScriptedReply &risposta) {
            risposta.status = stato;
            risposta.body = corpo;
        });
        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), messaggio == Successo ? 0 : ErrorCode::Unspecified);
        QVERIFY(banco.test.prompt.allShown());
        // The default application has three courses, so success makes three calls.
        QCOMPARE(banco.registro->calls(), messaggio == Successo ? 3 : 1);
    }

    void aFaultIsToldAsFarAsItCanBeReadDirectlyOrThroughAProxy_data()
    {
        QTest::addColumn<QByteArray>("scritto");
        QTest::addColumn<QByteArray>("alterato");
        QTest::addColumn<bool>("tramiteProxy");
        QTest::addColumn<QString>("messaggio");
        const QString nonLeggibile = u"Risposta del servizio non leggibile"_s;
        const QString senzaTesto = u"Errore restituito dal servizio"_s;
        // A faultstring carrying one attribute past the limit makes the fault unreadable.
        const QByteArray oltre = "<faultstring" + attributi(AttributiMassimiXml + 1, "a");
        // An attribute without a value makes the reply not well-formed XML.
        const QByteArray malformato = "<soap:Body x>";
        for (const bool proxy : {false, true}) {
            const char *via = proxy ? ", through a proxy" : ", directly";
            QTest::addRow("a fault refused%s", via)
                << QByteArray("<faultstring") << oltre << proxy << nonLeggibile;
            QTest::addRow("a fault not well-formed%s", via)
                << QByteArray("<soap:Body>") << malformato << proxy << nonLeggibile;
            // Removing the faultstring leaves a fault with no text, reported with a generic
            // message.
            QTest::addRow("a fault without its text%s", via)
                << QByteArray("<faultstring>Percorso non valido</faultstring>") << QByteArray() << proxy
                << senzaTesto;
            // An empty search string makes the handler replace the whole body with the fixture.
            QTest::addRow("a fault whose text is empty, its detail aside%s", via)
                << QByteArray() << risposta(u"fault-testo-vuoto.xml"_s) << proxy << senzaTesto;
            // A text of only blanks is treated like a missing one.
            QTest::addRow("a fault whose text is blanks%s", via)
                << QByteArray("Percorso non valido") << QByteArray(" \r\n\t") << proxy << senzaTesto;
        }
        // Through a proxy such a page is taken for the proxy's own
        // (aProxyThatRefusesOrFailsGives5406NamingIt).
        QTest::newRow("a page that is no SOAP, directly")
            << QByteArray() << QByteArray("<html><body><h1>Errore interno</h1></body></html>") << false
            << u"Il servizio ha risposto con lo stato HTTP 500"_s;
    }
    void aFaultIsToldAsFarAsItCanBeReadDirectlyOrThroughAProxy()
    {
        QFETCH(QByteArray, scritto);
        QFETCH(QByteArray, alterato);
        QFETCH(bool, tramiteProxy);
        QFETCH(QString, messaggio);
        BancoEsportazione banco;
        // The first call faults, and every row rewrites that fault.
        banco.registro->failAtCall(1, u"Percorso non valido"_s);
        banco.alteraRisposte([scritto, alterato](ScriptedReply &risposta) {
            if (scritto.isEmpty())
                risposta.body = alterato;
            else if (risposta.body.count(scritto) == 1)
                risposta.body.replace(scritto, alterato);
            else
                qFatal("the fault does not hold its markup once");
        });
        const std::unique_ptr<TinyProxy> proxy = tramiteProxy ? std::make_unique<TinyProxy>() : nullptr;
        if (proxy)
            REQUIRE_TINYPROXY(*proxy);
        banco.test.prompt.expect(messaggio);
        // A null pointer exports directly; otherwise it goes through the proxy's address.
        QCOMPARE(banco.esportaTramite(proxy.get()), ErrorCode::Unspecified);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.registro->calls(), 1);
        // Through the proxy too, the server sees only the description's GET and the one faulted
        // POST.
        QCOMPARE(banco.server.requests().size(), 2);
    }

    void aSecureConnectionThatFailsNamesTheProxyItWentThrough_data()
    {
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<int>("codice");
        QTest::addColumn<bool>("tramiteProxy");
        for (const bool proxy : {false, true}) {
            const char *via = proxy ? ", through a proxy" : ", directly";
            QTest::addRow("the far end closes the handshake%s", via)
                << FakeServer::Tls::ClosedInHandshake << TransferError::SecureConnectionFailed << proxy;
            QTest::addRow("a certificate no authority vouches for%s", via)
                << FakeServer::Tls::Untrusted << TransferError::CertificateNotVerified << proxy;
        }
    }
    void aSecureConnectionThatFailsNamesTheProxyItWentThrough()
    {
        QFETCH(FakeServer::Tls, tls);
        QFETCH(int, codice);
        QFETCH(bool, tramiteProxy);
        BancoEsportazione banco;
        // A separate server with the row's TLS behaviour hosts a second registry; the fixture's
        // own server is left unused.
        FakeServer servizio(tls);
        installCourseRegistry(servizio);
        banco.test.context().trasmissione().ServizioVordan =
            servizio.url(QString::fromLatin1(CourseRegistryPath));
        const std::unique_ptr<TinyProxy> proxy = tramiteProxy ? std::make_unique<TinyProxy>() : nullptr;
        if (proxy)
            REQUIRE_TINYPROXY(*proxy);
        banco.test.prompt.expect(u"Errore di comunicazione con il servizio: "_s +
                                 transferErrorDescription(codice) +
                                 (proxy ? u", tramite il server proxy "_s + proxy->address() : QString()));
        QCOMPARE(banco.esportaTramite(proxy.get()), ErrorCode::Unspecified);
        QVERIFY(banco.test.prompt.allShown());
        // The handshake never completes, so no HTTP request reaches the service.
        QVERIFY(servizio.requests().isEmpty());
    }

    void aServiceThatStopsAnsweringIsToldSoWithoutTheProxyAdvice()
    {
        BancoEsportazione banco;
        // A byte now and then: connected, then far below any useful rate. The description's request meets
        // it, so that no earlier reply, slow on a loaded machine, can meet the short limit.
        ScriptedReply goccia = ScriptedReply::text(QByteArray(4000, 'x'));
        // At one byte per 100 ms the 4000 bytes would take 400 seconds, so only stall detection
        // can end the transfer.
        goccia.dripIntervalMs = 100;
        banco.server.reply(CourseRegistryPath, goccia);
        TransferSettings impostazioni;
        // A short stall limit lets the test finish quickly.
        impostazioni.stallTimeoutMs = 400;
        SoapClient client(impostazioni);
        // errorOf runs the call and returns the RoutineError it raised.
        const RoutineError errore = errorOf([&] {
            // Only the description is fetched, with the client built directly from these settings
            // rather than through the export.
            client.initialise(banco.server.url(QString::fromLatin1(CourseRegistryPath)) + u"?WSDL"_s);
        });
        QCOMPARE(errore.number(), ErrorCode::Unspecified);
        // The message names the timeout and carries no proxy text.
        QCOMPARE(errore.description(), u"Il servizio ha smesso di rispondere: "_s +
                                           transferErrorDescription(TransferError::Timeout));
    }

    void theEnvelopeKeepsTheArgumentReadable_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        // Markup characters are escaped as entities.
        QTest::newRow("markup") << u"<a & b>"_s << u"&lt;a &amp; b&gt;"_s;
        // A carriage return becomes a character reference so an XML reader keeps it instead of
        // normalising the line end.
        QTest::newRow("line end") << u"a\r\nb"_s << u"a&#13;\nb"_s;
        // A control character that XML cannot carry is dropped.
        QTest::newRow("forbidden control left out") << u"a\u0002b"_s << u"ab"_s;
        // Non-ASCII letters pass through unescaped.
        QTest::newRow("accents as they are") << u"è"_s << u"è"_s;
    }
    void theEnvelopeKeepsTheArgumentReadable()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(testoElementoXml(testo), atteso);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEsportazioneZeltoVordan)
#include "tst_EsportazioneZeltoVordan.moc"
