#include "core/ui/FinestraMadre.h"

#include <QApplication>
#include <QWidget>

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
    if (QWidget *attiva = QApplication::activeWindow())
        return attiva;
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    QWidget *main = finestraMain();
    return main && main->isVisible() ? main : nullptr;
}

} // namespace kx
