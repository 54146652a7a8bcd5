/*
 * Asks the number service for a new application number and, on a valid reply, creates the
 * application with it and makes it current. richiesta does the whole round: it ensures an e-mail
 * address is set, sends the request through m_inet, checks the reply and calls CreaDomanda. attesa
 * and m_inCorso mark the time a request runs; meanwhile closing and Escape are ignored, and the
 * second button cancels the transfer instead of closing. The dialog ends through termina, which
 * accepts only when a number was obtained and the application written.
 */
#include "applications/ui/FrmnReg.h"

#include "applications/CreazioneDomanda.h"
#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/net/ServerRequest.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/InstallationState.h"
#include "core/state/NuovaDomanda.h"
#include "core/state/Preferences.h"
#include "core/ui/HelpContext.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "core/ui/frmMailAggInst.h"
#include "ui_FrmnReg.h"

#include <QCloseEvent>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

constexpr int ArgomentoAiuto = 15000;
const QString TitoloErrore = u"ERRORE"_s;

void puntatoreNormale()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

FrmnReg::FrmnReg(Context &context, const TransferSettings &trasmissione, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::FrmnReg>()), m_inet(trasmissione)
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->CmdnReg);
    m_inet.setObjectName(u"Inet"_s);
    Immagini::setBackground(this);
    setHelpContext(context, this, ArgomentoAiuto);
    m_ui->lblAttesa->hide();
    m_ui->PgrBar->hide();

    connect(m_ui->CmdnReg, &QPushButton::clicked, this, &FrmnReg::CmdnReg_Click);
    connect(m_ui->Command2, &QPushButton::clicked, this, &FrmnReg::Command2_Click);
    connect(&m_inet, &HttpTransfer::stateChanged, this, &FrmnReg::Inet_StateChanged);
}

FrmnReg::~FrmnReg() = default;

void FrmnReg::Command2_Click()
{
    if (m_inCorso) {
        m_inet.cancel(); // the request stops; the window waits for the user's next choice
        return;
    }
    // Closing without a number clears the flag an earlier round may have set.
    m_context.nuovaDomanda().NumeroDomandaOttenuto = false;
    QDialog::done(Rejected);
}

// Escape while a request runs does nothing; otherwise it acts like the second button.
void FrmnReg::reject()
{
    if (!m_inCorso)
        Command2_Click();
}

void FrmnReg::closeEvent(QCloseEvent *event)
{
    if (m_inCorso)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void FrmnReg::CmdnReg_Click()
{
    // richiesta returns false only when the user picks Ok after a connection error, so the request
    // is sent again; every other outcome ends the loop.
    while (!richiesta()) {
    }
}

bool FrmnReg::chiediEMail()
{
    for (;;) {
        // The flag is cleared before each prompt, so only an address confirmed in this round
        // counts.
        m_context.preferenze().EMailValida = false;
        frmMailAggInst prompt(m_context, this);
        m_context.dialogRunner.run(prompt);
        if (m_context.preferenze().EMailValida)
            return true;
        // Answering No leaves with false, which richiesta turns into an error box and a rejected
        // dialog.
        if (m_context.prompt.ask(Prompt::Icon::Information, Prompt::Buttons::YesNo, u"E-Mail"_s,
                                 MessaggiCreazione::emailNecessaria()) != Prompt::Answer::Yes)
            return false;
    }
}

bool FrmnReg::richiesta()
{
    const InstallationState &installazione = m_context.installazione();
    // This stays empty when a failure comes before the request is sent, so the error message then
    // names no service.
    QString percorso;
    try {
        if (!chiediEMail()) {
            m_context.prompt.critical(TitoloErrore, MessaggiCreazione::impossibileContinuare());
            termina(false);
            return true;
        }
        const QString email = m_context.userSettings().value(UserKeys::EMail, QString());
        attesa(true);

        const CurrentApplication &domanda = m_context.domanda();
        // The completion callback does nothing; the outcome is read from the object's fields after
        // send returns.
        ServerRequest numero(m_context, m_context.fileIni(), m_context.programFolder(), installazione, m_inet,
                             Richieste::nuovoNumeroDomanda(), [](bool) {});
        numero.send(corpoRichiestaNumero(domanda.GrupOpeCorrente, domanda.OperatoreCorrente, email));
        percorso = numero.PercorsoServizio;
        m_context.nuovaDomanda().TramiteProxy = tramiteProxy(m_inet);
        // A transfer the user cancelled ends the wait but keeps the dialog open for another
        // choice.
        if (numero.Annullata) {
            attesa(false);
            return true;
        }

        // Ok retries by returning false without ending the wait, which the next round sets again.
        // Cancel shows the certificate message and asks the program to exit.
        if (!numero.RispostaCompleta) {
            if (m_context.prompt.ask(Prompt::Icon::Critical, Prompt::Buttons::OkCancel, TitoloErrore,
                                     MessaggiCreazione::erroreConnessione(installazione.IndirizzoServer,
                                                                          numero.servizioNominato())) ==
                Prompt::Answer::Ok)
                return false;
            m_context.prompt.critical(TitoloErrore,
                                      MessaggiCreazione::certificato(installazione.IndirizzoServer,
                                                                     m_context.nuovaDomanda().TramiteProxy));
            m_context.programExit.exit();
        }

        const std::optional<qint32> ricevuto = numeroDomandaRicevuto(numero.RispostaServer, m_inet.status());
        // An application error from the server, or a reply that is not a valid number, shows the
        // server's error page and rejects the dialog.
        if (numero.erroreApplicativo() || !ricevuto) {
            numero.mostraPaginaErrore();
            termina(false);
            return true;
        }

        m_ui->lblAttesa->hide();
        // Any RoutineError from here is caught below and reported as an invalid number; that
        // includes a snapshot failure the user chose not to retry.
        CreaDomanda(
            m_context.DE().CorsiDB(), m_context.prompt,
            {*ricevuto, domanda.GrupOpeCorrente, domanda.OperatoreCorrente.toInt(), domanda.ProvCorrente});
        // The number becomes current only after the database writes have succeeded.
        m_context.domanda().NumDomaCorrente = *ricevuto;
        m_context.nuovaDomanda().NumeroDomandaOttenuto = true;
        termina(true);
    } catch (const RoutineError &) {
        m_context.prompt.critical(
            TitoloProgramma, MessaggiCreazione::numeroNonValido(installazione.IndirizzoServer, percorso));
        termina(false);
    }
    return true;
}

void FrmnReg::attesa(bool inCorso)
{
    m_inCorso = inCorso;
    controlloOccupato(*m_ui->CmdnReg, inCorso);
    if (inCorso) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_ui->lblAttesa->show();
        m_ui->PgrBar->show();
        m_ui->PgrBar->setValue(0);
        // Repainting at once shows the wait label without waiting for the next paint event.
        m_ui->lblAttesa->repaint();
    } else {
        puntatoreNormale();
    }
}

void FrmnReg::Inet_StateChanged(int state)
{
    QProgressBar *barra = m_ui->PgrBar;
    // Each intermediate state adds 8 while the bar is under 74, so it tops out at 81. Completed
    // adds 9, capped at the maximum, so 80 becomes 89.
    if (state >= TransferState::Resolving && state <= 10 && barra->value() < 74)
        barra->setValue(barra->value() + 8);
    else if (state == TransferState::Completed)
        barra->setValue(std::min(barra->maximum(), barra->value() + 9));
}

void FrmnReg::termina(bool ottenuto)
{
    // Ending the wait first restores the pointer and clears m_inCorso. done is called directly, so
    // the reject override is bypassed.
    attesa(false);
    QDialog::done(ottenuto ? Accepted : Rejected);
}
