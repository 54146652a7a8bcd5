/*
 * Runs the dialog that picks the current application. At load it fills an operator list from the
 * CorsiOper table and a province list from the Province recordset, and it shows the rows of the
 * QryDomande recordset, filtered by the chosen operator and province, in a grid that stays in step
 * with the recordset's current row. Every button and grid event goes through gestore, which runs
 * the handler inside runWithRetry under its routine name. Conferma makes the chosen row the
 * current application. Elimina deletes a row after several checks and then refreshes. Inserisci
 * opens FrmnReg with the context's application state set to the chosen operator and province, and
 * restores that state when no number is obtained. m_caricamento keeps selections made while
 * loading the operator list from refreshing the grid.
 */
#include "applications/ui/Seldoma.h"

#include "applications/CreazioneDomanda.h"
#include "applications/SelezioneDomanda.h"
#include "applications/ui/FrmnReg.h"
#include "core/data/DataEnvironment.h"
#include "core/data/Recordset.h"
#include "core/data/RecordsetModel.h"
#include "core/net/ServerRequest.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/DomandaCorrente.h"
#include "core/state/InstallationState.h"
#include "core/state/NuovaDomanda.h"
#include "core/state/Ricerche.h"
#include "core/ui/Griglia.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/ListaSelezione.h"
#include "core/ui/PulsantePredefinito.h"
#include "ui_Seldoma.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Help topic handed to setHelpContext when the form loads.
constexpr int ArgomentoAiuto = 1500;
const QString Titolo = u"Selezione Domanda"_s;
const QString TitoloElimina = u"Elimina Domanda"_s;
const QString CrLf = u"\r\n"_s;
const QString GiaStampata = u"Domanda già stampata in definitivo. Non è possibile cancellarla"_s;

void puntatoreOccupato()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// Pops every override cursor, not just the last one, so any number of nested puntatoreOccupato
// calls always ends with the normal pointer.
void puntatoreNormale()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

// When trasmissione is empty, Inserisci falls back to the settings read from the program folder.
// Form_Load runs last, after the lists and buttons are wired, so selections made while loading
// reach their click handlers.
Seldoma::Seldoma(Context &context, std::optional<TransferSettings> trasmissione, QWidget *parent)
    : QDialog(parent), m_context(context), m_trasmissione(std::move(trasmissione)),
      m_ui(std::make_unique<Ui::Seldoma>())
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->cmdConfer);
    m_operatori =
        new ListaSelezione(m_ui->CmbOpe, [this] { gestore(u"CmbOpe_Click"_s, &Seldoma::CmbOpe_Click); });
    m_province =
        new ListaSelezione(m_ui->cmbProv, [this] { gestore(u"cmbProv_Click"_s, &Seldoma::cmbProv_Click); });

    connect(m_ui->cmdConfer, &QAbstractButton::clicked, this,
            [this] { gestore(u"cmdConfer_Click"_s, &Seldoma::cmdConfer_Click); });
    // A double click on the grid acts exactly like Conferma.
    connect(m_ui->grdDomande, &QAbstractItemView::doubleClicked, this,
            [this] { gestore(u"cmdConfer_Click"_s, &Seldoma::cmdConfer_Click); });
    connect(m_ui->cmdAnnul, &QAbstractButton::clicked, this,
            [this] { gestore(u"cmdAnnul_Click"_s, &Seldoma::cmdAnnul_Click); });
    connect(m_ui->cmdElimina, &QAbstractButton::clicked, this,
            [this] { gestore(u"cmdElimina_Click"_s, &Seldoma::cmdElimina_Click); });
    connect(m_ui->cmdInserisci, &QAbstractButton::clicked, this,
            [this] { gestore(u"cmdInserisci_Click"_s, &Seldoma::cmdInserisci_Click); });

    Form_Load();
}

Seldoma::~Seldoma() = default;

// Builds the dialog on the stack and runs it through the context's dialog runner, so the dialog
// lives only while it is shown.
void Seldoma::apri(Context &context)
{
    Seldoma finestra(context);
    context.dialogRunner.run(finestra);
}

// The routine name labels any error that runWithRetry reports; the handler is a member pointer
// called on this dialog.
void Seldoma::gestore(const QString &routine, void (Seldoma::*handler)())
{
    runWithRetry(m_context, routine, [this, handler] { (this->*handler)(); });
}

Recordset &Seldoma::rsQryDomande()
{
    return m_context.DE().rs(u"QryDomande"_s);
}

// Returns 0 when the recordset is closed or has no current row, and callers read 0 as "nothing
// selected". A NumDoma value that does not convert to an integer also gives 0.
qint32 Seldoma::numeroRigaCorrente()
{
    Recordset &rs = rsQryDomande();
    if (!rs.isOpen() || rs.currentPosition() < 0)
        return 0;
    return rs.value(u"NumDoma"_s).toInt();
}

void Seldoma::mostraAttesa(bool attesa)
{
    m_ui->panel_Attesa->setVisible(attesa);
    if (attesa)
        puntatoreOccupato();
    else
        puntatoreNormale();
    // processEvents lets the panel and cursor change show at once, before the long work that
    // follows blocks the event loop.
    QCoreApplication::processEvents();
}

void Seldoma::Form_Load()
{
    m_caricamento = true;
    m_ui->panel_Attesa->hide();
    Immagini::setBackground(this);
    setHelpContext(m_context, this, ArgomentoAiuto);

    // An empty operator register is an error here, raised as NoCurrentRecord so that runWithRetry
    // reports it. Each row becomes one list entry built from its group, number and name.
    const QStringList operatori = runWithRetry(m_context, QString(), [this] {
        const QueryResult righe = m_context.DE().CorsiDB().query(
            u"SELECT GrupOpe, Operatore, Denominazione FROM CorsiOper ORDER BY GrupOpe, Operatore"_s);
        if (righe.rows.isEmpty())
            throw RoutineError(ErrorCode::NoCurrentRecord, u"Il registro degli operatori è vuoto."_s);
        QStringList voci;
        for (const QVariantList &riga : righe.rows)
            voci << voceOperatore(riga.value(0), riga.value(1), riga.value(2));
        return voci;
    });
    m_operatori->svuota();
    m_operatori->riempi(operatori);

    // The operator of the current application by group and number, whatever its name is now.
    const CurrentApplication &domanda = m_context.domanda();
    // Falls back to the first operator when no entry matches the current application's group and
    // number.
    runWithRetry(m_context, QString(), [this, &domanda] {
        if (!m_operatori->selezionaSe([&domanda](const QString &voce) {
                return voceDellOperatore(voce, domanda.GrupOpeCorrente, domanda.OperatoreCorrente);
            }))
            m_operatori->selezionaIndice(0);
    });

    // The province combo and its label stay hidden. The list is still filled and selected, because
    // CmbOpe_Click and cmbProv_Click read the province code from it; the filter lets only the
    // regional province in.
    m_province->svuota();
    m_ui->cmbProv->hide();
    m_ui->lblProvincia->hide();
    const QStringList province = runWithRetry(m_context, QString(), [this] {
        Recordset &rsProvince = m_context.DE().rs(u"Province"_s);
        if (!rsProvince.isOpen())
            rsProvince.open();
        rsProvince.setFilter(u"REGIONE=00 AND Prov='"_s + ProvinciaRegionale + u"'"_s);
        rsProvince.setSort(u"SIGPROV, DESPROV"_s);
        QStringList voci;
        for (rsProvince.moveFirst(); !rsProvince.eof(); rsProvince.moveNext())
            voci << voceProvincia(rsProvince.value(u"Prov"_s), rsProvince.value(u"SigProv"_s),
                                  rsProvince.value(u"DesProv"_s));
        // The filter and sort are cleared and the recordset closed, so the shared Province
        // recordset is left unfiltered and closed for its other users.
        rsProvince.clearFilter();
        rsProvince.setSort(QString());
        rsProvince.close();
        return voci;
    });
    m_province->riempi(province);
    // A Province table without the regional province stops the load with ItemNotFound, since the
    // grid filter needs its code.
    runWithRetry(m_context, QString(), [this] {
        if (!m_province->selezionaCodice(ProvinciaRegionale))
            throw RoutineError(ErrorCode::ItemNotFound,
                               u"Nella tabella Province manca la provincia regionale "_s +
                                   ProvinciaRegionale + u'.');
    });
    m_caricamento = false;
}

void Seldoma::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts back the normal pointer once the dialog is visible, ending any busy cursor left over
    // from loading.
    puntatoreNormale();
}

// Splits the selected entry into group, number and name, and builds the operator filter from the
// group and number. The province code comes from the province list, or is empty when that list has
// no selection. During Form_Load the grid is not refreshed.
void Seldoma::CmbOpe_Click()
{
    const OperatoreScelto scelto = scomponiVoceOperatore(m_operatori->testo());
    m_grupOpe = scelto.grupOpe;
    m_operatore = scelto.operatore;
    m_denominazione = scelto.denominazione;
    m_filtroOperatore = filtroOperatore(m_grupOpe, m_operatore);
    m_prov = m_province->indice() < 0 ? QString() : codiceProvincia(m_province->testo());
    m_desProv = RecuperaDesProv(m_context, m_prov);
    if (!m_caricamento)
        AggiornaGriglia();
}

void Seldoma::cmbProv_Click()
{
    m_prov = codiceProvincia(m_province->testo());
    m_desProv = RecuperaDesProv(m_context, m_prov);
    AggiornaGriglia();
}

void Seldoma::AggiornaGriglia()
{
    Recordset &rs = rsQryDomande();
    // Update criteria are set before opening, so each open takes them. Each call reapplies the
    // operator-and-province filter to the recordset.
    rs.setUpdateCriteria(Recordset::UpdateCriteria::Key);
    if (!rs.isOpen())
        rs.open();
    rs.setFilter(filtroGriglia(m_filtroOperatore, m_prov));
    // The current application when it is listed, otherwise the first row.
    if (rs.recordCount() > 0 &&
        !rs.find(u"NumDoma = "_s + QString::number(m_context.domanda().NumDomaCorrente)))
        rs.moveFirst();

    QTableView *griglia = m_ui->grdDomande;
    // The model is built only on the first refresh; later calls reuse it. Only the first three
    // columns size to their contents.
    if (!m_modello) {
        m_modello = new RecordsetModel(
            rs, m_context.prompt, {u"NumDoma"_s, u"Domanda"_s, u"DomandaStampata"_s, u"DomandaTrasmessa"_s},
            {u"n. domada"_s, u"progr. domanda"_s, u"stampata"_s, u"trasmessa "_s}, this);
        m_modello->setYesNoFields({u"DomandaStampata"_s, u"DomandaTrasmessa"_s});
        griglia->setModel(m_modello);
        impostaGriglia(*griglia);
        for (int colonna = 0; colonna < 3; ++colonna)
            griglia->horizontalHeader()->setSectionResizeMode(colonna, QHeaderView::ResizeToContents);
        // segui mirrors the model's current row into the grid selection, and clears the selection
        // when there is no current row. It also runs after a model reset.
        const auto segui = [this, griglia] {
            const int riga = m_modello->currentRow();
            if (riga < 0)
                griglia->clearSelection();
            else
                griglia->selectRow(riga);
        };
        connect(m_modello, &RecordsetModel::currentRowChanged, griglia, segui);
        connect(m_modello, &QAbstractItemModel::modelReset, griglia, segui);
        // This is the other direction: selecting a grid row moves the recordset. Invalid indexes
        // are ignored, so clearing the selection leaves the current row where it is.
        connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid())
                        m_modello->setCurrentRow(current.row());
                });
    }
    // Syncs the selection now as well, for the case where the new filter or requery did not raise
    // either signal.
    const int riga = m_modello->currentRow();
    if (riga < 0)
        griglia->clearSelection();
    else
        griglia->selectRow(riga);
}

// Two separate refusals: an empty list asks for an application to be inserted, and a list without
// a current row asks for one to be selected. The recordset is closed before the choice is stored
// and the dialog is accepted.
void Seldoma::cmdConfer_Click()
{
    Recordset &rs = rsQryDomande();
    if (!rs.isOpen() || rs.recordCount() == 0) {
        m_context.prompt.critical(Titolo, u"E' necessario inserire una domanda"_s);
        return;
    }
    const qint32 numero = numeroRigaCorrente();
    if (numero == 0) {
        m_context.prompt.critical(Titolo, u"E' necessario selezionare una domanda"_s);
        return;
    }
    rs.close();
    ImpostaDomandaCorrente(m_context, numero);
    QDialog::done(Accepted);
}

void Seldoma::cmdAnnul_Click()
{
    // Only with no current application (NumDomaCorrente 0) does the dialog ask. Any answer but No
    // keeps it open; No closes it as rejected. With a current application it closes without
    // asking.
    if (m_context.domanda().NumDomaCorrente == 0 &&
        m_context.prompt.ask(
            Prompt::Icon::Warning, Prompt::Buttons::YesNo, Titolo,
            u"E' necessario selezionare una domanda. Premere SI' per selezionarla oppure NO per "
            u"terminare l'applicativo"_s) != Prompt::Answer::No)
        return;
    rsQryDomande().close();
    QDialog::done(Rejected);
}

// Esc and the window's close button go through cmdAnnul_Click, so they get the same question.
void Seldoma::reject()
{
    gestore(u"cmdAnnul_Click"_s, &Seldoma::cmdAnnul_Click);
}

// The checks run in order: empty list, no current row, user confirmation, and the printed flag
// read from the row. Deleting the current application needs a second confirmation.
void Seldoma::cmdElimina_Click()
{
    Recordset &rs = rsQryDomande();
    if (!rs.isOpen() || rs.recordCount() == 0) {
        m_context.prompt.inform(TitoloElimina, u"Nessuna riga da eliminare."_s);
        return;
    }
    const qint32 numero = numeroRigaCorrente();
    if (numero == 0) {
        m_context.prompt.inform(TitoloElimina, u"Selezionare una domanda da eliminare."_s);
        return;
    }
    if (m_context.prompt.ask(Prompt::Icon::Information, Prompt::Buttons::OkCancel, QString(),
                             u"Confermi la cancellazione della domanda n. "_s + QString::number(numero) +
                                 u" ?"_s) != Prompt::Answer::Ok)
        return;
    if (rs.value(u"DomandaStampata"_s).toBool()) {
        // Resets the pointer before the message so the user is not left with a busy cursor.
        puntatoreNormale();
        m_context.prompt.critical(TitoloElimina, GiaStampata);
        return;
    }
    const bool corrente = numero == m_context.domanda().NumDomaCorrente;
    if (corrente &&
        m_context.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::OkCancel, TitoloElimina,
                             u"Si sta cercando di cancellare la domanda attualmente selezionata."_s + CrLf +
                                 u"Se si procede verrà selezionata automaticamente un'altra domanda per lo "
                                 u"stesso operatore e stessa provincia."_s +
                                 CrLf + u"Continuare?"_s) != Prompt::Answer::Ok)
        return;

    mostraAttesa(true);
    // EliminaDomanda checks the database again, reporting a row already deleted from another
    // station or printed in the meantime.
    const EsitoEliminazione esito = runWithRetry(m_context, u"cmdElimina_Click"_s, [this, numero] {
        return EliminaDomanda(m_context.DE().CorsiDB(), numero);
    });
    if (esito == EsitoEliminazione::GiaCancellata)
        m_context.prompt.warn(u"Accesso concorrente"_s,
                              u"Il record che si è deciso di eliminare è già stato cancellato da un'altra "
                              u"postazione. "_s);
    else if (esito == EsitoEliminazione::Stampata)
        m_context.prompt.critical(TitoloElimina, GiaStampata);
    // The requery and refresh run whatever the outcome, so the grid always reflects the database.
    runWithRetry(m_context, u"cmdElimina_Click"_s, [this, &rs] {
        rs.requery();
        AggiornaGriglia();
    });
    // After the current application is deleted, the row that AggiornaGriglia makes current,
    // normally the first, becomes the new current application; with no rows left,
    // numeroRigaCorrente gives 0. A printed row stays, so nothing changes then.
    if (corrente && esito != EsitoEliminazione::Stampata)
        ImpostaDomandaCorrente(m_context, numeroRigaCorrente());
    mostraAttesa(false);
}

void Seldoma::cmdInserisci_Click()
{
    mostraAttesa(true);
    CurrentApplication &domanda = m_context.domanda();
    // prima is a copy of the whole application state. It is restored when FrmnReg throws or yields
    // no number.
    const CurrentApplication prima = domanda;
    domanda.FiltroDomandaCorrente = m_filtroOperatore;
    domanda.GrupOpeCorrente = m_grupOpe;
    domanda.OperatoreCorrente = QString::number(m_operatore);
    domanda.DenominazioneOpCorrente = m_denominazione;
    domanda.ProvCorrente = m_prov;
    domanda.DesProvCorrente = m_desProv;
    // nuovaDomanda is cleared so the result read below comes only from this run of FrmnReg.
    m_context.nuovaDomanda() = {};
    try {
        FrmnReg finestra(m_context,
                         m_trasmissione.value_or(impostazioniTrasmissione(m_context.programFolder())), this);
        m_context.dialogRunner.run(finestra);
    } catch (...) {
        m_context.domanda() = prima;
        mostraAttesa(false);
        throw;
    }
    // repaint and processEvents redraw the dialog after FrmnReg closes and before the refresh work
    // starts.
    repaint();
    QCoreApplication::processEvents();

    // Without an obtained number, the message names the server address and whether a proxy was
    // used.
    if (!m_context.nuovaDomanda().NumeroDomandaOttenuto) {
        mostraAttesa(false);
        m_context.domanda() = prima;
        m_context.prompt.critical(
            QString(), MessaggiCreazione::numeroNonRitirato(m_context.installazione().IndirizzoServer,
                                                            m_context.nuovaDomanda().TramiteProxy));
        return;
    }
    // On success the settings are saved first, then the recordset is requeried when open and the
    // grid is refreshed.
    SalvaVarIni(m_context);
    runWithRetry(m_context, u"cmdInserisci_Click"_s, [this] {
        Recordset &rs = rsQryDomande();
        if (rs.isOpen())
            rs.requery();
        AggiornaGriglia();
    });
    mostraAttesa(false);
    m_context.prompt.inform(QString(), MessaggiCreazione::DomandaInserita);
}
