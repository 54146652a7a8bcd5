/*
 * Gives section dialogs their common behaviour, built on view operations it calls but does not
 * define here: opening, loading, reloading, reinserting and closing the view, checking for
 * changes, and saving. Form_Load finds the cmdSalva, cmdEsci and cmdAiuto buttons by object name,
 * wires them, loads the view, and turns the window read-only when the current application is
 * already printed. salvaConRecupero retries a write through the concurrent-access prompts. Every
 * close goes through chiudi, which sets m_chiusa so that a later reject or a pending timer does
 * nothing.
 */
#include "applications/ui/SezioneFinestra.h"

#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/HelpTopics.h"
#include "core/ui/HelpContext.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

void puntatoreNormale()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

SezioneFinestra::SezioneFinestra(Context &context, const TestiSezione &testi, QWidget *parent)
    : QDialog(parent), m_context(context), m_testi(testi)
{
}

SezioneFinestra::~SezioneFinestra() = default;

// The key filter is optional, but the length limit is always installed.
void SezioneFinestra::filtroTasti(QLineEdit *box, std::optional<KeyFilter::Kind> tipo, int limite)
{
    if (tipo)
        KeyFilter::install(m_context, box, *tipo);
    LimitaDigitazione(box, limite);
}

// Looks the buttons up by object name, so the form must already hold cmdSalva, cmdEsci and
// cmdAiuto when this runs.
void SezioneFinestra::Form_Load()
{
    m_contestoAiuto = m_testi.argomentoAiuto;
    setHelpContext(m_context, this, m_contestoAiuto);
    setWindowTitle(m_testi.didascalia);
    auto *salva = findChild<QPushButton *>(u"cmdSalva"_s);
    impostaPredefinito(*salva);
    connect(salva, &QAbstractButton::clicked, this, &SezioneFinestra::cmdSalva_Click);
    connect(findChild<QAbstractButton *>(u"cmdEsci"_s), &QAbstractButton::clicked, this,
            &SezioneFinestra::cmdEsci_Click);
    connect(findChild<QAbstractButton *>(u"cmdAiuto"_s), &QAbstractButton::clicked, this,
            &SezioneFinestra::cmdAiuto_Click);

    // When the view does not open, nessunaRiga decides what happens. If it closed the window or
    // asked for a close on show, the read-only setup is skipped.
    if (apriVista()) {
        caricaVista();
        PulsantiModifica();
    } else {
        puntatoreNormale();
        nessunaRiga();
        // A window that closes without showing a row has nothing to be read-only about.
        if (m_chiusa || m_chiudiAllAttivazione)
            return;
    }
    puntatoreNormale();

    // Read-only state follows whether the current application is printed. Save is disabled and the
    // fields are locked.
    m_solaLettura = m_context.domanda().DomandaStampataCorrente;
    if (m_solaLettura) {
        m_context.prompt.warn(m_testi.titolo, m_testi.avvisoSolaLettura);
        PulsantiSolaLettura();
        AbilitaCampi(false);
    }
}

void SezioneFinestra::PulsantiModifica()
{
    for (const QString &nome : {u"cmdAiuto"_s, u"cmdEsci"_s, u"cmdSalva"_s})
        findChild<QWidget *>(nome)->setEnabled(true);
}

void SezioneFinestra::PulsantiSolaLettura()
{
    findChild<QWidget *>(u"cmdSalva"_s)->setEnabled(false);
    findChild<QWidget *>(u"cmdAiuto"_s)->setEnabled(true);
    findChild<QWidget *>(u"cmdEsci"_s)->setEnabled(true);
}

// The first write keeps an unchanged-row check. A row changed elsewhere can be overwritten (Yes,
// retried with Sovrascrivi) or reloaded (No, returns false). A row deleted meanwhile goes to
// rigaCancellata. Any other error offers Retry, or closes the view and the window on Cancel. True
// means the write went through.
bool SezioneFinestra::salvaConRecupero(const std::function<void(Scrittura)> &scrivi)
{
    Scrittura scrittura = Scrittura::SeInvariata;
    for (;;) {
        try {
            scrivi(scrittura);
            return true;
        } catch (const RigaModificataAltrove &) {
            if (m_context.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::YesNo, TitoloAccessoConcorrente,
                                     TestoRigaModificata) == Prompt::Answer::Yes) {
                scrittura = Scrittura::Sovrascrivi;
                continue;
            }
            ricaricaRiga();
            return false;
        } catch (const std::exception &eccezione) {
            const RoutineError errore = comeErroreRoutine(eccezione);
            if (errore.number() == ErrorCode::RowDeletedMeanwhile)
                return rigaCancellata();
            const Prompt::Answer risposta =
                m_context.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::RetryCancel,
                                     TitoloAccessoConcorrente, testoErroreAggiornamento(errore));
            if (risposta == Prompt::Answer::Retry)
                continue;
            chiudiVista(false);
            chiudi();
            return false;
        }
    }
}

// Yes reinserts the row through salvaConRecupero, which ignores the write mode here, and then
// confirms. No reloads the view. A reinsert that fails again goes back through the same prompts.
bool SezioneFinestra::rigaCancellata()
{
    const Prompt::Answer risposta =
        m_context.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::YesNo, TitoloAccessoConcorrente,
                             testoRigaCancellata(m_testi));
    if (risposta == Prompt::Answer::Yes) {
        if (!salvaConRecupero([this](Scrittura) { reinserisci(); }))
            return false;
        m_context.prompt.inform(TitoloAccessoConcorrente, m_testi.reinserito);
        return true;
    }
    ricarica();
    return false;
}

void SezioneFinestra::chiudi()
{
    m_chiusa = true;
    QDialog::done(Accepted);
}

// The close is deferred with a zero timer until the dialog's event loop runs, and m_chiusa keeps
// it from closing twice.
void SezioneFinestra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_chiudiAllAttivazione)
        QTimer::singleShot(0, this, [this] {
            if (!m_chiusa)
                chiudi();
        });
}

void SezioneFinestra::reject()
{
    // After chiudi, reject does nothing; otherwise it behaves as Esci.
    if (!m_chiusa)
        cmdEsci_Click();
}

void SezioneFinestra::cmdSalva_Click()
{
    ControllaESalva();
}

void SezioneFinestra::cmdEsci_Click()
{
    // Unchanged data closes at once. Yes closes only when the save succeeds and has not already
    // closed the window. No closes without saving. Cancel keeps the window open.
    if (DatiInvariati()) {
        chiudiVista(false);
        chiudi();
        return;
    }
    const Prompt::Answer risposta = m_context.prompt.ask(
        Prompt::Icon::Information, Prompt::Buttons::YesNoCancel, m_testi.titolo, testoDomandaUscita(m_testi));
    if (risposta == Prompt::Answer::Yes) {
        if (ControllaESalva() && !m_chiusa) {
            chiudiVista(true);
            chiudi();
        }
    } else if (risposta == Prompt::Answer::No) {
        chiudiVista(true);
        chiudi();
    }
}

void SezioneFinestra::cmdAiuto_Click()
{
    MostraAiuto(m_context, m_contestoAiuto);
}
