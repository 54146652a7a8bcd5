/*
 * Handles Enter and the focus in dialogs. InvioNelControllo is an event filter, owned by the
 * control it watches, that consumes Return and Enter key presses on that control and runs an
 * action; senzaPredefinito and invioEsegue attach it. impostaPredefinito sets a window's default
 * button. controlloOccupato disables a control, stores in a dynamic property where the focus was
 * and where Qt moved it, and uses that record when the control is enabled again.
 */
#include "core/ui/PulsantePredefinito.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kx {

namespace {

/** Enter on one control runs an action and goes no further. */
class InvioNelControllo : public QObject
{
public:
    InvioNelControllo(QWidget &controllo, std::function<void()> azione)
        : QObject(&controllo), m_azione(std::move(azione))
    {
        controllo.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int tasto = static_cast<QKeyEvent *>(event)->key();
        // Other keys return false, so the control still handles them.
        if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
            return false;
        m_azione();
        return true;
    }

private:
    std::function<void()> m_azione;
};

/** The control that had the focus in a widget disabled for a work, and where Qt moved the focus. */
struct FuocoSpostato
{
    QPointer<QWidget> da;
    QPointer<QWidget> a;
};
constexpr char ProprietaFuoco[] = "kxFuocoSpostato";

} // namespace

void impostaPredefinito(QPushButton &pulsante)
{
    QWidget *finestra = pulsante.window();
    // findChildren also returns buttons inside nested top-level windows, such as child dialogs;
    // the window() test leaves those alone.
    for (QPushButton *altro : finestra->findChildren<QPushButton *>())
        if (altro->window() == finestra)
            altro->setAutoDefault(true);
    pulsante.setDefault(true);
}

void senzaPredefinito(QDialog &finestra)
{
    for (QPushButton *pulsante : finestra.findChildren<QPushButton *>()) {
        if (pulsante->window() != &finestra)
            continue;
        pulsante->setAutoDefault(false);
        // A button that is not auto-default does not press itself on Enter, so the filter clicks
        // it.
        new InvioNelControllo(*pulsante, [pulsante] { pulsante->click(); });
    }
}

void controlloOccupato(QWidget &controllo, bool occupato)
{
    const QWidget *finestra = controllo.window();
    if (occupato) {
        QWidget *fuoco = finestra->focusWidget();
        // Taken before setEnabled(false), which moves the focus away; the focusWidget() read
        // afterwards gives where Qt put it.
        const bool dentro = fuoco && (fuoco == &controllo || controllo.isAncestorOf(fuoco));
        controllo.setEnabled(false);
        if (dentro)
            controllo.setProperty(ProprietaFuoco,
                                  QVariant::fromValue(FuocoSpostato{fuoco, finestra->focusWidget()}));
        return;
    }
    controllo.setEnabled(true);
    // With no record the pointers are null and nothing is restored; QPointer also becomes null if
    // either widget is deleted.
    const auto spostato = controllo.property(ProprietaFuoco).value<FuocoSpostato>();
    controllo.setProperty(ProprietaFuoco, QVariant());
    if (spostato.da && finestra->focusWidget() == spostato.a)
        spostato.da->setFocus();
}

void invioEsegue(QLineEdit &casella, std::function<void()> azione)
{
    new InvioNelControllo(casella, std::move(azione));
}

} // namespace kx
