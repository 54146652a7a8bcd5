/*
 * Runs the version gate on the hosting window's request: it sends the fixed body, checks that the
 * reply is a complete 2xx answer of the service, and reads its "#"-ended fields (minimum version,
 * latest version, state, notice text). State "S" and "A" refuse before any comparison. State "M"
 * shows its notice and goes on to the comparison. A version below the minimum refuses, and one
 * below the latest only warns. Versions are compared as digit strings, number by number, so no
 * number can overflow. A reply with no comparable versions is reported as a failed request, by the
 * hosting window's rules.
 */
#include "transmission/ControlloVersione.h"

#include "applications/CreazioneDomanda.h"
#include "core/state/Context.h"
#include "core/state/InstallationState.h"

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

const QString CrLf = u"\r\n"_s;
const QString TitoloControllo = u"Controllo Versione"_s;
const QString TitoloNotizia = u"Trasmissione"_s;
const QString TitoloConnessione = u"Errore di connessione"_s;

/** The numbers of a version without leading zeros, or nothing when it is not one. */
std::optional<QStringList> numeriVersione(const QString &testo)
{
    // Trimmed so that blanks or a line end around the server's field do not make the version
    // unreadable.
    const QString versione = testo.trimmed();
    if (versione.isEmpty())
        return std::nullopt;
    QStringList numeri = versione.split(u'.');
    // Each part must be one or more digits: "1..2" and "1.a" give nothing. Leading zeros are
    // dropped so that "007" and "7" compare equal, and a lone "0" stays.
    for (QString &numero : numeri) {
        if (numero.isEmpty() ||
            !std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        while (numero.size() > 1 && numero.front() == u'0')
            numero.remove(0, 1);
    }
    return numeri;
}

/** Two numbers of any length, by their digits: the longer is the greater. */
int confrontaNumeri(const QString &a, const QString &b)
{
    // With leading zeros gone, the longer string is the greater number: "10" against "9" gives 1
    // by length alone, and equal lengths compare digit by digit.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QString presenteVersione(const QString &versione)
{
    return u"La presente versione dell'applicativo ( "_s + versione + u" )"_s;
}

/** The failed request as the hosting window tells it. */
void segnalaRichiestaFallita(Context &context, ServerRequest &richiesta, VarianteControllo variante)
{
    // Only the certificate case stops here without a further box.
    if (richiesta.CodiceRisposta == TransferError::CertificateNotVerified)
        return; // the state-11 box has told what to do
    // The internet send window leaves the whole report to the request's own connection box.
    if (variante == VarianteControllo::frmInet) {
        richiesta.mostraErroreConnessione();
        return;
    }
    // A nonzero transfer code is a connection failure. Without one, the server answered: an HTML
    // page is shown as it came, anything else as a server error.
    if (richiesta.CodiceRisposta != 0) {
        context.prompt.critical(TitoloConnessione,
                                u"Errore di connessione al server (server: "_s +
                                    context.installazione().IndirizzoServer + u", servizio: "_s +
                                    richiesta.servizioNominato() +
                                    u"). Riprovare in un secondo momento, oppure contattare il servizio "
                                    u"di assistenza TUZ riportando questo messaggio."_s);
    } else if (richiesta.paginaHtml()) {
        richiesta.mostraPaginaErrore();
    } else {
        richiesta.mostraErroreServer();
    }
}

} // namespace

TransferSettings impostazioniControlloVersione(const ProgramFolder &cartella)
{
    TransferSettings impostazioni = impostazioniTrasmissione(cartella);
    // Bounding the reply makes an over-long answer end the transfer as an error instead of being
    // read.
    impostazioni.maximumReplyBytes = MassimaRispostaVersione;
    return impostazioni;
}

QString EstraiCampo(const QString &testo, QChar separatore, int n)
{
    // "1.0#2.0#S#" splits into four fields plus a trailing empty one, which is removed. value()
    // then gives an empty field for n beyond the last, and n below 1 is empty too.
    QStringList campi = testo.split(separatore);
    if (testo.endsWith(separatore))
        campi.removeLast();
    return n >= 1 ? campi.value(n - 1) : QString();
}

std::optional<int> confrontaVersioni(const QString &a, const QString &b)
{
    const std::optional<QStringList> numeriA = numeriVersione(a);
    const std::optional<QStringList> numeriB = numeriVersione(b);
    if (!numeriA || !numeriB)
        return std::nullopt;
    // The shorter version is padded with "0": "1.2" against "1.2.0" compares "0" with "0" and
    // gives 0.
    const qsizetype parti = std::max(numeriA->size(), numeriB->size());
    for (qsizetype i = 0; i < parti; ++i) {
        const int confronto = confrontaNumeri(numeriA->value(i, u"0"_s), numeriB->value(i, u"0"_s));
        if (confronto != 0)
            return confronto < 0 ? -1 : 1;
    }
    return 0;
}

ServerRequestVariant richiestaVersione(VarianteControllo variante, const InstallationState &installazione,
                                       const QString &hostUpload)
{
    ServerRequestVariant richiesta = Richieste::versioneHub();
    // The send window names the service in its messages and writes the certificate box here, with
    // the server and its certificate address. The other window takes its instructions from the
    // upload host.
    if (variante == VarianteControllo::Trasmis) {
        richiesta.servizioNelMessaggio = true;
        richiesta.certificato =
            CrLf + CrLf +
            u"E' necessario installare il certificato di autorizzazione per l'accesso al server "_s +
            installazione.IndirizzoServer + u'.' + CrLf +
            u"Il certificato e le istruzioni per l'installazione sono reperibili all'indirizzo:"_s + CrLf +
            CrLf + indirizzoCertificato(installazione.IndirizzoServer) + CrLf + CrLf +
            u"Se, dopo l'installazione, il problema persiste contattare il servizio assistenza TUZ "
            u"riportando "
            u"questo messaggio"_s;
    } else {
        richiesta.certificato = istruzioniCertificato(hostUpload);
    }
    return richiesta;
}

bool ControllaVersione(Context &context, ServerRequest &richiesta, VarianteControllo variante,
                       const std::function<void()> &puntatoreNormale)
{
    // Restores the pointer when a callback is given and returns false, so `return rifiuta();` both
    // restores and refuses.
    const auto rifiuta = [&] {
        if (puntatoreNormale)
            puntatoreNormale();
        return false;
    };
    richiesta.send(CorpoControlloVersione);
    const int stato = richiesta.statoHttp();
    // A reply is usable only when complete, not cancelled, 2xx and without an application error.
    // An HTML page makes it unusable only for the send window.
    const bool usabile = richiesta.RispostaCompleta && !richiesta.Annullata && stato >= 200 && stato < 300 &&
                         !richiesta.erroreApplicativo() &&
                         (variante == VarianteControllo::frmInet || !richiesta.paginaHtml());
    if (usabile) {
        const QString &risposta = richiesta.RispostaServer;
        const QString minima = EstraiCampo(risposta, u'#', 1);
        const QString ultima = EstraiCampo(risposta, u'#', 2);
        // The server's texts are quoted, not shown whole: a box must stay readable.
        const QString ultimaCitata = citazioneRisposta(ultima);
        const QString statoVersione = EstraiCampo(risposta, u'#', 3);
        const QString versione = context.versione();
        // "S" refuses whatever the versions say.
        if (statoVersione == u"S") {
            rifiuta();
            context.prompt.warn(TitoloControllo,
                                presenteVersione(versione) + u" non è più gestita dalla Provincia."_s + CrLf +
                                    u"Impossibile effettuare la trasmissione, per ulteriori informazioni "
                                    u"contattare il servizio di assistenza TUZ."_s);
            return false;
        }
        if (statoVersione == u"A") {
            // "A" shows field 4 as an error and refuses; the pointer is restored after the box.
            context.prompt.critical(TitoloNotizia, citazioneRisposta(EstraiCampo(risposta, u'#', 4)));
            return rifiuta();
        }
        // "M" does not end the gate: after the notice the versions are still compared.
        if (statoVersione == u"M") {
            context.prompt.inform(TitoloNotizia, citazioneRisposta(EstraiCampo(risposta, u'#', 4)));
            if (puntatoreNormale)
                puntatoreNormale();
        }
        // An unreadable version on either side leaves both checks to the failure path below.
        const std::optional<int> rispettoMinima = confrontaVersioni(versione, minima);
        const std::optional<int> rispettoUltima = confrontaVersioni(versione, ultima);
        if (rispettoMinima && rispettoUltima) {
            if (*rispettoMinima < 0) {
                rifiuta();
                context.prompt.critical(TitoloControllo, presenteVersione(versione) +
                                                             u" non è autorizzata a trasmettere."_s + CrLf +
                                                             u"Scaricare da Internet la nuova versione: "_s +
                                                             ultimaCitata);
                return false;
            }
            // Being behind the latest only warns; the gate still returns true.
            if (*rispettoUltima < 0)
                context.prompt.warn(TitoloControllo,
                                    presenteVersione(versione) + u" non è la più recente."_s + CrLf +
                                        u"Si consiglia di scaricare da Internet la nuova versione: "_s +
                                        ultimaCitata + CrLf + u"La trasmissione avverrà comunque."_s);
            return true;
        }
        // No versions to compare: the reply is not the service's, and is told as a failed one.
    }
    // Reached by an unusable reply, or by a usable one whose versions cannot be compared.
    rifiuta();
    segnalaRichiestaFallita(context, richiesta, variante);
    return false;
}
