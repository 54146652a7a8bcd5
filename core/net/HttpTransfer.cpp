/*
 * Runs one HTTP or HTTPS request at a time through libcurl on a worker thread, reporting its
 * progress as rising states and ending with a reply kept in memory or in a temporary file, or with
 * an error code. start checks the credential and address, builds a Worker with its easy and multi
 * handles, options and callbacks, then starts a thread on Worker::run. That thread polls the
 * transfer, applies the stall, rate and total limits, and queues its states and its outcome back
 * to the owner's thread. Each request takes a new number in m_request, and reachState and finish
 * ignore any older number, so cancel or a new start silences a stale worker. One Share lets the
 * requests of a transfer reuse connections and name lookups.
 */
#include "core/net/HttpTransfer.h"

#include "core/net/ProxyChoice.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>
#include <string>
#include <thread>

namespace kx {

// Returns one message per code and an empty string for 0. Only ProxyFailed uses proxy and
// proxyStatus. Any code not listed gets the internal-error text.
QString transferErrorDescription(int code, const QString &proxy, int proxyStatus)
{
    switch (code) {
    case 0:
        return {};
    case TransferError::Timeout:
        return QStringLiteral("Tempo di attesa della risposta scaduto");
    case TransferError::InvalidAddress:
        return QStringLiteral("Indirizzo o credenziale del servizio non validi");
    case TransferError::UnknownScheme:
        return QStringLiteral("Protocollo dell'indirizzo non riconosciuto");
    case TransferError::NameNotResolved:
        return QStringLiteral("Impossibile risolvere il nome del server");
    case TransferError::CannotConnect:
        return QStringLiteral("Impossibile stabilire la connessione con il server");
    case TransferError::ClosedWithoutReply:
        return QStringLiteral("Connessione chiusa dal server senza risposta");
    case TransferError::ConnectionReset:
        return QStringLiteral("Connessione interrotta dal server");
    case TransferError::CertificateNotVerified:
        return QStringLiteral("Impossibile verificare il certificato del server");
    case TransferError::CertificateExpired:
        return QStringLiteral("Il certificato del server è scaduto o non ancora valido");
    case TransferError::CertificateOtherHost:
        return QStringLiteral("Il certificato del server è intestato a un altro nome");
    case TransferError::ReplyTooLarge:
        return QStringLiteral("La risposta del server è troppo grande per essere uno scarico");
    case TransferError::TooManyRedirects:
        return QStringLiteral("Troppi reindirizzamenti dal server");
    case TransferError::SecureConnectionFailed:
        return QStringLiteral("Errore durante la creazione di una connessione protetta");
    case TransferError::ProxyFailed:
        // The text depends on the status the proxy gave. For example, 504 gives the "cannot reach
        // the server" text, 407 gives the "refused" text, and 0 (no status, as when the proxy
        // could not be reached) gives the last text.
        if (proxyStatus >= 500)
            return QStringLiteral("Il server proxy %1 non riesce a raggiungere il server (stato HTTP %2)")
                .arg(proxy)
                .arg(proxyStatus);
        if (proxyStatus > 0)
            return QStringLiteral("Il server proxy %1 ha rifiutato la richiesta (stato HTTP %2)")
                .arg(proxy)
                .arg(proxyStatus);
        return QStringLiteral("Il server proxy %1 non è raggiungibile o ha rifiutato la richiesta")
            .arg(proxy);
    default:
        return QStringLiteral("Errore interno durante la trasmissione");
    }
}

namespace {

// Maps a libcurl result to a TransferError. A proxy that cannot be resolved and a generic proxy
// error both become ProxyFailed, and a receive, send or partial-file error all count as a reset.
// CertificateExpired and CertificateOtherHost never come from here: outcome refines a failed
// verification with certificateErrorCode before falling back to this.
int errorCodeOf(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return TransferError::Timeout;
    case CURLE_URL_MALFORMAT:
        return TransferError::InvalidAddress;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return TransferError::UnknownScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
        return TransferError::NameNotResolved;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return TransferError::ProxyFailed;
    case CURLE_TOO_MANY_REDIRECTS:
        return TransferError::TooManyRedirects;
    case CURLE_COULDNT_CONNECT:
        return TransferError::CannotConnect;
    case CURLE_GOT_NOTHING:
        return TransferError::ClosedWithoutReply;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return TransferError::ConnectionReset;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return TransferError::CertificateNotVerified;
    case CURLE_SSL_CONNECT_ERROR:
        return TransferError::SecureConnectionFailed;
    default:
        return TransferError::Internal;
    }
}

/** The code of a refused certificate: its dates, its name, or else an authority not trusted. */
int certificateErrorCode(CURL *easy)
{
    // Stays 0 when libcurl has no verify result to give, and 0 then counts as a name refusal
    // below.
    long verifyResult = 0;
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    constexpr long NotYetValid = 9;      // X509_V_ERR_CERT_NOT_YET_VALID
    constexpr long Expired = 10;         // X509_V_ERR_CERT_HAS_EXPIRED
    constexpr long HostMismatch = 62;    // X509_V_ERR_HOSTNAME_MISMATCH
    constexpr long AddressMismatch = 64; // X509_V_ERR_IP_ADDRESS_MISMATCH
    if (verifyResult == NotYetValid || verifyResult == Expired)
        return TransferError::CertificateExpired;
    // For example, a verify result of 0, 1, 62 or 64 gives CertificateOtherHost, 9 or 10 gives
    // CertificateExpired, and any other value gives CertificateNotVerified.
    constexpr long Unspecified = 1; // X509_V_ERR_UNSPECIFIED: what libcurl's own name check leaves
    // The chain verified, so the name is what was refused.
    if (verifyResult <= Unspecified || verifyResult == HostMismatch || verifyResult == AddressMismatch)
        return TransferError::CertificateOtherHost;
    return TransferError::CertificateNotVerified;
}

/** The PEM text of a certificate file that holds DER or PEM; empty when there is none. */
QByteArray authorityPem(const QString &path)
{
    // An empty path or an unreadable file gives an empty result, which start reads as having no
    // extra authority.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Text already holding a PEM marker is passed on as it is, so a file with several PEM
    // certificates keeps all of them.
    if (bytes.contains("-----BEGIN"))
        return bytes;
    // Otherwise the bytes are taken as one DER certificate and wrapped. For example, 1000 bytes
    // give 1336 Base64 characters, written as 20 lines of 64 characters and one of 56.
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = bytes.toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    return pem + "-----END CERTIFICATE-----\n";
}

// Matches the trimmed text before the first colon without regard to case, so "accept-encoding :
// gzip" names Accept-Encoding. A line with no colon, or with the colon first, names nothing.
bool namesHeader(const QList<QByteArray> &lines, QByteArrayView name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// libcurl's global setup must run before any handle is made. call_once runs it a single time
// however many transfers are built and on whatever threads.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

/**
 * The connections and name lookups the requests of one transfer share. Its requests run one at a
 * time, each on its own thread, so the locks only order them.
 */
struct HttpTransfer::Share
{
    // The handle is made first, and the lock callbacks and their user data are set on it before
    // connections and name lookups are shared. The callbacks reach the mutexes through this
    // pointer, which is why a Share may not be copied.
    CURLSH *handle = curl_share_init();
    // One mutex for each kind of shared data, indexed by the curl_lock_data value that libcurl
    // passes.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;

    Share()
    {
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Share() { curl_share_cleanup(handle); }
    Share(const Share &) = delete;
    Share &operator=(const Share &) = delete;

    // Every lock is exclusive, whether libcurl asks for shared or single access.
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        static_cast<Share *>(self)->mutexes.at(data).lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<Share *>(self)->mutexes.at(data).unlock();
    }
};

/** The libcurl handles of one request and the thread that runs it. */
struct HttpTransfer::Worker
{
    // The transfer that receives the posted states and the final result.
    HttpTransfer *owner = nullptr;
    // The request number at start. reachState and finish compare it with m_request to ignore a
    // request that has been superseded.
    quint64 request = 0;
    // The easy and multi handles are owned here and freed by the destructor, after the thread has
    // been joined.
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
    curl_slist *headers = nullptr;
    std::string url;
    std::string user;
    std::string password;
    // libcurl reads the POST body from this buffer without copying it, so the buffer must live as
    // long as the easy handle.
    QByteArray requestBody;
    // Passed as a no-copy blob, so it too must outlive the easy handle. The destructor frees the
    // handle before the members go.
    QByteArray authorities;
    // Holds the reply until it passes memoryLimit. After that it is emptied and receivedFile takes
    // over.
    QByteArray received;
    // Shared so that it can be handed to finish and kept as m_bodyFile. Closing its last handle
    // removes the temporary file.
    std::shared_ptr<std::FILE> receivedFile;
    // Counts every body byte delivered, including those already written to the file.
    qint64 receivedSize = 0;
    qint64 memoryLimit = 0;
    qint64 sizeLimit = 0;
    // onBody sets these two before it returns 0 and stops libcurl, so that outcome can tell which
    // of the two limits stopped the reply.
    bool tooLarge = false;
    bool fileFailed = false;
    // Makes sure the first header line posts Sent and Receiving only once.
    bool replyStarted = false;
    // Set once a connection was made. Only then are Disconnecting and Disconnected posted.
    bool connected = false;
    bool throughProxy = false;
    /** Through a proxy over plain HTTP: the proxy reads the request and may answer it itself. */
    bool answeringProxy = false;
    // stallTimeout also serves as the length of the rate window in outOfTime. A totalTimeout of 0
    // means no total limit.
    std::chrono::milliseconds stallTimeout{0};
    std::chrono::milliseconds totalTimeout{0};
    curl_off_t minimumRate = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastActivity;
    std::chrono::steady_clock::time_point windowStart;
    curl_off_t bytesMoved = 0;
    curl_off_t bytesAtWindowStart = 0;
    // Written by stopWorker on the owner's thread and read by run on the worker thread, hence
    // atomic.
    std::atomic<bool> cancelled = false;
    std::thread thread;

    // The easy handle is taken out of the multi handle before either is cleaned up. The password
    // is zeroed before its string is freed.
    ~Worker()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        std::fill(password.begin(), password.end(), '\0');
    }

    /** What a request came to: its error code (0 for a completed reply) and a failing proxy's status. */
    struct Outcome
    {
        int code = 0;
        int proxyStatus = 0;
    };
    Outcome outcome(CURLcode result, long status) const;

    // Queued to the owner's thread with this request's number, so reachState drops it if the
    // transfer has since moved on.
    void post(int state)
    {
        QMetaObject::invokeMethod(
            owner, [owner = owner, request = request, state] { owner->reachState(request, state); },
            Qt::QueuedConnection);
    }

    /** Keeps the reply in memory up to a few MiB, then in a temporary file; refuses one past the limit. */
    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        // Any return other than size * count makes libcurl stop the transfer with an error.
        auto *worker = static_cast<Worker *>(self);
        const auto length = qint64(size * count);
        worker->receivedSize += length;
        // The size is checked after it is added, so a reply of exactly sizeLimit bytes passes and
        // one more byte fails.
        if (worker->receivedSize > worker->sizeLimit) {
            worker->tooLarge = true;
            return 0;
        }
        // For example, with a 4 MiB memory limit, the chunk that first pushes the total past 4 MiB
        // first moves everything held so far into a new file. Then that chunk and every later one
        // go to the file.
        if (!worker->receivedFile && worker->receivedSize > worker->memoryLimit) {
            // A file without a name, gone with its last handle.
            std::shared_ptr<std::FILE> file(std::tmpfile(), [](std::FILE *f) {
                if (f)
                    std::fclose(f);
            });
            const auto kept = size_t(worker->received.size());
            if (!file || std::fwrite(worker->received.constData(), 1, kept, file.get()) != kept) {
                worker->fileFailed = true;
                return 0;
            }
            // The memory copy is dropped once it is safely in the file.
            worker->received.clear();
            worker->receivedFile = std::move(file);
        }
        if (!worker->receivedFile) {
            worker->received.append(data, qsizetype(length));
        } else if (std::fwrite(data, 1, size_t(length), worker->receivedFile.get()) != size_t(length)) {
            worker->fileFailed = true;
            return 0;
        }
        return size * count;
    }

    static size_t onHeader(char *, size_t size, size_t count, void *self)
    {
        // libcurl calls this for every header line. Only the first one changes anything.
        auto *worker = static_cast<Worker *>(self);
        if (!worker->replyStarted) {
            worker->replyStarted = true;
            worker->post(TransferState::Sent);
            worker->post(TransferState::Receiving);
        }
        return size * count;
    }

    static int onProgress(void *self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
    {
        // received plus sent is the running total. Any change refreshes lastActivity, which the
        // stall check in outOfTime measures from.
        auto *worker = static_cast<Worker *>(self);
        if (received + sent != worker->bytesMoved) {
            worker->bytesMoved = received + sent;
            worker->lastActivity = std::chrono::steady_clock::now();
        }
        return 0;
    }

    static int onSocketOpened(void *self, curl_socket_t, curlsocktype)
    {
        // libcurl calls this when it creates a socket, after the name has been resolved. Returning
        // CURL_SOCKOPT_OK keeps the socket. A second socket's states are dropped by reachState
        // because they do not rise.
        auto *worker = static_cast<Worker *>(self);
        worker->post(TransferState::Resolved);
        worker->post(TransferState::Connecting);
        return CURL_SOCKOPT_OK;
    }

    static int onConnected(void *self, char *, char *, int, int)
    {
        // The pre-request callback runs once the connection is ready and before the request goes
        // out. Returning CURL_PREREQFUNC_OK lets it go.
        auto *worker = static_cast<Worker *>(self);
        worker->connected = true;
        worker->post(TransferState::Connected);
        worker->post(TransferState::Sending);
        return CURL_PREREQFUNC_OK;
    }

    /** Silence, a trickle below the useful rate, or a small request past its whole limit. */
    bool outOfTime()
    {
        // For example, with stallTimeout 30 s and minimumRate 100 bytes/s, a window of 30 s that
        // moved 2000 bytes (below 3000) ends the request. A window that moved more starts a new
        // window.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastActivity > stallTimeout)
            return true;
        if (totalTimeout.count() > 0 && now - started > totalTimeout)
            return true;
        if (now - windowStart >= stallTimeout) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart).count() / 1000.0;
            if (double(bytesMoved - bytesAtWindowStart) < double(minimumRate) * seconds)
                return true;
            windowStart = now;
            bytesAtWindowStart = bytesMoved;
        }
        return false;
    }

    void run()
    {
        // All three clocks start together, so the first window and the first stall are measured
        // from the start.
        started = lastActivity = windowStart = std::chrono::steady_clock::now();
        CURLcode result = CURLE_OK;
        int running = 1;
        // curl_multi_poll waits at most 50 ms. stopWorker's wakeup ends the wait at once, so a
        // cancel is seen promptly.
        while (running && !cancelled) {
            curl_multi_perform(multi, &running);
            if (running && outOfTime()) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            if (running)
                curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        // A cancelled request posts nothing: the owner has already moved on and will join and
        // destroy this worker.
        if (cancelled)
            return;
        int pending = 0;
        // After a timeout break the transfer is not done, so no DONE message comes and the timeout
        // result stands.
        while (CURLMsg *message = curl_multi_info_read(multi, &pending)) {
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        }
        long status = 0;
        // The status is read only for a completed transfer. Otherwise it stays 0.
        if (result == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            post(TransferState::Received);
        }
        const Outcome ended = outcome(result, status);
        if (connected) {
            post(TransferState::Disconnecting);
            post(TransferState::Disconnected);
        }
        // On failure the file is dropped. Otherwise it is flushed and rewound so that readChunk
        // reads the reply from its first byte.
        if (receivedFile && (ended.code != 0 || std::fflush(receivedFile.get()) != 0 ||
                             std::fseek(receivedFile.get(), 0, SEEK_SET) != 0))
            receivedFile.reset();
        // The body and the file are moved into the queued call because finish destroys this
        // worker.
        QMetaObject::invokeMethod(
            owner,
            [owner = owner, request = request, status = int(status), ended, body = std::move(received),
             file = std::move(receivedFile)] {
                owner->finish(request, status, ended.code, ended.proxyStatus, body, file);
            },
            Qt::QueuedConnection);
    }
};

HttpTransfer::Worker::Outcome HttpTransfer::Worker::outcome(CURLcode result, long status) const
{
    // Only statuses the proxy itself made count as a proxy failure. 407 counts whenever a proxy is
    // used. 502 to 504 count only when the proxy reads plain HTTP requests, because through an
    // HTTPS tunnel they come from the server. For example, an http address through a proxy
    // answering 503 gives ProxyFailed with 503, while an https address gives a completed reply
    // with status 503.
    constexpr long ProxyAuthenticationRequired = 407;
    constexpr long BadGateway = 502;
    constexpr long GatewayTimeout = 504;
    if (result == CURLE_OK) {
        // A proxy's own 502, 503 and 504 say that it could not reach the server.
        const bool proxyFailed =
            throughProxy && (status == ProxyAuthenticationRequired ||
                             (answeringProxy && status >= BadGateway && status <= GatewayTimeout));
        return proxyFailed ? Outcome{TransferError::ProxyFailed, int(status)} : Outcome{};
    }
    // These are checked before the libcurl result, which for an aborted write would only map to
    // Internal.
    if (tooLarge)
        return {TransferError::ReplyTooLarge};
    if (fileFailed)
        return {TransferError::Internal};
    if (result == CURLE_PEER_FAILED_VERIFICATION)
        return {certificateErrorCode(easy)};
    // Through a proxy, a CONNECT status of 300 or more means the proxy refused the tunnel. A
    // failed connect means the proxy, the first host contacted, was unreachable.
    if (throughProxy) {
        long connectCode = 0;
        curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
        if (connectCode >= 300)
            return {TransferError::ProxyFailed, int(connectCode)};
        if (result == CURLE_COULDNT_CONNECT)
            return {TransferError::ProxyFailed};
        // A proxy that refuses a request answers and closes without reading its body, which resets
        // the connection: the error status that came back is the failure, not the reset.
        long replied = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &replied);
        constexpr long FirstError = 400;
        if (answeringProxy && replied >= FirstError)
            return {TransferError::ProxyFailed, int(replied)};
    }
    return {errorCodeOf(result)};
}

HttpTransfer::HttpTransfer(TransferSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // libcurl must be set up before the Share's handle is made.
    initialiseCurlOnce();
    m_share = std::make_unique<Share>();
}

HttpTransfer::~HttpTransfer()
{
    // Joins any running worker so that no thread outlives this object.
    stopWorker();
}

bool HttpTransfer::post(const QString &url, const QString &credential, const QByteArray &body,
                        const QByteArray &headerLines)
{
    // A redirect limit of 0 means a POST never follows a redirect.
    return start(url, credential, &body, headerLines, 0);
}

bool HttpTransfer::get(const QString &url, const QString &credential, int maximumRedirects)
{
    return start(url, credential, nullptr, {}, maximumRedirects);
}

bool HttpTransfer::start(const QString &url, const QString &credential, const QByteArray *body,
                         const QByteArray &headerLines, int maximumRedirects)
{
    // A previous request is stopped and the number is raised before any state is reset, so nothing
    // queued by the old worker can land on the new one.
    stopWorker();
    ++m_request;
    m_busy = true;
    m_cancelled = false;
    m_lastState = 0;
    m_status = 0;
    m_errorCode = 0;
    m_proxyUsed.clear();
    m_answeringProxy = false;
    m_proxyStatus = 0;
    m_body.clear();
    m_bodyFile.reset();
    m_readPosition = 0;

    // Accepts "user@" or "user:password@", for example "u:p@" gives user "u" and password "p". An
    // empty credential skips authentication.
    static const QRegularExpression credentialShape(QStringLiteral("^([^:@/]+)(?::([^@/]*))?@$"));
    const QRegularExpressionMatch parts = credentialShape.match(credential);
    // A failure here and in the checks below emits Error synchronously through fail and starts no
    // thread.
    if (!credential.isEmpty() && !parts.hasMatch()) {
        fail(TransferError::InvalidAddress);
        return false;
    }
    // -1 (no "://") and 0 (an empty scheme) are both refused.
    const qsizetype schemeEnd = url.indexOf(u"://");
    if (schemeEnd <= 0) {
        fail(TransferError::InvalidAddress);
        return false;
    }
    const QString scheme = url.left(schemeEnd).toLower();
    if (scheme != u"http" && scheme != u"https") {
        fail(TransferError::UnknownScheme);
        return false;
    }
    const QByteArray urlBytes = url.toUtf8();
    CURLU *parsed = curl_url();
    // An address that carries its own user part is refused, so credentials can only come through
    // the credential argument.
    const bool wellFormed = curl_url_set(parsed, CURLUPART_URL, urlBytes.constData(), 0) == CURLUE_OK;
    char *userInfo = nullptr;
    const bool carriesUser = wellFormed && curl_url_get(parsed, CURLUPART_USER, &userInfo, 0) == CURLUE_OK;
    curl_free(userInfo);
    curl_url_cleanup(parsed);
    if (!wellFormed || carriesUser) {
        fail(TransferError::InvalidAddress);
        return false;
    }

    auto worker = std::make_unique<Worker>();
    worker->owner = this;
    worker->request = m_request;
    worker->url = urlBytes.toStdString();
    worker->easy = curl_easy_init();
    worker->multi = curl_multi_init();
    CURL *easy = worker->easy;
    curl_easy_setopt(easy, CURLOPT_URL, worker->url.c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share->handle);
    // Keeps libcurl from using signals, which a multithreaded program needs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.connectTimeoutMs));
    worker->stallTimeout = std::chrono::milliseconds(m_settings.stallTimeoutMs);
    worker->totalTimeout = std::chrono::milliseconds(m_settings.totalTimeoutMs);
    worker->minimumRate = m_settings.minimumRate;
    worker->memoryLimit = m_settings.memoryReplyBytes;
    worker->sizeLimit = m_settings.maximumReplyBytes;
    // Redirects are followed only on request, stay on http or https, and carry no credentials to
    // another host.
    if (maximumRedirects > 0) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(maximumRedirects));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, worker.get());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    worker->authorities = authorityPem(m_settings.extraAuthorityFile);
    if (!worker->authorities.isEmpty()) {
        // The blob takes the place of the system's bundle file, so it carries that bundle too.
        char *systemBundle = nullptr;
        // When the system bundle cannot be read, only the extra authority is trusted.
        curl_easy_getinfo(easy, CURLINFO_CAINFO, &systemBundle);
        QFile bundle(QString::fromLocal8Bit(systemBundle));
        if (systemBundle && bundle.open(QIODevice::ReadOnly))
            worker->authorities.prepend(bundle.readAll() + '\n');
        curl_blob blob{worker->authorities.data(), size_t(worker->authorities.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    // The proxy is settled here, so that a failure of it can be told with its name.
    const QString proxy = m_settings.proxy.isEmpty() ? environmentProxy(QUrl(url)) : m_settings.proxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    worker->throughProxy = !proxy.isEmpty();
    // The proxy sees and may answer the request itself only for a plain http address.
    worker->answeringProxy = worker->throughProxy && scheme == u"http";
    m_answeringProxy = worker->answeringProxy;
    m_proxyUsed = proxyName(proxy);
    // Matched only for a non-empty, well-shaped credential. A password may be empty.
    if (parts.hasMatch()) {
        worker->user = parts.captured(1).toStdString();
        worker->password = parts.captured(2).toStdString();
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, worker->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, worker->password.c_str());
    }

    // Caller lines may end in "\r\n" or "\n". Empty lines are dropped, since libcurl would send
    // them as they are.
    QList<QByteArray> lines = headerLines.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    lines.removeAll(QByteArray());
    for (const QByteArray &line : std::as_const(lines))
        worker->headers = curl_slist_append(worker->headers, line.constData());
    // Replies are decoded whatever their Content-Encoding, while the request names none.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // A header given as "Name:" with nothing after it makes libcurl leave out the header it would
    // add itself. These four are therefore sent only when the caller supplies them.
    for (const QByteArrayView name : {"Accept", "Accept-Encoding", "Expect", "Content-Type"}) {
        if (!namesHeader(lines, name))
            worker->headers =
                curl_slist_append(worker->headers, QByteArray(name.toByteArray() + ':').constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, worker->headers);
    if (body) {
        // Never on a kept connection, which libcurl would silently use again for a second sending.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        // Copied, because libcurl keeps only a pointer to the POST data.
        worker->requestBody = *body;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(worker->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, worker->requestBody.constData());
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, worker.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, worker.get());
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Worker::onSocketOpened);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, worker.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Worker::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, worker.get());
    curl_multi_add_handle(worker->multi, easy);

    m_worker = std::move(worker);
    // Resolving is emitted synchronously, before the thread exists, so it always comes first.
    reachState(m_request, TransferState::Resolving);
    // The thread starts only after m_worker owns the worker, because stopWorker and finish reach
    // it through m_worker.
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->run(); });
    return true;
}

void HttpTransfer::cancel()
{
    // m_cancelled records only the cancelling of a busy request. Raising the number drops whatever
    // the old worker had already queued, and no state is emitted.
    if (m_busy)
        m_cancelled = true;
    stopWorker();
    ++m_request;
    m_busy = false;
}

void HttpTransfer::stopWorker()
{
    if (!m_worker)
        return;
    // The wakeup cuts short the worker's poll. The join comes before reset, so the handles are
    // never freed while in use.
    m_worker->cancelled = true;
    curl_multi_wakeup(m_worker->multi);
    if (m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker.reset();
}

void HttpTransfer::waitWhileBusy()
{
    // Runs the event loop so that the queued states and finish can arrive. Returns once finish,
    // fail or cancel clears m_busy.
    while (m_busy)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QByteArray HttpTransfer::readChunk()
{
    // Gives up to 1024 bytes per call, from the file when there is one, otherwise from m_body at
    // m_readPosition. An empty result means the end.
    if (m_bodyFile) {
        QByteArray chunk(1024, Qt::Uninitialized);
        chunk.resize(qsizetype(std::fread(chunk.data(), 1, size_t(chunk.size()), m_bodyFile.get())));
        return chunk;
    }
    const QByteArray chunk = m_body.mid(m_readPosition, 1024);
    m_readPosition += chunk.size();
    return chunk;
}

void HttpTransfer::reachState(quint64 request, int state)
{
    // Within a request, states only move forward, so a repeated or late post is ignored.
    if (request != m_request || state <= m_lastState)
        return;
    m_lastState = state;
    emit stateChanged(state);
}

void HttpTransfer::finish(quint64 request, int status, int errorCode, int proxyStatus, const QByteArray &body,
                          std::shared_ptr<std::FILE> bodyFile)
{
    // A stale request is ignored. Its worker was already stopped by cancel or start.
    if (request != m_request)
        return;
    // The worker has queued its last call and is ending, so the join returns promptly.
    if (m_worker && m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker.reset();
    if (errorCode != 0) {
        fail(errorCode, proxyStatus);
        return;
    }
    m_status = status;
    m_body = body;
    m_bodyFile = std::move(bodyFile);
    m_lastState = TransferState::Completed;
    emit stateChanged(TransferState::Completed);
    // A slot connected to stateChanged may have started another request. m_busy is cleared only if
    // this one is still current.
    if (request == m_request)
        m_busy = false;
}

void HttpTransfer::fail(int errorCode, int proxyStatus)
{
    // The number is taken before emitting, so that a request started from a slot is not marked
    // idle.
    const quint64 request = m_request;
    m_errorCode = errorCode;
    m_proxyStatus = proxyStatus;
    m_lastState = TransferState::Error;
    emit stateChanged(TransferState::Error);
    if (request == m_request)
        m_busy = false;
}

} // namespace kx
