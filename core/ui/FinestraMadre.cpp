#include "core/ui/FinestraMadre.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kx {

QWidget *finestraMain()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == u"Main")
            return window;
    }
    return nullptr;
}

QWidget *finestraMadre()
{
    QWidget *main = finestraMain();
    const bool mainSulloSchermo = main && main->isVisible();
    QWidget *attiva = QApplication::activeWindow();
    // The frame stands behind the main window: a window it owned would drop behind the main window.
    if (attiva && !(mainSulloSchermo && attiva->objectName() == u"MDI_Main"))
        return attiva;
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    return mainSulloSchermo ? main : nullptr;
}

namespace {

/** True when the owner is the window or belongs to it: the window manager takes no loop of owners. */
bool appartieneA(const QWindow *owner, const QWindow *window)
{
    for (const QWindow *w = owner; w; w = w->transientParent()) {
        if (w == window)
            return true;
    }
    return false;
}

/**
 * Makes the window, created and about to be mapped, a dialog of its owner. The window manager learns
 * the owner (WM_TRANSIENT_FOR) only of a dialog, and only as the window is mapped. The widget is not
 * given a parent: whoever made it deletes it, as before.
 */
void affida(QWidget &window, QWidget &owner)
{
    QWindow *handle = window.windowHandle();
    QWindow *ownerHandle = owner.windowHandle();
    if (!handle || !ownerHandle || appartieneA(ownerHandle, handle))
        return;
    if (window.windowType() == Qt::Window) {
        window.overrideWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        handle->setFlags(window.windowFlags());
    }
    handle->setTransientParent(ownerHandle);
    // Fitted to its owner's screen and placed on it, as a window with a parent is.
    if (window.screen() != owner.screen())
        window.setScreen(owner.screen());
    // A QDialog centres itself over its transient parent as it shows; another window is placed here.
    if (!qobject_cast<QDialog *>(&window) && !window.testAttribute(Qt::WA_Moved))
        window.move(owner.geometry().center() - window.rect().center());
}

/** Gives each parentless window its owner right before it appears, when the program shows it. */
class WindowsOverTheirOwner : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || window->parentWidget() || (type != Qt::Window && type != Qt::Dialog))
            return false;
        const QWidget *main = finestraMain();
        if (!main || main == window || !main->isVisible())
            return false;
        if (QWidget *owner = finestraMadre())
            affida(*window, *owner->window());
        return false;
    }
};

} // namespace

void keepWindowsOverTheirOwner(QApplication &application)
{
    application.installEventFilter(new WindowsOverTheirOwner(&application));
}

} // namespace kx
