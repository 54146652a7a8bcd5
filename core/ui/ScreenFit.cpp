#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

namespace kx {

namespace {

/** True once the window manager has framed the window, and so placed it. */
bool framed(const QWidget &window)
{
    return window.geometry().top() > window.frameGeometry().top();
}

/** The frame around the window's client area: the window manager's once it has told it, else a title bar. */
QMargins frameOf(const QWidget &window)
{
    if (!framed(window))
        return QMargins(0, TitleBarAllowance, 0, 0);
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

/** `shown`: fitted again, on screen already, rather than as it appears. */
void fitToScreen(QWidget &window, bool shown)
{
    // A window the program has not placed is placed by Qt as it is shown, after this (a dialog over its
    // parent, on the parent's screen), or by the window manager: moving it would mark it placed. A window
    // on screen that the window manager has framed has been placed.
    const bool placed = window.testAttribute(Qt::WA_Moved) || (shown && framed(window));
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

/** True when the program, not the user, made the shown window larger: its content grew (a layout's minimum).
 */
bool grownWhileShown(const QWidget &window, const QResizeEvent &resize)
{
    return !resize.spontaneous() && window.isVisible() &&
           resize.size().expandedTo(resize.oldSize()) != resize.oldSize();
}

/**
 * Fits each window, never a menu, list or tooltip, right before it appears, and again when its content
 * makes it grow while it is shown.
 */
class WindowsOnScreen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog))
            return false;
        if (event->type() == QEvent::Show)
            fitToScreen(*widget, false);
        else if (grownWhileShown(*widget, *static_cast<QResizeEvent *>(event)))
            fitToScreen(*widget, true);
        return false;
    }
};

} // namespace

void keepWindowsOnScreen(QApplication &application)
{
    application.installEventFilter(new WindowsOnScreen(&application));
}

} // namespace kx
