#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace kx {

namespace {

/** The frame around the window's client area: the window manager's once it has told it, else a title bar. */
QMargins frameOf(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (client.top() <= frame.top())
        return QMargins(0, TitleBarAllowance, 0, 0);
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void fitToScreen(QWidget &window)
{
    // A window the program has not placed is placed by Qt as it is shown, after this (a dialog over its
    // parent, on the parent's screen), or by the window manager: moving it would mark it placed.
    const bool placed = window.testAttribute(Qt::WA_Moved);
    const QWidget *parent = window.parentWidget();
    const QScreen *screen = placed || !parent ? window.screen() : parent->window()->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);

    window.resize(window.size().boundedTo(area.size().shrunkBy(frame)));
    if (!placed)
        return;

    // Where it cannot fit, its title bar stays in the area.
    const QRect outer = window.geometry().marginsAdded(frame);
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    // Moved by its client area: a window being shown is moved by its frame only once Qt knows the frame.
    const QPoint client(x + frame.left(), y + frame.top());
    if (client != window.geometry().topLeft())
        window.setGeometry(QRect(client, window.size()));
}

/** Fits each window, never a menu, list or tooltip, right before it appears. */
class WindowsOnScreen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            fitToScreen(*widget);
        return false;
    }
};

} // namespace

void keepWindowsOnScreen(QApplication &application)
{
    application.installEventFilter(new WindowsOnScreen(&application));
}

} // namespace kx
