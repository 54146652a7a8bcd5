/*
 * Downloads the approved courses of one operator, chosen from a combo filled from CorsiOper.
 * CmdConferma_Click takes the token from the shared state or gets it through AutenticaAlbis, which
 * falls back to loginAlternativo when the login page cannot be reached. It then sends the request
 * on m_transfer and writes the reply with scriviCorsiScaricati, accepting the dialog on success.
 * m_occupato marks a run in progress: while it is set the dialog refuses to close, and the exit
 * button cancels both transfers instead.
 */
#include "refdata/ui/FrmScaricoDB.h"

#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/data/DataEnvironment.h"
#include "core/data/Recordset.h"
#include "core/files/ProgramFolder.h"
#include "core/net/ServerRequest.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/HelpTopics.h"
#include "core/state/InstallationState.h"
#include "core/text/Cp1252.h"
#include "core/text/TextRoutines.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "core/ui/Puntatore.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/frmMailAggAlbis2.h"
#include "ui_FrmScaricoDB.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

constexpr int ArgomentoAiuto = 11000;
const QString CrLf = u"\r\n"_s;
const QString TitoloScarico = u"Corsi Approvati e Finanziati - Scarico/Aggiornamento"_s;

/** The box of a login page not reached; `proxy` names the proxy of a failed request (tramiteProxy). */
QString connessioneNonEffettuata(const QString &proxy)
{
    return u"Connessione non effettuata"_s + proxy + u" "_s + CrLf +
           u"Controllare le impostazioni di connessione, dal menu Strumenti selezionare "
           u"Opzioni Internet."_s +
           CrLf + u"Selezionare Impostazioni dalla scheda Connessioni."_s +
           u"Le impostazioni devono corrispondere a quelle fornite dall'amministratore della "
           u"rete locale (LAN)"_s +
           CrLf + u"o dal provider di servizi Internet (ISP)."_s + CrLf +
           u"Se l 'opzione corrispondente è stata attivata dall'amministratore della rete, in "
           u"Microsoft Windows "_s +
           CrLf +
           u"è possibile avviare l'analisi della rete e il rilevamento automatico delle "
           u"impostazioni per la connessione."_s +
           CrLf + u"Per ulteriori informazioni, fare clic su Rileva impostazioni di rete."_s + CrLf +
           u"Per alcuni siti è richiesta la protezione della connessione a 128 bit. "_s + CrLf +
           u"Scegliere Informazioni su Internet Explorer dal menu '?' per informazioni sul tipo "
           u"di protezione installato."_s;
}

const QString PassiAlternativi = u" - Aprire Google Chrome (o Mozilla Firefox se su questo "_s +
                                 u" è correttametne installato il certificato digitale),"_s + CrLf +
                                 u"  - Connettersi all' URL che verrà indicato"_s + CrLf +
                                 u"  - Copiare il codice temporaneo di abilitazione"_s + u" e proseguire."_s;

void puntatoreOccupato()
{
    // Pushes the wait cursor onto Qt's override cursor stack.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

bool sembraHtml(const QByteArray &body)
{
    // Only the first 1024 bytes, lowercased, are searched for an html, body or doctype tag.
    const QByteArray inizio = body.left(1024).toLower();
    return inizio.contains("<html") || inizio.contains("<body") || inizio.contains("<!doctype html");
}

} // namespace

QString testoPagina(const QByteArray &body)
{
    // Bytes that are not valid UTF-8 are decoded as CP1252 instead. A page that looks like HTML is
    // then reduced to its plain text, so searches such as "RISPOSTA: OK" see the words and not the
    // markup.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8(body);
    if (utf8.hasError())
        testo = Cp1252::decode(body);
    if (!sembraHtml(body))
        return testo;
    QTextDocument documento;
    documento.setHtml(testo);
    return documento.toPlainText();
}

// m_login fetches the login page and m_transfer the download, each with its own settings taken
// from the program folder.
FrmScaricoDB::FrmScaricoDB(Context &context, StatoScaricoCorsi &stato, QWidget *parent)
    : QDialog(parent), m_context(context), m_stato(stato),
      m_login(impostazioniTrasmissione(context.programFolder())),
      m_transfer(impostazioniScarico(context.programFolder())), m_ui(std::make_unique<Ui::FrmScaricoDB>())
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->CmdConferma);
    m_ui->PanAttesa->hide();
    Immagini::setBackground(this);
    setHelpContext(context, this, ArgomentoAiuto);
    connect(m_ui->CmdConferma, &ImageButton::clicked, this, &FrmScaricoDB::CmdConferma_Click);
    connect(m_ui->CmdEsci, &ImageButton::clicked, this, &FrmScaricoDB::CmdEsci_Click);
    connect(m_ui->CmdAiuto, &ImageButton::clicked, this, [this] { MostraAiuto(m_context, ArgomentoAiuto); });
    IniComboOpe();
    if (m_ui->CmbOpe->count() > 0)
        m_ui->CmbOpe->setCurrentIndex(0);
}

FrmScaricoDB::~FrmScaricoDB() = default;

void FrmScaricoDB::mostra(Context &context, StatoScaricoCorsi &stato)
{
    // Run modally, on the stack, through the dialog runner; the chosen group and operator are left
    // in `stato`.
    FrmScaricoDB finestra(context, stato);
    context.dialogRunner.run(finestra);
}

void FrmScaricoDB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_occupato)
        puntatoreNormale();
}

void FrmScaricoDB::reject()
{
    // Escape and the other reject paths do nothing while a run is busy.
    if (!m_occupato)
        QDialog::reject();
}

void FrmScaricoDB::CmdEsci_Click()
{
    if (!m_occupato) {
        reject();
        return;
    }
    // While busy, the button cancels instead. The waits in AutenticaAlbis and in the request then
    // see the cancellation, and the run ends without a box.
    m_login.cancel();
    m_transfer.cancel();
}

void FrmScaricoDB::closeEvent(QCloseEvent *event)
{
    if (m_occupato)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void FrmScaricoDB::IniComboOpe()
{
    m_ui->CmbOpe->clear();
    try {
        // The recordset is reopened unfiltered and sorted by group, then operator, so the combo
        // lists every operator in that order. An error shows a box and keeps whatever items were
        // added so far.
        Recordset &rsCorsiOper = m_context.DE().rs(u"CorsiOper"_s);
        if (rsCorsiOper.isOpen())
            rsCorsiOper.close();
        rsCorsiOper.clearFilter();
        rsCorsiOper.open();
        rsCorsiOper.setSort(u"GrupOpe, Operatore"_s);
        for (rsCorsiOper.moveFirst(); !rsCorsiOper.eof(); rsCorsiOper.moveNext()) {
            m_ui->CmbOpe->addItem(voceOperatore(rsCorsiOper.value(u"GrupOpe"_s).toString(),
                                                rsCorsiOper.value(u"Operatore"_s).toLongLong(),
                                                rsCorsiOper.value(u"Denominazione"_s).toString()));
        }
    } catch (const RoutineError &error) {
        m_context.prompt.critical(u"ERRORE"_s, u"Errore in Form.FrmScaricoDB::IniComboOpe :"_s +
                                                   QString::number(error.number()) + u" - "_s +
                                                   error.description());
    }
}

void FrmScaricoDB::occupato(bool attivo)
{
    // Only the confirm button is disabled; the exit button stays live so it can cancel.
    m_occupato = attivo;
    controlloOccupato(*m_ui->CmdConferma, attivo);
}

void FrmScaricoDB::concludiFallimento()
{
    m_ui->PanAttesa->hide();
    repaint();
    puntatoreNormale();
    occupato(false);
}

void FrmScaricoDB::statoTrasferimento(int state)
{
    // Transfer states 1 to 4, 5 to 8 and 9 to 10 each get their own label; any other state leaves
    // the label as it is and skips the repaint.
    if (state >= 1 && state <= 4)
        m_ui->LblInf2->setText(u"Connessione al Server ... "_s);
    else if (state >= 5 && state <= 8)
        m_ui->LblInf2->setText(u"... Downloading in corso ... "_s);
    else if (state == 9 || state == 10)
        m_ui->LblInf2->setText(u"Disconnessione dal Server ... "_s);
    else
        return;
    m_ui->LblInf2->repaint();
}

void FrmScaricoDB::CmdConferma_Click()
{
    if (m_occupato)
        return;
    const std::optional<OperatoreScelto> scelto = operatoreDaVoce(m_ui->CmbOpe->currentText());
    // An empty text, or one that does not parse as an operator item, stops here with a box.
    if (m_ui->CmbOpe->currentText().isEmpty() || !scelto) {
        m_context.prompt.critical(u"Scarico Dati"_s, u"Selezionare un Operatore dal menù a tendina"_s);
        m_ui->CmbOpe->setFocus();
        return;
    }
    m_stato.GrupOpeScarico = scelto->grupOpe;
    m_stato.OperatoreScarico = scelto->operatore;

    occupato(true);
    puntatoreOccupato();
    m_ui->LblInf2->clear();
    m_ui->PrgBar->setValue(0);
    m_ui->PanAttesa->show();
    repaint();

    // A token already in the shared state skips the login, so only a run that logged in can end by
    // cancellation here.
    const bool conLogin = m_stato.IdAlbis.isEmpty();
    const QString token = conLogin ? AutenticaAlbis() : m_stato.IdAlbis;
    if (conLogin && m_login.cancelled()) {
        concludiFallimento();
        return;
    }
    if (token.isEmpty()) {
        m_ui->PanAttesa->hide();
        m_context.prompt.critical(TitoloScarico, u"Autenticazione non riuscita"_s);
        concludiFallimento();
        return;
    }

    ServerRequest richiesta(m_context, m_context.fileIni(), m_context.programFolder(),
                            m_context.installazione(), m_transfer, Richieste::corsiApprovati(), [](bool) {});
    richiesta.avanzamento = [this](int pezzi, bool fine) {
        // The bar jumps to its maximum at the end and never passes it before; for example, 250
        // pieces on a bar of 100 show 100.
        m_ui->PrgBar->setValue(fine ? m_ui->PrgBar->maximum() : std::min(pezzi, m_ui->PrgBar->maximum()));
    };
    // The state labels follow m_transfer only during this send; the connection is dropped right
    // after it.
    const QMetaObject::Connection stati =
        connect(&m_transfer, &HttpTransfer::stateChanged, this, &FrmScaricoDB::statoTrasferimento);
    richiesta.send(corpoRichiestaCorsi(m_stato.GrupOpeScarico, m_stato.OperatoreScarico, token));
    disconnect(stati);
    if (richiesta.Annullata) {
        concludiFallimento();
        return;
    }

    const QString &risposta = richiesta.RispostaServer;
    // Success needs a complete reply with no "ERRORE" text, no HTTP status of 400 or more, and no
    // HTML line.
    const bool erroreServer = !erroreDaRisposta(risposta).isEmpty();
    const bool nonValida = richiesta.RispostaCompleta && rispostaNonValida(risposta, m_transfer.status());
    if (richiesta.RispostaCompleta && !erroreServer && !nonValida) {
        puntatoreNormale();
        m_ui->LblInf2->setText(u"Elaborazione dati scaricati in corso ..."_s);
        m_ui->LblInf2->repaint();
        const EsitoPacchetto esito =
            scriviCorsiScaricati(m_context.programFolder(), m_context.installazione().PercorsoDB, risposta);
        if (esito.riuscito()) {
            m_ui->LblInf2->setText(u"Elaborazione dati scaricati completata."_s);
            m_ui->LblInf2->repaint();
            puntatoreNormale();
            m_ui->PanAttesa->hide();
            repaint();
            occupato(false);
            accept();
            return;
        }
        // A bundle the splitter rejected is reported as a server error; any other failure shows
        // the outcome's own description.
        if (esito.stato == EsitoPacchetto::Stato::Rifiutato)
            richiesta.mostraErroreServer();
        else
            m_context.prompt.critical(u"SCARICO DB"_s, esito.descrizione);
    } else if (richiesta.CodiceRisposta != 0 &&
               richiesta.CodiceRisposta != TransferError::CertificateNotVerified) {
        richiesta.mostraErroreConnessione();
        m_transfer.cancel();
    } else if (richiesta.RispostaCompleta && paginaHtmlNelloScarico(risposta)) {
        richiesta.mostraPaginaErrore();
    } else if (erroreServer) {
        m_context.prompt.critical(u"SCARICO DB"_s, citazioneRisposta(erroreDaRisposta(risposta)));
    } else if (nonValida) {
        richiesta.mostraErroreServer();
    }
    concludiFallimento();
}

QString FrmScaricoDB::AutenticaAlbis()
{
    QString token;
    try {
        const QString indirizzo = m_context.fileIni().Leggi(IniKeys::Albis);
        // The login page answers with redirects that a browser follows.
        constexpr int MassimoReindirizzamenti = 5;
        // Follows up to five redirects, then blocks until the transfer ends or is cancelled. A
        // cancel returns empty, and the caller tells it apart through m_login.cancelled().
        m_login.get(indirizzo, QString(), MassimoReindirizzamenti);
        m_login.waitWhileBusy();
        if (m_login.cancelled())
            return {};
        // A page the transfer could not bring, or an HTTP error, counts as an unreachable login page.
        const int status = m_login.status();
        const bool raggiunta = m_login.errorCode() == 0 && status > 0 && status < 400;
        const QString testo = raggiunta ? testoPagina(m_login.body()) : QString();
        // A reached page with "RISPOSTA: OK" gives its token. A reached page that is not a browser
        // error page means the login gave nothing. Only an unreachable page or a browser error
        // page leads to the alternative login.
        if (raggiunta && upperCaseCp1252(testo).contains(u"RISPOSTA: OK"))
            return tokenDaRisposta(testo);
        if (raggiunta && !paginaNonRaggiungibile(testo))
            return {};
        return loginAlternativo(indirizzo);
    } catch (const std::exception &eccezione) {
        // Any standard exception is reported in a box, and the function then returns the empty
        // token.
        const RoutineError error = comeErroreRoutine(eccezione);
        m_context.prompt.critical(u"ERRORE"_s, u"Errore in Form.ListaDetermine::Albis2 :"_s +
                                                   QString::number(error.number()) + u" - "_s +
                                                   error.description());
    }
    return token;
}

QString FrmScaricoDB::loginAlternativo(const QString &indirizzo)
{
    // The first box names the proxy the login went through; the second lists the manual steps.
    m_context.prompt.inform(TitoloProgramma, connessioneNonEffettuata(tramiteProxy(m_login)));
    m_context.prompt.ask(Prompt::Icon::None, Prompt::Buttons::CancelRetryContinue,
                         u"Modalità di autenticazione alternativa."_s, PassiAlternativi);
    // The normal pointer is shown while the user works in frmMailAggAlbis2, and the busy one is
    // pushed again afterwards.
    puntatoreNormale();
    frmMailAggAlbis2 finestra(indirizzo, m_stato.IdAlbis, this);
    m_context.dialogRunner.run(finestra);
    puntatoreOccupato();
    // The token is whatever IdAlbis holds once that dialog closes.
    return m_stato.IdAlbis;
}
