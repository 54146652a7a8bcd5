#include "core/ui/PulsantePredefinito.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kx {

namespace {

/** invioEsegue's watch over one box. */
class InvioNellaCasella : public QObject
{
public:
    InvioNellaCasella(QLineEdit &casella, std::function<void()> azione)
        : QObject(&casella), m_azione(std::move(azione))
    {
        casella.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int tasto = static_cast<QKeyEvent *>(event)->key();
        if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
            return false;
        m_azione();
        return true;
    }

private:
    std::function<void()> m_azione;
};

} // namespace

void impostaPredefinito(QPushButton &pulsante)
{
    QWidget *finestra = pulsante.window();
    for (QPushButton *altro : finestra->findChildren<QPushButton *>())
        if (altro->window() == finestra)
            altro->setAutoDefault(true);
    pulsante.setDefault(true);
}

void invioEsegue(QLineEdit &casella, std::function<void()> azione)
{
    new InvioNellaCasella(casella, std::move(azione));
}

} // namespace kx
