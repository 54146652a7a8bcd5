/*
 * Runs openbox as a child process of the test and lets the test wait until it manages the screen,
 * freeze and thaw it with signals, and end it. The child's pid is the only state. Zero means there
 * is no child, either because the spawn failed or because ferma already reaped it, and every
 * method then does nothing.
 */
#include "Openbox.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/** How long the X server and the window manager may take to answer, at most: only a fault waits that long. */
constexpr int Attesa = 60000;

} // namespace

// On a timeout this returns an empty string, which never passes the prefix check in pronto.
QString xprop(const QStringList &argomenti)
{
    QProcess processo;
    processo.start(u"xprop"_s, argomenti);
    if (!processo.waitForFinished(Attesa))
        return {};
    return QString::fromLocal8Bit(processo.readAllStandardOutput());
}

Openbox::Openbox(const QString &configurazione)
{
    const QByteArray file = configurazione.toLocal8Bit();
    char *argv[] = {const_cast<char *>("openbox"), const_cast<char *>("--sm-disable"),
                    const_cast<char *>("--config-file"), const_cast<char *>(file.constData()), nullptr};
    if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, argv, environ) != 0)
        m_pid = 0;
}

Openbox::~Openbox()
{
    ferma();
}

bool Openbox::pronto() const
{
    // A failed spawn returns false at once. Otherwise this polls xprop for up to Attesa
    // milliseconds, until the root window's client list is reported with its type.
    return m_pid != 0 && QTest::qWaitFor(
                             [] {
                                 return xprop({u"-root"_s, u"_NET_CLIENT_LIST"_s})
                                     .startsWith(u"_NET_CLIENT_LIST(WINDOW)"_s);
                             },
                             Attesa);
}

bool Openbox::ferma()
{
    if (m_pid == 0)
        return false;
    // A process stopped by sospendi would not act on SIGTERM until continued, and the waitpid
    // below would then block; resuming it first avoids that.
    riprendi();
    ::kill(m_pid, SIGTERM);
    int stato = 0;
    const bool finito = ::waitpid(m_pid, &stato, 0) == m_pid;
    m_pid = 0;
    return finito && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

void Openbox::sospendi()
{
    if (m_pid != 0)
        ::kill(m_pid, SIGSTOP);
}

void Openbox::riprendi()
{
    if (m_pid != 0)
        ::kill(m_pid, SIGCONT);
}
