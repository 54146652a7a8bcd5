/*
 * Drives the operator-selection window (frmInstOper) and its confirmation window through Qt Test
 * against a fake HTTP server. It checks the input rules, the request that is posted, how replies
 * are judged and written as .tx1 files, and the outcome left in the installation state. Banco
 * builds one test folder: it writes an INI file whose AGGIORNADB entry points at the fake server,
 * sets the server credential and address in the context, queues replies in risposte and opens the
 * window, which each test then types into, presses and inspects. pacchetto and campiOper build the
 * bundle a reply carries, and erroreServer builds the error text the window is expected to show.
 * The last two tests run the start-up hook that installs the registry, with a fixture database and
 * a silent progress reporter.
 */
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "FixtureDatabase.h"
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/net/HttpTransfer.h"
#include "core/state/InstallationState.h"
#include "core/state/StartupHooks.h"
#include "core/text/Cp1252.h"
#include "core/ui/Griglia.h"
#include "refdata/ui/InstallaAnagraficheUi.h"
#include "refdata/ui/frmConferma.h"
#include "refdata/ui/frmInstOper.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Path of the download service; it is used both as the fake server's route and inside the expected
// error text, so the two stay equal.
const QString Servizio = u"anagrafe/scarico.php"_s;
const QString TitoloErroreServer = u"Errore restituito dal Server"_s;

// Expected text of the box shown when a reply is refused or the transfer fails: the service path
// and the reply sit between fixed sentences, with a CRLF pair on each side of the reply.
QString erroreServer(const QString &risposta)
{
    return u"Operazione non riuscita (servizio: "_s + Servizio +
           u"). Il server ha restituito il seguente messaggio di errore: \r\n\r\n"_s + risposta +
           u"\r\n\r\nControllare i dati immessi e ritentare l'operazione, oppure contattare il servizio di "
           u"assistenza TUZ riportando questo messaggio."_s;
}

// One operator record of 14 fields: group, number and name as given, then eleven fixed values that
// the tests read back upper-cased in OPER.TX1; 01234560377 is what the confirmation list shows in
// its tax-code column.
QStringList campiOper(const QString &gruppo, const QString &numero, const QString &nome)
{
    return {gruppo,           numero,           nome,         u"01"_s,  u"01234560377"_s,
            u"01234560377"_s, u"Rossi Mario"_s, u"Bologna"_s, u"BO"_s,  u"01021960"_s,
            u"BO"_s,          u"1234567"_s,     u"1990"_s,    u"8042"_s};
}

/** A bundle of the four files, with the operator records given. */
QByteArray pacchetto(const QList<QStringList> &oper,
                     const QStringList &nomi = {u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s,
                                                u"sediutil.tx1"_s})
{
    // One entry per name, in the given order; records start empty, so any file past the second
    // carries no records.
    QList<BundleFile> files;
    for (const QString &nome : nomi)
        files.append({nome, {}});
    // The operator records always go to the first name, whatever it is: with the "no oper.tx1"
    // list they land in altro.tx1, and in aFileThatCannotBeWrittenIsNamedInItsBox in the over-long
    // name.
    files[0].records = oper;
    // The second file gets one component record, which reads back as COMPO.TX1
    // "#A#,#12#,#1#,#SL#,#SEDE LEGALE#"; the size check keeps a one-name list from indexing past
    // its end.
    if (files.size() > 1)
        files[1].records = {{u"A"_s, u"12"_s, u"1"_s, u"SL"_s, u"Sede legale"_s}};
    return downloadBundle(files);
}

/** A program folder whose INI file sends the operator download to a fake server, and the window on it. */
struct Banco
{
    FakeServer server;
    TestContext test;
    // Replies are handed out in order, one per request; once the queue is empty the server answers
    // with an empty body.
    QList<QByteArray> risposte;
    /** Run on the window's thread before the server answers: what the window shows while it waits. */
    std::function<void()> mentreAttende;
    // Members are destroyed in reverse declaration order, so the window goes first, before the
    // test folder and the fake server.
    std::unique_ptr<frmInstOper> finestra;

    // With no address the INI points at the fake server's service URL; a given address, such as a
    // closed port or another server's URL, replaces it. All settings are in place before apri,
    // which builds the window last.
    explicit Banco(const QString &indirizzo = {})
    {
        // Latin-1 bytes with CRLF line ends; the key lives in the [CONNESSIONE] section.
        test.writeFile(u"KX58TORVA.INI"_s,
                       "[CONNESSIONE]\r\nAGGIORNADB=" +
                           (indirizzo.isEmpty() ? server.url(Servizio) : indirizzo).toLatin1() + "\r\n");
        test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        test.context().installazione().CredenzialeServer = u"utente:segreta@"_s;
        test.context().installazione().IndirizzoServer = u"http://127.0.0.1"_s;
        server.route(Servizio.toLatin1(), [this](const RecordedRequest &) {
            // The handler runs off the window's thread; BlockingQueuedConnection runs the hook on
            // the window's thread and holds the reply until it returns, so the hook sees the
            // window while it waits.
            if (mentreAttende)
                QMetaObject::invokeMethod(finestra.get(), mentreAttende, Qt::BlockingQueuedConnection);
            // takeFirst makes each queued reply serve exactly one request;
            // enterAfterAFailedRequestConfirmsAgain queues the same reply twice for its two
            // requests.
            return ScriptedReply::text(risposte.isEmpty() ? QByteArray() : risposte.takeFirst());
        });
        apri();
    }

    // Replaces any earlier window, destroying it; tests change the installation state and call it
    // again so the new window starts from that state.
    void apri()
    {
        finestra = std::make_unique<frmInstOper>(test.context());
        finestra->show();
    }

    // Looks up a child of the window by object name, cast to T; the names are the window's control
    // names, such as TxtGrup or cmdConferma.
    template<typename T = QWidget> T *c(const QString &name) { return control<T>(finestra.get(), name); }
    QListWidget *elenco() { return c<QListWidget>(u"LstElenco"_s); }

    // The group goes through keyClicks, so the field's key handling applies to it, while the
    // number is set directly with setText; CmdIns then adds the pair.
    void inserisci(const QString &gruppo, const QString &operatore)
    {
        QTest::keyClicks(c<QLineEdit>(u"TxtGrup"_s), gruppo);
        c<QLineEdit>(u"TxtOper"_s)->setText(operatore);
        press(finestra.get(), u"CmdIns"_s);
    }

    /** Sends the list; the confirmation window, when it comes, is handed to `conferma`. */
    void conferma(const std::function<void(QDialog &)> &conferma = {})
    {
        // Without a handler no frmConferma is expected, as in the tests where the reply is refused
        // before it could open.
        if (conferma)
            test.dialogRunner.expect(u"frmConferma"_s, conferma);
        // Callers read the recorded requests, files and prompts as soon as this returns, so the
        // whole exchange has to finish inside the press.
        press(finestra.get(), u"cmdConferma"_s);
    }

    QStringList fileTx1() const
    {
        // Both spellings are listed because the window writes capital names while the bundle and
        // earlier files may use small ones; removeDuplicates drops a name matched by both
        // patterns, and the list comes sorted by name.
        QStringList names = QDir(test.folder()).entryList({u"*.tx1"_s, u"*.TX1"_s}, QDir::Files, QDir::Name);
        names.removeDuplicates();
        return names;
    }
};

/** The start-up window, unseen. */
struct AvvioMuto final : ProgressoAvvio
{
    // Every hook is empty, so installaAnagrafiche can report progress without any window.
    void mostra(const QString &, const QString &) override {}
    void file(const QString &) override {}
    void tabella(const QString &) override {}
    void record(const QString &) override {}
};

} // namespace

// Each slot builds its own Banco, so no window, folder or reply queue is shared between tests.
class TestFrmInstOper : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before all the test functions.
    void initTestCase() { withoutEnvironmentProxies(); }

    void loadsWithItsTextsAndAnEmptyOutcome()
    {
        Banco banco;
        // Set before reopening, so the check below shows that building the window empties the
        // outcome.
        banco.test.context().installazione().EsitoInstOper = u"annulla"_s;
        banco.apri();
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());
        // The title is padded with 53 leading spaces, and the comparison is exact.
        QCOMPARE(banco.finestra->windowTitle(), QString(53, u' ') + u"Selezione Operatori"_s);
        QCOMPARE(
            banco.c<QLabel>(u"Label2"_s)->text(),
            u"ATTENZIONE:\nSono abilitati allo scarico della base dati tutti gli operatori appartenenti ai "
            u"gruppi A, B, C"_s);
    }

    void theGroupIsOneLetterAndTheOperatorFiveCharacters()
    {
        Banco banco;
        // A letter and its accent, as text copied from a PDF gives them, are one letter.
        QLineEdit *gruppo = banco.c<QLineEdit>(u"TxtGrup"_s);
        // E followed by U+0300 and then X: the field keeps one composed È and drops the X.
        QApplication::clipboard()->setText(u"E\u0300X"_s);
        gruppo->paste();
        QCOMPARE(gruppo->text(), u"È"_s);
        // So is a letter and the accent typed after it, by a keyboard with a combining accent key.
        gruppo->clear();
        QTest::keyClicks(gruppo, u"e"_s);
        QTest::sendKeyEvent(QTest::Click, gruppo, Qt::Key_unknown, u"\u0300"_s, Qt::NoModifier);
        QCOMPARE(gruppo->text(), u"È"_s);
        QLineEdit *operatore = banco.c<QLineEdit>(u"TxtOper"_s);
        // Seven digits are typed and five are kept.
        QTest::keyClicks(operatore, u"1234567"_s);
        QCOMPARE(operatore->text(), u"12345"_s);
    }

    void helpTopicFollowsTheInstallation_data()
    {
        QTest::addColumn<bool>("inCorso");
        QTest::addColumn<int>("topic");
        // The window is expected to pass 15000 to the help while an installation is in progress
        // and 18000 otherwise.
        QTest::newRow("first installation") << true << 15000;
        QTest::newRow("registry update") << false << 18000;
    }

    void helpTopicFollowsTheInstallation()
    {
        QFETCH(bool, inCorso);
        QFETCH(int, topic);
        Banco banco;
        // F1 is checked with a help file present and named in the installation state.
        banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        banco.test.context().installazione().InstallazioneInCorso = inCorso;
        banco.apri();
        // Key clicks go to the active window, so the test waits for activation before pressing F1.
        QVERIFY(QTest::qWaitForWindowActive(banco.finestra.get()));
        QTest::keyClick(banco.finestra.get(), Qt::Key_F1);
        // Exactly one topic is recorded for the single press.
        QCOMPARE(banco.test.help.topics, QList<int>{topic});
    }

    void theListHoldsAtMost150Operators()
    {
        Banco banco;
        // Numbers 1 to 150 under group A are all distinct, so each one makes a new item.
        for (int i = 1; i <= 150; ++i)
            banco.inserisci(u"A"_s, QString::number(i));
        QCOMPARE(banco.elenco()->count(), 150);

        banco.test.prompt.expect(
            u"E' stato raggiunto il limite massimo di aziende scaricabili da Internet"_s);
        // The 151st pair is refused with an information box titled Attenzione; unlike a successful
        // insert, the inputs keep B and 151.
        banco.inserisci(u"B"_s, u"151"_s);
        QCOMPARE(banco.elenco()->count(), 150);
        QCOMPARE(banco.test.prompt.shown().back().title, u"Attenzione"_s);
        QCOMPARE(banco.test.prompt.shown().back().icon, Prompt::Icon::Information);
        QCOMPARE(banco.c<QLineEdit>(u"TxtGrup"_s)->text(), u"B"_s);
        QCOMPARE(banco.c<QLineEdit>(u"TxtOper"_s)->text(), u"151"_s);
    }

    void aDuplicateIsAddedOnceAndTheInputsEmptied()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // The second, identical pair is not added, but the inputs are emptied just as after a real
        // insert.
        banco.inserisci(u"A"_s, u"12"_s);
        QCOMPARE(banco.elenco()->count(), 1);
        QCOMPARE(banco.c<QLineEdit>(u"TxtGrup"_s)->text(), QString());
        QCOMPARE(banco.c<QLineEdit>(u"TxtOper"_s)->text(), QString());
        bool trovato = false;
        // TrovaDoppi takes the item text as the list shows it (group, six blanks, a dash, then the
        // number filling six columns) and sets the flag on an exact match, so the row with a small
        // "a" is not found.
        banco.finestra->TrovaDoppi(u"A      -    12"_s, trovato);
        QVERIFY(trovato);
        banco.finestra->TrovaDoppi(u"a      -    12"_s, trovato);
        QVERIFY(!trovato);
    }

    void aGroupTypedInSmallLettersIsStoredInCapitals()
    {
        Banco banco;
        banco.inserisci(u"b"_s, u"7"_s);
        // b is stored as B, and 7 is padded to "     7".
        QCOMPARE(banco.elenco()->item(0)->text(), u"B      -     7"_s);
    }

    void withoutAGroupNothingIsAdded()
    {
        Banco banco;
        // Without a group nothing is added, and the number stays in its field.
        banco.inserisci(QString(), u"7"_s);
        QCOMPARE(banco.elenco()->count(), 0);
        QCOMPARE(banco.c<QLineEdit>(u"TxtOper"_s)->text(), u"7"_s);
    }

    void enterInTheNumberInserts()
    {
        Banco banco;
        QTest::keyClicks(banco.c<QLineEdit>(u"TxtGrup"_s), u"c"_s);
        QTest::keyClicks(banco.c<QLineEdit>(u"TxtOper"_s), u"42"_s);
        // Return in the number field acts as CmdIns.
        QTest::keyClick(banco.c<QLineEdit>(u"TxtOper"_s), Qt::Key_Return);
        QCOMPARE(banco.elenco()->count(), 1);
        QCOMPARE(banco.elenco()->item(0)->text(), u"C      -    42"_s);
        // Only that: CONFERMA, the default button, does not take the same Enter.
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.server.requests().isEmpty());
    }

    void enterElsewhereConfirms()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // setFocus only takes effect in the active window, so the window is made active first.
        QApplication::setActiveWindow(banco.finestra.get());
        banco.elenco()->setFocus();
        bool confermata = false;
        banco.test.dialogRunner.expect(u"frmConferma"_s, [&](QDialog &conferma) {
            confermata = true;
            press(&conferma, u"cmdAnnulla"_s);
        });
        // A valid bundle is queued so the request succeeds and the confirmation opens.
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        // Return on the list, which is neither input field, reaches the default button and sends
        // the request.
        QTest::keyClick(banco.elenco(), Qt::Key_Return);
        QVERIFY(confermata);
    }

    void aClickCopiesTheItemAndCancellaRemovesIt()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.inserisci(u"B"_s, u"7"_s);
        QListWidget *elenco = banco.elenco();
        // With nothing selected, CmdCanc removes nothing.
        press(banco.finestra.get(), u"CmdCanc"_s);
        QCOMPARE(elenco->count(), 2);

        // Kept as a position: the first row stays in the same place after a third item is added.
        const QRect primo = elenco->visualItemRect(elenco->item(0));
        QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, primo.center());
        QCOMPARE(banco.c<QLineEdit>(u"TxtGrup"_s)->text(), u"A"_s);
        // The number comes back in its five-column form, blanks included.
        QCOMPARE(banco.c<QLineEdit>(u"TxtOper"_s)->text(), u"   12"_s);

        // Inserted at once, the number field keeps its blanks and makes a second item.
        press(banco.finestra.get(), u"CmdIns"_s);
        // The three copied blanks stay in the number, so the text differs from "A      -    12"
        // and is not treated as a duplicate.
        QCOMPARE(elenco->item(2)->text(), u"A      -       12"_s);

        QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, primo.center());
        // The click selects the first item again; CmdCanc removes it, leaving B 7 on top with the
        // blank-padded A 12 after it, and empties the inputs.
        press(banco.finestra.get(), u"CmdCanc"_s);
        QCOMPARE(elenco->count(), 2);
        QCOMPARE(elenco->item(0)->text(), u"B      -     7"_s);
        QCOMPARE(banco.c<QLineEdit>(u"TxtGrup"_s)->text(), QString());
    }

    void anEmptyListSendsNothing()
    {
        Banco banco;
        // An empty list is refused before any request, with a critical box that has no title.
        banco.test.prompt.expect(u"E' necessario imputare almeno un Operatore."_s);
        banco.conferma();
        QCOMPARE(banco.test.prompt.shown().back().title, QString());
        QCOMPARE(banco.test.prompt.shown().back().icon, Prompt::Icon::Critical);
        QVERIFY(banco.server.requests().isEmpty());
    }

    void sendsTheListByteForByte()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.inserisci(u"B"_s, u"7"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        // Annulla in the confirmation still leaves the request recorded and the list intact.
        banco.conferma([](QDialog &conferma) { press(&conferma, u"cmdAnnulla"_s); });

        const RecordedRequest request = banco.server.requests().value(0);
        QCOMPARE(request.requestLine, "POST /" + Servizio.toLatin1() + " HTTP/1.1");
        // The form body repeats g and c for each item, in list order.
        QCOMPARE(request.body, QByteArray("g=A&c=12&g=B&c=7"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.header("Proxy-Connection"), QByteArray("Keep-Alive"));
        // The header carries Basic and the base64 of the user:password pair, without the trailing
        // @ held in CredenzialeServer.
        QCOMPARE(request.header("Authorization"), "Basic " + QByteArray("utente:segreta").toBase64());
        QCOMPARE(banco.elenco()->count(), 2);
    }

    void theFourFilesHoldTheReplyInCapitals()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // The second record has a small-letter group and an e-mail-like name, to show that every
        // field of every record is upper-cased, the group included.
        const QList<QStringList> oper{campiOper(u"A"_s, u"12"_s, u"Centro Straße àè"_s),
                                      campiOper(u"b"_s, u"7"_s, u"posta@esempio.it"_s)};
        banco.risposte = {pacchetto(oper)};
        QMap<QString, QByteArray> scritti;
        banco.conferma([&](QDialog &conferma) {
            // The files are read while the confirmation is still open, so they already exist at
            // that point.
            for (const QString &name : banco.fileTx1())
                scritti.insert(name, banco.test.readFile(name));
            control<QLineEdit>(&conferma, u"txtEMail"_s)->setText(u"mario.rossi@esempio.it"_s);
            // A valid address is needed for cmdConferma to close the confirmation.
            press(&conferma, u"cmdConferma"_s);
        });

        // Expected bytes: each field between # signs, fields joined by commas and lines ending in
        // CRLF; à and è become À and È while ß stays, and everything is encoded as CP1252.
        const QByteArray operAtteso = Cp1252::encode(
            u"#A#,#12#,#CENTRO STRAßE ÀÈ#,#01#,#01234560377#,#01234560377#,#ROSSI MARIO#,#BOLOGNA#,"
            u"#BO#,#01021960#,#BO#,#1234567#,#1990#,#8042#\r\n"
            u"#B#,#7#,#POSTA@ESEMPIO.IT#,#01#,#01234560377#,#01234560377#,#ROSSI MARIO#,#BOLOGNA#,"
            u"#BO#,#01021960#,#BO#,#1234567#,#1990#,#8042#\r\n"_s);
        // QMap keys are sorted, so this checks the four capital names and that no other .tx1 file
        // exists.
        QCOMPARE(scritti.keys(),
                 (QStringList{u"COMPO.TX1"_s, u"OPER.TX1"_s, u"SEDIOCC.TX1"_s, u"SEDIUTIL.TX1"_s}));
        QCOMPARE(scritti.value(u"OPER.TX1"_s), operAtteso);
        QCOMPARE(scritti.value(u"COMPO.TX1"_s), QByteArray("#A#,#12#,#1#,#SL#,#SEDE LEGALE#\r\n"));
        // pacchetto gives SEDIOCC no records, so it is written empty.
        QCOMPARE(scritti.value(u"SEDIOCC.TX1"_s), QByteArray());
        // No $tmpDenOp.tx1 is left in the folder.
        QVERIFY(!QFileInfo::exists(banco.test.path(u"$tmpDenOp.tx1"_s)));

        // A valid address closes both windows and leaves the files for the installation.
        QCOMPARE(banco.finestra->result(), int(QDialog::Accepted));
        QVERIFY(!banco.finestra->isVisible());
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());
        QCOMPARE(banco.test.context().userSettings().value(UserKeys::EMail, QString()),
                 u"mario.rossi@esempio.it"_s);
        QCOMPARE(banco.fileTx1().size(), 4);
    }

    void repliesAreJudgedByTheirFourFiles_data()
    {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<bool>("accettata");
        const QList<QStringList> oper{campiOper(u"A"_s, u"12"_s, u"Centro"_s)};
        // Only a bundle of exactly four .tx1 files with the expected names is accepted; three
        // files or five files are refused.
        QTest::newRow("four") << pacchetto(oper) << true;
        QTest::newRow("three") << pacchetto(oper, {u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s}) << false;
        QTest::newRow("five") << pacchetto(oper, {u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s,
                                                  u"sediutil.tx1"_s, u"CorsiApprovati.tx1"_s})
                              << false;
        // Names are matched regardless of case.
        QTest::newRow("capitals") << pacchetto(oper, {u"OPER.TX1"_s, u"COMPO.TX1"_s, u"SEDIOCC.TX1"_s,
                                                      u"SEDIUTIL.TX1"_s})
                                  << true;
        // A field containing "errore" in small letters passes, while a field ERRORE in capitals
        // marks the whole reply as an error.
        QTest::newRow("errore in small letters")
            << pacchetto({campiOper(u"A"_s, u"12"_s, u"errore di battitura"_s)}) << true;
        QTest::newRow("ERRORE") << pacchetto({campiOper(u"A"_s, u"12"_s, u"ERRORE"_s)}) << false;
    }

    void repliesAreJudgedByTheirFourFiles()
    {
        QFETCH(QByteArray, risposta);
        QFETCH(bool, accettata);
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {risposta};
        bool confermata = false;
        // An accepted reply opens the confirmation, which is cancelled at once; a refused one
        // shows the reply in the server-error box and writes no file.
        if (accettata) {
            banco.conferma([&](QDialog &conferma) {
                confermata = true;
                press(&conferma, u"cmdAnnulla"_s);
            });
        } else {
            // The reply is shown as received, decoded from CP1252 and not upper-cased.
            banco.test.prompt.expect(erroreServer(Cp1252::decode(risposta)));
            banco.conferma();
            QCOMPARE(banco.test.prompt.shown().back().title, TitoloErroreServer);
            QVERIFY(banco.fileTx1().isEmpty());
        }
        QCOMPARE(confermata, accettata);
        // Either way the window stays open with both buttons enabled and its list unchanged, ready
        // for another try.
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.c<QWidget>(u"cmdConferma"_s)->isEnabled());
        QVERIFY(banco.c<QWidget>(u"cmdAnnulla"_s)->isEnabled());
        QCOMPARE(banco.elenco()->count(), 1);
    }

    void aBundleThatCannotMakeARegistryLeavesNothing_data()
    {
        QTest::addColumn<QStringList>("nomi");
        // A relative name that climbs out of the program folder.
        const QString fuori = u"../fuori.tx1"_s;
        QTest::newRow("a name outside the folder")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s, fuori};
        // The operator records go to altro.tx1 here, because pacchetto gives them to the first
        // name.
        QTest::newRow("no oper.tx1") << QStringList{u"altro.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s,
                                                    u"sediutil.tx1"_s};
        // sediocc.tx1 is present but sediutil.tx1 is not.
        QTest::newRow("seats without their use")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s, u"altro.tx1"_s};
    }

    void aBundleThatCannotMakeARegistryLeavesNothing()
    {
        QFETCH(QStringList, nomi);
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        const QByteArray risposta = pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)}, nomi);
        banco.risposte = {risposta};
        // Here the box shows the reply upper-cased, unlike the refusals in
        // repliesAreJudgedByTheirFourFiles.
        banco.test.prompt.expect(erroreServer(Cp1252::decode(risposta).toUpper()));

        banco.conferma();

        QCOMPARE(banco.test.prompt.shown().back().title, TitoloErroreServer);
        QVERIFY(banco.fileTx1().isEmpty());
        // FUORI.TX1 is the upper-cased name in the parent folder, and it must not exist there.
        QVERIFY(!QFileInfo::exists(QFileInfo(banco.test.folder()).dir().filePath(u"FUORI.TX1"_s)));
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.c<QWidget>(u"cmdConferma"_s)->isEnabled());
    }

    void aFileThatCannotBeWrittenIsNamedInItsBox()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // Too long for the name of the copy its earlier file would be kept under.
        const QString lungo = QString(240, u'N') + u".TX1"_s;
        // The long name comes first, so it receives the operator records and oper.tx1 receives the
        // component record.
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)},
                                    {lungo, u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s})};
        // The box names the file and gives the reason.
        banco.test.prompt.expect(u"Impossibile scrivere il file "_s + lungo +
                                 u": nome di file troppo lungo"_s);

        banco.conferma();

        QVERIFY(banco.fileTx1().isEmpty());
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.c<QWidget>(u"cmdConferma"_s)->isEnabled());
    }

    void aTransferErrorShowsTwoBoxes()
    {
        // Port 1 on the loopback address, where nothing listens, so the connection fails.
        Banco banco(u"http://127.0.0.1:1/"_s + Servizio);
        banco.inserisci(u"A"_s, u"12"_s);
        // The transfer error text, built around the description of TransferError::CannotConnect;
        // the same text then reappears inside the server-error box.
        const QString messaggio = u"Si è verificato un errore in trasmissione, 12029 : "_s +
                                  transferErrorDescription(TransferError::CannotConnect);
        banco.test.prompt.expect(messaggio);
        banco.test.prompt.expect(erroreServer(messaggio));

        banco.conferma();

        // The first box is titled Errore di trasmissione, and the second is the usual server-error
        // box.
        QCOMPARE(banco.test.prompt.shown().value(0).title, u"Errore di trasmissione"_s);
        QCOMPARE(banco.test.prompt.shown().value(1).title, TitoloErroreServer);
        QVERIFY(banco.c<QWidget>(u"cmdConferma"_s)->isEnabled());
        QVERIFY(banco.fileTx1().isEmpty());
    }

    void enterAfterAFailedRequestConfirmsAgain()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // Queued twice, because each Return sends its own request.
        const QByteArray risposta = "ERRORE: operatore sconosciuto";
        banco.risposte = {risposta, risposta};
        banco.test.prompt.expect(erroreServer(Cp1252::decode(risposta)));
        banco.test.prompt.expect(erroreServer(Cp1252::decode(risposta)));
        QApplication::setActiveWindow(banco.finestra.get());
        auto *conferma = banco.c<QWidget>(u"cmdConferma"_s);
        conferma->setFocus();

        // The first Return goes to the focused cmdConferma; after the error box, the second goes
        // to whichever control then holds focus, and it too sends the list.
        QTest::keyClick(conferma, Qt::Key_Return);
        QTest::keyClick(banco.finestra->focusWidget(), Qt::Key_Return);

        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());
        QVERIFY(banco.finestra->isVisible());
        // Two requests show that the window kept accepting Return after a failure.
        QCOMPARE(banco.server.requests().size(), 2);
    }

    void theWindowWaitsForItsReply()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        bool confermaAbilitata = true;
        bool annullaAbilitata = true;
        bool clessidra = false;
        bool apertaDopoLaChiusura = false;
        // Runs on the window's thread while the server holds back the reply.
        banco.mentreAttende = [&] {
            confermaAbilitata = banco.c<QWidget>(u"cmdConferma"_s)->isEnabled();
            annullaAbilitata = banco.c<QWidget>(u"cmdAnnulla"_s)->isEnabled();
            clessidra =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // Both closing and Escape are tried; the window must still be visible afterwards, so
            // neither closes it while the request is pending.
            banco.finestra->close();
            QTest::keyClick(banco.finestra.get(), Qt::Key_Escape);
            apertaDopoLaChiusura = banco.finestra->isVisible();
        };
        bool confermata = false;
        banco.conferma([&](QDialog &conferma) {
            confermata = true;
            // By the time the confirmation opens, the wait cursor has been removed.
            QVERIFY(!QApplication::overrideCursor());
            press(&conferma, u"cmdAnnulla"_s);
        });
        // During the wait cmdConferma is disabled, cmdAnnulla stays enabled and the wait cursor is
        // shown.
        QVERIFY(!confermaAbilitata);
        QVERIFY(annullaAbilitata);
        QVERIFY(clessidra);
        QVERIFY(apertaDopoLaChiusura);
        QVERIFY(confermata);
        QVERIFY(banco.finestra->isVisible());
    }

    void annullaStopsADownloadThatTricklesInAndWritesNothing()
    {
        Banco banco;
        // The bundle is sent in pieces, one second apart.
        ScriptedReply goccia = ScriptedReply::text(pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)}));
        goccia.dripIntervalMs = 1000;
        // Scripted as the reply for the service path, while risposte stays empty.
        banco.server.reply(Servizio.toLatin1(), goccia);
        banco.inserisci(u"A"_s, u"12"_s);
        // Annulla is pressed 1.5 s into the transfer, while pieces are still arriving; with the
        // window as context, the timer fires on its thread during the pending request.
        QTimer::singleShot(1500, banco.finestra.get(), [&] { press(banco.finestra.get(), u"cmdAnnulla"_s); });
        QElapsedTimer tempo;
        tempo.start();

        banco.conferma();

        // Long before the trickle ends or the program's silence limit stops it.
        QVERIFY(tempo.elapsed() < TransferSettings().stallTimeoutMs / 2);
        // Cancelling shows no box, writes no file, restores the buttons and cursor, and leaves the
        // outcome empty.
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(banco.fileTx1().isEmpty());
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.c<QWidget>(u"cmdConferma"_s)->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(banco.test.context().installazione().EsitoInstOper.isEmpty());
    }

    void theConfirmationListsTheOperators()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // 43 characters, one more than the list shows.
        const QString nome43 = QString(42, u'N') + u"Z"_s;
        banco.risposte = {
            pacchetto({campiOper(u"A"_s, u"12"_s, nome43), campiOper(u"B"_s, u"1234567"_s, u"Ente"_s)})};
        QStringList righe;
        QString intestazione;
        QString titolo;
        QString indirizzo;
        banco.conferma([&](QDialog &conferma) {
            titolo = conferma.windowTitle();
            intestazione = control<QLabel>(&conferma, u"Label3"_s)->text();
            indirizzo = control<QLineEdit>(&conferma, u"txtEMail"_s)->text();
            const QListWidget *lista = control<QListWidget>(&conferma, u"Lista"_s);
            for (int i = 0; i < lista->count(); ++i)
                righe.append(lista->item(i)->text());
            // The address the window proposes is not one.
            banco.test.prompt.expect(
                u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s);
            press(&conferma, u"cmdConferma"_s);
            // The refused address keeps the confirmation open.
            QVERIFY(conferma.isVisible());
            press(&conferma, u"cmdAnnulla"_s);
        });
        // Padded with 61 leading spaces.
        QCOMPARE(titolo, QString(61, u' ') + u"Verifica dati immessi"_s);
        QCOMPARE(intestazione, u" Operatore    Codice Fiscale      Denominazione"_s);
        QCOMPARE(indirizzo, u"Indirizzo e-mail..."_s);
        // The 43-character name is cut to its first 42 characters plus "...", so the Z is dropped;
        // the shorter name is only upper-cased.
        QCOMPARE(righe, (QStringList{u"A12       01234560377   "_s + QString(42, u'N') + u"..."_s,
                                     u"B1234567   01234560377   ENTE"_s}));
    }

    void enterInTheConfirmationsAddressConfirms()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        int esito = -1;
        banco.conferma([&](QDialog &conferma) {
            auto *txtEMail = control<QLineEdit>(&conferma, u"txtEMail"_s);
            // Cleared first, because the field starts with "Indirizzo e-mail...", which is
            // refused.
            txtEMail->clear();
            QTest::keyClicks(txtEMail, u"mario.rossi@esempio.it"_s);
            // Return in the address field confirms, and the result is read before any fallback
            // cancel.
            QTest::keyClick(txtEMail, Qt::Key_Return);
            esito = conferma.result();
            if (conferma.isVisible())
                press(&conferma, u"cmdAnnulla"_s);
        });
        QCOMPARE(esito, int(QDialog::Accepted));
        // The address is saved in the user settings under E-Mail.
        QCOMPARE(banco.test.context().userSettings().value(u"E-Mail"_s, {}), u"mario.rossi@esempio.it"_s);
    }

    void enterActsAsTheDefaultButtonCONFERMA_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("esito");
        // Return from the address, the list or CONFERMA itself accepts.
        QTest::newRow("address") << u"txtEMail"_s << int(QDialog::Accepted);
        QTest::newRow("list") << u"Lista"_s << int(QDialog::Accepted);
        QTest::newRow("CONFERMA") << u"cmdConferma"_s << int(QDialog::Accepted);
        // As beside any default button, a button with the focus is the one Enter presses.
        QTest::newRow("ANNULLA") << u"cmdAnnulla"_s << int(QDialog::Rejected);
    }
    void enterActsAsTheDefaultButtonCONFERMA()
    {
        QFETCH(QString, focus);
        QFETCH(int, esito);
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        int ottenuto = -1;
        banco.conferma([&](QDialog &conferma) {
            control<QLineEdit>(&conferma, u"txtEMail"_s)->setText(u"mario.rossi@esempio.it"_s);
            // Made active so that setFocus works and the focusWidget comparison holds.
            QApplication::setActiveWindow(&conferma);
            auto *controllo = control<QWidget>(&conferma, focus);
            controllo->setFocus();
            QCOMPARE(conferma.focusWidget(), controllo);
            QTest::keyClick(controllo, Qt::Key_Return);
            // -1 means the dialog was still open; otherwise this is its result.
            ottenuto = conferma.isVisible() ? -1 : conferma.result();
            if (conferma.isVisible())
                press(&conferma, u"cmdAnnulla"_s);
        });
        QCOMPARE(ottenuto, esito);
    }

    void theHeadingsStandOverTheirColumns()
    {
        Banco banco;
        banco.finestra->show();
        auto *elenco = banco.c<QListWidget>(u"LstElenco"_s);
        // "Cod. Operatore" begins where the operator's number may begin, nine characters in.
        const int numero = elenco->mapTo(banco.finestra.get(), QPoint(0, 0)).x() + inizioTestoVoci(*elenco) +
                           elenco->fontMetrics().horizontalAdvance(u"A      - "_s);
        QCOMPARE(banco.c<QLabel>(u"Label4"_s)->mapTo(banco.finestra.get(), QPoint(0, 0)).x(), numero);
        const auto *gruppo = banco.c<QLabel>(u"Label3"_s);
        // The group heading's text, after its left margin, starts where the item text starts.
        QCOMPARE(gruppo->mapTo(banco.finestra.get(), QPoint(gruppo->contentsMargins().left(), 0)).x(),
                 elenco->mapTo(banco.finestra.get(), QPoint(inizioTestoVoci(*elenco), 0)).x());

        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        QList<std::pair<int, int>> colonne;
        banco.conferma([&](QDialog &conferma) {
            const auto *intestazione = control<QLabel>(&conferma, u"Label3"_s);
            const auto *lista = control<QListWidget>(&conferma, u"Lista"_s);
            // Each widget's own font metrics are used, since the heading and the list may use
            // different fonts.
            const QFontMetricsF sopra(intestazione->font());
            const QFontMetricsF sotto(lista->font());
            const QString riga = lista->item(0)->text();
            // Operator, tax code, name: where the heading's word and the line's column begin.
            for (const auto &[parola, colonna] : {std::pair{1, 0}, {14, 10}, {34, 24}}) {
                const qreal x =
                    intestazione->mapTo(&conferma, QPoint(intestazione->contentsMargins().left(), 0)).x() +
                    sopra.horizontalAdvance(intestazione->text().left(parola));
                const qreal y = lista->mapTo(&conferma, QPoint(inizioTestoVoci(*lista), 0)).x() +
                                sotto.horizontalAdvance(riga.left(colonna));
                colonne.append({qRound(x), qRound(y)});
            }
            press(&conferma, u"cmdAnnulla"_s);
        });
        QCOMPARE(colonne.size(), 3);
        for (const auto &[parola, colonna] : colonne)
            QVERIFY2(std::abs(parola - colonna) <= 3, qPrintable(u"%1 / %2"_s.arg(parola).arg(colonna)));
    }

    void annullaOfTheConfirmationDeletesEveryTx1()
    {
        Banco banco;
        // Existing .tx1 files with other names and in both cases, plus a .txt file that must
        // survive.
        banco.test.writeFile(u"CorsiApprovati.tx1"_s, "#1#\r\n");
        banco.test.writeFile(u"ALTRO.TX1"_s, "#1#\r\n");
        banco.test.writeFile(u"Comuni.txt"_s, "#1#\r\n");
        banco.inserisci(u"A"_s, u"12"_s);
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        // Annulla in the confirmation deletes every .tx1 file in the folder, not only the four
        // downloaded ones.
        banco.conferma([](QDialog &conferma) { press(&conferma, u"cmdAnnulla"_s); });

        QVERIFY(banco.fileTx1().isEmpty());
        QVERIFY(QFileInfo::exists(banco.test.path(u"Comuni.txt"_s)));
        QVERIFY(banco.finestra->isVisible());
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());

        // Only the main window's cmdAnnulla sets the outcome to annulla and hides the window; a
        // new window clears the outcome again.
        press(banco.finestra.get(), u"cmdAnnulla"_s);
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, u"annulla"_s);
        QVERIFY(!banco.finestra->isVisible());
        banco.apri();
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());
    }

    void theCloseBoxLeavesTheOutcomeEmpty()
    {
        Banco banco;
        banco.inserisci(u"A"_s, u"12"_s);
        // Closing with the title-bar box rejects the dialog but, unlike cmdAnnulla, leaves the
        // outcome empty.
        banco.finestra->close();
        QVERIFY(!banco.finestra->isVisible());
        QCOMPARE(banco.finestra->result(), int(QDialog::Rejected));
        QCOMPARE(banco.test.context().installazione().EsitoInstOper, QString());
    }

    void theFirstStartInstallsTheDemoRegistry()
    {
        // A second server with the regional services registered; Banco's INI points at its service
        // URL instead of Banco's own server.
        FakeServer server;
        installRegionalServices(server);
        Banco banco(server.url(Servizio));
        // The start-up hook opens its own frmInstOper through dialogRunner, so Banco's window is
        // dropped.
        banco.finestra.reset();
        TestContext &test = banco.test;
        FixtureDatabase db(test.path(u"KX58TORVA.mdb"_s));
        // The registry is imported into this fixture database, opened in shared mode.
        test.context().DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
        // Connects the registry installation to the context's start-up hooks.
        collegaInstallaAnagrafiche(test.context());
        test.dialogRunner.expect(u"frmInstOper"_s, [](QDialog &finestra) {
            // The group is typed in small letters; CmdIns then cmdConferma sends the request from
            // inside the hook's modal window.
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtGrup"_s), u"a"_s);
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtOper"_s), u"12"_s);
            press(&finestra, u"CmdIns"_s);
            press(&finestra, u"cmdConferma"_s);
        });
        test.dialogRunner.expect(u"frmConferma"_s, [](QDialog &conferma) {
            control<QLineEdit>(&conferma, u"txtEMail"_s)->setText(u"mario.rossi@esempio.it"_s);
            press(&conferma, u"cmdConferma"_s);
        });
        AvvioMuto avvio;

        // Runs the whole first-start path: selection, download, confirmation, then import.
        test.context().startupHooks().installaAnagrafiche(avvio);

        // allRun checks that both expected windows were opened and handled.
        QVERIFY(test.dialogRunner.allRun());
        // The name comes from the regional services' reply, not from pacchetto.
        QCOMPARE(db.query(u"SELECT GrupOpe, Operatore, Denominazione, Corrispondenza FROM CorsiOper"_s).rows,
                 (QList<QVariantList>{{u"A"_s, 12, u"CENTRO FORMAZIONE EMILIA"_s, 1}}));
        QCOMPARE(db.count(u"CorsiCompo"_s), 2);
        QVERIFY(test.context().installazione().PrimaInstallazione);
        // The hook writes CAR/oper.car, and no .tx1 file is left afterwards.
        QVERIFY(QFileInfo::exists(test.path(u"CAR/oper.car"_s)));
        QVERIFY(banco.fileTx1().isEmpty());
    }

    void refusingTheDownloadAlsoDiscardsTheInstallationPackage()
    {
        Banco banco;
        banco.finestra.reset();
        TestContext &test = banco.test;
        FixtureDatabase db(test.path(u"KX58TORVA.mdb"_s));
        test.context().DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
        // Two stray .tx1 files stand for an incomplete installation package in the folder.
        for (const QString &name : {u"oper.tx1"_s, u"compo.tx1"_s})
            test.writeFile(name, "#A#,#12#\r\n");
        banco.risposte = {pacchetto({campiOper(u"A"_s, u"12"_s, u"Centro"_s)})};
        collegaInstallaAnagrafiche(test.context());
        // The frmConferma expectation is registered from inside this handler, once the operator
        // window is up; its Annulla deletes every .tx1 file, the stray ones included, and the main
        // Annulla then leaves the window.
        test.dialogRunner.expect(u"frmInstOper"_s, [&banco](QDialog &finestra) {
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtGrup"_s), u"A"_s);
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtOper"_s), u"12"_s);
            press(&finestra, u"CmdIns"_s);
            banco.test.dialogRunner.expect(u"frmConferma"_s,
                                           [](QDialog &conferma) { press(&conferma, u"cmdAnnulla"_s); });
            press(&finestra, u"cmdConferma"_s);
            press(&finestra, u"cmdAnnulla"_s);
        });
        // With the files gone, the hook reports the database as incomplete, naming the program
        // folder, and then exits the program, which the test sees as ProgramExited.
        test.prompt.expect(
            u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari (è possibile "
            u"che si "
            u"trovino ancora nella cartella temporanea dove è stato scaricato il pacchetto di installazione "
            u"da "
            u"Internet. In tal caso, spostare da tale cartella tutti i files .TX1 nella cartella "_s +
            test.folder() + u")."_s);
        AvvioMuto avvio;

        QVERIFY_THROWS_EXCEPTION(ProgramExited, test.context().startupHooks().installaAnagrafiche(avvio));

        QCOMPARE(test.context().installazione().EsitoInstOper, u"annulla"_s);
        QVERIFY(banco.fileTx1().isEmpty());
        // Nothing reached CorsiOper.
        QCOMPARE(db.count(u"CorsiOper"_s), 0);
    }
};

// Creates the QApplication the widgets need and runs every private slot; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFrmInstOper)
#include "tst_frmInstOper.moc"
