/*
 * Qt Test suite that drives the operator-choice download dialog against a local fake HTTP server
 * and checks the prompts, requests, files and shared state each path leaves. Each test slot builds
 * a Banco fixture: a program folder with a database, an INI file pointing the login page and the
 * course download at the fake server, and a download state. The slot then queues scripted replies
 * and expected prompts. It registers a callback that the dialog runner calls when the dialog of
 * that name opens, and shows the dialog through FrmScaricoDB::mostra, so the callback's presses
 * and checks run while the dialog is open. Afterwards the test inspects recorded requests, written
 * files and the state fields.
 */
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "FixtureDatabase.h"
#include "TestContext.h"
#include "TinyProxy.h"
#include "WindowTesting.h"
#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/data/DataEnvironment.h"
#include "core/net/HttpTransfer.h"
#include "core/state/InstallationState.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/FrmScaricoDB.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Exact texts of the prompts the dialog shows. Expectations compare whole strings, so any change
// to a message's wording, spacing or CRLF line ends must be mirrored here.
const QString SenzaOperatore = u"Selezionare un Operatore dal menù a tendina"_s;
const QString NonRiuscita = u"Autenticazione non riuscita"_s;
const QString ErroreConnessione =
    u"Errore di connessione al server. Si consiglia di riprovare in un secondo momento."_s;
// The box shown when the login page cannot be reached. Its first words are reused by
// connessioneNonEffettuata, which inserts the proxy's name after them.
const QString ConnessioneNonEffettuata =
    u"Connessione non effettuata \r\n"
    u"Controllare le impostazioni di connessione, dal menu Strumenti selezionare Opzioni Internet.\r\n"
    u"Selezionare Impostazioni dalla scheda Connessioni.Le impostazioni devono corrispondere a quelle "
    u"fornite "
    u"dall'amministratore della rete locale (LAN)\r\n"
    u"o dal provider di servizi Internet (ISP).\r\n"
    u"Se l 'opzione corrispondente è stata attivata dall'amministratore della rete, in Microsoft Windows \r\n"
    u"è possibile avviare l'analisi della rete e il rilevamento automatico delle impostazioni per la "
    u"connessione.\r\n"
    u"Per ulteriori informazioni, fare clic su Rileva impostazioni di rete.\r\n"
    u"Per alcuni siti è richiesta la protezione della connessione a 128 bit. \r\n"
    u"Scegliere Informazioni su Internet Explorer dal menu '?' per informazioni sul tipo di protezione "
    u"installato."_s;
/** The same box when the page failed through the proxy: the proxy named after the first words. */
QString connessioneNonEffettuata(const QString &tramite)
{
    // Worked example: "Connessione non effettuata" has 26 characters, so sliced(26) keeps the
    // constant from its trailing " \r\nControllare..." on, giving "Connessione non effettuata" +
    // tramite + " \r\nControllare...".
    const QString inizio = u"Connessione non effettuata"_s;
    return inizio + tramite + ConnessioneNonEffettuata.sliced(inizio.size());
}
// Second prompt after a failed login, offering the alternative login. Tests answer it with Retry,
// Cancel or the default answer and then drive or reject the alternative login window.
const QString PassiAlternativi =
    u" - Aprire Google Chrome (o Mozilla Firefox se su questo  è correttametne installato il certificato "
    u"digitale),\r\n  - Connettersi all' URL che verrà indicato\r\n  - Copiare il codice temporaneo di "
    u"abilitazione e proseguire."_s;

// A download reply: the first line names the target file, record lines follow, and an EOF line
// ends it. scaricoRiuscito shows that only the two record lines reach CorsiApprovati.tx1;
// pacchettoRifiutato appends a second file to it.
const QByteArray Corsi = "CorsiApprovati.tx1\r\n#190001#,##,#A#,#12#\r\n#190002#,##,#A#,#12#\r\nEOF\r\n";

// Wraps text in an HTML page served as windows-1252. The login tests put "Risposta: OK;token;..."
// in it and expect the dialog to take the token between the first two semicolons.
ScriptedReply pagina(const QByteArray &testo)
{
    ScriptedReply reply;
    reply.headers = {"Content-Type: text/html; charset=windows-1252"};
    reply.body = "<html><head><title>Accesso</title></head><body><p>" + testo + "</p></body></html>";
    return reply;
}

/**
 * A program folder with two operators in the registry and the INI file pointing the identity page and
 * the approved courses at a fake server; the download's shared state.
 */
struct Banco
{
    // Gives the temporary folder, the context, the dialog runner, the prompt recorder, the help
    // and URL recorders used by every test.
    TestContext test;
    // Database file created inside the test folder; the constructor inserts the operator rows into
    // it.
    FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};
    // Records every request; each path can have a fixed reply or a route callback, and a later
    // reply() for the same path replaces the one set here.
    FakeServer server;
    // Shared across calls of mostra. GrupOpeScarico and OperatoreScarico keep the last chosen
    // operator, and IdAlbis keeps a token that lets the next download skip the login page.
    StatoScaricoCorsi stato;

    // operatori false leaves CorsiOper empty (listaVuota). An empty corsi or login URL means the
    // fake server's default paths; tests pass other URLs to make the download or the login fail.
    explicit Banco(bool operatori = true, QString corsi = {}, QString login = {})
    {
        // Proxy tests install EnvironmentProxy only after the fixture is built, so the proxy they
        // want is the one in effect when the dialog runs.
        withoutEnvironmentProxies();
        if (corsi.isEmpty())
            corsi = server.url(u"corsi/scarico.php"_s);
        if (login.isEmpty())
            login = server.url(u"albis/login.php"_s);
        // SERVERCORSI is the download URL and ALBIS the login page. paginaIrraggiungibile checks
        // that the alternative window shows the ALBIS value exactly as written here.
        test.writeFile(u"KX58TORVA.INI"_s, "[CONNESSIONE]\r\nSERVERCORSI=" + corsi.toLatin1() + "\r\nALBIS=" +
                                               login.toLatin1() + "\r\nNREG=http://127.0.0.1/nreg\r\n");
        Context &context = test.context();
        context.fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        context.installazione().PercorsoDB = db.path();
        context.installazione().IndirizzoServer = u"http://127.0.0.1"_s;
        if (operatori) {
            // B/7 is inserted before A/12, so operatoriPerGruppoENumero can prove the list is
            // ordered by group rather than by insertion.
            db.insert(
                u"CorsiOper"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Denominazione"_s},
                {{u"B"_s, 7, u"ISTITUTO ROMAGNA LAVORO"_s}, {u"A"_s, 12, u"CENTRO FORMAZIONE EMILIA"_s}});
        }
        // Opened only after the rows are in place, in shared mode.
        context.DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
        // Default login page with an OK marker and DemoAlbisId as token, so a plain download logs
        // in and then fetches Corsi.
        server.reply("albis/login.php",
                     pagina("Risposta: OK;" + QByteArray(DemoAlbisId) + ";4711000000001;A123"));
        server.reply("corsi/scarico.php", ScriptedReply::text(Corsi));
    }

    /** Opens the window, chooses the operator at that place of the list and confirms once. */
    int scarica(int voce = 0, const std::function<void(QDialog &)> &durante = {})
    {
        // Stays -1 if the dialog never opens, which makes the comparison in the test fail.
        int esito = -1;
        // The press of CmdConferma runs the whole login and download before returning, so result()
        // read just after holds the outcome. A failed download leaves Rejected even while the
        // window stays open.
        test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            // Index 0 is A/12 and index 1 is B/7, because the list is sorted by group.
            control<QComboBox>(&finestra, u"CmbOpe"_s)->setCurrentIndex(voce);
            if (durante)
                durante(finestra);
            press(&finestra, u"CmdConferma"_s);
            esito = finestra.result();
        });
        // Blocks while the dialog is open; the callback above runs in the meantime.
        FrmScaricoDB::mostra(test.context(), stato);
        return esito;
    }

    /** Confirms the first operator; the alternative login window, when it opens, is driven by `alternativa`.
     */
    int scaricaConAlternativa(const std::function<void(QDialog &)> &alternativa)
    {
        // Never changes the operator, so the first one, A/12, is used.
        int esito = -1;
        test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            press(&finestra, u"CmdConferma"_s);
            esito = finestra.result();
        });
        // Registered together with the main dialog because the alternative window opens during the
        // press of CmdConferma, after the login page fails and the prompts are answered.
        test.dialogRunner.expect(u"frmMailAggAlbis2"_s, alternativa);
        FrmScaricoDB::mostra(test.context(), stato);
        return esito;
    }

    // Paths are compared without the leading slash, the same form used when replies are
    // registered.
    QList<RecordedRequest> richieste(const QByteArray &path) const
    {
        QList<RecordedRequest> result;
        for (const RecordedRequest &request : server.requests()) {
            if (request.path() == path)
                result.append(request);
        }
        return result;
    }
    // Checks files in the test folder, such as the downloaded file or temporary ones that must not
    // be left behind.
    bool esiste(const QString &name) const { return QFileInfo::exists(test.path(name)); }
};

} // namespace

class tst_FrmScaricoDB : public QObject
{
    Q_OBJECT

private slots:
    // Items read "group - number - name" in group order, the first is preselected, and the wait
    // panel is hidden. CmdAiuto opens help topic 11000 and CmdEsci closes the dialog without
    // contacting the server.
    void operatoriPerGruppoENumero()
    {
        Banco banco;
        // The help file is created and named in the installation data so that the help button has
        // a file to open.
        banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [](QDialog &finestra) {
            QCOMPARE(finestra.windowTitle(), u"Scarico Corsi finanziati sulla Direttiva"_s);
            auto *lista = control<QComboBox>(&finestra, u"CmbOpe"_s);
            QCOMPARE(lista->count(), 2);
            QCOMPARE(lista->itemText(0), u"A - 12 - CENTRO FORMAZIONE EMILIA"_s);
            QCOMPARE(lista->itemText(1), u"B - 7 - ISTITUTO ROMAGNA LAVORO"_s);
            QCOMPARE(lista->currentIndex(), 0);
            QVERIFY(!control<QWidget>(&finestra, u"PanAttesa"_s)->isVisible());
            press(&finestra, u"CmdAiuto"_s);
            press(&finestra, u"CmdEsci"_s);
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QCOMPARE(banco.test.help.topics, QList<int>{11000});
        QVERIFY(banco.server.requests().isEmpty());
    }

    // With no operators, confirming shows SenzaOperatore titled "Scarico Dati" and sends nothing.
    void listaVuota()
    {
        Banco banco(false);
        banco.test.prompt.expect(SenzaOperatore);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QCOMPARE(banco.test.prompt.shown().first().title, u"Scarico Dati"_s);
        QVERIFY(banco.server.requests().isEmpty());
    }

    // Choosing index 1 downloads for B/7. The token from the login page is not kept in the state.
    void scaricoRiuscito()
    {
        Banco banco;
        QCOMPARE(banco.scarica(1), int(QDialog::Accepted));
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QCOMPARE(banco.stato.GrupOpeScarico, u"B"_s);
        QCOMPARE(banco.stato.OperatoreScarico, 7);
        // A token of the login page serves this download only.
        QVERIFY(banco.stato.IdAlbis.isEmpty());

        // The form body carries group, number and token. Content-Length is compared against its
        // size, so the body must match byte for byte.
        const QByteArray corpo = "gruppo=B&codice=7&albis_id=" + QByteArray(DemoAlbisId);
        const QList<RecordedRequest> corsi = banco.richieste("corsi/scarico.php");
        QCOMPARE(corsi.size(), 1);
        QCOMPARE(corsi[0].requestLine, QByteArray("POST /corsi/scarico.php HTTP/1.1"));
        // The header lines are compared as one list, so their order and exact text both matter,
        // including the absence of an Authorization header.
        QCOMPARE(corsi[0].headerLines,
                 (QList<QByteArray>{"Host: 127.0.0.1:" + QByteArray::number(banco.server.port()),
                                    "Content-Type: application/x-www-form-urlencoded",
                                    "Proxy-Connection: Keep-Alive", "HTTP: Protocol Version = HTTP/1.1 ",
                                    "Content-Length: " + QByteArray::number(corpo.size())}));
        QCOMPARE(corsi[0].body, corpo);
        QVERIFY(!corsi[0].hasHeader("Authorization"));

        // The file holds the records only: the name line and the EOF line are dropped, and the
        // temporary $tmpDenOp.tx1 is gone afterwards.
        QCOMPARE(banco.test.readFile(u"CorsiApprovati.tx1"_s),
                 QByteArray("#190001#,##,#A#,#12#\r\n#190002#,##,#A#,#12#\r\n"));
        QVERIFY(!banco.esiste(u"$tmpDenOp.tx1"_s));
    }

    // Return in the operator list starts the download just as CmdConferma does, using the operator
    // selected at that moment.
    void enterInTheListDownloads()
    {
        Banco banco;
        int esito = -1;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            QApplication::setActiveWindow(&finestra);
            auto *lista = control<QComboBox>(&finestra, u"CmbOpe"_s);
            lista->setCurrentIndex(1);
            lista->setFocus();
            QTest::keyClick(lista, Qt::Key_Return);
            esito = finestra.result();
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QCOMPARE(esito, int(QDialog::Accepted));
        QCOMPARE(banco.stato.GrupOpeScarico, u"B"_s);
        QCOMPARE(banco.richieste("corsi/scarico.php").size(), 1);
    }

    // 80 lines of 64 bytes ('#' + 60 'x' + '#' + CRLF), 5120 bytes in all, so the reply arrives in
    // several reads. The bar's first values must be 1 then 2, its last value its maximum, and the
    // label must end on the completion text.
    void avanzamentoEStatoAllaFine()
    {
        Banco banco;
        // A reply of several pieces fills the bar.
        QByteArray corsi = "CorsiApprovati.tx1\r\n";
        for (int i = 0; i < 80; ++i)
            corsi += '#' + QByteArray(60, 'x') + "#\r\n";
        banco.server.reply("corsi/scarico.php", ScriptedReply::text(corsi + "EOF\r\n"));
        QLabel *stato = nullptr;
        QProgressBar *barra = nullptr;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            stato = control<QLabel>(&finestra, u"LblInf2"_s);
            barra = control<QProgressBar>(&finestra, u"PrgBar"_s);
            QList<int> valori;
            QObject::connect(barra, &QProgressBar::valueChanged, barra,
                             [&valori](int v) { valori.append(v); });
            press(&finestra, u"CmdConferma"_s);
            QCOMPARE(valori.mid(0, 2), (QList<int>{1, 2}));
            QCOMPARE(valori.last(), barra->maximum());
            QCOMPARE(stato->text(), u"Elaborazione dati scaricati completata."_s);
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
    }

    // Captures the label at the first bar change, so the disconnection text must already be set
    // before any of the reply is processed.
    void theDisconnectionIsShownBeforeTheReplyIsRead()
    {
        Banco banco;
        QString testoAllaLettura;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            QLabel *stato = control<QLabel>(&finestra, u"LblInf2"_s);
            QProgressBar *barra = control<QProgressBar>(&finestra, u"PrgBar"_s);
            QObject::connect(barra, &QProgressBar::valueChanged, barra, [&](int) {
                if (testoAllaLettura.isEmpty())
                    testoAllaLettura = stato->text();
            });
            press(&finestra, u"CmdConferma"_s);
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QCOMPARE(testoAllaLettura, u"Disconnessione dal Server ... "_s);
    }

    // With a token already in the state, no login request is made. The route returns the courses
    // only when the body ends with that token, and the token stays stored.
    void idAlbisRiusatoSenzaLogin()
    {
        Banco banco;
        banco.stato.IdAlbis = u"999"_s;
        banco.server.route("corsi/scarico.php", [](const RecordedRequest &request) {
            return ScriptedReply::text(request.body.endsWith("albis_id=999") ? Corsi : "ERRORE: token");
        });
        QCOMPARE(banco.scarica(), int(QDialog::Accepted));
        QVERIFY(banco.richieste("albis/login.php").isEmpty());
        QCOMPARE(banco.stato.IdAlbis, u"999"_s);
    }

    // Two downloads make two GET logins, because a token from the login page is not kept for the
    // next download.
    void tokenNormaleUsatoUnaVolta()
    {
        Banco banco;
        QCOMPARE(banco.scarica(), int(QDialog::Accepted));
        QCOMPARE(banco.scarica(), int(QDialog::Accepted));
        QCOMPARE(banco.richieste("albis/login.php").size(), 2);
        QCOMPARE(banco.richieste("albis/login.php")[0].method(), QByteArray("GET"));
    }

    // The marker is matched case-insensitively and the token is trimmed: "risposta: ok; 12345 ;x"
    // sends albis_id=12345.
    void markerInMinuscolo()
    {
        Banco banco;
        banco.server.reply("albis/login.php", pagina("risposta: ok; 12345 ;x"));
        QCOMPARE(banco.scarica(), int(QDialog::Accepted));
        QVERIFY(banco.richieste("corsi/scarico.php")[0].body.endsWith("&albis_id=12345"));
    }

    // A page with no OK marker and an OK marker with no token both count as a failed login.
    void loginSenzaToken_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::newRow("page without OK") << QByteArray("Accesso negato");
        QTest::newRow("OK without a token") << QByteArray("RISPOSTA: OK");
    }
    // The failure shows NonRiuscita and sends no download. The chosen operator is still saved in
    // the state, and the file from an earlier download is left as it was.
    void loginSenzaToken()
    {
        QFETCH(QByteArray, testo);
        Banco banco;
        banco.test.writeFile(u"CorsiApprovati.tx1"_s, "#vecchio#\r\n");
        banco.server.reply("albis/login.php", pagina(testo));
        banco.test.prompt.expect(NonRiuscita);
        QCOMPARE(banco.scarica(1), int(QDialog::Rejected));
        QCOMPARE(banco.test.prompt.shown().first().title,
                 u"Corsi Approvati e Finanziati - Scarico/Aggiornamento"_s);
        QVERIFY(banco.richieste("corsi/scarico.php").isEmpty());
        // The operator of the attempt stays; the file of an earlier download too.
        QCOMPARE(banco.stato.GrupOpeScarico, u"B"_s);
        QCOMPARE(banco.stato.OperatoreScarico, 7);
        QCOMPARE(banco.test.readFile(u"CorsiApprovati.tx1"_s), QByteArray("#vecchio#\r\n"));
    }

    // Three ways the login page can fail: nothing listening on port 1, a 404 reply, and a 200 page
    // whose text shows the page could not be displayed.
    void paginaIrraggiungibile_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("no server") << 0;
        QTest::newRow("status 404") << 1;
        QTest::newRow("a browser's page for an unreachable address") << 2;
    }
    // Each case leads to ConnessioneNonEffettuata, then to PassiAlternativi answered with Retry,
    // then to the alternative window. Pasting a valid reply there completes the download.
    void paginaIrraggiungibile()
    {
        QFETCH(int, caso);
        Banco banco(true, {}, caso == 0 ? u"http://127.0.0.1:1/albis/login.php"_s : QString());
        if (caso == 1)
            banco.server.reply("albis/login.php", ScriptedReply::text("Not found", 404));
        if (caso == 2)
            banco.server.reply("albis/login.php", pagina("Impossibile visualizzare la pagina"));
        banco.test.prompt.expect(ConnessioneNonEffettuata);
        banco.test.prompt.expect(PassiAlternativi, Prompt::Answer::Retry);
        QString indirizzoMostrato;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            press(&finestra, u"CmdConferma"_s);
            QCOMPARE(finestra.result(), int(QDialog::Accepted));
        });
        banco.test.dialogRunner.expect(u"frmMailAggAlbis2"_s, [&](QDialog &alternativa) {
            // Confirm waits while the login runs; exit would stop it.
            auto *padre = qobject_cast<QWidget *>(alternativa.parent());
            // While the alternative login runs, the parent dialog disables CmdConferma but keeps
            // CmdEsci enabled.
            QVERIFY(!control<QWidget>(padre, u"CmdConferma"_s)->isEnabled());
            QVERIFY(control<QWidget>(padre, u"CmdEsci"_s)->isEnabled());
            indirizzoMostrato = control<QLineEdit>(&alternativa, u"txtEMail"_s)->text();
            control<QPlainTextEdit>(&alternativa, u"TxtRisposta"_s)
                ->setPlainText(u"Risposta: OK;"_s + QLatin1StringView(DemoAlbisId) + u";1;A123"_s);
            press(&alternativa, u"imgConferma"_s);
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QVERIFY(banco.test.dialogRunner.allRun());
        QCOMPARE(indirizzoMostrato, banco.test.context().fileIni().Leggi(IniKeys::Albis));
        // The first box is titled KX58TORVA, and the second offers Cancel, Retry and Continue.
        QCOMPARE(banco.test.prompt.shown()[0].title, u"KX58TORVA"_s);
        QCOMPARE(banco.test.prompt.shown()[1].title, u"Modalità di autenticazione alternativa."_s);
        QCOMPARE(banco.test.prompt.shown()[1].buttons, Prompt::Buttons::CancelRetryContinue);
        // Unlike a token from the login page, the token pasted in the alternative window is kept
        // in the state.
        QCOMPARE(banco.stato.IdAlbis, QString::fromLatin1(DemoAlbisId));

        // The token of the alternative login serves the next download without a login.
        const qsizetype login = banco.richieste("albis/login.php").size();
        QCOMPARE(banco.scarica(), int(QDialog::Accepted));
        QCOMPARE(banco.richieste("albis/login.php").size(), login);
        QCOMPARE(banco.richieste("corsi/scarico.php").size(), 2);
    }

    // Cancel on the alternative prompt and a rejected alternative window end in NonRiuscita, with
    // no token stored and no download.
    void alternativaChiusaSenzaConferma()
    {
        Banco banco;
        banco.server.reply("albis/login.php", pagina("Non riesco a visualizzare questa pagina"));
        banco.test.prompt.expect(ConnessioneNonEffettuata);
        banco.test.prompt.expect(PassiAlternativi, Prompt::Answer::Cancel);
        banco.test.prompt.expect(NonRiuscita);
        QCOMPARE(banco.scaricaConAlternativa([](QDialog &alternativa) { alternativa.reject(); }),
                 int(QDialog::Rejected));
        QVERIFY(banco.stato.IdAlbis.isEmpty());
        QVERIFY(banco.richieste("corsi/scarico.php").isEmpty());
    }

    // Return in the reply box adds a newline and keeps the window open, and the reply with the
    // trailing newline is still accepted. Return in the address field confirms and closes the
    // window, and the download then runs for A.
    void theAlternativeLoginsReplyKeepsEnterAndTheAddressConfirms()
    {
        Banco banco;
        banco.server.reply("albis/login.php", pagina("Impossibile visualizzare la pagina"));
        banco.test.prompt.expect(ConnessioneNonEffettuata);
        banco.test.prompt.expect(PassiAlternativi);
        const QString ok = u"Risposta: OK;"_s + QLatin1StringView(DemoAlbisId) + u";1;A123"_s;
        QCOMPARE(banco.scaricaConAlternativa([&ok](QDialog &alternativa) {
            QApplication::setActiveWindow(&alternativa);
            auto *risposta = control<QPlainTextEdit>(&alternativa, u"TxtRisposta"_s);
            risposta->setFocus();
            risposta->setPlainText(ok);
            risposta->moveCursor(QTextCursor::End);
            QTest::keyClick(risposta, Qt::Key_Return);
            QCOMPARE(risposta->toPlainText(), ok + u"\n"_s);
            QVERIFY(alternativa.isVisible());
            auto *indirizzo = control<QLineEdit>(&alternativa, u"txtEMail"_s);
            indirizzo->setFocus();
            QTest::keyClick(indirizzo, Qt::Key_Return);
            QVERIFY(!alternativa.isVisible());
        }),
                 int(QDialog::Accepted));
        QCOMPARE(banco.stato.GrupOpeScarico, u"A"_s);
        QCOMPARE(banco.richieste("corsi/scarico.php").size(), 1);
    }

    // A pasted OK marker with no token after it fails as a login without a token does.
    void alternativaSenzaOk()
    {
        Banco banco;
        banco.stato.IdAlbis.clear();
        banco.server.reply("albis/login.php", pagina("Impossibile visualizzare la pagina"));
        banco.test.prompt.expect(ConnessioneNonEffettuata);
        banco.test.prompt.expect(PassiAlternativi);
        banco.test.prompt.expect(NonRiuscita);
        QCOMPARE(banco.scaricaConAlternativa([](QDialog &alternativa) {
            control<QPlainTextEdit>(&alternativa, u"TxtRisposta"_s)->setPlainText(u"Risposta: OK"_s);
            press(&alternativa, u"imgConferma"_s);
        }),
                 int(QDialog::Rejected));
        QVERIFY(banco.stato.IdAlbis.isEmpty());
    }

    // The reply "Operazione: ErRoRe ..." is detected in any letter case. The box titled "SCARICO
    // DB" shows the text after "Operazione: ", no file is written, and A/12 stays chosen.
    void erroreDelServerInMaiuscoleEMinuscole()
    {
        Banco banco;
        banco.server.reply("corsi/scarico.php", ScriptedReply::text("Operazione: ErRoRe nei dati richiesti"));
        banco.test.prompt.expect(u"ErRoRe nei dati richiesti"_s);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QCOMPARE(banco.test.prompt.shown().first().title, u"SCARICO DB"_s);
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
        QCOMPARE(banco.stato.GrupOpeScarico, u"A"_s);
        QCOMPARE(banco.stato.OperatoreScarico, 12);
    }

    // The second Return goes to whatever widget holds focus after the first failure. A second
    // request proves it downloads again, and the window stays open through both failures.
    void enterAfterAFailedDownloadDownloadsAgain()
    {
        Banco banco;
        banco.server.reply("corsi/scarico.php", ScriptedReply::text("Operazione: ERRORE nei dati richiesti"));
        banco.test.prompt.expect(u"ERRORE nei dati richiesti"_s);
        banco.test.prompt.expect(u"ERRORE nei dati richiesti"_s);
        bool aperta = false;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            QApplication::setActiveWindow(&finestra);
            auto *conferma = control<QWidget>(&finestra, u"CmdConferma"_s);
            conferma->setFocus();
            QTest::keyClick(conferma, Qt::Key_Return);
            QTest::keyClick(finestra.focusWidget(), Qt::Key_Return);
            aperta = finestra.isVisible();
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QVERIFY(aperta);
        QCOMPARE(banco.richieste("corsi/scarico.php").size(), 2);
    }

    // An HTML body with status 500 gives the generic server-error box. The body is saved to
    // ErrServer.html with CRLF appended and handed to the URL opener, and no course or temporary
    // file remains.
    void paginaHtmlRifiutata()
    {
        Banco banco;
        ScriptedReply reply = pagina("<h1>Internal Server Error</h1>");
        reply.status = 500;
        banco.server.reply("corsi/scarico.php", reply);
        banco.test.prompt.expect(
            u"Si è verificato un errore sul server http://127.0.0.1 (servizio: corsi/scarico.php), cliccando "
            u"su OK "
            u"il sistema cercherà di visualizzare ulteriori informazioni sull'errore. Contattare il servizio "
            u"assistenza TUZ riportando questo messaggio e le informazioni visualizzate"_s);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
        QVERIFY(!banco.esiste(u"$tmpDenOp.tx1"_s));
        QCOMPARE(banco.test.urlOpener.urls,
                 QList<QUrl>{QUrl::fromLocalFile(banco.test.path(u"ErrServer.html"_s))});
        QCOMPARE(banco.test.readFile(u"ErrServer.html"_s), reply.body + "\r\n");
    }

    // A non-HTML body with status 503 is quoted in full in the error box, even though it holds
    // valid course data, and nothing is written.
    void erroreSenzaHtml()
    {
        Banco banco;
        banco.server.reply("corsi/scarico.php", ScriptedReply::text(Corsi, 503));
        banco.test.prompt.expect(
            u"Operazione non riuscita (servizio: corsi/scarico.php). Il server ha restituito "
            u"il seguente messaggio di errore: \r\n\r\n"_s +
            QString::fromLatin1(Corsi) +
            u"\r\n\r\nControllare i dati immessi e ritentare l'operazione, oppure contattare "
            u"il servizio di assistenza TUZ riportando questo messaggio."_s);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
    }

    // A second file whose name climbs out of the folder makes the whole reply an error: its text
    // is quoted and neither the courses nor the temporary file is written.
    void pacchettoRifiutato()
    {
        Banco banco;
        const QByteArray risposta = Corsi + "..\\oper.tx1\r\n#1#\r\n";
        banco.server.reply("corsi/scarico.php", ScriptedReply::text(risposta));
        banco.test.prompt.expect(
            u"Operazione non riuscita (servizio: corsi/scarico.php). Il server ha restituito "
            u"il seguente messaggio di errore: \r\n\r\n"_s +
            QString::fromLatin1(risposta) +
            u"\r\n\r\nControllare i dati immessi e ritentare l'operazione, oppure contattare "
            u"il servizio di assistenza TUZ riportando questo messaggio."_s);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
        QVERIFY(!banco.esiste(u"$tmpDenOp.tx1"_s));
    }

    void erroriDiTrasferimento_data()
    {
        QTest::addColumn<int>("codice");
        QTest::newRow("name not resolved") << int(TransferError::NameNotResolved);
        QTest::newRow("certificate not verified") << int(TransferError::CertificateNotVerified);
    }
    // NameNotResolved uses the reserved .invalid domain, which never resolves.
    // CertificateNotVerified points the download at a TLS server whose certificate is not trusted.
    // Only the download URL changes; the login still succeeds.
    void erroriDiTrasferimento()
    {
        QFETCH(int, codice);
        FakeServer sicuro(FakeServer::Tls::Untrusted);
        const QString indirizzo = codice == TransferError::NameNotResolved
                                      ? u"http://server.invalid/corsi/scarico.php"_s
                                      : sicuro.url(u"corsi/scarico.php"_s);
        Banco banco(true, indirizzo);
        QString testo = u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) +
                        u" : "_s + transferErrorDescription(codice);
        if (codice == TransferError::NameNotResolved) {
            testo += u"\r\nProvare a cambiare le impostazioni del server Proxy tramite il tasto "
                     u"'Impostazioni'.\r\n"
                     u"Se dovesse continuare a non funzionare, provare ad annullare l'operazione, riavviare "
                     u"l'applicativo richiamandolo dal menù PROGRAMMI di Windows."_s;
        } else {
            testo +=
                u"\r\n\r\nE' necessario installare il certificato di autorizzazione per l'accesso al server "
                u"sicuro 127.0.0.1.\r\nPer procedere alla reinstallazione, cercare nel sistema il file "
                u"CA_ROOT.DER ed eseguire un doppio click su di esso.\r\nSe il file è assente dal sistema, "
                u"contattare il servizio assistenza"_s;
        }
        banco.test.prompt.expect(testo);
        // Only the unresolved name shows a second, generic connection box, and allShown confirms
        // that every queued prompt appeared.
        if (codice == TransferError::NameNotResolved)
            banco.test.prompt.expect(ErroreConnessione);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().first().title, u"Errore di trasmissione"_s);
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
    }

    // A proxy that refuses everything makes the login fail, and the first box names the proxy.
    // After the alternative login, the download fails through the proxy with error 12165, whose
    // description already names the proxy, so tramite is not appended. The last box names server,
    // service and proxy.
    void aLoginPageAndADownloadThatTheProxyRefusesNameIt()
    {
        TinyProxy proxy(TinyProxy::Rule::RefuseAll);
        REQUIRE_TINYPROXY(proxy);
        Banco banco;
        const EnvironmentProxy ambiente(proxy.address());
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        banco.test.prompt.expect(connessioneNonEffettuata(tramite));
        banco.test.prompt.expect(PassiAlternativi, Prompt::Answer::Retry);
        // The description of a failing proxy names it already.
        banco.test.prompt.expect(
            u"Si è verificato un errore in trasmissione, 12165 : "_s +
            transferErrorDescription(TransferError::ProxyFailed, proxy.address(), 403) +
            u"\r\nProvare a cambiare le impostazioni del server Proxy tramite il tasto 'Impostazioni'.\r\n"
            u"Se dovesse continuare a non funzionare, provare ad annullare l'operazione, riavviare "
            u"l'applicativo richiamandolo dal menù PROGRAMMI di Windows."_s);
        banco.test.prompt.expect(
            u"Errore di connessione al server (server: http://127.0.0.1, servizio: corsi/scarico.php"_s +
            tramite + u"). Si consiglia di riprovare in un secondo momento."_s);
        QCOMPARE(banco.scaricaConAlternativa([](QDialog &alternativa) {
            control<QPlainTextEdit>(&alternativa, u"TxtRisposta"_s)
                ->setPlainText(u"Risposta: OK;"_s + QLatin1StringView(DemoAlbisId) + u";1;A123"_s);
            press(&alternativa, u"imgConferma"_s);
        }),
                 int(QDialog::Rejected));
        QVERIFY(banco.test.prompt.allShown());
        // The proxy refuses before forwarding, so the fake server records no request at all.
        QVERIFY(banco.server.requests().isEmpty());
    }

    // Through an open proxy, the server's silent close is reported as 12030 with the proxy
    // appended. One request did reach the server.
    void aDownloadThatTheProxyEndsWithoutAReplyNamesIt()
    {
        TinyProxy proxy(TinyProxy::Rule::Open);
        REQUIRE_TINYPROXY(proxy);
        Banco banco;
        // The server closes without a word, and so does the proxy that passed the request on.
        const ScriptedReply chiusa = ScriptedReply::closedWithoutReply();
        banco.server.reply("corsi/scarico.php", chiusa);
        const EnvironmentProxy ambiente(proxy.address());
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        banco.test.prompt.expect(u"Si è verificato un errore in trasmissione, 12030 : "_s +
                                 transferErrorDescription(TransferError::ClosedWithoutReply) + tramite);
        banco.test.prompt.expect(
            u"Errore di connessione al server (server: http://127.0.0.1, servizio: corsi/scarico.php"_s +
            tramite + u"). Si consiglia di riprovare in un secondo momento."_s);
        QCOMPARE(banco.scarica(), int(QDialog::Rejected));
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.richieste("corsi/scarico.php").size(), 1);
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
    }

    // The route callback runs off the dialog's thread (BlockingQueuedConnection would deadlock
    // otherwise), so the server waits until the lambda has run in the dialog's thread. Meanwhile
    // confirm is disabled, exit is enabled and the wait panel shows. reject() and close() do not
    // close the window during a request, and the download then completes and writes the file.
    void confermaEUscitaBloccateDuranteLaRichiesta()
    {
        Banco banco;
        bool controllato = false;
        banco.scarica(0, [&](QDialog &finestra) {
            // The server answers once the window, waiting for it, has been tried.
            banco.server.route("corsi/scarico.php", [&](const RecordedRequest &) {
                QMetaObject::invokeMethod(
                    &finestra,
                    [&] {
                        QVERIFY(!control<QWidget>(&finestra, u"CmdConferma"_s)->isEnabled());
                        QVERIFY(control<QWidget>(&finestra, u"CmdEsci"_s)->isEnabled());
                        QVERIFY(control<QWidget>(&finestra, u"PanAttesa"_s)->isVisible());
                        finestra.reject();
                        finestra.close();
                        QVERIFY(finestra.isVisible());
                        controllato = true;
                    },
                    Qt::BlockingQueuedConnection);
                return ScriptedReply::text(Corsi);
            });
        });
        QVERIFY(controllato);
        QVERIFY(banco.esiste(u"CorsiApprovati.tx1"_s));
    }

    // The reply trickles out one piece per second, and a timer presses CmdEsci at 1.5 s. The press
    // of CmdConferma must return well inside half the stall timeout, leaving the window open,
    // confirm enabled, the wait panel hidden, no prompt and no file.
    void exitStopsADownloadThatTricklesInAndWritesNothing()
    {
        Banco banco;
        ScriptedReply goccia = ScriptedReply::text(Corsi);
        goccia.dripIntervalMs = 1000;
        banco.server.reply("corsi/scarico.php", goccia);
        bool aperta = false;
        QElapsedTimer tempo;
        banco.test.dialogRunner.expect(u"FrmScaricoDB"_s, [&](QDialog &finestra) {
            QTimer::singleShot(1500, &finestra, [&] { press(&finestra, u"CmdEsci"_s); });
            tempo.start();
            press(&finestra, u"CmdConferma"_s);
            // Long before the trickle ends or the program's silence limit stops it.
            QVERIFY(tempo.elapsed() < TransferSettings().stallTimeoutMs / 2);
            aperta = finestra.isVisible();
            QVERIFY(control<QWidget>(&finestra, u"CmdConferma"_s)->isEnabled());
            QVERIFY(!control<QWidget>(&finestra, u"PanAttesa"_s)->isVisible());
        });
        FrmScaricoDB::mostra(banco.test.context(), banco.stato);
        QVERIFY(aperta);
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!banco.esiste(u"CorsiApprovati.tx1"_s));
    }

    // Four cases: redirect chains of one, five and six hops, and a loop. Only up to five hops
    // reach the page.
    void theLoginFollowsUpToFiveRedirects_data()
    {
        QTest::addColumn<int>("reindirizzamenti");
        QTest::addColumn<bool>("ciclo");
        QTest::addColumn<bool>("raggiunta");
        QTest::newRow("one, from http to https") << 1 << false << true;
        QTest::newRow("five") << 5 << false << true;
        QTest::newRow("six") << 6 << false << false;
        QTest::newRow("a loop") << 2 << true << false;
    }

    // The https server is trusted, and CA_ROOT.DER is copied into the program folder for it.
    void theLoginFollowsUpToFiveRedirects()
    {
        QFETCH(int, reindirizzamenti);
        QFETCH(bool, ciclo);
        QFETCH(bool, raggiunta);
        FakeServer sicuro(FakeServer::Tls::Trusted);
        sicuro.reply("albis/pagina.php", pagina("Risposta: OK;" + QByteArray(DemoAlbisId) + ";1;A123"));
        Banco banco(true, {}, {});
        QVERIFY(
            QFile::copy(QStringLiteral(KX_TEST_DATA "/net/CA_ROOT.DER"), banco.test.path(u"CA_ROOT.DER"_s)));
        // albis/login.php -> albis/r1 -> ... -> the page on the https server, or back to the start.
        for (int i = 0; i < reindirizzamenti; ++i) {
            // Example with 2 hops and no loop: login.php goes to r1 and r1 goes to the https page.
            // With the loop, r1 goes back to login.php. Six hops run through r1..r5 before the
            // page.
            const QByteArray da = i == 0 ? QByteArray("albis/login.php") : "albis/r" + QByteArray::number(i);
            const QString verso = i + 1 < reindirizzamenti
                                      ? banco.server.url(u"albis/r"_s + QString::number(i + 1))
                                  : ciclo ? banco.server.url(u"albis/login.php"_s)
                                          : sicuro.url(u"albis/pagina.php"_s);
            ScriptedReply altrove;
            altrove.status = 302;
            altrove.headers = {"Location: " + verso.toLatin1()};
            banco.server.reply(da, altrove);
        }
        if (raggiunta) {
            QCOMPARE(banco.scarica(), int(QDialog::Accepted));
            const QByteArray atteso = "&albis_id=" + QByteArray(DemoAlbisId);
            QVERIFY(banco.richieste("corsi/scarico.php")[0].body.endsWith(atteso));
            return;
        }
        // Whether the chain is too long or loops, the login counts as unreachable, and after
        // Cancel it ends in NonRiuscita. The https server never sees a request.
        banco.test.prompt.expect(ConnessioneNonEffettuata);
        banco.test.prompt.expect(PassiAlternativi, Prompt::Answer::Cancel);
        banco.test.prompt.expect(NonRiuscita);
        QCOMPARE(banco.scaricaConAlternativa([](QDialog &alternativa) { alternativa.reject(); }),
                 int(QDialog::Rejected));
        QVERIFY(sicuro.requests().isEmpty());
        QVERIFY(banco.richieste("corsi/scarico.php").isEmpty());
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot. The moc include
// is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_FrmScaricoDB)
#include "tst_FrmScaricoDB.moc"
