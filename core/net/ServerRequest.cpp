/*
 * Sends one form POST to a server service through a shared HttpTransfer and turns its outcome into
 * fields and message boxes. The constructor ties the transfer's stateChanged to onStateChanged.
 * sendTo resets the fields, starts the wait through attesa(true), posts and blocks in
 * waitWhileBusy, during which onStateChanged fills RispostaServer or builds the state-11 box.
 * After the send the caller checks the fields, usually with evaluate(), which shows the HTML-page
 * or server-error box and calls concludiFallimento. The Richieste rows differ only in the
 * ServerRequestVariant switches that shape these messages.
 */
#include "core/net/ServerRequest.h"

#include "core/config/IniFile.h"
#include "core/files/ProgramFolder.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/InstallationState.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QCoreApplication>
#include <QUrl>

namespace kx {

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

QString istruzioniCertificato(const QString &host)
{
    // The two leading CR LF pairs set the instructions apart as a paragraph after the error text
    // they are appended to.
    return CrLf + CrLf +
           u"E' necessario installare il certificato di autorizzazione per l'accesso al server sicuro " +
           host.toUpper() + u'.' + CrLf +
           u"Per procedere alla reinstallazione, cercare nel sistema il file CA_ROOT.DER ed eseguire un "
           u"doppio "
           u"click su di esso." +
           CrLf + u"Se il file è assente dal sistema, contattare il servizio assistenza";
}

namespace {

QString appendiceProxy()
{
    return CrLf + u"Provare a cambiare le impostazioni del server Proxy tramite il tasto 'Impostazioni'." +
           CrLf +
           u"Se dovesse continuare a non funzionare, provare ad annullare l'operazione, riavviare "
           u"l'applicativo "
           u"richiamandolo dal menù PROGRAMMI di Windows.";
}

} // namespace

TransferSettings impostazioniTrasmissione(const ProgramFolder &programFolder, const QString &proxy)
{
    TransferSettings settings;
    settings.extraAuthorityFile = programFolder.resolve(NomeFileCertificato);
    settings.proxy = proxy;
    return settings;
}

TransferSettings impostazioniScarico(const ProgramFolder &programFolder)
{
    TransferSettings settings = impostazioniTrasmissione(programFolder);
    // 0 lifts the limit on the whole transfer, while the stall rule still ends it when fewer than
    // 1024 bytes a second move for 60 seconds.
    settings.totalTimeoutMs = 0;
    return settings;
}

QString tramiteProxy(const HttpTransfer &transfer)
{
    constexpr int FirstError = 400;
    const QString proxy = transfer.errorCode() != 0         ? transfer.proxy()
                          : transfer.status() >= FirstError ? transfer.answeringProxy()
                                                            : QString();
    return proxy.isEmpty() ? QString() : u", tramite il server proxy " + proxy;
}

QString citazioneRisposta(const QString &risposta)
{
    return risposta.left(MassimoCitazione);
}

namespace Richieste {

ServerRequestVariant scaricoOperatori()
{
    // Every other switch keeps the ServerRequestVariant default.
    return {IniKeys::AggiornaDB};
}

ServerRequestVariant corsiApprovati()
{
    ServerRequestVariant variant{IniKeys::ServerCorsi};
    variant.conCredenziale = false;
    variant.casoErrore = Qt::CaseInsensitive;
    variant.appendiceProxy = true;
    variant.erroreInRisposta = false;
    return variant;
}

ServerRequestVariant nuovoNumeroDomanda()
{
    ServerRequestVariant variant{IniKeys::IndirizzoServer};
    variant.cercaHtml = false;
    variant.titoloErroreTrasmissione = QStringLiteral("Errore");
    variant.testoErroreTrasmissione = QStringLiteral("Si è verificato un errore: ");
    variant.appendiceCertificato = false;
    return variant;
}

ServerRequestVariant versioneHub()
{
    ServerRequestVariant variant{IniKeys::VersioneServizio};
    variant.casoErrore = Qt::CaseInsensitive;
    return variant;
}

} // namespace Richieste

QString percorsoServizio(const QString &url)
{
    const qsizetype slash = url.indexOf(u'/', 7);
    return slash < 0 ? url : url.mid(slash + 1);
}

ServerRequest::ServerRequest(Services services, clsFileINI &fileIni, const ProgramFolder &programFolder,
                             const InstallationState &installazione, HttpTransfer &transfer,
                             ServerRequestVariant variant, std::function<void(bool)> attesa)
    : m_services(services), m_fileIni(fileIni), m_programFolder(programFolder),
      m_installazione(installazione), m_transfer(transfer), m_variant(std::move(variant)),
      m_attesa(std::move(attesa))
{
    // The lambda captures this, so the destructor must disconnect before the request goes away,
    // because the transfer may outlive it.
    m_connection = QObject::connect(&m_transfer, &HttpTransfer::stateChanged, &m_transfer,
                                    [this](int state) { onStateChanged(state); });
}

ServerRequest::~ServerRequest()
{
    QObject::disconnect(m_connection);
}

void ServerRequest::send(const QByteArray &corpo)
{
    // The address is read anew from the INI key on each send, and the credential goes only where
    // the variant asks for it.
    sendTo(m_fileIni.Leggi(m_variant.chiave),
           m_variant.conCredenziale ? m_installazione.CredenzialeServer : QString(), corpo,
           IntestazioniRichiesta);
}

void ServerRequest::sendTo(const QString &url, const QString &credenziale, const QByteArray &corpo,
                           const QByteArray &intestazioni)
{
    // Every result field is reset before post, because a request that cannot start reports state
    // 11 synchronously from post. That report writes RispostaServer and CodiceRisposta, and
    // clearing them afterwards would lose it.
    UrlServizio = url;
    PercorsoServizio = percorsoServizio(UrlServizio);
    RispostaCompleta = false;
    Annullata = false;
    CodiceRisposta = 0;
    m_attesa(true);
    RispostaServer.clear();
    // The return value can be ignored, since a failure has already reached onStateChanged.
    m_transfer.post(UrlServizio, credenziale, corpo, intestazioni);
    m_transfer.waitWhileBusy();
    // The flag is read only after the wait, once no further state can arrive.
    Annullata = m_transfer.cancelled();
}

void ServerRequest::onStateChanged(int state)
{
    if (state == TransferState::Error) {
        const int code = m_transfer.errorCode();
        // Example: code 12007 gives "Si è verificato un errore in trasmissione, 12007 : " followed
        // by the description. The service path and proxy, if present, come next, then any
        // appendix.
        QString messaggio = m_variant.testoErroreTrasmissione + QString::number(code) + u" : " +
                            m_transfer.errorDescription();
        // A failing proxy's description names it already.
        const QString proxy = code == TransferError::ProxyFailed ? QString() : tramiteProxy(m_transfer);
        if (m_variant.servizioNelMessaggio)
            messaggio += u" (servizio: " + PercorsoServizio + proxy + u')';
        else
            messaggio += proxy;
        if (code == TransferError::CertificateNotVerified && m_variant.appendiceCertificato)
            messaggio += m_variant.certificato.isEmpty() ? istruzioniCertificato(QUrl(UrlServizio).host())
                                                         : m_variant.certificato;
        if ((code == TransferError::NameNotResolved || code == TransferError::ProxyFailed) &&
            m_variant.appendiceProxy)
            messaggio += appendiceProxy();
        m_services.prompt.critical(m_variant.titoloErroreTrasmissione, messaggio);
        // When erroreInRisposta is false, RispostaServer stays empty after a transfer error.
        // Either way RispostaCompleta is false, so evaluate() fails.
        if (m_variant.erroreInRisposta)
            RispostaServer = messaggio;
        CodiceRisposta = code;
        RispostaCompleta = false;
    } else if (state == TransferState::Completed) {
        // Completed means a reply of any HTTP status. CodiceRisposta stays 0 for it, and the
        // status is read with statoHttp().
        RispostaCompleta = true;
        CodiceRisposta = 0;
        int pezzi = 0;
        // Each chunk of at most 1024 bytes can be decoded on its own, because Cp1252 maps every
        // byte to one character.
        for (QByteArray chunk = m_transfer.readChunk(); !chunk.isEmpty(); chunk = m_transfer.readChunk()) {
            RispostaServer += Cp1252::decode(chunk);
            if (avanzamento)
                avanzamento(++pezzi, false);
        }
        // The final call comes even for an empty body, then with a count of 0.
        if (avanzamento)
            avanzamento(pezzi, true);
    }
}

bool ServerRequest::erroreApplicativo() const
{
    return RispostaServer.contains(u"ERRORE", m_variant.casoErrore);
}

bool ServerRequest::paginaHtml() const
{
    // This matches any tag starting with h, such as <html>, <head> or <h1>.
    return RispostaServer.contains(u"<h") || RispostaServer.contains(u"<H");
}

bool ServerRequest::evaluate(const std::function<bool(const QString &)> &contenutoValido)
{
    // A cancelled request shows no box, and only the window is restored.
    if (Annullata) {
        concludiFallimento();
        return false;
    }
    // contenutoValido is consulted only for a complete reply without "ERRORE", so it never sees a
    // transfer error message.
    if (!erroreApplicativo() && RispostaCompleta && contenutoValido(RispostaServer))
        return true;
    // With cercaHtml false every failed reply gets the HTML-page box, whatever it holds.
    if (!m_variant.cercaHtml || paginaHtml())
        mostraPaginaErrore();
    else
        mostraErroreServer();
    concludiFallimento();
    return false;
}

void ServerRequest::mostraPaginaErrore()
{
    m_services.prompt.critical(
        QStringLiteral("ERRORE"),
        u"Si è verificato un errore sul server " + m_installazione.IndirizzoServer + u" (servizio: " +
            servizioNominato() +
            u"), cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni sull'errore. "
            u"Contattare il servizio assistenza TUZ riportando questo messaggio e le informazioni "
            u"visualizzate");
    const QString path = m_programFolder.resolve(NomeFileErrServer);
    try {
        // A new file under the name: a link planted there is replaced, never written through.
        TextFile::replaceFiles({{path, Cp1252::encode(RispostaServer) + "\r\n"}});
    } catch (const TextFile::FileWriteError &) {
        return; // an older page must not pass for this reply's
    }
    // This is reached only after a successful write, so the page opened always holds this reply.
    apriPagina(m_services, QUrl::fromLocalFile(path));
}

void ServerRequest::mostraErroreServer()
{
    m_services.prompt.critical(
        QStringLiteral("Errore restituito dal Server"),
        u"Operazione non riuscita (servizio: " + servizioNominato() +
            u"). Il server ha restituito il seguente messaggio di errore: " + CrLf + CrLf +
            citazioneRisposta(RispostaServer) + CrLf + CrLf +
            u"Controllare i dati immessi e ritentare l'operazione, oppure contattare il "
            u"servizio di assistenza TUZ riportando questo messaggio.");
}

void ServerRequest::mostraErroreConnessione()
{
    const QString proxy = tramiteProxy(m_transfer);
    // Without a proxy to name, the fixed ErroreConnessioneServer text is shown.
    m_services.prompt.critical(QStringLiteral("Errore di connessione"),
                               proxy.isEmpty() ? ErroreConnessioneServer
                                               : u"Errore di connessione al server (server: " +
                                                     m_installazione.IndirizzoServer + u", servizio: " +
                                                     servizioNominato() +
                                                     u"). Si consiglia di riprovare in un secondo momento.");
}

QString ServerRequest::servizioNominato() const
{
    return PercorsoServizio + tramiteProxy(m_transfer);
}

void ServerRequest::concludiFallimento()
{
    // Ends the wait before pending events are processed, so what attesa(false) posted is handled
    // before the reply is emptied.
    m_attesa(false);
    QCoreApplication::processEvents();
    RispostaServer.clear();
}

} // namespace kx
