/*
 * Tests the version check that decides whether a transmission may proceed. It covers splitting of
 * '#'-separated replies, numeric comparison of dotted versions, and the full ControllaVersione
 * path against a fake HTTP server that demands Basic authentication. Each check test builds a
 * BancoVersione, scripts the server's reply, sets the program's version, queues the expected box
 * texts on the test prompt, runs the check and then compares the shown boxes' icons and titles in
 * order. Most rows run once for VarianteControllo::Trasmis and once for frmInet, because the two
 * variants show different error boxes. Transfer failures are provoked through an untrusted
 * certificate, unreachable or malformed addresses and a local proxy.
 */
#include "FakeCourseRegistry.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "TestContext.h"
#include "TinyProxy.h"
#include "core/config/IniFile.h"
#include "core/net/ServerRequest.h"
#include "core/state/InstallationState.h"
#include "transmission/ControlloVersione.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Every expected box text breaks its lines with CR LF, so the comparisons check the exact line
// breaks.
const QString CrLf = u"\r\n"_s;
// The service path is used both to route the fake server's replies and to build the "servizio"
// part of the expected error texts.
const QString PercorsoVersione = QString::fromLatin1(VersionCheckPath);
// Stored in the installation state, this address appears only in error texts; the request itself
// goes to the fake server's URL written in the INI file.
const QString IndirizzoServer = u"http://regione.example"_s;
// Passed to richiestaVersione; the frmInet certificate instructions expected below name this host
// in upper case.
const QString HostUpload = u"upload.regione.example"_s;

/** A box as the test expects it: icon, title and text. */
struct Box
{
    Prompt::Icon icon;
    QString title;
    // Only the text is matched through prompt.expect; verifica compares icon and title, so each
    // field is checked exactly once.
    QString text;
};

// Opening shared by the version boxes, quoting the running version between spaced parentheses.
QString presente(const QString &versione)
{
    return u"La presente versione dell'applicativo ( "_s + versione + u" )"_s;
}

// Warning for a version at or above the minimum but below the latest; the check still passes, and
// ultima is the reply's latest version.
Box avvisoRecente(const QString &versione, const QString &ultima)
{
    return {Prompt::Icon::Warning, u"Controllo Versione"_s,
            presente(versione) + u" non è la più recente."_s + CrLf +
                u"Si consiglia di scaricare da Internet la nuova versione: "_s + ultima + CrLf +
                u"La trasmissione avverrà comunque."_s};
}

// Critical box for a version below the reply's minimum; the check then fails.
Box nonAutorizzata(const QString &versione, const QString &ultima)
{
    return {Prompt::Icon::Critical, u"Controllo Versione"_s,
            presente(versione) + u" non è autorizzata a trasmettere."_s + CrLf +
                u"Scaricare da Internet la nuova versione: "_s + ultima};
}

// Critical box Trasmis shows when the server's reply is an error; the reply body is quoted whole
// between blank lines.
Box erroreServer(const QString &risposta)
{
    return {Prompt::Icon::Critical, u"Errore restituito dal Server"_s,
            u"Operazione non riuscita (servizio: "_s + PercorsoVersione +
                u"). Il server ha restituito il seguente messaggio di errore: "_s + CrLf + CrLf + risposta +
                CrLf + CrLf +
                u"Controllare i dati immessi e ritentare l'operazione, oppure contattare il servizio di "
                u"assistenza TUZ riportando questo messaggio."_s};
}

// frmInet shows this single generic text wherever Trasmis shows a detailed server or connection
// box.
const Box ConnessioneGenerica{Prompt::Icon::Critical, u"Errore di connessione"_s, ErroreConnessioneServer};

// Trasmis's connection box names the installation's server address and the given service path,
// which may already carry a proxy suffix.
Box connessioneTrasmis(const QString &percorso)
{
    return {
        Prompt::Icon::Critical, u"Errore di connessione"_s,
        u"Errore di connessione al server (server: "_s + IndirizzoServer + u", servizio: "_s + percorso +
            u"). Riprovare in un secondo momento, oppure contattare il servizio di assistenza TUZ riportando "
            u"questo messaggio."_s};
}

/** The program folder whose INI file names the version service on a fake server that asks for Basic. */
struct BancoVersione
{
    // Members initialise in declaration order, so test must precede inet, whose settings read
    // test's program folder.
    TestContext test;
    FakeServer server;
    HttpTransfer inet{impostazioniControlloVersione(test.context().programFolder())};
    // Counts calls of the callback given to ControllaVersione; theGate requires at least one
    // whenever the check fails.
    int puntatoriNormali = 0;

    // tls selects a plain server or one with an untrusted certificate, as the certificate test
    // uses.
    explicit BancoVersione(FakeServer::Tls tls = FakeServer::Tls::None) : server(tls)
    {
        // Proxies from the environment are cleared so requests reach the fake server directly; the
        // proxy test installs its own after construction.
        withoutEnvironmentProxies();
        indirizzoVersione(server.url(PercorsoVersione));
        test.context().installazione().IndirizzoServer = IndirizzoServer;
        // The credential is stored as user, colon, password and '@'; requireBasic expects it split
        // into its two parts and sent only as Basic authorization.
        test.context().installazione().CredenzialeServer = u"utente:segreta@"_s;
        server.requireBasic(PercorsoVersione.toLatin1(), "utente", "segreta");
    }

    void indirizzoVersione(const QString &indirizzo)
    {
        // Rewrites the INI with just the CONNESSIONE section, so a test can repoint the service,
        // even to an empty or malformed address, before calling controlla.
        test.writeFile(u"KX58TORVA.INI"_s, "[CONNESSIONE]\r\nVERSIONE=" + indirizzo.toLatin1() + "\r\n");
        // Points the context's INI at the rewritten file, so the next request reads the new
        // address.
        test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
    }

    // Every request on the version path gets this scripted reply.
    void risponde(const ScriptedReply &risposta) { server.reply(PercorsoVersione.toLatin1(), risposta); }

    // A fresh ServerRequest is built for each call; its completion callback ignores its flag, and
    // the outcome is ControllaVersione's return value, true when the transmission may go ahead.
    bool controlla(VarianteControllo variante)
    {
        ServerRequest richiesta(test.context(), test.context().fileIni(), test.context().programFolder(),
                                test.context().installazione(), inet,
                                richiestaVersione(variante, test.context().installazione(), HostUpload),
                                [](bool) {});
        return ControllaVersione(test.context(), richiesta, variante, [this] { ++puntatoriNormali; });
    }

    void attende(const QList<Box> &boxes)
    {
        // Texts are queued in order; the prompt matches them as the boxes are shown.
        for (const Box &box : boxes)
            test.prompt.expect(box.text);
    }

    void verifica(const QList<Box> &boxes)
    {
        // allShown confirms every queued text was shown; the size and the positional icon and
        // title checks then make an extra, missing or reordered box fail.
        QVERIFY(test.prompt.allShown());
        const QList<ShownBox> &mostrati = test.prompt.shown();
        QCOMPARE(mostrati.size(), boxes.size());
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            QCOMPARE(mostrati.at(i).icon, boxes.at(i).icon);
            QCOMPARE(mostrati.at(i).title, boxes.at(i).title);
        }
    }
};

} // namespace

// The data columns below hold these types, so they must be known to the meta-type system.
Q_DECLARE_METATYPE(VarianteControllo)
Q_DECLARE_METATYPE(QList<Box>)

class TestControlloVersione : public QObject
{
    Q_OBJECT

private slots:
    // Fields count from 1; a field past the end, an empty field and empty text all give a null
    // string, while a last field with no closing '#' is taken whole.
    void EstraiCampo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("campo");

        QTest::newRow("second field") << u"uno#due#tre#"_s << 2 << u"due"_s;
        QTest::newRow("last field") << u"uno#due#tre#"_s << 3 << u"tre"_s;
        QTest::newRow("beyond the last") << u"uno#due#tre#"_s << 5 << QString();
        QTest::newRow("unended last field is whole") << u"1.0.0#1.0.3#M#Avviso"_s << 4 << u"Avviso"_s;
        QTest::newRow("two fields, the third") << u"1.0.0#1.0.3#"_s << 3 << QString();
        // The fourth field lies between the two closing separators, so it is empty.
        QTest::newRow("empty field") << u"1.0.0#1.0.3#N##"_s << 4 << QString();
        QTest::newRow("empty text") << QString() << 1 << QString();
    }

    void EstraiCampo()
    {
        QFETCH(QString, testo);
        QFETCH(int, n);
        QFETCH(QString, campo);
        QCOMPARE(::EstraiCampo(testo, u'#', n), campo);
    }

    // A null result is expected when either side is not dotted digits: an empty text, a letter, an
    // empty part or markup. Parts compare as numbers, so 1.10.0 is above 1.9.0, a missing part
    // counts as 0 and leading zeros do not count.
    void confrontaVersioni_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("confronto");
        QTest::addColumn<bool>("versioni");

        QTest::newRow("equal") << u"1.0.3"_s << u"1.0.3"_s << 0 << true;
        QTest::newRow("revision below") << u"1.0.2"_s << u"1.0.3"_s << -1 << true;
        QTest::newRow("ten above nine") << u"1.10.0"_s << u"1.9.0"_s << 1 << true;
        QTest::newRow("missing part counts as 0") << u"1.2"_s << u"1.2.0"_s << 0 << true;
        QTest::newRow("missing part below one") << u"1.2"_s << u"1.2.1"_s << -1 << true;
        QTest::newRow("leading zeros") << u"01.002.3"_s << u"1.2.3"_s << 0 << true;
        // Twenty nines against a 1 followed by twenty zeros: both exceed 64 bits, and the shorter
        // number still compares below, giving -1.
        QTest::newRow("long numbers")
            << u"1.99999999999999999999"_s << u"1.100000000000000000000"_s << -1 << true;
        QTest::newRow("empty") << u"1.0.0"_s << QString() << 0 << false;
        QTest::newRow("letters") << u"1.0.0"_s << u"1.0.a"_s << 0 << false;
        QTest::newRow("empty part") << u"1..0"_s << u"1.0.0"_s << 0 << false;
        QTest::newRow("html") << u"<html>"_s << u"1.0.0"_s << 0 << false;
    }

    void confrontaVersioni()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, confronto);
        QFETCH(bool, versioni);
        // The value is read only in rows that expect one.
        const std::optional<int> risultato = ::confrontaVersioni(a, b);
        QCOMPARE(risultato.has_value(), versioni);
        if (versioni)
            QCOMPARE(*risultato, confronto);
    }

    // The wire form of the request: a single POST on the fixed path, a form-encoded body naming
    // the application and year, the fixed extra header lines and the credential as Basic.
    void theRequestIsTheFixedFormWithTheCredentialAsBasic()
    {
        BancoVersione banco;
        // Reply fields, as the rows below show: minimum, latest, status and an optional notice.
        // Equal versions with status N pass without boxes, so only the request is under test.
        banco.risponde(ScriptedReply::text("1.0.0#1.0.0#N#"));
        banco.test.context().impostaVersione(u"1.0.0"_s);
        QVERIFY(banco.controlla(VarianteControllo::Trasmis));
        const QList<RecordedRequest> richieste = banco.server.requests();
        QCOMPARE(richieste.size(), 1);
        const RecordedRequest &richiesta = richieste.first();
        QCOMPARE(richiesta.requestLine, "POST /versione/controllo.php HTTP/1.1");
        QCOMPARE(richiesta.body, "applicativo=KX58TORVA&anno=2021");
        // 31 is the length of the form body above, so no bytes follow it.
        QCOMPARE(richiesta.body.size(), 31);
        QCOMPARE(richiesta.header("Content-Type"), "application/x-www-form-urlencoded");
        QCOMPARE(richiesta.header("Proxy-Connection"), "Keep-Alive");
        QVERIFY(richiesta.headerLines.contains("HTTP: Protocol Version = HTTP/1.1 "));
        QCOMPARE(richiesta.header("Authorization"), "Basic " + QByteArray("utente:segreta").toBase64());
        // The password does not travel in the request line, only encoded in the Authorization
        // header.
        QVERIFY(!richiesta.requestLine.contains("segreta"));
    }

    // Each row scripts a reply with status 200 unless it gives another, the program version,
    // whether the check passes, and the boxes in the order shown.
    void theGate_data()
    {
        QTest::addColumn<VarianteControllo>("variante");
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("versione");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<QList<Box>>("boxes");

        // Adds one row per variant with the same expectations, each name prefixed by the variant's
        // window.
        const auto entrambe = [](const char *nome, const QByteArray &risposta, const QString &versione,
                                 bool passa, const QList<Box> &boxes) {
            for (const VarianteControllo variante :
                 {VarianteControllo::Trasmis, VarianteControllo::frmInet}) {
                const char *finestra = variante == VarianteControllo::Trasmis ? "Trasmis" : "frmInet";
                QTest::addRow("%s, %s", finestra, nome)
                    << variante << risposta << 200 << versione << passa << boxes;
            }
        };
        entrambe("current version", "1.0.3#1.0.3#N#", u"1.0.3"_s, true, {});
        entrambe("a newer version", "1.0.0#1.0.3#N#", u"1.0.2"_s, true,
                 {avvisoRecente(u"1.0.2"_s, u"1.0.3"_s)});
        entrambe("below the minimum", "1.0.3#1.0.3#N#", u"1.0.2"_s, false,
                 {nonAutorizzata(u"1.0.2"_s, u"1.0.3"_s)});
        entrambe("1.10.0 above 1.9.0", "1.9.0#1.10.0#N#", u"1.10.0"_s, true, {});
        entrambe("1.9.0 below 1.10.0", "1.10.0#1.10.0#N#", u"1.9.0"_s, false,
                 {nonAutorizzata(u"1.9.0"_s, u"1.10.0"_s)});
        // Status S refuses with a warning even though the versions are equal.
        entrambe("status S", "1.0.0#1.0.0#S#", u"1.0.0"_s, false,
                 {{Prompt::Icon::Warning, u"Controllo Versione"_s,
                   presente(u"1.0.0"_s) + u" non è più gestita dalla Provincia."_s + CrLf +
                       u"Impossibile effettuare la trasmissione, per ulteriori informazioni contattare il "
                       u"servizio di assistenza TUZ."_s}});
        // Status A shows the notice field as a critical box and refuses even a current version.
        entrambe("status A refuses a current version", "1.0.0#1.0.0#A#Servizio sospeso#", u"1.0.0"_s, false,
                 {{Prompt::Icon::Critical, u"Trasmissione"_s, u"Servizio sospeso"_s}});
        // Status M shows the notice, then the version comparison decides; the next row's minimum
        // 2.0.0 refuses 1.0.0 after both boxes.
        entrambe("status M, then the comparison passes", "1.0.0#1.0.0#M#Nuove regole#", u"1.0.0"_s, true,
                 {{Prompt::Icon::Information, u"Trasmissione"_s, u"Nuove regole"_s}});
        entrambe("status M, then the comparison refuses", "2.0.0#2.0.0#M#Nuove regole#", u"1.0.0"_s, false,
                 {{Prompt::Icon::Information, u"Trasmissione"_s, u"Nuove regole"_s},
                  nonAutorizzata(u"1.0.0"_s, u"2.0.0"_s)});
        // The status is case-sensitive: a lowercase s is ignored, as is the notice, and the check
        // passes silently.
        entrambe("status s is no status", "1.0.0#1.0.0#s#Ignorata#", u"1.0.0"_s, true, {});
        entrambe("unended notice", "1.0.0#1.0.0#M#Avviso", u"1.0.0"_s, true,
                 {{Prompt::Icon::Information, u"Trasmissione"_s, u"Avviso"_s}});
        // With two fields, status and notice are empty; 1.0.3 equals both bounds' upper one and is
        // at least the minimum, so it passes.
        entrambe("two fields", "1.0.0#1.0.3#", u"1.0.3"_s, true, {});
        // A box quotes the start of the server's text, as every box of a server's reply does.
        entrambe("a long notice", "1.0.0#1.0.0#A#" + QByteArray(10000, 'x') + '#', u"1.0.0"_s, false,
                 {{Prompt::Icon::Critical, u"Trasmissione"_s, QString(MassimoCitazione, u'x')}});
        // The quoted latest version is cut to MassimoCitazione characters in all: "1.0." takes 4,
        // leaving MassimoCitazione - 4 threes.
        entrambe("a long latest version", "1.0.0#1.0." + QByteArray(5000, '3') + "#N#", u"1.0.2"_s, true,
                 {avvisoRecente(u"1.0.2"_s, u"1.0."_s + QString(MassimoCitazione - 4, u'3'))});

        // A notice containing "Errore" is taken as a server error: Trasmis quotes the whole reply,
        // frmInet shows the generic box, and both refuse.
        const QByteArray conErrore = "1.0.0#1.0.0#M#Si è verificato un Errore#";
        QTest::addRow("Trasmis, errore in a notice")
            << VarianteControllo::Trasmis << conErrore << 200 << u"1.0.0"_s << false
            << QList<Box>{erroreServer(QString::fromLatin1(conErrore))};
        QTest::addRow("frmInet, errore in a notice")
            << VarianteControllo::frmInet << conErrore << 200 << u"1.0.0"_s << false
            << QList<Box>{ConnessioneGenerica};
        // An empty body with status 200 is also an error; Trasmis quotes it as an empty text.
        QTest::addRow("Trasmis, empty reply") << VarianteControllo::Trasmis << QByteArray() << 200
                                              << u"1.0.0"_s << false << QList<Box>{erroreServer(QString())};
        QTest::addRow("frmInet, empty reply") << VarianteControllo::frmInet << QByteArray() << 200
                                              << u"1.0.0"_s << false << QList<Box>{ConnessioneGenerica};
        // Status 500 refuses even when the body holds valid fields, and Trasmis quotes that body.
        QTest::addRow("Trasmis, status 500")
            << VarianteControllo::Trasmis << QByteArray("1.0.0#1.0.0#N#") << 500 << u"1.0.0"_s << false
            << QList<Box>{erroreServer(u"1.0.0#1.0.0#N#"_s)};
        QTest::addRow("frmInet, status 500") << VarianteControllo::frmInet << QByteArray("1.0.0#1.0.0#N#")
                                             << 500 << u"1.0.0"_s << false << QList<Box>{ConnessioneGenerica};
        // An HTML page gives frmInet no usable fields, so it refuses with the generic box;
        // Trasmis's handling of HTML has its own test.
        QTest::addRow("frmInet, an HTML page is read as fields")
            << VarianteControllo::frmInet << QByteArray("<html><body>Manutenzione</body></html>") << 200
            << u"1.0.0"_s << false << QList<Box>{ConnessioneGenerica};
    }

    void theGate()
    {
        QFETCH(VarianteControllo, variante);
        QFETCH(QByteArray, risposta);
        QFETCH(int, stato);
        QFETCH(QString, versione);
        QFETCH(bool, passa);
        QFETCH(QList<Box>, boxes);

        BancoVersione banco;
        banco.risponde(ScriptedReply::text(risposta, stato));
        banco.test.context().impostaVersione(versione);
        // Texts are queued before the check, since the boxes appear during it.
        banco.attende(boxes);
        QCOMPARE(banco.controlla(variante), passa);
        banco.verifica(boxes);
        // A refused check must have called the callback passed to ControllaVersione.
        if (!passa)
            QVERIFY(banco.puntatoriNormali > 0);
        // No row of this table opens a URL; only the HTML page case does.
        QVERIFY(banco.test.urlOpener.urls.isEmpty());
    }

    void aReplyLongerThanTheGateNeedsEndsTheTransfer()
    {
        BancoVersione banco;
        ScriptedReply risposta;
        // A 50 MiB generated reply; the transfer stops with ReplyTooLarge, shown as code 12152,
        // followed by the generic connection box.
        risposta.generatedSize = 50LL * 1024 * 1024;
        banco.risponde(risposta);
        banco.attende({{Prompt::Icon::Critical, u"Errore di trasmissione"_s,
                        u"Si è verificato un errore in trasmissione, 12152 : "_s +
                            transferErrorDescription(TransferError::ReplyTooLarge)},
                       ConnessioneGenerica});
        QVERIFY(!banco.controlla(VarianteControllo::frmInet));
        // The first box's empty text is not compared here: verifica checks icon and title, and
        // attende already matched the text.
        banco.verifica(
            {{Prompt::Icon::Critical, u"Errore di trasmissione"_s, QString()}, ConnessioneGenerica});
    }

    // Trasmis given an HTML page shows a box titled ERRORE, writes the page to ErrServer.html with
    // CR LF appended, and opens that file.
    void theSendWindowShowsAnHtmlPage()
    {
        BancoVersione banco;
        // An older, longer file in place proves the page replaces it entirely rather than
        // overwriting its start.
        banco.test.writeFile(u"ErrServer.html"_s, "una pagina più vecchia e più lunga di questa\r\n");
        const QByteArray pagina = "<HTML><body>Errore interno del server</body></HTML>";
        banco.risponde(ScriptedReply::text(pagina));
        banco.test.prompt.expect(
            u"Si è verificato un errore sul server "_s + IndirizzoServer + u" (servizio: "_s +
            PercorsoVersione +
            u"), cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni sull'errore. "
            u"Contattare il servizio assistenza TUZ riportando questo messaggio e le informazioni visualizzate"_s);
        QVERIFY(!banco.controlla(VarianteControllo::Trasmis));
        QCOMPARE(banco.test.prompt.shown().first().title, u"ERRORE"_s);
        QCOMPARE(banco.test.readFile(u"ErrServer.html"_s), pagina + "\r\n");
        QCOMPARE(banco.test.urlOpener.urls,
                 QList<QUrl>{QUrl::fromLocalFile(banco.test.path(u"ErrServer.html"_s))});
    }

    // The certificate instructions differ by variant: Trasmis points to a page on the
    // installation's server, frmInet to a local certificate file.
    void anUntrustedCertificateShowsOnlyTheCertificateBox_data()
    {
        QTest::addColumn<VarianteControllo>("variante");
        QTest::addColumn<QString>("istruzioni");

        QTest::newRow("Trasmis")
            << VarianteControllo::Trasmis
            << CrLf + CrLf +
                   u"E' necessario installare il certificato di autorizzazione per l'accesso al "
                   u"server "_s +
                   IndirizzoServer + u"."_s + CrLf +
                   u"Il certificato e le istruzioni per l'installazione sono reperibili "
                   u"all'indirizzo:"_s +
                   CrLf + CrLf + IndirizzoServer + u"/fpl/procedure-sw/certificato.html"_s + CrLf + CrLf +
                   u"Se, dopo l'installazione, il problema persiste contattare il servizio "
                   u"assistenza TUZ riportando questo messaggio"_s;
        QTest::newRow("frmInet")
            << VarianteControllo::frmInet
            << CrLf + CrLf +
                   u"E' necessario installare il certificato di autorizzazione per l'accesso al "
                   u"server sicuro UPLOAD.REGIONE.EXAMPLE."_s +
                   CrLf +
                   u"Per procedere alla reinstallazione, cercare nel sistema il file CA_ROOT.DER "
                   u"ed eseguire un doppio click su di esso."_s +
                   CrLf + u"Se il file è assente dal sistema, contattare il servizio assistenza"_s;
    }

    void anUntrustedCertificateShowsOnlyTheCertificateBox()
    {
        QFETCH(VarianteControllo, variante);
        QFETCH(QString, istruzioni);

        // With an untrusted certificate the transfer fails with code 12045, and only that box
        // appears, no connection box after it.
        BancoVersione banco(FakeServer::Tls::Untrusted);
        // Over https the service's path begins with the host.
        const QString servizio =
            variante == VarianteControllo::Trasmis
                ? u" (servizio: "_s + percorsoServizio(banco.server.url(PercorsoVersione)) + u')'
                : QString();
        banco.test.prompt.expect(u"Si è verificato un errore in trasmissione, 12045 : "_s +
                                 transferErrorDescription(TransferError::CertificateNotVerified) + servizio +
                                 istruzioni);
        QVERIFY(!banco.controlla(variante));
        banco.verifica({{Prompt::Icon::Critical, u"Errore di trasmissione"_s, QString()}});
    }

    void anotherTransferErrorShowsTwoBoxes_data()
    {
        QTest::addColumn<VarianteControllo>("variante");
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<int>("codice");

        // An address where nothing listens gives CannotConnect; an empty address and one without
        // "//" give InvalidAddress.
        const QString irraggiungibile = unreachableUrl(PercorsoVersione);
        for (const VarianteControllo variante : {VarianteControllo::Trasmis, VarianteControllo::frmInet}) {
            const char *finestra = variante == VarianteControllo::Trasmis ? "Trasmis" : "frmInet";
            QTest::addRow("%s, nothing listens", finestra)
                << variante << irraggiungibile << TransferError::CannotConnect;
            QTest::addRow("%s, empty address", finestra)
                << variante << QString() << TransferError::InvalidAddress;
            QTest::addRow("%s, address without //", finestra)
                << variante << u"versione.example/controllo.php"_s << TransferError::InvalidAddress;
        }
    }

    // Any other transfer failure shows the transfer error box and then a connection box; Trasmis
    // adds the service path derived from the address, frmInet uses the generic text.
    void anotherTransferErrorShowsTwoBoxes()
    {
        QFETCH(VarianteControllo, variante);
        QFETCH(QString, indirizzo);
        QFETCH(int, codice);

        BancoVersione banco;
        // Repoints the INI before the check, so the request uses this row's address.
        banco.indirizzoVersione(indirizzo);
        const QString percorso = percorsoServizio(indirizzo);
        banco.test.prompt.expect(
            u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) + u" : "_s +
            transferErrorDescription(codice) +
            (variante == VarianteControllo::Trasmis ? u" (servizio: "_s + percorso + u')' : QString()));
        const Box connessione =
            variante == VarianteControllo::Trasmis ? connessioneTrasmis(percorso) : ConnessioneGenerica;
        banco.test.prompt.expect(connessione.text);
        QVERIFY(!banco.controlla(variante));
        banco.verifica({{Prompt::Icon::Critical, u"Errore di trasmissione"_s, QString()}, connessione});
        // No shown box may contain the password from the stored credential.
        for (const ShownBox &box : banco.test.prompt.shown())
            QVERIFY(!box.text.contains(u"segreta"_s));
    }

    // A proxy that refuses everything gives ProxyFailed; an open proxy relaying the closed
    // connection gives ClosedWithoutReply.
    void aRequestThatFailsThroughAProxyNamesItInBothBoxes_data()
    {
        QTest::addColumn<VarianteControllo>("variante");
        QTest::addColumn<TinyProxy::Rule>("regola");
        QTest::addColumn<int>("codice");
        for (const VarianteControllo variante : {VarianteControllo::Trasmis, VarianteControllo::frmInet}) {
            const char *finestra = variante == VarianteControllo::Trasmis ? "Trasmis" : "frmInet";
            QTest::addRow("%s, the proxy's filter refuses (403)", finestra)
                << variante << TinyProxy::Rule::RefuseAll << TransferError::ProxyFailed;
            QTest::addRow("%s, the proxy closes without a reply", finestra)
                << variante << TinyProxy::Rule::Open << TransferError::ClosedWithoutReply;
        }
    }

    void aRequestThatFailsThroughAProxyNamesItInBothBoxes()
    {
        QFETCH(VarianteControllo, variante);
        QFETCH(TinyProxy::Rule, regola);
        QFETCH(int, codice);
        TinyProxy proxy(regola);
        REQUIRE_TINYPROXY(proxy);
        BancoVersione banco;
        // The service closes without a word, and so does the proxy that passed the request on.
        const ScriptedReply chiusa = ScriptedReply::closedWithoutReply();
        banco.risponde(chiusa);
        // Created after banco, whose constructor clears environment proxies, so this proxy is the
        // one the request uses.
        const EnvironmentProxy ambiente(proxy.address());
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        // The description of a failing proxy names it already; another failure's is followed by it.
        const QString proxyDopo = codice == TransferError::ProxyFailed ? QString() : tramite;
        // The description is built with the proxy's address and its 403 status; Trasmis puts the
        // service path and proxy suffix in parentheses, frmInet only the suffix.
        const Box trasmissione{Prompt::Icon::Critical, u"Errore di trasmissione"_s,
                               u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) +
                                   u" : "_s + transferErrorDescription(codice, proxy.address(), 403) +
                                   (variante == VarianteControllo::Trasmis
                                        ? u" (servizio: "_s + PercorsoVersione + proxyDopo + u')'
                                        : proxyDopo)};
        // In the proxy case frmInet's connection box names server, path and proxy, unlike the
        // generic text it shows elsewhere.
        const Box connessione = variante == VarianteControllo::Trasmis
                                    ? connessioneTrasmis(PercorsoVersione + tramite)
                                    : Box{Prompt::Icon::Critical, u"Errore di connessione"_s,
                                          u"Errore di connessione al server (server: "_s + IndirizzoServer +
                                              u", servizio: "_s + PercorsoVersione + tramite +
                                              u"). Si consiglia di riprovare in un secondo momento."_s};
        banco.attende({trasmissione, connessione});
        QVERIFY(!banco.controlla(variante));
        banco.verifica({trasmissione, connessione});
    }
};

QTEST_GUILESS_MAIN(TestControlloVersione)
#include "tst_ControlloVersione.moc"
