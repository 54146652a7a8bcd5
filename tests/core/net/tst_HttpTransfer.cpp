#include "FakeServer.h"
#include "TinyProxy.h"
#include "core/net/HttpTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

const QByteArray formHeaders = "Content-Type: application/x-www-form-urlencoded\r\n"
                               "Proxy-Connection: Keep-Alive\r\n"
                               "HTTP: Protocol Version = HTTP/1.1 \r\n";

/** Records the states a transfer reports. */
class StateRecorder
{
public:
    explicit StateRecorder(HttpTransfer &transfer) : m_transfer(transfer)
    {
        QObject::connect(&transfer, &HttpTransfer::stateChanged, &transfer,
                         [this](int state) { states.append(state); });
    }
    void wait() const { m_transfer.waitWhileBusy(); }

    QList<int> states;

private:
    HttpTransfer &m_transfer;
};

/** Sets an environment variable for as long as it lives, then unsets it. */
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~EnvironmentVariable() { qunsetenv(m_name); }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    const char *m_name;
};

QByteArray bytesOfLength(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

class tst_HttpTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { withoutEnvironmentProxies(); }

    void sendsExactlyTheCallersRequest_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QByteArray>>("expectedHeaderLines");

        const QByteArray host = "Host: 127.0.0.1:%PORT%";
        QTest::newRow("form with credential")
            << true << u"utente:segreta@"_s << formHeaders << QByteArray("g=A&c=123")
            << QList<QByteArray>{host,
                                 "Authorization: Basic " + QByteArray("utente:segreta").toBase64(),
                                 "Content-Type: application/x-www-form-urlencoded",
                                 "Proxy-Connection: Keep-Alive",
                                 "HTTP: Protocol Version = HTTP/1.1 ",
                                 "Content-Length: 9"};
        QTest::newRow("credential without password")
            << true << u"utente@"_s << formHeaders << QByteArray("g=A")
            << QList<QByteArray>{host,
                                 "Authorization: Basic " + QByteArray("utente:").toBase64(),
                                 "Content-Type: application/x-www-form-urlencoded",
                                 "Proxy-Connection: Keep-Alive",
                                 "HTTP: Protocol Version = HTTP/1.1 ",
                                 "Content-Length: 3"};
        QTest::newRow("upload without header lines")
            << true << QString() << QByteArray() << QByteArray("Domanda.txt\r\nriga#1\r\n")
            << QList<QByteArray>{host, "Content-Length: 21"};
        QTest::newRow("get") << false << QString() << QByteArray() << QByteArray() << QList<QByteArray>{host};
    }

    void sendsExactlyTheCallersRequest()
    {
        QFETCH(bool, post);
        QFETCH(QString, credential);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(QList<QByteArray>, expectedHeaderLines);
        FakeServer server;
        server.reply("AGGIORNADB", ScriptedReply::text("OK"));
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        const QString url = server.url(u"AGGIORNADB"_s);
        QVERIFY(post ? transfer.post(url, credential, body, headers) : transfer.get(url, credential));
        recorder.wait();

        QCOMPARE(recorder.states.last(), TransferState::Completed);
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest request = server.requests().first();
        QCOMPARE(request.requestLine, QByteArray(post ? "POST" : "GET") + " /AGGIORNADB HTTP/1.1");
        expectedHeaderLines.first().replace("%PORT%", QByteArray::number(server.port()));
        QCOMPARE(request.headerLines, expectedHeaderLines);
        QCOMPARE(request.body, body);
    }

    void goesThroughTheProxyItIsGiven()
    {
        FakeServer proxy;
        proxy.reply("AGGIORNADB", ScriptedReply::text("OK"));
        TransferSettings settings;
        settings.proxy = u"127.0.0.1:"_s + QString::number(proxy.port());
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);

        QVERIFY(
            transfer.post(u"http://regione.example/AGGIORNADB"_s, u"utente:segreta@"_s, "g=A", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.body(), QByteArray("OK"));
        const RecordedRequest request = proxy.requests().value(0);
        QCOMPARE(request.requestLine, QByteArray("POST http://regione.example/AGGIORNADB HTTP/1.1"));
        QCOMPARE(request.headerLines,
                 (QList<QByteArray>{"Host: regione.example",
                                    "Authorization: Basic " + QByteArray("utente:segreta").toBase64(),
                                    "Content-Type: application/x-www-form-urlencoded",
                                    "Proxy-Connection: Keep-Alive", "HTTP: Protocol Version = HTTP/1.1 ",
                                    "Content-Length: 3"}));
    }

    void errorPagesAreCompletedReplies_data()
    {
        QTest::addColumn<QString>("credential");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("wrong credential")
            << u"utente:sbagliata@"_s << 401
            << QByteArray("<html><body><h1>401 Accesso negato</h1></body></html>");
        QTest::newRow("server failure")
            << u"utente:segreta@"_s << 500 << QByteArray("<html><body>Errore interno</body></html>");
    }

    void errorPagesAreCompletedReplies()
    {
        QFETCH(QString, credential);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeServer server;
        server.requireBasic("NREG", "utente", "segreta");
        server.reply("NREG", ScriptedReply::text("<html><body>Errore interno</body></html>", 500));
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        QVERIFY(transfer.post(server.url(u"NREG"_s), credential, "a=1", formHeaders));
        recorder.wait();

        QCOMPARE(recorder.states.last(), TransferState::Completed);
        QCOMPARE(transfer.status(), status);
        QCOMPARE(transfer.body(), body);
        QCOMPARE(transfer.errorCode(), 0);
    }

    void readsTheBodyWholeAndInChunks_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<QList<qsizetype>>("chunkSizes");

        QTest::newRow("empty") << qsizetype(0) << false << QList<qsizetype>{0};
        QTest::newRow("1024") << qsizetype(1024) << false << QList<qsizetype>{1024, 0};
        QTest::newRow("1025") << qsizetype(1025) << false << QList<qsizetype>{1024, 1, 0};
        QList<qsizetype> large(64, 1024);
        large << 5 << 0;
        QTest::newRow("64 KiB and more") << qsizetype(64 * 1024 + 5) << false << large;
        QTest::newRow("64 KiB and more, chunked") << qsizetype(64 * 1024 + 5) << true << large;
    }

    void readsTheBodyWholeAndInChunks()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, chunked);
        QFETCH(QList<qsizetype>, chunkSizes);
        FakeServer server;
        ScriptedReply reply = ScriptedReply::text(bytesOfLength(length));
        reply.ending = chunked ? ScriptedReply::Ending::Chunked : ScriptedReply::Ending::Whole;
        server.reply("ALBIS", reply);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        QVERIFY(transfer.get(server.url(u"ALBIS"_s), QString()));
        recorder.wait();

        QCOMPARE(transfer.body(), reply.body);
        QList<qsizetype> sizes;
        QByteArray joined;
        for (QByteArray chunk = transfer.readChunk();; chunk = transfer.readChunk()) {
            sizes.append(chunk.size());
            joined += chunk;
            if (chunk.isEmpty())
                break;
        }
        QCOMPARE(sizes, chunkSizes);
        QCOMPARE(joined, reply.body);
    }

    void reportsEachStateOnceInOrderThenOneFinalState()
    {
        FakeServer server;
        server.reply("VERSIONE", ScriptedReply::text("1.0"));
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        for (int round = 0; round < 2; ++round) {
            recorder.states.clear();
            QVERIFY(
                transfer.post(server.url(u"VERSIONE"_s), QString(), "applicativo=KX58TORVA", formHeaders));
            recorder.wait();
            QCOMPARE(recorder.states, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
        }
    }

    void aRequestStartsFromACleanState()
    {
        FakeServer server;
        server.reply("NREG", ScriptedReply::text("12345"));
        HttpTransfer transfer;
        StateRecorder recorder(transfer);
        QVERIFY(!transfer.post(u"ftp://127.0.0.1/NREG"_s, QString(), "a=1", formHeaders));
        QCOMPARE(transfer.errorCode(), TransferError::UnknownScheme);

        QVERIFY(transfer.post(server.url(u"NREG"_s), QString(), "a=1", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(transfer.status(), 200);
        QCOMPARE(transfer.body(), QByteArray("12345"));
    }

    void aRequestStartedByTheFinalStateRunsToItsEnd()
    {
        FakeServer server;
        server.reply("NREG", ScriptedReply::text("12345"));
        HttpTransfer transfer;
        StateRecorder recorder(transfer);
        QObject::connect(&transfer, &HttpTransfer::stateChanged, &transfer, [&](int state) {
            if (state == TransferState::Completed && server.requests().size() == 1)
                transfer.post(server.url(u"NREG"_s), QString(), "a=2", formHeaders);
        });

        QVERIFY(transfer.post(server.url(u"NREG"_s), QString(), "a=1", formHeaders));
        recorder.wait();

        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(recorder.states.count(TransferState::Completed), 2);
        QCOMPARE(server.requests().last().body, QByteArray("a=2"));
    }

    void cancelStopsATransferWithoutAFinalState()
    {
        FakeServer server;
        ScriptedReply silent;
        silent.ending = ScriptedReply::Ending::NeverAnswer;
        server.reply("NREG", silent);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        QVERIFY(transfer.post(server.url(u"NREG"_s), QString(), "a=1", formHeaders));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.states.contains(TransferState::Sending), 60000);
        transfer.cancel();

        QVERIFY(!transfer.busy());
        // The worker has ended: whatever it still reported is queued, and delivered here.
        QCoreApplication::processEvents();
        QVERIFY(!recorder.states.contains(TransferState::Completed));
        QVERIFY(!recorder.states.contains(TransferState::Error));
        QVERIFY(transfer.cancelled());
    }

    void aConnectionThatFailsReportsTheDisconnectionBeforeItsError()
    {
        FakeServer server;
        ScriptedReply reset;
        reset.ending = ScriptedReply::Ending::Reset;
        server.reply("NREG", reset);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"NREG"_s), QString(), "a=1", formHeaders));
        recorder.wait();
        QCOMPARE(
            recorder.states.mid(recorder.states.size() - 3),
            (QList<int>{TransferState::Disconnecting, TransferState::Disconnected, TransferState::Error}));
    }

    void aServerThatDripsItsReplyIsStopped_data()
    {
        QTest::addColumn<int>("totalTimeoutMs");
        QTest::addColumn<int>("stallTimeoutMs");
        QTest::addColumn<int>("dripIntervalMs");
        QTest::addColumn<int>("dripBytes");
        QTest::addColumn<int>("minimumRate");
        QTest::addColumn<int>("code");
        // Each row ends by the limit it is about or by none; the program's stand for the others.
        const int programs = TransferSettings().stallTimeoutMs;
        // One byte each 200 ms stays within the program's silence and rate limits, yet a small request has
        // its whole limit.
        QTest::newRow("a small request past its whole limit")
            << 1500 << programs << 200 << 1 << 1 << TransferError::Timeout;
        // A download has no whole limit but must keep a useful pace, measured over the silence limit's
        // span: 100 bytes each 200 ms are never silence, yet too slow.
        QTest::newRow("a download below the useful rate")
            << 0 << 1000 << 200 << 100 << 1024 << TransferError::Timeout;
        QTest::newRow("a download at a useful rate") << 0 << programs << 100 << 4096 << 1024 << 0;
    }

    void aServerThatDripsItsReplyIsStopped()
    {
        QFETCH(int, totalTimeoutMs);
        QFETCH(int, stallTimeoutMs);
        QFETCH(int, dripIntervalMs);
        QFETCH(int, dripBytes);
        QFETCH(int, minimumRate);
        QFETCH(int, code);
        FakeServer server;
        ScriptedReply goccia = ScriptedReply::text(bytesOfLength(16 * 1024));
        goccia.dripIntervalMs = dripIntervalMs;
        goccia.dripBytes = dripBytes;
        server.reply("AGGIORNADB", goccia);
        TransferSettings settings;
        settings.totalTimeoutMs = totalTimeoutMs;
        settings.stallTimeoutMs = stallTimeoutMs;
        settings.minimumRate = minimumRate;
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);
        QElapsedTimer tempo;
        tempo.start();

        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), code);
        // Stopped by its limit, long before the drip ends or the program's silence limit could stop it.
        QVERIFY2(tempo.elapsed() < TransferSettings().stallTimeoutMs / 2,
                 qPrintable(QString::number(tempo.elapsed())));
        if (code == 0)
            QCOMPARE(transfer.body(), goccia.body);
    }

    void theDefaultsLimitSmallRequestsAndDownloadsApart()
    {
        const TransferSettings settings;
        QCOMPARE(settings.totalTimeoutMs, 120000);
        QCOMPARE(settings.stallTimeoutMs, 60000);
        QCOMPARE(settings.minimumRate, 1024);
        QCOMPARE(settings.maximumReplyBytes, 512LL * 1024 * 1024);
    }

    void aLongReplyIsKeptOutOfMemoryAndReadWhole()
    {
        FakeServer server;
        ScriptedReply grande = ScriptedReply::text({});
        grande.generatedSize = 6 * 1024 * 1024 + 123;
        server.reply("AGGIORNADB", grande);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), 0);
        QVERIFY(transfer.body().isEmpty());
        qint64 letti = 0;
        bool uguali = true;
        for (QByteArray chunk = transfer.readChunk(); !chunk.isEmpty(); chunk = transfer.readChunk()) {
            for (const char c : std::as_const(chunk))
                uguali = uguali && c == ScriptedReply::generatedByte(letti++);
        }
        QCOMPARE(letti, grande.generatedSize);
        QVERIFY(uguali);
    }

    void aReplyPastTheLimitIsRefused()
    {
        FakeServer server;
        ScriptedReply grande = ScriptedReply::text({});
        grande.generatedSize = 3 * 1024 * 1024;
        server.reply("AGGIORNADB", grande);
        TransferSettings settings;
        settings.memoryReplyBytes = 512 * 1024;
        settings.maximumReplyBytes = 2 * 1024 * 1024;
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), TransferError::ReplyTooLarge);
        QCOMPARE(recorder.states.last(), TransferState::Error);
        QVERIFY(transfer.readChunk().isEmpty());
    }

    void aConnectionResetInsideTheBodyIsAnError()
    {
        FakeServer server;
        ScriptedReply tagliata = ScriptedReply::text(bytesOfLength(64 * 1024));
        tagliata.resetAfterBytes = 20 * 1024;
        server.reply("AGGIORNADB", tagliata);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        recorder.wait();
        QCOMPARE(transfer.errorCode(), TransferError::ConnectionReset);
        QVERIFY(transfer.readChunk().isEmpty());
    }

    void proxyFailuresNameTheProxy_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("nobody listening") << 0;
        QTest::newRow("the proxy asks for credentials") << 1;
        QTest::newRow("the proxy refuses the tunnel") << 2;
        QTest::newRow("the proxy's name is unknown") << 3;
    }

    void proxyFailuresNameTheProxy()
    {
        QFETCH(int, caso);
        FakeServer server(caso == 2 ? FakeServer::Tls::Trusted : FakeServer::Tls::None);
        FakeServer proxy;
        ScriptedReply rifiuto = ScriptedReply::text("Proxy Authentication Required", 407);
        proxy.reply("AGGIORNADB", rifiuto);
        const QString nomeProxy = caso == 0   ? u"127.0.0.1:"_s + QString::number(closedPort())
                                  : caso == 3 ? u"proxy.invalid:3128"_s
                                              : u"127.0.0.1:"_s + QString::number(proxy.port());
        TransferSettings settings;
        // As the proxy dialog gives it, host and port, or as an address.
        settings.proxy = caso % 2 == 0 ? nomeProxy : u"http://"_s + nomeProxy;
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), TransferError::ProxyFailed);
        QVERIFY2(transfer.errorDescription().contains(nomeProxy), qPrintable(transfer.errorDescription()));
        QVERIFY(!transfer.errorDescription().contains(QString::number(server.port())));
        QVERIFY(server.requests().isEmpty());
    }

    void aProxysRefusalIsToldAsTheProxysFailure_data()
    {
        QTest::addColumn<TinyProxy::Rule>("rule");
        QTest::addColumn<bool>("serverListens");
        QTest::addColumn<int>("status");
        QTest::newRow("its filter refuses the request") << TinyProxy::Rule::RefuseAll << true << 403;
        QTest::newRow("it asks for credentials") << TinyProxy::Rule::Credentials << true << 407;
        QTest::newRow("it cannot reach the server") << TinyProxy::Rule::Open << false << 500;
    }

    void aProxysRefusalIsToldAsTheProxysFailure()
    {
        QFETCH(TinyProxy::Rule, rule);
        QFETCH(bool, serverListens);
        QFETCH(int, status);
        TinyProxy proxy(rule);
        REQUIRE_TINYPROXY(proxy);
        FakeServer server;
        server.reply("AGGIORNADB", ScriptedReply::text("OK"));
        TransferSettings settings;
        settings.proxy = proxy.address();
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);
        const QString url = serverListens
                                ? server.url(u"AGGIORNADB"_s)
                                : u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/AGGIORNADB"_s;

        // The proxy answers and closes without reading the body: the connection is reset after its reply.
        QVERIFY(transfer.post(url, u"utente:segreta@"_s, "g=A&c=123", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), TransferError::ProxyFailed);
        QCOMPARE(transfer.errorDescription(),
                 transferErrorDescription(TransferError::ProxyFailed, proxy.address(), status));
        QVERIFY(server.requests().isEmpty());
    }

    void aProxyThatCannotReachTheServerSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("bad gateway") << 502;
        QTest::newRow("service unavailable") << 503;
        QTest::newRow("gateway timeout") << 504;
    }

    void aProxyThatCannotReachTheServerSaysSo()
    {
        QFETCH(int, status);
        const ScriptedReply page =
            ScriptedReply::text("<html><body><h1>Bad Gateway</h1></body></html>", status);
        FakeServer proxy;
        proxy.reply("VERSIONE", page);
        TransferSettings settings;
        settings.proxy = u"127.0.0.1:"_s + QString::number(proxy.port());
        HttpTransfer throughProxy(settings);
        QVERIFY(throughProxy.post(u"http://regione.example/VERSIONE"_s, QString(), "a=1", formHeaders));
        throughProxy.waitWhileBusy();

        QCOMPARE(throughProxy.errorCode(), TransferError::ProxyFailed);
        QCOMPARE(throughProxy.errorDescription(),
                 transferErrorDescription(TransferError::ProxyFailed, settings.proxy, status));
        QVERIFY(throughProxy.body().isEmpty());

        // The same status straight from the server is its reply.
        FakeServer server;
        server.reply("VERSIONE", page);
        HttpTransfer direct;
        QVERIFY(direct.post(server.url(u"VERSIONE"_s), QString(), "a=1", formHeaders));
        direct.waitWhileBusy();
        QCOMPARE(direct.errorCode(), 0);
        QCOMPARE(direct.status(), status);
        QVERIFY(direct.answeringProxy().isEmpty());
    }

    void anErrorReplyThroughAProxyTellsWhichProxyMayHaveWrittenIt()
    {
        FakeServer proxy;
        proxy.reply("NREG", ScriptedReply::text("<html><body><h1>403 Forbidden</h1></body></html>", 403));
        TransferSettings settings;
        settings.proxy = u"127.0.0.1:"_s + QString::number(proxy.port());
        HttpTransfer transfer(settings);

        QVERIFY(transfer.post(u"http://regione.example/NREG"_s, QString(), "a=1", formHeaders));
        transfer.waitWhileBusy();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(transfer.status(), 403);
        QCOMPARE(transfer.answeringProxy(), settings.proxy);
    }

    void anAddressRangeInNoProxyKeepsTheRequestAwayFromTheEnvironmentsProxy()
    {
        FakeServer server;
        server.reply("AGGIORNADB", ScriptedReply::text("OK"));
        const EnvironmentVariable proxy("http_proxy", "http://127.0.0.1:" + QByteArray::number(closedPort()));
        const EnvironmentVariable noProxy("no_proxy", "regione.example, 127.0.0.0/8");
        HttpTransfer transfer;

        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        transfer.waitWhileBusy();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(transfer.body(), QByteArray("OK"));
    }

    void anEncodedReplyIsDecoded_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        const QByteArray text = "ERRORE: il codice dell'operatore \xe8 errato\r\n";
        QFile gzip(QStringLiteral(KX_TEST_DATA "/net/risposta-gzip.gz"));
        QVERIFY(gzip.open(QIODevice::ReadOnly));
        QTest::newRow("gzip") << QByteArray("gzip") << gzip.readAll();
        // qCompress gives the zlib stream after four bytes of length.
        QTest::newRow("deflate") << QByteArray("deflate") << qCompress(text).mid(4);
    }

    void anEncodedReplyIsDecoded()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        FakeServer server;
        ScriptedReply encoded = ScriptedReply::text(body);
        encoded.headers.append("Content-Encoding: " + encoding);
        server.reply("AGGIORNADB", encoded);
        HttpTransfer transfer;

        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", formHeaders));
        transfer.waitWhileBusy();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(transfer.body(), QByteArray("ERRORE: il codice dell'operatore \xe8 errato\r\n"));
        QVERIFY(!server.requests().first().hasHeader("Accept-Encoding"));
    }

    void aPostIsNeverSentTwice_data()
    {
        QTest::addColumn<bool>("firstIsPost");
        QTest::newRow("a post after a post (the upload after the version gate)") << true;
        QTest::newRow("a post after a get (a call after the service description)") << false;
    }

    void aPostIsNeverSentTwice()
    {
        QFETCH(bool, firstIsPost);
        FakeServer server;
        // The server keeps a connection after its first reply, and closes it after reading the next request.
        auto served = std::make_shared<QSet<int>>();
        server.route("NREG", [served](const RecordedRequest &request) {
            ScriptedReply reply = ScriptedReply::text("OK");
            if (served->contains(request.connection))
                reply.ending = ScriptedReply::Ending::CloseWithoutReply;
            served->insert(request.connection);
            reply.keepAlive = true;
            return reply;
        });
        HttpTransfer transfer;
        QVERIFY(firstIsPost ? transfer.post(server.url(u"NREG"_s), QString(), "a=1", formHeaders)
                            : transfer.get(server.url(u"NREG"_s), QString()));
        transfer.waitWhileBusy();
        QCOMPARE(transfer.errorCode(), 0);

        QVERIFY(transfer.post(server.url(u"NREG"_s), QString(), "a=2", formHeaders));
        transfer.waitWhileBusy();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().body, QByteArray("a=2"));
    }

    void getsShareAConnectionTheServerKeeps()
    {
        FakeServer server;
        ScriptedReply kept = ScriptedReply::text("<definitions/>");
        kept.keepAlive = true;
        server.reply("servizio.asmx", kept);
        HttpTransfer transfer;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(transfer.get(server.url(u"servizio.asmx"_s), QString()));
            transfer.waitWhileBusy();
            QCOMPARE(transfer.errorCode(), 0);
        }
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().connection, server.requests().first().connection);
    }

    void certificatesRefusedForTheirDatesOrTheirNameAreToldAsSuch_data()
    {
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<int>("code");
        QTest::newRow("expired") << FakeServer::Tls::Expired << TransferError::CertificateExpired;
        QTest::newRow("for another host")
            << FakeServer::Tls::OtherHost << TransferError::CertificateOtherHost;
    }

    void certificatesRefusedForTheirDatesOrTheirNameAreToldAsSuch()
    {
        QFETCH(FakeServer::Tls, tls);
        QFETCH(int, code);
        FakeServer server(tls);
        server.reply("SERVERCORSI", ScriptedReply::text("OK"));
        // No limit runs out here: the program's own leave a handshake that reads an authority time.
        TransferSettings settings;
        settings.extraAuthorityFile = QStringLiteral(KX_TEST_DATA "/net/faults-ca.pem");
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);
        QVERIFY(transfer.post(server.url(u"SERVERCORSI"_s), QString(), "a=1", formHeaders));
        recorder.wait();
        QCOMPARE(transfer.errorCode(), code);
        QVERIFY(transfer.errorDescription() !=
                transferErrorDescription(TransferError::CertificateNotVerified));
    }

    void redirectsAreFollowedOnlyWhenAskedAndTheCredentialStaysWithItsHost()
    {
        FakeServer primo;
        FakeServer altro;
        altro.reply("pagina", ScriptedReply::text("Risposta: OK;1"));
        ScriptedReply altrove;
        altrove.status = 302;
        // Another host name for the same machine: the credential must not follow.
        altrove.headers = {"Location: http://localhost:" + QByteArray::number(altro.port()) + "/pagina"};
        primo.reply("login", altrove);
        HttpTransfer transfer;
        StateRecorder recorder(transfer);

        QVERIFY(transfer.get(primo.url(u"login"_s), u"utente:segreta@"_s));
        recorder.wait();
        QCOMPARE(transfer.status(), 302);
        QVERIFY(altro.requests().isEmpty());

        QVERIFY(transfer.get(primo.url(u"login"_s), u"utente:segreta@"_s, 5));
        recorder.wait();
        QCOMPARE(transfer.status(), 200);
        QCOMPARE(transfer.body(), QByteArray("Risposta: OK;1"));
        QVERIFY(primo.requests().last().hasHeader("Authorization"));
        QCOMPARE(altro.requests().size(), 1);
        QVERIFY(!altro.requests().first().hasHeader("Authorization"));
    }

    void reportsTransferErrors_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<ScriptedReply::Ending>("ending");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sent");

        const auto whole = ScriptedReply::Ending::Whole;
        QTest::newRow("stalled server") << u"%SERVER%"_s << QString() << ScriptedReply::Ending::NeverAnswer
                                        << TransferError::Timeout << true;
        QTest::newRow("empty address")
            << QString() << QString() << whole << TransferError::InvalidAddress << false;
        QTest::newRow("address without //")
            << u"http:127.0.0.1/AGGIORNADB"_s << QString() << whole << TransferError::InvalidAddress << false;
        QTest::newRow("credential without @")
            << u"%SERVER%"_s << u"utente:segreta"_s << whole << TransferError::InvalidAddress << false;
        QTest::newRow("credential with a path")
            << u"%SERVER%"_s << u"utente/x@"_s << whole << TransferError::InvalidAddress << false;
        QTest::newRow("credential in the address")
            << u"%USERINFO%"_s << QString() << whole << TransferError::InvalidAddress << false;
        QTest::newRow("other scheme")
            << u"ftp://127.0.0.1/AGGIORNADB"_s << QString() << whole << TransferError::UnknownScheme << false;
        QTest::newRow("unknown name") << u"http://nome-inesistente.invalid/AGGIORNADB"_s << QString() << whole
                                      << TransferError::NameNotResolved << false;
        QTest::newRow("nobody listening")
            << u"%CLOSED%"_s << QString() << whole << TransferError::CannotConnect << false;
        QTest::newRow("closed without reply")
            << u"%SERVER%"_s << QString() << ScriptedReply::Ending::CloseWithoutReply
            << TransferError::ClosedWithoutReply << true;
        QTest::newRow("connection reset") << u"%SERVER%"_s << QString() << ScriptedReply::Ending::Reset
                                          << TransferError::ConnectionReset << true;
    }

    void reportsTransferErrors()
    {
        QFETCH(QString, url);
        QFETCH(QString, credential);
        QFETCH(ScriptedReply::Ending, ending);
        QFETCH(int, code);
        QFETCH(bool, sent);
        FakeServer server;
        ScriptedReply reply = ScriptedReply::text("OK");
        reply.ending = ending;
        server.reply("AGGIORNADB", reply);
        url.replace(u"%SERVER%"_s, server.url(u"AGGIORNADB"_s));
        url.replace(u"%USERINFO%"_s, u"http://utente:segreta@127.0.0.1:"_s + QString::number(server.port()));
        url.replace(u"%CLOSED%"_s, u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/AGGIORNADB");
        TransferSettings settings;
        // Only the server that never answers meets the silence limit: short there, the program's elsewhere.
        if (ending == ScriptedReply::Ending::NeverAnswer)
            settings.stallTimeoutMs = 1000;
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);

        transfer.post(url, credential, "g=A", formHeaders);
        recorder.wait();

        QCOMPARE(recorder.states.count(TransferState::Error), 1);
        QCOMPARE(recorder.states.last(), TransferState::Error);
        QCOMPARE(transfer.errorCode(), code);
        QCOMPARE(transfer.status(), 0);
        QVERIFY(!transfer.errorDescription().isEmpty());
        QCOMPARE(server.requests().size(), sent ? 1 : 0);
    }

    void verifiesTheServerCertificate_data()
    {
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<QString>("authorityFile");
        QTest::addColumn<int>("code");

        QTest::newRow("no authority")
            << FakeServer::Tls::Trusted << QString() << TransferError::CertificateNotVerified;
        QTest::newRow("authority in DER") << FakeServer::Tls::Trusted << u"CA_ROOT.DER"_s << 0;
        QTest::newRow("authority in PEM") << FakeServer::Tls::Trusted << u"ca.pem"_s << 0;
        QTest::newRow("self-signed") << FakeServer::Tls::Untrusted << u"CA_ROOT.DER"_s
                                     << TransferError::CertificateNotVerified;
    }

    void verifiesTheServerCertificate()
    {
        QFETCH(FakeServer::Tls, tls);
        QFETCH(QString, authorityFile);
        QFETCH(int, code);
        FakeServer server(tls);
        server.reply("SERVERCORSI", ScriptedReply::text("OK"));
        QTemporaryDir folder;
        // No limit runs out here: the program's own leave a handshake that reads an authority time.
        TransferSettings settings;
        if (!authorityFile.isEmpty()) {
            settings.extraAuthorityFile = folder.filePath(u"CA_ROOT.DER"_s);
            QVERIFY(QFile::copy(QStringLiteral(KX_TEST_DATA "/net/") + authorityFile,
                                settings.extraAuthorityFile));
        }
        HttpTransfer transfer(settings);
        StateRecorder recorder(transfer);

        QVERIFY(transfer.post(server.url(u"SERVERCORSI"_s), QString(), "a=1", formHeaders));
        recorder.wait();

        QCOMPARE(transfer.errorCode(), code);
        QCOMPARE(transfer.body(), code == 0 ? QByteArray("OK") : QByteArray());
    }
};

QTEST_GUILESS_MAIN(tst_HttpTransfer)
#include "tst_HttpTransfer.moc"
