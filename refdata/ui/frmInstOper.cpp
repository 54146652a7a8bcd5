/*
 * Collects group-and-operator entries, sends them to the server in one request, capitalises the
 * reply, writes it to the package file and splits that into files under the database's folder. On
 * a complete package it opens frmConferma and accepts when that is accepted. The list widget and
 * the set m_vociElencate hold the same texts: every add, remove and prefill updates both, and
 * duplicates are checked against the set. While attesa keeps m_occupato true, reject does nothing
 * and ANNULLA cancels the transfer instead of closing. EsitoInstOper is cleared on opening and set
 * to "annulla" only by ANNULLA.
 */
#include "refdata/ui/frmInstOper.h"

#include "core/files/ProgramFolder.h"
#include "core/files/TextRecords.h"
#include "core/net/HttpTransfer.h"
#include "core/net/ServerRequest.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/InstallationState.h"
#include "core/text/TextFile.h"
#include "core/text/TextRoutines.h"
#include "core/ui/Griglia.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/KeyFilter.h"
#include "core/ui/PulsantePredefinito.h"
#include "core/ui/Puntatore.h"
#include "refdata/ScaricoOperatori.h"
#include "refdata/ui/frmConferma.h"
#include "ui_frmInstOper.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

using namespace Qt::StringLiterals;
using namespace kx;

frmInstOper::frmInstOper(Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::frmInstOper>()),
      m_inet(new HttpTransfer(impostazioniScarico(context.programFolder()), this))
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->cmdConferma);
    m_inet->setObjectName(u"Inet"_s);
    // The help page depends on whether an installation is in progress.
    setHelpContext(context, this, context.installazione().InstallazioneInCorso ? 15000 : 18000);
    Immagini::setBackground(this);
    // Cleared so that only an explicit ANNULLA leaves "annulla" for the caller.
    context.installazione().EsitoInstOper.clear();
    m_ui->LstElenco->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // "Gruppo" over the group letter, "Cod. Operatore" from where the operator's number begins (after
    // the group and the dash, nine characters in).
    const int inizio = inizioTestoVoci(*m_ui->LstElenco);
    m_ui->Label3->setIndent(0);
    m_ui->Label3->setContentsMargins(inizio, 0, 0, 0);
    m_ui->Label3->setFixedWidth(inizio + m_ui->LstElenco->fontMetrics().horizontalAdvance(QString(9, u' ')));
    m_ui->Label4->setIndent(0);
    // The group is typed in capitals, one character long; the operator takes up to five.
    KeyFilter::install(context, m_ui->TxtGrup, KeyFilter::Kind::Maiuscolo);
    LimitaDigitazione(m_ui->TxtGrup, 1);
    LimitaDigitazione(m_ui->TxtOper, 5);

    connect(m_ui->CmdIns, &ImageButton::clicked, this, &frmInstOper::CmdIns_Click);
    // Enter in the operator field adds the entry as the insert button does.
    invioEsegue(*m_ui->TxtOper, [this] { CmdIns_Click(); });
    connect(m_ui->CmdCanc, &ImageButton::clicked, this, &frmInstOper::CmdCanc_Click);
    connect(m_ui->LstElenco, &QListWidget::itemClicked, this, &frmInstOper::LstElenco_Click);
    connect(m_ui->cmdConferma, &ImageButton::clicked, this, &frmInstOper::cmdConferma_Click);
    connect(m_ui->cmdAnnulla, &ImageButton::clicked, this, &frmInstOper::cmdAnnulla_Click);
}

frmInstOper::~frmInstOper() = default;

void frmInstOper::TrovaDoppi(const QString &voce, bool &trovato) const
{
    // An exact text match against the set; no list scan.
    trovato = m_vociElencate.contains(voce);
}

void frmInstOper::aggiungiVoce(const QString &voce)
{
    m_ui->LstElenco->addItem(voce);
    m_vociElencate.insert(voce);
}

// Replaces the list and the set with the given entries in order, keeping only the first of any
// repeated text, e.g. x, y, x lists x and y.
void frmInstOper::precompila(const QStringList &voci, const QString &didascalia)
{
    m_ui->LstElenco->clear();
    m_vociElencate.clear();
    QStringList nuove;
    for (const QString &voce : voci) {
        bool trovato = false;
        TrovaDoppi(voce, trovato);
        if (!trovato) {
            m_vociElencate.insert(voce);
            nuove.append(voce);
        }
    }
    m_ui->LstElenco->addItems(nuove);
    m_ui->Label1->setText(didascalia);
}

void frmInstOper::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // While busy the wait cursor set by attesa stays; otherwise it is reset when the window
    // becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_occupato) {
        puntatoreNormale();
        QCoreApplication::processEvents();
    }
}

void frmInstOper::reject()
{
    // Escape and closing go through reject, so neither can drop the dialog in the middle of a
    // request.
    if (!m_occupato)
        QDialog::reject();
}

QStringList frmInstOper::voci() const
{
    QStringList items;
    for (int i = 0; i < m_ui->LstElenco->count(); ++i)
        items.append(m_ui->LstElenco->item(i)->text());
    return items;
}

void frmInstOper::CmdIns_Click()
{
    // An empty group adds nothing; an empty operator is still allowed.
    if (m_ui->TxtGrup->text().isEmpty())
        return;
    // At the limit the typed fields are kept and nothing is added.
    if (m_ui->LstElenco->count() >= ScaricoOperatori::MassimoVoci) {
        m_context.prompt.inform(u"Attenzione"_s,
                                u"E' stato raggiunto il limite massimo di aziende scaricabili da Internet"_s);
        return;
    }
    const QString voce = ScaricoOperatori::voceElenco(m_ui->TxtGrup->text(), m_ui->TxtOper->text());
    bool trovato = false;
    TrovaDoppi(voce, trovato);
    if (!trovato)
        aggiungiVoce(voce);
    // The fields are cleared whether or not the entry was a duplicate.
    m_ui->TxtGrup->clear();
    m_ui->TxtOper->clear();
}

void frmInstOper::CmdCanc_Click()
{
    QListWidgetItem *item = m_ui->LstElenco->currentItem();
    // Only an entry that is both current and selected is removed.
    if (!item || !item->isSelected())
        return;
    m_ui->TxtGrup->clear();
    m_ui->TxtOper->clear();
    // Taken out of the set before the item is deleted, since its text is read here; deleting the
    // item also takes it out of the list widget.
    m_vociElencate.remove(item->text());
    delete item;
}

void frmInstOper::LstElenco_Click()
{
    const QListWidgetItem *item = m_ui->LstElenco->currentItem();
    if (!item)
        return;
    // The entry is split back into its two fields for editing; it stays in the list.
    const auto [gruppo, operatore] = ScaricoOperatori::inputDaVoce(item->text());
    m_ui->TxtGrup->setText(gruppo);
    m_ui->TxtOper->setText(operatore);
}

// Passed to ServerRequest as its busy callback and also called directly before the confirmation
// opens.
void frmInstOper::attesa(bool occupato)
{
    m_occupato = occupato;
    if (occupato)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        puntatoreNormale();
    controlloOccupato(*m_ui->cmdConferma, occupato);
}

void frmInstOper::cmdConferma_Click()
{
    // An empty body stops before any request is made.
    const QByteArray corpo = ScaricoOperatori::corpoRichiesta(voci());
    if (corpo.isEmpty()) {
        m_context.prompt.critical(QString(), u"E' necessario imputare almeno un Operatore."_s);
        return;
    }
    ServerRequest richiesta(m_context, m_context.fileIni(), m_context.programFolder(),
                            m_context.installazione(), *m_inet, Richieste::scaricoOperatori(),
                            [this](bool occupato) { attesa(occupato); });
    richiesta.send(corpo);
    if (!richiesta.evaluate(ScaricoOperatori::contaFileValida))
        return;

    // Registry data have always been stored and printed in capitals.
    const QString risposta = upperCaseCp1252(richiesta.RispostaServer);
    const ProgramFolder &folder = m_context.programFolder();
    const QString pacchetto = folder.resolve(ScaricoOperatori::FilePacchetto);
    try {
        // On failure the message is shown and the request is concluded as failed, leaving the
        // dialog open.
        TextFile::writeLines(pacchetto, {risposta});
    } catch (const RoutineError &error) {
        m_context.prompt.critical(QString(), testoErrore(error));
        richiesta.concludiFallimento();
        return;
    }
    // Cleared once written; it is restored only to show a server error below.
    richiesta.RispostaServer.clear();
    const EsitoPacchetto esito =
        SeparaFileScaricato(folder, m_context.installazione().PercorsoDB, ScaricoOperatori::FilePacchetto);
    // The package file is removed whatever the split's outcome.
    QFile::remove(pacchetto);
    if (!ScaricoOperatori::pacchettoCompleto(esito)) {
        // Files that cannot make a registry are not left for the installation to trip on.
        ScaricoOperatori::cancellaFileScritti(folder, esito);
        // A file this computer could not write is no fault of the server's reply.
        if (esito.stato == EsitoPacchetto::Stato::NonScritto) {
            m_context.prompt.critical(QString(), esito.descrizione);
        } else {
            // The error display reads the reply from the request, so it is put back first.
            richiesta.RispostaServer = risposta;
            richiesta.mostraErroreServer();
        }
        richiesta.concludiFallimento();
        return;
    }
    // Busy is cleared before the confirmation so that this dialog's reject and cursor are no
    // longer held.
    attesa(false);
    frmConferma conferma(m_context, this);
    // A rejected confirmation leaves this dialog open for another try.
    if (m_context.dialogRunner.run(conferma) == QDialog::Accepted)
        accept();
}

void frmInstOper::cmdAnnulla_Click()
{
    if (m_occupato) {
        m_inet->cancel(); // the download stops; the window stays for another try
        return;
    }
    // Set before rejecting so the caller can tell a cancel from other closes.
    m_context.installazione().EsitoInstOper = u"annulla"_s;
    reject();
}
