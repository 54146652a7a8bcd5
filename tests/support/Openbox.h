#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

/** What xprop says of a window, or of the root window; empty when it does not answer in a minute. */
QString xprop(const QStringList &argomenti);

/**
 * Openbox on the test's X server, started before the program as a desktop's window manager is: Qt
 * learns at its start what the window manager supports. Debian's own configuration unless given
 * another, whatever the user's is.
 */
class Openbox
{
public:
    explicit Openbox(const QString &configurazione = QStringLiteral("/etc/xdg/openbox/rc.xml"));
    ~Openbox();
    Openbox(const Openbox &) = delete;
    Openbox &operator=(const Openbox &) = delete;

    /** True once it manages the screen: it keeps the list of its windows only from then on. */
    bool pronto() const;

    /** Ends it and waits for it; true when it ended as asked. */
    bool ferma();

    /** Stops it answering, as a loaded machine keeps it from answering, until riprendi. */
    void sospendi();
    void riprendi();

private:
    pid_t m_pid = 0;
};
