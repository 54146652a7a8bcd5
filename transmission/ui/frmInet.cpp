/*
 * The internet send window. Send checks and stores the e-mail address, then, under a busy guard,
 * checks the program version, writes the transmission file through CreaFile and uploads it. The
 * window closes only after a recognised success or the certificate case. The VORDAN button runs
 * the export function given at construction with the stored proxy and port, reporting progress in
 * a bar. RoutineError exceptions are caught in the click handlers and shown as warnings, and
 * reject does nothing while a guard is active.
 */
#include "transmission/ui/frmInet.h"

#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/files/ProgramFolder.h"
#include "core/net/ServerRequest.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/HelpTopics.h"
#include "core/state/Preferences.h"
#include "core/state/Trasmissione.h"
#include "core/ui/FieldRoutines.h"
#include "core/ui/FrmProxy.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "transmission/ControlloVersione.h"
#include "transmission/InvioDomanda.h"
#include "transmission/SoapClient.h"
#include "transmission/mdCreaFileTrasm.h"
#include "transmission/ui/SupportoInvio.h"
#include "ui_frmInet.h"

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

constexpr int ArgomentoAiuto = 9100;
const QString CrLf = u"\r\n"_s;
const QString TitoloTerminata = u"TRASMISSIONE TERMINATA"_s;
const QString TitoloVordanFallita = u"TRASMISSIONE VORDAN FALLITA"_s;

} // namespace

frmInet::frmInet(Context &context, EsportazioneVordan esportazione, QWidget *parent)
    : QDialog(parent), m_context(context), m_esportazione(std::move(esportazione)),
      m_ui(std::make_unique<Ui::frmInet>()), m_inet(impostazioniControlloVersione(context.programFolder()))
{
    m_ui->setupUi(this);
    Immagini::setBackground(this);
    setHelpContext(m_context, this, ArgomentoAiuto);
    // The progress bar keeps its place while hidden, so that the window keeps its size around the export.
    QSizePolicy barra = m_ui->lblPercent->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    m_ui->lblPercent->setSizePolicy(barra);
    m_ui->lblPercent->hide();
    // The stored address is shown once, when the window opens: what the user types afterwards stays,
    // also after the check has refused it.
    m_ui->txFrom->setText(m_context.userSettings().value(UserKeys::EMail, QString()));
    m_ui->txFrom->selectAll();
    m_ui->txFrom->setFocus();

    connect(m_ui->Cmd_Send, &QAbstractButton::clicked, this, &frmInet::Cmd_Send_Click);
    connect(m_ui->CmdVORDAN, &QAbstractButton::clicked, this, &frmInet::CmdVORDAN_Click);
    connect(m_ui->CmdProxy, &QAbstractButton::clicked, this, &frmInet::CmdProxy_Click);
    connect(m_ui->cmdAiuto, &QAbstractButton::clicked, this,
            [this] { MostraAiuto(m_context, ArgomentoAiuto); });
    connect(m_ui->Cmd_Esci, &QAbstractButton::clicked, this, &QDialog::reject);
}

frmInet::~frmInet() = default;

void frmInet::reject()
{
    if (!FinestraOccupata::occupata(this))
        QDialog::reject();
}

std::unique_ptr<ServerRequest> frmInet::nuovaRichiesta()
{
    // Each call builds a fresh request carrying the frmInet version variant and the host of the
    // upload address; the bool callback does nothing.
    return std::make_unique<ServerRequest>(
        m_context, m_context.fileIni(), m_context.programFolder(), m_context.installazione(), m_inet,
        richiestaVersione(VarianteControllo::frmInet, m_context.installazione(),
                          QUrl(indirizzoUpload(m_context)).host()),
        [](bool) {});
}

bool frmInet::ControllaVersione()
{
    const std::unique_ptr<ServerRequest> richiesta = nuovaRichiesta();
    // The request lives only for this version check.
    return ::ControllaVersione(m_context, *richiesta, VarianteControllo::frmInet, puntatoreNormale);
}

void frmInet::Cmd_Send_Click()
{
    ControllaEMail(m_context, m_ui->txFrom);
    // The check's outcome is read back from preferenze().EMailValida; when it is false, the send
    // stops and the typed address is not saved.
    if (!m_context.preferenze().EMailValida)
        return;
    // The address is saved before sending, so the next window opens with it even if this send
    // fails.
    m_context.userSettings().setValue(UserKeys::EMail, m_ui->txFrom->text());
    try {
        invia();
    } catch (const RoutineError &errore) {
        puntatoreNormale();
        m_context.prompt.warn(u"Errore"_s, testoErrore(errore));
    }
}

void frmInet::invia()
{
    // accept is called only after the block, so the guard has already cleared the busy mark,
    // re-enabled the buttons and restored the pointer before the window closes.
    bool chiudi = false;
    {
        FinestraOccupata occupata(this);
        if (!ControllaVersione())
            return;
        Trasmissione &trasmissione = m_context.trasmissione();
        trasmissione.EmailTrasm = m_ui->txFrom->text();
        const qint32 numDoma = m_context.domanda().NumDomaCorrente;
        // CreaFile shows its own boxes on failure, and this box follows them; on success
        // trasmissione.NomeFileTrasm holds the checked file's name.
        if (!CreaFile(m_context, numDoma)) {
            puntatoreNormale();
            m_context.prompt.critical(u"Crea File di Trasmissione"_s,
                                      u"Creazione file di trasmissione fallita."_s);
            return;
        }
        const QString nomeFile = trasmissione.NomeFileTrasm;
        const QString percorso = m_context.programFolder().resolve(nomeFile);
        const std::unique_ptr<ServerRequest> upload = nuovaRichiesta();
        upload->sendTo(indirizzoUpload(m_context), credenzialeUpload(),
                       corpoUpload(m_context.programFolder(), nomeFile), QByteArray());
        const int stato = upload->statoHttp();
        // All three checks must hold: a complete answer, a status from 200 to 299, and the
        // TrasmissioneRiuscita text in the body. A 200 answer without that text goes on to the
        // branches below.
        if (upload->RispostaCompleta && stato >= 200 && stato < 300 &&
            upload->RispostaServer.contains(TrasmissioneRiuscita)) {
            puntatoreNormale();
            m_context.prompt.inform(TitoloTerminata, u"Trasmissione alla Regione completata con successo"_s);
            // The file is removed as soon as the server has confirmed it, even if marking the row
            // fails below.
            QFile::remove(percorso);
            // The mark is written only now; when the row cannot take it, the window stays for another try.
            try {
                SegnaDomandaTrasmessa(m_context.DE().CorsiDB(), numDoma);
            } catch (const RoutineError &errore) {
                m_context.prompt.warn(u"Errore"_s, testoErrore(errore));
                return;
            }
            chiudi = true;
        } else if (upload->CodiceRisposta == TransferError::CertificateNotVerified) {
            // The state-11 box has told how to install the certificate.
            puntatoreNormale();
            QFile::remove(percorso);
            chiudi = true;
        } else if (upload->CodiceRisposta == 0) {
            puntatoreNormale();
            upload->mostraErroreServer();
        } else {
            puntatoreNormale();
            upload->mostraErroreConnessione();
        }
    }
    if (chiudi)
        accept();
}

void frmInet::CmdVORDAN_Click()
{
    try {
        // The guard is inside the try, so it is destroyed before the catch shows its box.
        FinestraOccupata occupata(this);
        if (ControllaVersione())
            TrasmissioneVordan();
    } catch (const RoutineError &errore) {
        // When the export throws, TrasmissioneVordan's own hide is skipped, so the bar is hidden
        // here.
        m_ui->lblPercent->hide();
        puntatoreNormale();
        m_context.prompt.warn(u"Errore"_s, testoErrore(errore));
    }
}

void frmInet::TrasmissioneVordan()
{
    // Proxy and port are read afresh on each run and may be empty.
    const QString proxy = m_context.userSettings().value(UserKeys::Proxy, QString());
    const QString porta = m_context.userSettings().value(UserKeys::Porta, QString());
    m_ui->lblPercent->setValue(0);
    m_ui->lblPercent->show();
    // repaint draws the bar at zero straight away instead of waiting for the event loop.
    m_ui->lblPercent->repaint();
    const qint32 esito = m_esportazione(m_context, proxy, porta,
                                        [this](int percentuale) { m_ui->lblPercent->setValue(percentuale); });
    // An esito of 0 is success, ErroreConnessioneServizio gets the proxy advice, and any other
    // value the general failure box.
    if (esito == 0) {
        m_context.prompt.inform(TitoloTerminata, u"Trasmissione al sistema VORDAN completata con successo"_s);
    } else if (esito == ErroreConnessioneServizio) {
        m_context.prompt.inform(
            TitoloVordanFallita,
            u"E' probabile che la connessione ad internet avvenga tramite un server proxy. "
            u"In questo caso occorre indicare l'indirizzo del server proxy e la porta di "
            u"connessione."_s +
                CrLf +
                u"Utilizzare il tasto 'Imposta Proxy' in basso a destra. Una volta effettuata "
                u"l'impostazione, ritentare l'operazione di invio con il tasto 'Trsmissione "
                u"VORDAN'."_s);
    } else {
        m_context.prompt.critical(
            TitoloVordanFallita,
            u"La trasmissione al sistema VORDAN non è stata completata. Verificare l'errore e "
            u"riprovare con il tasto apposito (Trasmissione VORDAN)."_s +
                CrLf +
                u"Se l'errore non viene risolto, contattare il servizio di assistenza T.U.Z. "
                u"riportando il messaggio che compare a video."_s);
    }
    // Reached after each of the three outcomes; only a thrown error skips it.
    m_ui->lblPercent->hide();
    puntatoreNormale();
}

void frmInet::CmdProxy_Click()
{
    FrmProxy proxy(m_context, this);
    // Proxy settings stored by the time of the next VORDAN run are used there, since
    // TrasmissioneVordan reads them on every run.
    m_context.dialogRunner.run(proxy);
}
