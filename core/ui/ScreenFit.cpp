#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace kx {

namespace {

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
    // Once shown, the window's own frame tells how tall its title bar is.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const int titleBar = client.top() > frame.top() ? client.top() - frame.top() : TitleBarAllowance;
    const int sides = frame.width() - client.width();
    const int bottom = frame.bottom() - client.bottom();

    window.resize(window.size().boundedTo(QSize(area.width() - sides, area.height() - titleBar - bottom)));
    if (!placed)
        return;

    const QSize outer = window.size() + QSize(sides, titleBar + bottom);
    const int x = std::max(area.left(), std::min(window.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(window.y(), area.bottom() + 1 - outer.height()));
    if (x != window.x() || y != window.y())
        window.move(x, y);
}

void keepWindowsOnScreen(QApplication &application)
{
    application.installEventFilter(new WindowsOnScreen(&application));
}

} // namespace kx
