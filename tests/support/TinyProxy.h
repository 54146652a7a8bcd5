#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/**
 * A real HTTP proxy, Debian's tinyproxy, on a free loopback port with a configuration of its own in a
 * temporary folder, for as long as the object lives. Like many proxies, it answers a request it will
 * not pass on (403 from its filter, 407 without credentials, 500 when the server cannot be reached)
 * and closes the connection without reading the request's body.
 */
class TinyProxy
{
public:
    enum class Rule
    {
        /** Passes every request on. */
        Open,
        /** Its filter refuses every host: 403. */
        RefuseAll,
        /** It asks for Basic credentials the program does not have: 407. */
        Credentials
    };

    explicit TinyProxy(Rule rule = Rule::Open);
    ~TinyProxy();
    TinyProxy(const TinyProxy &) = delete;
    TinyProxy &operator=(const TinyProxy &) = delete;

    /** The program is installed; without it no proxy starts. */
    static bool installed();
    /** It started and accepts connections. */
    bool running() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    /** "127.0.0.1:<port>", as the proxy dialog gives host and port. */
    QString address() const;

private:
    bool start(Rule rule, quint16 port);

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};

/** Skips the test when tinyproxy is not installed, or stops it when it cannot start. */
#define REQUIRE_TINYPROXY(proxy)                                                                             \
    do {                                                                                                     \
        if (!TinyProxy::installed())                                                                         \
            QSKIP("tinyproxy is not installed (Debian package tinyproxy)");                                  \
        QVERIFY2((proxy).running(), "tinyproxy did not start");                                              \
    } while (false)
