/*
 * Helpers shared by the send windows. One fills the application frame's labels, finding them by
 * object name. The other is a scope guard: it marks a window busy through a dynamic property,
 * disables its enabled buttons and sets the hourglass, and its destructor undoes all three.
 * Windows ask occupata() in reject, so they are not closed while a guard lives.
 */
#include "transmission/ui/SupportoInvio.h"

#include "core/state/CurrentApplication.h"
#include "core/ui/PulsantePredefinito.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

void mostraDomandaSelezionata(QWidget *frmOperPres, const kx::CurrentApplication &domanda)
{
    const auto etichetta = [frmOperPres](const QString &nome) {
        return frmOperPres->findChild<QLabel *>(nome);
    };
    // The frame must contain labels with these four object names.
    etichetta(u"lblGrOpePres"_s)->setText(domanda.GrupOpeCorrente);
    etichetta(u"lblOpePres"_s)->setText(domanda.OperatoreCorrente.trimmed());
    etichetta(u"lblDenOpePres"_s)->setText(domanda.DenominazioneOpCorrente);
    etichetta(u"lblProposta"_s)->setText(QString::number(domanda.NumDomaCorrente));
}

namespace {
constexpr char ProprietaOccupata[] = "finestraOccupata";
} // namespace

FinestraOccupata::FinestraOccupata(QWidget *finestra) : m_finestra(finestra)
{
    finestra->setProperty(ProprietaOccupata, true);
    // Only buttons enabled now are disabled and recorded, so the destructor re-enables just these
    // and leaves already-disabled buttons as they were.
    for (QAbstractButton *pulsante : finestra->findChildren<QAbstractButton *>()) {
        if (!pulsante->isEnabled())
            continue;
        kx::controlloOccupato(*pulsante, true);
        m_disabilitati.append(pulsante);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

FinestraOccupata::~FinestraOccupata()
{
    // QPointer turns null if the window or a button was destroyed first, and that object is then
    // skipped.
    if (m_finestra)
        m_finestra->setProperty(ProprietaOccupata, false);
    // Last disabled first: the focus each button gave up comes back along the way it went.
    for (auto pulsante = m_disabilitati.crbegin(); pulsante != m_disabilitati.crend(); ++pulsante) {
        if (*pulsante)
            kx::controlloOccupato(**pulsante, false);
    }
    puntatoreNormale();
}

bool FinestraOccupata::occupata(const QWidget *finestra)
{
    // A window that never had a guard has no such property; the invalid QVariant reads as false,
    // so the window counts as not busy.
    return finestra->property(ProprietaOccupata).toBool();
}
