#include "core/ui/PulsantePredefinito.h"

#include <QPushButton>

namespace kx {

void impostaPredefinito(QPushButton &pulsante)
{
    QWidget *finestra = pulsante.window();
    for (QPushButton *altro : finestra->findChildren<QPushButton *>())
        if (altro->window() == finestra)
            altro->setAutoDefault(true);
    pulsante.setDefault(true);
}

} // namespace kx
