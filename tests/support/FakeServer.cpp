/*
 * Runs a loopback HTTP or HTTPS server for tests on its own thread and event loop. The Listener
 * buffers each connection's bytes until takeRequest yields a whole request, numbers it by
 * connection and hands it to FakeServer::answer, which records it, checks any Basic credentials
 * required for its path and calls the handler routed there. The ScriptedReply returned decides how
 * the bytes leave: whole, chunked, delayed, never, reset, closed without a reply, or streamed
 * piece by piece through ReplyStream. Routes, credentials and recorded requests are shared with
 * the test thread under one mutex.
 */
#include "FakeServer.h"

#include "core/text/Cp1252.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

QByteArray certificateFile(const QString &name)
{
    // A missing certificate stops the run at once instead of leaving a TLS server with no key.
    QFile file(QStringLiteral(KX_NET_CERTIFICATES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test certificate %s", qPrintable(name));
    return file.readAll();
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    // Only the reason phrase falls back; the status line still carries the scripted number.
    default:
        return "Status";
    }
}

void resetConnection(QTcpSocket *socket)
{
    // Lingering on with a zero timeout turns the close done by abort into a TCP reset instead of
    // an orderly shutdown, so the client sees the connection reset.
    const linger immediately{1, 0};
    setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    socket->abort();
}

/** A reply that goes out piece by piece: dripped, generated as it is sent, or cut by a reset. */
class ReplyStream : public QObject
{
public:
    // Parented to the socket, so it dies with it. m_total is head plus body, cut at
    // resetAfterBytes when set: a 100-byte head, 1000-byte body and resetAfterBytes 300 send 300
    // bytes and then reset. Dripping sends at least one byte per timer tick; otherwise each
    // bytesWritten sends the next burst. The first piece goes out at once either way.
    ReplyStream(QTcpSocket *socket, const ScriptedReply &reply, QByteArray head)
        : QObject(socket), m_socket(socket), m_reply(reply), m_head(std::move(head))
    {
        const qint64 bodySize = reply.generatedSize >= 0 ? reply.generatedSize : reply.body.size();
        m_total = m_head.size() + bodySize;
        if (reply.resetAfterBytes >= 0)
            m_total = std::min(m_total, reply.resetAfterBytes);
        if (reply.dripIntervalMs > 0) {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] { send(std::max(1, m_reply.dripBytes)); });
            timer->start(reply.dripIntervalMs);
            send(std::max(1, m_reply.dripBytes));
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, [this] { send(BurstBytes); });
            send(BurstBytes);
        }
    }

private:
    // Also the limit on bytes still waiting in the socket, so a large generated body is produced
    // as it drains instead of all at once.
    static constexpr qint64 BurstBytes = 256 * 1024;

    // Byte by byte across head and body, so a piece may start or end anywhere, even inside the
    // head; generated bytes are chosen by their offset within the body.
    QByteArray piece(qint64 from, qint64 length) const
    {
        QByteArray bytes;
        bytes.reserve(length);
        for (qint64 at = from; at < from + length; ++at) {
            if (at < m_head.size())
                bytes += m_head[at];
            else if (m_reply.generatedSize >= 0)
                bytes += ScriptedReply::generatedByte(at - m_head.size());
            else
                bytes += m_reply.body[at - m_head.size()];
        }
        return bytes;
    }

    void send(qint64 most)
    {
        // Skipped while more than a burst still waits to be written, so a fast drip timer cannot
        // pile data up; the next tick or bytesWritten tries again.
        if (m_done || m_socket->bytesToWrite() > BurstBytes)
            return;
        const qint64 length = std::min(most, m_total - m_sent);
        m_socket->write(piece(m_sent, length));
        m_sent += length;
        if (m_sent < m_total)
            return;
        m_done = true;
        // Flushed first so every byte up to the cut is handed to the system before the reset.
        if (m_reply.resetAfterBytes >= 0) {
            m_socket->flush();
            resetConnection(m_socket);
        } else {
            m_socket->disconnectFromHost();
        }
    }

    QTcpSocket *m_socket;
    ScriptedReply m_reply;
    QByteArray m_head;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    bool m_done = false;
};

// Serves only streamed replies, which always end by closing, so the head never offers keep-alive;
// bodySize is the generated size when there is one.
QByteArray replyHead(const ScriptedReply &reply, qint64 bodySize)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const QByteArray &line : reply.headers)
        bytes += line + "\r\n";
    return bytes + "Connection: close\r\nContent-Length: " + QByteArray::number(bodySize) + "\r\n\r\n";
}

QByteArray replyBytes(const ScriptedReply &reply)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const QByteArray &line : reply.headers)
        bytes += line + "\r\n";
    // Keep-alive is announced only for a whole reply; chunked and other endings always announce
    // close.
    const bool keepAlive = reply.keepAlive && reply.ending == ScriptedReply::Ending::Whole;
    bytes += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (reply.ending != ScriptedReply::Ending::Chunked) {
        bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
        return bytes;
    }
    bytes += "Transfer-Encoding: chunked\r\n\r\n";
    // Chunks of at most 700 bytes with hexadecimal sizes: a 1500-byte body goes out as 2bc, 2bc
    // and 64, then the zero chunk.
    for (qsizetype i = 0; i < reply.body.size(); i += 700) {
        const QByteArray piece = reply.body.mid(i, 700);
        bytes += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

/** The request at the start of the buffer, once it has arrived whole; the buffer keeps the rest. */
std::optional<RecordedRequest> takeRequest(QByteArray &buffer)
{
    // Until the blank line arrives nothing is taken, and the buffer keeps growing on later reads.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    RecordedRequest request;
    // Splitting on LF and dropping a trailing CR accepts both CRLF and bare LF line ends.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    request.requestLine = lines.first().chopped(lines.first().endsWith('\r') ? 1 : 0);
    for (qsizetype i = 1; i < lines.size(); ++i)
        request.headerLines.append(lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]);
    // A missing or unparsable Content-Length reads as 0, so the request is taken with an empty
    // body.
    const qsizetype length = request.header("Content-Length").toLongLong();
    const qsizetype bodyStart = headEnd + 4;
    // Waits for the whole body; bytes past it stay in the buffer as the start of the next request.
    if (buffer.size() < bodyStart + length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return request;
}

} // namespace

// Each file is its name line, one line per record with the fields wrapped as #a#,#b#, and an EOF
// line, all CRLF-ended and encoded with kx::Cp1252; the fields A and 12 give the line #A#,#12#.
QByteArray downloadBundle(const QList<BundleFile> &files)
{
    QString text;
    for (const BundleFile &file : files) {
        text += file.name + u"\r\n";
        for (const QStringList &fields : file.records)
            text += u'#' + fields.join(u"#,#") + u"#\r\n";
        text += u"EOF\r\n";
    }
    return kx::Cp1252::encode(text);
}

void withoutEnvironmentProxies()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

// The no_proxy lists are saved and cleared so the loopback address is not exempted from the proxy;
// the destructor restores only the values that were non-empty.
EnvironmentProxy::EnvironmentProxy(const QString &proxy)
    : m_noProxy(qgetenv("no_proxy")), m_noProxyCapitals(qgetenv("NO_PROXY"))
{
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qputenv("http_proxy", proxy.toUtf8());
}

EnvironmentProxy::~EnvironmentProxy()
{
    qunsetenv("http_proxy");
    if (!m_noProxy.isEmpty())
        qputenv("no_proxy", m_noProxy);
    if (!m_noProxyCapitals.isEmpty())
        qputenv("NO_PROXY", m_noProxyCapitals);
}

quint16 closedPort()
{
    // Bound and never listening: a port freed by a listener could be taken at once by another test's.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system pick a free port, and getsockname reads which one; the
    // descriptor is never closed, so the port stays taken for the process's life.
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("no loopback port to keep closed");
    return ntohs(address.sin_port);
}

QByteArray RecordedRequest::path() const
{
    // The target is the request line's second word. An absolute-form target from a proxy client is
    // reduced to its path, so proxied and direct requests reach the same route. The leading slash
    // and any query are dropped: a target of /svc/x.asmx?WSDL gives svc/x.asmx.
    QByteArray target = requestLine.split(' ').value(1);
    if (target.startsWith("http://") || target.startsWith("https://"))
        target = QUrl::fromEncoded(target).path(QUrl::FullyEncoded).toLatin1();
    const qsizetype query = target.indexOf('?');
    return (query < 0 ? target : target.left(query)).mid(1);
}

const QByteArray *RecordedRequest::headerLine(QByteArrayView name) const
{
    for (const QByteArray &line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines with no name; the first match wins, and names compare without
        // regard to case.
        if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return &line;
    }
    return nullptr;
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    const QByteArray *line = headerLine(name);
    // The value after the first colon, trimmed; an absent header gives an empty array, the same as
    // an empty value.
    return line ? line->mid(line->indexOf(':') + 1).trimmed() : QByteArray();
}

ScriptedReply ScriptedReply::closedWithoutReply()
{
    ScriptedReply reply;
    reply.ending = Ending::CloseWithoutReply;
    return reply;
}

ScriptedReply ScriptedReply::text(const QByteArray &body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {"Content-Type: text/plain; charset=windows-1252"};
    reply.body = body;
    return reply;
}

/** The listening socket, living on the server's thread. */
class FakeServer::Listener : public QTcpServer
{
public:
    Listener(FakeServer &server, Tls tls) : m_server(server), m_tls(tls)
    {
        // Plain sockets need no certificate; ClosedInHandshake accepts over plain TCP and then
        // hangs up.
        if (tls == Tls::None || tls == Tls::ClosedInHandshake)
            return;
        const QString name = tls == Tls::Trusted     ? QStringLiteral("server")
                             : tls == Tls::Expired   ? QStringLiteral("expired")
                             : tls == Tls::OtherHost ? QStringLiteral("otherhost")
                                                     : QStringLiteral("untrusted");
        m_certificate = QSslCertificate(certificateFile(name + u".pem"));
        m_key = QSslKey(certificateFile(name + u".key"), QSsl::Rsa);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = nullptr;
        if (m_tls == Tls::None || m_tls == Tls::ClosedInHandshake) {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        } else {
            auto *secure = new QSslSocket(this);
            secure->setSocketDescriptor(descriptor);
            secure->setLocalCertificate(m_certificate);
            secure->setPrivateKey(m_key);
            // No certificate is asked of the client.
            secure->setPeerVerifyMode(QSslSocket::VerifyNone);
            secure->startServerEncryption();
            socket = secure;
        }
        // The socket is deleted once it closes from either side, which also destroys a ReplyStream
        // parented to it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (m_tls == Tls::ClosedInHandshake) {
            // Swallows whatever arrives, a TLS client hello included, and closes without an
            // answer.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->disconnectFromHost();
            });
            return;
        }
        // One buffer per connection, held by the lambda. Connection numbers start at 1, so tests
        // can tell whether requests shared a kept-alive connection.
        auto buffer = std::make_shared<QByteArray>();
        const int connection = ++m_connections;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, connection] {
            buffer->append(socket->readAll());
            std::optional<RecordedRequest> request = takeRequest(*buffer);
            if (!request)
                return;
            request->connection = connection;
            // answer and the routed handler run here, on the server's thread.
            respond(socket, m_server.answer(*request));
        });
    }

private:
    void respond(QTcpSocket *socket, const ScriptedReply &reply)
    {
        // The connection stays open and silent until the client gives up or closes it.
        if (reply.ending == ScriptedReply::Ending::NeverAnswer)
            return;
        // The timer is tied to the socket, so it is dropped if the socket goes first; the lambda
        // holds its own copy of the reply.
        QTimer::singleShot(reply.delayMs, socket, [socket, reply] {
            if (reply.ending == ScriptedReply::Ending::Reset) {
                resetConnection(socket);
                return;
            }
            // Dripped, generated or cut replies are left to ReplyStream, which sends the rest of
            // the connection's bytes and closes it.
            if (reply.dripIntervalMs > 0 || reply.generatedSize >= 0 || reply.resetAfterBytes >= 0) {
                const qint64 bodySize = reply.generatedSize >= 0 ? reply.generatedSize : reply.body.size();
                new ReplyStream(socket, reply, replyHead(reply, bodySize));
                return;
            }
            if (reply.ending != ScriptedReply::Ending::CloseWithoutReply)
                socket->write(replyBytes(reply));
            // A whole reply with keep-alive leaves the connection open for the next request; every
            // other ending closes, CloseWithoutReply included.
            if (!reply.keepAlive || reply.ending != ScriptedReply::Ending::Whole)
                socket->disconnectFromHost();
        });
    }

    FakeServer &m_server;
    Tls m_tls;
    int m_connections = 0;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

FakeServer::FakeServer(Tls tls, quint16 port) : m_tls(tls)
{
    // A thread joined at the end rather than a QThread, whose wait() returns before the thread ends: the
    // TLS library frees what it keeps for a thread only as it ends, and the leak check at the program's
    // exit must not come first.
    QSemaphore listening;
    // The loop and Listener live on this thread's stack; the constructor waits on the semaphore
    // until m_port and m_loop are set, so url() and the destructor can use them.
    m_thread = std::thread([this, tls, port, &listening] {
        QEventLoop loop;
        Listener listener(*this, tls);
        // A chosen port may be taken; the caller reports it. An ephemeral one never is.
        if (listener.listen(QHostAddress::LocalHost, port))
            m_port = listener.serverPort();
        else if (port == 0)
            qFatal("the fake server cannot listen");
        m_loop = &loop;
        listening.release();
        loop.exec();
    });
    listening.acquire();
}

FakeServer::~FakeServer()
{
    // The quit is queued into the server thread's loop; join then waits until that thread unwinds
    // and destroys the Listener and its sockets there.
    QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_thread.join();
}

QString FakeServer::url(const QString &path) const
{
    const QString scheme = m_tls == Tls::None ? QStringLiteral("http") : QStringLiteral("https");
    return scheme + u"://127.0.0.1:" + QString::number(m_port) + u'/' + path;
}

void FakeServer::route(const QByteArray &path, Handler handler)
{
    const QMutexLocker lock(&m_mutex);
    // A later route for the same path replaces the earlier handler.
    m_routes.insert(path, std::move(handler));
}

void FakeServer::reply(const QByteArray &path, const ScriptedReply &reply)
{
    route(path, [reply](const RecordedRequest &) { return reply; });
}

void FakeServer::requireBasic(const QByteArray &path, const QByteArray &user, const QByteArray &password)
{
    const QMutexLocker lock(&m_mutex);
    // The exact Authorization value expected, compared byte for byte, so a different case of the
    // scheme or extra spaces are refused.
    m_credentials.insert(path, "Basic " + QByteArray(user + ':' + password).toBase64());
}

QList<RecordedRequest> FakeServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

ScriptedReply FakeServer::answer(const RecordedRequest &request)
{
    Handler handler;
    {
        const QMutexLocker lock(&m_mutex);
        // Every request is recorded, refused and unrouted ones included.
        m_requests.append(request);
        const auto expected = m_credentials.constFind(request.path());
        // The credential check comes before the route lookup, so a protected path answers 401 even
        // when nothing is routed there.
        if (expected != m_credentials.cend() && request.header("Authorization") != *expected) {
            ScriptedReply refused;
            refused.status = 401;
            refused.headers = {"WWW-Authenticate: Basic realm=\"Regione\"", "Content-Type: text/html"};
            refused.body = "<html><body><h1>401 Accesso negato</h1></body></html>";
            return refused;
        }
        // The handler is copied out and called after the lock is released, so a slow handler does
        // not block the test thread, and a handler may call route or requests itself.
        handler = m_routes.value(request.path());
    }
    if (!handler) {
        ScriptedReply missing;
        missing.status = 404;
        missing.headers = {"Content-Type: text/html"};
        missing.body = "<html><body><h1>404 Servizio inesistente</h1></body></html>";
        return missing;
    }
    return handler(request);
}
