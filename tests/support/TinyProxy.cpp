/*
 * Runs tinyproxy as a child process for the object's lifetime, on a loopback port with a
 * configuration written into the object's temporary folder. The constructor chooses a port, and
 * start writes the configuration for the rule, launches the program and polls until the port
 * accepts connections. m_port is set only at that moment, so running stays false after any failed
 * attempt and the constructor then tries another port. The destructor asks the process to end and
 * kills it after five seconds.
 */
#include "TinyProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
}

// Listening on port 0 lets the system choose a free port. The probe closes when it goes out of
// scope, so the port is only likely to stay free. A result of 0 means failure, and start rejects
// it.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection fails quickly, so the caller's 20 ms polling loop keeps going until the
    // proxy listens.
    return socket.waitForConnected(200);
}

} // namespace

TinyProxy::TinyProxy(Rule rule)
{
    if (!installed() || !m_folder.isValid())
        return;
    // A port found free may be taken before the proxy binds it: then another one.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt)
        start(rule, freePort());
}

TinyProxy::~TinyProxy()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool TinyProxy::installed()
{
    return !program().isEmpty();
}

QString TinyProxy::address() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

bool TinyProxy::start(Rule rule, quint16 port)
{
    if (port == 0)
        return false;
    QByteArray configuration = "Port " + QByteArray::number(port) +
                               "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Critical\n";
    if (rule == Rule::RefuseAll) {
        const QString filter = m_folder.filePath(QStringLiteral("filter"));
        QFile filterFile(filter);
        // A failed open or write of the filter file ends this attempt before any configuration is
        // written.
        if (!filterFile.open(QIODevice::WriteOnly) || filterFile.write("nessun-host-ammesso\n") < 0)
            return false;
        // The filter file together with default deny makes the proxy refuse every host, which is
        // what RefuseAll promises.
        configuration += "Filter \"" + filter.toUtf8() + "\"\nFilterDefaultDeny Yes\n";
    } else if (rule == Rule::Credentials) {
        configuration += "BasicAuth proxyutente proxysegreta\n";
    }
    const QString configurationPath = m_folder.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(configurationPath);
    // A short write counts as failure, so the proxy never starts from a truncated configuration.
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size())
        return false;
    file.close();

    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program(), {QStringLiteral("-d"), QStringLiteral("-c"), configurationPath});
    // Generous: the proxy is waited for only until it accepts, however loaded the machine.
    if (!m_process.waitForStarted(60000))
        return false;
    const QDeadlineTimer deadline(60000);
    // The loop also ends early if the process exits, for example when the port was taken
    // meanwhile.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (accepts(port)) {
            m_port = port;
            return true;
        }
        QThread::msleep(20);
    }
    // The process that never accepted is reaped, so the next attempt starts m_process again from a
    // stopped state.
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}
