/*
 * Tests the application-selection window Seldoma and its number-request window FrmnReg against a
 * temporary program folder, a fixture database and a local fake HTTP server. Each test builds a
 * fresh Banco, which writes the INI file, seeds the tables and opens the shared connection. It
 * then opens the window with apri and queues the message boxes and modal dialogs it expects on the
 * test context. After acting through buttons, keys or emitted signals, it checks the grid, the
 * current-application state, the INI bytes, the database rows and the requests the server
 * recorded. Prompts and dialogs are answered from queues in the order they appear, so every expect
 * call has to come before the action that shows the box. A program exit surfaces as a
 * ProgramExited exception, which termina turns into a boolean.
 */
#include "FakeServer.h"
#include "FixtureDatabase.h"
#include "TestContext.h"
#include "TinyProxy.h"
#include "WindowTesting.h"
#include "applications/CreazioneDomanda.h"
#include "applications/ui/FrmnReg.h"
#include "applications/ui/Seldoma.h"
#include "core/config/IniFile.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/data/Recordset.h"
#include "core/net/ServerRequest.h"
#include "core/state/CurrentApplication.h"
#include "core/state/DomandaCorrente.h"
#include "core/state/InstallationState.h"
#include "core/state/NuovaDomanda.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Server address set in the installation state; requests go to the NREG address in the INI, but
// the expected messages name this address as the server.
const QString Indirizzo = u"http://127.0.0.1"_s;
// Text of the box shown after a successful creation; its title is expected to be empty.
const QString Inserita = u"Domanda inserita correttamente e selezionata."_s;
// First deletion question; %1 is filled with the number of the highlighted application, e.g.
// Conferma.arg(1001).
const QString Conferma = u"Confermi la cancellazione della domanda n. %1 ?"_s;
// Second deletion question, asked only when the highlighted application is the current one; the
// lines are separated by CR LF exactly as the window builds them.
const QString Corrente =
    u"Si sta cercando di cancellare la domanda attualmente selezionata.\r\nSe si procede verrà "
    u"selezionata automaticamente un'altra domanda per lo stesso operatore e stessa "
    u"provincia.\r\nContinuare?"_s;
// Shown both when the highlighted row is already printed and when another installation prints it
// between loading and deletion.
const QString GiaStampata = u"Domanda già stampata in definitivo. Non è possibile cancellarla"_s;
// Shown when another installation deleted the row first; the expected box carries the title
// "Accesso concorrente", and the text must match to the last character.
const QString GiaCancellata =
    u"Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "_s;
// Asked on Annulla, Escape or the close box when no application is current: Yes keeps the window
// open, No closes it as rejected.
const QString Terminare =
    u"E' necessario selezionare una domanda. Premere SI' per selezionarla oppure NO per "
    u"terminare l'applicativo"_s;

/** True when the step ended the program. */
template<typename Step> bool termina(Step &&step)
{
    // Only ProgramExited is caught here; any other exception or failed check still propagates to
    // the test.
    try {
        step();
    } catch (const ProgramExited &) {
        return true;
    }
    return false;
}

/**
 * A program folder whose INI file points the number service at a fake server, and a database with
 * the regional province and another one, operators A-12, A-13 and B-5, and applications: 1001 and
 * 1002 (printed) of A-12 in the regional province, 1003 of A-12 in another province, 1004 of A-12
 * without province, 1005 of A-13.
 */
struct Banco
{
    // Owns the temporary folder and the context; it is declared first because members are built in
    // declaration order and db already needs test.path.
    TestContext test;
    // Local HTTP server whose URL goes into the INI as NREG; tests script its replies per path and
    // read back the requests it recorded.
    FakeServer server;
    // Fixture database file inside the test folder; its own connection lets tests change rows
    // behind the window's back, as another installation would.
    FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};
    // The window under test; apri replaces it, and the destructor drops it before the connection
    // it was opened on is closed.
    std::unique_ptr<Seldoma> finestra;

    Banco()
    {
        // NumDoma=0 means no current application at start; lines end in CR LF because the INI
        // checks search for "NumDoma=...\r\n".
        test.writeFile(u"KX58TORVA.INI"_s, "[BaseDati]\r\nNumDoma=0\r\n[CONNESSIONE]\r\nNREG=" +
                                               server.url(u"nreg/nuovadomanda.php"_s).toLatin1() + "\r\n");
        Context &context = test.context();
        context.fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        context.installazione().IndirizzoServer = Indirizzo;
        // createsAnApplicationWithTheServersNumber expects Basic authorization built from this
        // credential without its trailing '@'.
        context.installazione().CredenzialeServer = u"utente:segreta@"_s;
        // The e-mail prompt is confirmed with this stored address, and it reappears as the email
        // field of the request body.
        context.userSettings().setValue(u"E-Mail"_s, u"mario.rossi@esempio.it"_s);
        // Province 000 is the one the grid loads and the one aMissingRegionalProvinceOffersRetry
        // deletes; 037 only owns application 1003, which must not show.
        db.insert(
            u"Province"_s, {u"Prov"_s, u"SigProv"_s, u"DesProv"_s, u"REGIONE"_s},
            {{u"037"_s, u"BO"_s, u"BOLOGNA"_s, u"01"_s}, {u"000"_s, u"XX"_s, u"SUPER-PROVINCIA"_s, u"00"_s}});
        // Inserted out of order; the combo lists them as A 12, A 13, B 5, so scegliOperatore
        // indices 0, 1 and 2 map to those operators.
        db.insert(u"CorsiOper"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Denominazione"_s},
                  {{u"B"_s, 5, u"Scuola Bi"_s}, {u"A"_s, 13, u"Ente Due"_s}, {u"A"_s, 12, u"Ente Uno"_s}});
        // Only A-12 has components, so the request for A-13 in
        // createsAnApplicationWithTheServersNumber sends an empty compo field.
        db.insert(u"CorsiCompo"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s, u"TipoCompo"_s},
                  {{u"A"_s, 12, 1, u"SL"_s}, {u"A"_s, 12, 2, u"SO"_s}});
        // 1004 has a null province and 1005 stores an operator name that differs from CorsiOper,
        // which the renamed-operator test relies on.
        db.insert(u"Domande"_s,
                  {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s, u"PROV"_s, u"Domanda"_s, u"DenominazioneOp"_s,
                   u"DomandaStampata"_s, u"DomandaTrasmessa"_s},
                  {{1001, u"A"_s, 12, u"000"_s, 1, u"Ente Uno"_s, 0, 0},
                   {1002, u"A"_s, 12, u"000"_s, 2, u"Ente Uno"_s, 1, 1},
                   {1003, u"A"_s, 12, u"037"_s, 3, u"Ente Uno"_s, 0, 0},
                   {1004, u"A"_s, 12, QVariant(), 4, u"Ente Uno"_s, 0, 0},
                   {1005, u"A"_s, 13, u"000"_s, 1, u"Vecchio Nome"_s, 0, 0}});
        // The one linked row belongs to 1001; deleting 1001 has to remove it, while a refused new
        // number must leave it in place.
        db.insert(u"CorsiSediInteressate"_s, {u"NumDoma"_s, u"SedeInteressata"_s}, {{1001, 1}});
        // Opened in shared mode so that db.execute and the window can both use the same file at
        // the same time.
        context.DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
    }
    ~Banco()
    {
        // The window goes first so that nothing it opened is still alive when the connection is
        // closed.
        finestra.reset();
        if (test.context().DE().CorsiDB().isOpen())
            test.context().DE().CorsiDB().close();
    }

    CurrentApplication &domanda() { return test.context().domanda(); }

    /** Makes the application current as a confirmation does. */
    void corrente(qint32 numero)
    {
        domanda().NumDomaCorrente = numero;
        SalvaVarIni(test.context());
    }

    /** The window with the program's limits, through `proxy` when one is given. */
    Seldoma &apri(const QString &proxy = {})
    {
        // A second call destroys the previous window; an empty proxy gives the program's default
        // transfer settings with no proxy.
        finestra = std::make_unique<Seldoma>(test.context(),
                                             impostazioniTrasmissione(test.context().programFolder(), proxy));
        // Shown so that the visibility checks on the window and its controls reflect what a user
        // would see.
        finestra->show();
        return *finestra;
    }

    QTableView *griglia() { return control<QTableView>(finestra.get(), u"grdDomande"_s); }
    QComboBox *operatori() { return control<QComboBox>(finestra.get(), u"CmbOpe"_s); }

    /** The grid as shown, one text per cell, rows joined by "|". */
    QStringList righe() { return shownRows(*griglia()->model()); }

    /** The application number of the grid's highlighted row, 0 when none is. */
    int evidenziata()
    {
        // Reads column 0 of the first selected row, which holds the application number, so the
        // result is comparable with NumDomaCorrente.
        const QModelIndexList scelte = griglia()->selectionModel()->selectedRows();
        return scelte.isEmpty() ? 0 : scelte.front().data().toInt();
    }

    void scegliRiga(int riga)
    {
        // ClearAndSelect with Rows replaces the selection by the whole row and moves the current
        // index, as a click on the row does.
        griglia()->selectionModel()->setCurrentIndex(griglia()->model()->index(riga, 0),
                                                     QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    }

    void scegliOperatore(int indice)
    {
        // setCurrentIndex does not emit activated, which QComboBox only sends on user interaction,
        // so the signal is emitted by hand to let the window reload its grid.
        operatori()->setCurrentIndex(indice);
        emit operatori()->activated(indice);
    }

    // Raw bytes, so tests can compare the whole file before and after or look for an exact CR LF
    // terminated line.
    QByteArray ini() { return test.readFile(u"KX58TORVA.INI"_s); }

    /** The creation window: OK pressed, the e-mail prompt confirmed with the stored address. */
    void richiestaConfermata()
    {
        // Queues the creation window answered with its request button, followed by one confirmed
        // e-mail prompt.
        test.dialogRunner.expect(u"FrmnReg"_s, [](QDialog &frm) { press(&frm, u"CmdnReg"_s); });
        emailConfermata();
    }
    void emailConfermata()
    {
        // Each request asks for the address once, so a retried request needs one more call of this
        // before the action.
        test.dialogRunner.expect(u"frmMailAggInst"_s, [](QDialog &mail) { press(&mail, u"imgConferma"_s); });
    }

    /** Operator A-12 of the province 000 chosen, as the selection leaves it for the request window. */
    void operatoreScelto()
    {
        // Stands in for the choice Seldoma makes before it opens FrmnReg, for the tests that build
        // FrmnReg on its own.
        domanda().GrupOpeCorrente = u"A"_s;
        domanda().OperatoreCorrente = u"12"_s;
        domanda().ProvCorrente = u"000"_s;
    }
};

} // namespace

class TestSeldoma : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the test functions; the proxy tests hand their proxy to the window
    // explicitly through apri.
    void initTestCase() { withoutEnvironmentProxies(); }

    // Loading -------------------------------------------------------------------------------------

    void opensOnTheFirstOperatorWithoutACurrentApplication()
    {
        Banco banco;
        // Set beforehand to show that loading the grid leaves the current province untouched when
        // no application is current.
        banco.domanda().ProvCorrente = u"037"_s;
        Seldoma &w = banco.apri();

        QCOMPARE(w.windowTitle(), u"Selezione Domanda"_s);
        // Combo entries are group, two spaces, operator number, two spaces and the name from
        // CorsiOper.
        QCOMPARE(banco.operatori()->currentText(), u"A  12  Ente Uno"_s);
        QCOMPARE(banco.operatori()->count(), 3);
        QCOMPARE(banco.operatori()->itemText(2), u"B  5  Scuola Bi"_s);
        QVERIFY(!control<QComboBox>(&w, u"cmbProv"_s)->isVisible());
        QVERIFY(!control<QLabel>(&w, u"lblProvincia"_s)->isVisible());
        QVERIFY(!control<QWidget>(&w, u"panel_Attesa"_s)->isVisible());

        const QAbstractItemModel *model = banco.griglia()->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"n. domada"_s);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"progr. domanda"_s);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"stampata"_s);
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), u"trasmessa "_s);
        // Only the regional province's applications: not 1003 (another province) nor 1004 (none).
        QCOMPARE(banco.righe(), (QStringList{u"1001|1|No|No"_s, u"1002|2|Sì|Sì"_s}));
        // With no current application the first row of the grid is highlighted.
        QCOMPARE(banco.evidenziata(), 1001);

        // Loading leaves the current application's state alone.
        QCOMPARE(banco.domanda().ProvCorrente, u"037"_s);
        QCOMPARE(banco.domanda().DesProvCorrente, QString());
        // A clean load shows no message box at all.
        QVERIFY(banco.test.prompt.shown().isEmpty());
    }

    void opensOnTheCurrentApplicationsOperatorRenamedSince()
    {
        Banco banco;
        banco.corrente(1005);
        // Before the window opens, the state already carries the operator name stored on the
        // application row.
        QCOMPARE(banco.domanda().DenominazioneOpCorrente, u"Vecchio Nome"_s);
        banco.apri();

        // The combo shows the name from CorsiOper, not the one saved with the application.
        QCOMPARE(banco.operatori()->currentText(), u"A  13  Ente Due"_s);
        QCOMPARE(banco.righe(), QStringList{u"1005|1|No|No"_s});
        QCOMPARE(banco.evidenziata(), 1005);
        // Unlike a load without a current application, this one fills the province code and
        // description from the current application.
        QCOMPARE(banco.domanda().ProvCorrente, u"000"_s);
        QCOMPARE(banco.domanda().DesProvCorrente, u"SUPER-PROVINCIA"_s);
    }

    void highlightsTheCurrentApplication()
    {
        Banco banco;
        banco.corrente(1002);
        banco.apri();
        QCOMPARE(banco.evidenziata(), 1002);
    }

    void choosingAnotherOperatorRefreshesTheGrid()
    {
        Banco banco;
        banco.apri();
        // Index 1 is A-13, whose only application 1005 is listed and highlighted.
        banco.scegliOperatore(1);
        QCOMPARE(banco.righe(), QStringList{u"1005|1|No|No"_s});
        QCOMPARE(banco.evidenziata(), 1005);
        // Index 2 is B-5, which has no applications, so the grid empties.
        banco.scegliOperatore(2);
        QCOMPARE(banco.righe(), QStringList());
    }

    void aMissingRegionalProvinceOffersRetry()
    {
        Banco banco;
        // Removing the regional province makes the load fail and raise the retry box.
        banco.db.execute(u"DELETE FROM Province WHERE Prov='000'"_s);
        banco.test.prompt.expect(
            u"Errore 3265\r\nNella tabella Province manca la provincia regionale 000.\r\n\r\n"
            u"Si è verificato un errore imprevisto,scegliere riprova per ritentare "
            u"l'operazione."_s,
            Prompt::Answer::Cancel);
        // Cancel on the retry box ends the program instead of opening the window.
        QVERIFY(termina([&banco] { banco.apri(); }));
    }

    // Confirmation and cancel ---------------------------------------------------------------------

    void confirmationMakesTheHighlightedApplicationCurrent()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        // Row 1 is 1002, the printed one, so the stamped flag can be checked after the
        // confirmation.
        banco.scegliRiga(1);
        press(&w, u"cmdConfer"_s);

        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(banco.domanda().NumDomaCorrente, 1002);
        QCOMPARE(banco.domanda().GrupOpeCorrente, u"A"_s);
        QCOMPARE(banco.domanda().OperatoreCorrente, u"12"_s);
        QCOMPARE(banco.domanda().ProvCorrente, u"000"_s);
        QVERIFY(banco.domanda().DomandaStampataCorrente);
        // The confirmation writes the new current number to the INI as well as to the in-memory
        // state.
        QVERIFY(banco.ini().contains("NumDoma=1002\r\n"));
        // The window's query recordset is closed once the dialog is accepted.
        QVERIFY(!banco.test.context().DE().rs(u"QryDomande"_s).isOpen());
    }

    void doubleClickConfirms()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        banco.scegliRiga(0);
        // The row is selected first and the signal emitted directly, as a real double-click would
        // do both.
        emit banco.griglia()->doubleClicked(banco.griglia()->model()->index(0, 0));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(banco.domanda().NumDomaCorrente, 1001);
    }

    void enterInTheGridConfirmsItsRow()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        // Without an active window the key event does not reach the focused grid.
        QApplication::setActiveWindow(&w);
        banco.scegliRiga(1);
        banco.griglia()->setFocus();
        QTest::keyClick(banco.griglia(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(banco.domanda().NumDomaCorrente, 1002);
    }

    void confirmationWithAnEmptyGrid()
    {
        Banco banco;
        banco.corrente(1005);
        Seldoma &w = banco.apri();
        // After switching to B-5 the grid is empty, so there is nothing to confirm.
        banco.scegliOperatore(2);
        banco.test.prompt.expect(u"E' necessario inserire una domanda"_s);
        press(&w, u"cmdConfer"_s);
        // The warning keeps the window open, and the current application stays 1005.
        QVERIFY(w.isVisible());
        QCOMPARE(banco.domanda().NumDomaCorrente, 1005);
        QCOMPARE(banco.test.prompt.shown().front().title, u"Selezione Domanda"_s);
    }

    void cancel_data()
    {
        // corrente 0 means no current application; risposta -1 means no Terminare box is expected;
        // chiusa tells whether the window should close.
        QTest::addColumn<int>("corrente");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("chiusa");

        QTest::newRow("with a current application") << 1001 << -1 << true;
        QTest::newRow("without, Yes stays") << 0 << int(Prompt::Answer::Yes) << false;
        QTest::newRow("without, No leaves") << 0 << int(Prompt::Answer::No) << true;
    }

    void cancel()
    {
        QFETCH(int, corrente);
        QFETCH(int, risposta);
        QFETCH(bool, chiusa);

        Banco banco;
        banco.corrente(corrente);
        const CurrentApplication prima = banco.domanda();
        const QByteArray ini = banco.ini();
        Seldoma &w = banco.apri();
        // Browsing another operator before cancelling must not leak into the saved state.
        banco.scegliOperatore(1);
        // The Terminare question is asked only when no application is current.
        if (risposta >= 0)
            banco.test.prompt.expect(Terminare, Prompt::Answer(risposta));
        press(&w, u"cmdAnnul"_s);

        QCOMPARE(w.isVisible(), !chiusa);
        if (chiusa)
            QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(banco.domanda().NumDomaCorrente, prima.NumDomaCorrente);
        QCOMPARE(banco.domanda().ProvCorrente, prima.ProvCorrente);
        QCOMPARE(banco.domanda().DesProvCorrente, prima.DesProvCorrente);
        QCOMPARE(banco.domanda().GrupOpeCorrente, prima.GrupOpeCorrente);
        // Annulla writes nothing: the INI must match byte for byte.
        QCOMPARE(banco.ini(), ini);
        // Fails if a queued answer was never used, so an unexpected missing question is caught.
        QVERIFY(banco.test.prompt.allShown());
    }

    void escapeAndTheCloseBoxAnswerAsAnnulla()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        banco.test.prompt.expect(Terminare, Prompt::Answer::Yes);
        // Escape goes through the same path as Annulla: Yes on Terminare keeps the window open.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        banco.test.prompt.expect(Terminare, Prompt::Answer::No);
        // The close box asks the same question; No lets it close as rejected.
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(banco.test.prompt.allShown());
    }

    // Deletion ------------------------------------------------------------------------------------

    void deletingAnotherApplication()
    {
        Banco banco;
        banco.corrente(1002);
        Seldoma &w = banco.apri();
        // Row 0 is 1001 while 1002 stays current, so this deletion never asks the
        // current-application question.
        banco.scegliRiga(0);
        banco.test.prompt.expect(Conferma.arg(1001), Prompt::Answer::Ok);
        press(&w, u"cmdElimina"_s);

        // The grid is reloaded without the deleted row, and the highlight returns to the current
        // application.
        QCOMPARE(banco.righe(), QStringList{u"1002|2|Sì|Sì"_s});
        QCOMPARE(banco.evidenziata(), 1002);
        QCOMPARE(banco.db.scalar(u"SELECT COUNT(*) FROM Domande WHERE NumDoma=1001"_s).toInt(), 0);
        // The linked CorsiSediInteressate row of 1001 is removed along with the application.
        QCOMPARE(banco.db.count(u"CorsiSediInteressate"_s), 0);
        QCOMPARE(banco.domanda().NumDomaCorrente, 1002);
        QVERIFY(banco.ini().contains("NumDoma=1002\r\n"));
        QVERIFY(w.isVisible());
        // The wait panel shown during the deletion is hidden again once it ends.
        QVERIFY(!control<QWidget>(&w, u"panel_Attesa"_s)->isVisible());
        const ShownBox domanda = banco.test.prompt.shown().front();
        // The confirmation offers OK and Cancel and has no title.
        QCOMPARE(domanda.buttons, Prompt::Buttons::OkCancel);
        QCOMPARE(domanda.title, QString());
    }

    void deletionNotConfirmed()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        banco.test.prompt.expect(Conferma.arg(1001), Prompt::Answer::Cancel);
        press(&w, u"cmdElimina"_s);
        // Cancel on the first question leaves all five rows.
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
    }

    void deletingAPrintedApplicationIsRefusedAfterTheQuestion()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        banco.scegliRiga(1);
        banco.test.prompt.expect(Conferma.arg(1002), Prompt::Answer::Ok);
        // The printed state is checked only after the user has confirmed, so both boxes appear in
        // this order.
        banco.test.prompt.expect(GiaStampata);
        press(&w, u"cmdElimina"_s);
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        QCOMPARE(banco.test.prompt.shown().back().title, u"Elimina Domanda"_s);
    }

    void deletionWithNothingToDelete()
    {
        Banco banco;
        Seldoma &w = banco.apri();
        // B-5 has no rows, so the deletion stops with a warning before any question.
        banco.scegliOperatore(2);
        banco.test.prompt.expect(u"Nessuna riga da eliminare."_s);
        press(&w, u"cmdElimina"_s);
        QCOMPARE(banco.test.prompt.shown().front().title, u"Elimina Domanda"_s);
    }

    void deletingTheCurrentApplication_data()
    {
        QTest::addColumn<int>("corrente");
        QTest::addColumn<int>("nuova");
        QTest::addColumn<bool>("stampata");

        // Deleting current 1001 makes the grid's remaining first row, printed 1002, the current
        // one.
        QTest::newRow("the grid's first row becomes current") << 1001 << 1002 << true;
        // 1005 is A-13's only application, so afterwards none is current: the number is 0, the
        // operator "0" and the INI holds NumDoma=0.
        QTest::newRow("the last one: none is current") << 1005 << 0 << false;
    }

    void deletingTheCurrentApplication()
    {
        QFETCH(int, corrente);
        QFETCH(int, nuova);
        QFETCH(bool, stampata);

        Banco banco;
        banco.corrente(corrente);
        Seldoma &w = banco.apri();
        banco.test.prompt.expect(Conferma.arg(corrente), Prompt::Answer::Ok);
        // The second box warns that the current application is being deleted; Ok continues.
        banco.test.prompt.expect(Corrente, Prompt::Answer::Ok);
        press(&w, u"cmdElimina"_s);

        QCOMPARE(banco.domanda().NumDomaCorrente, nuova);
        QCOMPARE(banco.domanda().DomandaStampataCorrente, stampata);
        // With no application left, the operator is reset to the text "0" rather than left at 12.
        QCOMPARE(banco.domanda().OperatoreCorrente, nuova ? u"12"_s : u"0"_s);
        QVERIFY(banco.ini().contains(QByteArray("NumDoma=" + QByteArray::number(nuova) + "\r\n")));
        QCOMPARE(banco.evidenziata(), nuova);
        QCOMPARE(banco.db.scalar(u"SELECT COUNT(*) FROM Domande WHERE NumDoma=?"_s, {corrente}).toInt(), 0);
    }

    void deletingTheCurrentApplicationCanBeStopped()
    {
        Banco banco;
        banco.corrente(1001);
        Seldoma &w = banco.apri();
        banco.test.prompt.expect(Conferma.arg(1001), Prompt::Answer::Ok);
        // Cancel on the second question stops the deletion with the data and the current number
        // untouched.
        banco.test.prompt.expect(Corrente, Prompt::Answer::Cancel);
        press(&w, u"cmdElimina"_s);
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        QCOMPARE(banco.domanda().NumDomaCorrente, 1001);
    }

    void anotherInstallationGotThereFirst_data()
    {
        QTest::addColumn<QString>("altraPostazione");
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<int>("corrente");

        // Another installation deleted 1001: the concurrent-access notice appears, the grid keeps
        // only 1002, which becomes current.
        QTest::newRow("deleted it") << u"DELETE FROM Domande WHERE NumDoma=1001"_s << GiaCancellata
                                    << QStringList{u"1002|2|Sì|Sì"_s} << 1002;
        // Another installation printed 1001: the printed refusal appears, 1001 stays current and
        // the reloaded grid shows it as printed.
        QTest::newRow("printed it") << u"UPDATE Domande SET DomandaStampata=1 WHERE NumDoma=1001"_s
                                    << GiaStampata << QStringList{u"1001|1|Sì|No"_s, u"1002|2|Sì|Sì"_s}
                                    << 1001;
    }

    void anotherInstallationGotThereFirst()
    {
        QFETCH(QString, altraPostazione);
        QFETCH(QString, avviso);
        QFETCH(QStringList, righe);
        QFETCH(int, corrente);

        Banco banco;
        banco.corrente(1001);
        Seldoma &w = banco.apri();
        // Runs after the window loaded its grid, so the window still believes 1001 is an unprinted
        // row.
        banco.db.execute(altraPostazione); // through a connection of its own, as another installation
        banco.test.prompt.expect(Conferma.arg(1001), Prompt::Answer::Ok);
        banco.test.prompt.expect(Corrente, Prompt::Answer::Ok);
        banco.test.prompt.expect(avviso);
        press(&w, u"cmdElimina"_s);

        QCOMPARE(banco.righe(), righe);
        QCOMPARE(banco.domanda().NumDomaCorrente, corrente);
        QVERIFY(banco.ini().contains(QByteArray("NumDoma=" + QByteArray::number(corrente) + "\r\n")));
        // Only the concurrent deletion uses the "Accesso concorrente" title; the printed refusal
        // keeps the deletion title.
        QCOMPARE(banco.test.prompt.shown().back().title,
                 avviso == GiaCancellata ? u"Accesso concorrente"_s : u"Elimina Domanda"_s);
    }

    // Creation ------------------------------------------------------------------------------------

    void createsAnApplicationWithTheServersNumber()
    {
        Banco banco;
        // The blanks around the number are accepted; the reply still yields application 2001.
        banco.server.reply("nreg/nuovadomanda.php", ScriptedReply::text("  2001 "));
        // Making 1005 current selects A-13 at load, so the request is made for that operator.
        banco.corrente(1005);
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        banco.test.prompt.expect(Inserita);
        press(&w, u"cmdInserisci"_s);

        const QList<RecordedRequest> richieste = banco.server.requests();
        QCOMPARE(richieste.size(), 1);
        const RecordedRequest &r = richieste.front();
        QCOMPARE(r.requestLine, QByteArray("POST /nreg/nuovadomanda.php HTTP/1.1"));
        // Form fields in this order: group, operator code, components (empty for A-13), program
        // name and the confirmed e-mail.
        QCOMPARE(r.body,
                 QByteArray("gruppo=A&codice=13&compo=&applicativo=KX58TORVA&email=mario.rossi@esempio.it"));
        QCOMPARE(r.header("Authorization"), "Basic " + QByteArray("utente:segreta").toBase64());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.header("Proxy-Connection"), QByteArray("Keep-Alive"));
        QVERIFY(r.headerLines.contains("HTTP: Protocol Version = HTTP/1.1 "));

        QCOMPARE(banco.domanda().NumDomaCorrente, 2001);
        QCOMPARE(banco.domanda().GrupOpeCorrente, u"A"_s);
        QCOMPARE(banco.domanda().OperatoreCorrente, u"13"_s);
        QCOMPARE(banco.domanda().DenominazioneOpCorrente, u"Ente Due"_s);
        QCOMPARE(banco.domanda().ProvCorrente, u"000"_s);
        QCOMPARE(banco.domanda().DesProvCorrente, u"SUPER-PROVINCIA"_s);
        QVERIFY(banco.ini().contains("NumDoma=2001\r\n"));
        // A-13's single earlier application has progressive 1, so the new row gets 2.
        QCOMPARE(banco.db.scalar(u"SELECT Domanda FROM Domande WHERE NumDoma=2001"_s).toInt(), 2);
        QCOMPARE(banco.righe(), (QStringList{u"1005|1|No|No"_s, u"2001|2|No|No"_s}));
        // The grid is reloaded with the new application and highlights it.
        QCOMPARE(banco.evidenziata(), 2001);
        QVERIFY(w.isVisible());
        QVERIFY(!control<QWidget>(&w, u"panel_Attesa"_s)->isVisible());
        QVERIFY(banco.test.dialogRunner.allRun());
        // The flag set by the request window records that a number was obtained.
        QVERIFY(banco.test.context().nuovaDomanda().NumeroDomandaOttenuto);
        QCOMPARE(banco.test.prompt.shown().back().title, QString());
    }

    void aLostConnectionAskedAgainCreatesOneApplication()
    {
        Banco banco;
        // Shared so that the copy of the handler the server keeps counts calls across requests;
        // the first call resets the connection, later ones reply normally.
        auto chiamate = std::make_shared<int>(0);
        banco.server.route("nreg/nuovadomanda.php", [chiamate](const RecordedRequest &) {
            ScriptedReply reply = ScriptedReply::text("2001");
            if ((*chiamate)++ == 0)
                reply.ending = ScriptedReply::Ending::Reset;
            return reply;
        });
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        // The retried request asks for the e-mail again, hence a second confirmation.
        banco.emailConfermata();
        banco.test.prompt.expect(u"Si è verificato un errore: "_s +
                                 QString::number(TransferError::ConnectionReset) + u" : "_s +
                                 transferErrorDescription(TransferError::ConnectionReset));
        // Ok on the connection-error box retries the request instead of giving up.
        banco.test.prompt.expect(MessaggiCreazione::erroreConnessione(Indirizzo, u"nreg/nuovadomanda.php"_s),
                                 Prompt::Answer::Ok);
        banco.test.prompt.expect(Inserita);
        press(&w, u"cmdInserisci"_s);

        QCOMPARE(banco.server.requests().size(), 2);
        QCOMPARE(banco.db.scalar(u"SELECT COUNT(*) FROM Domande WHERE NumDoma=2001"_s).toInt(), 1);
        // Six rows in all: the failed first attempt must not leave a row behind.
        QCOMPARE(banco.db.count(u"Domande"_s), 6);
        QCOMPARE(banco.domanda().NumDomaCorrente, 2001);
        // The transfer-error box is titled "Errore", while the retry question uses "ERRORE" with
        // OK and Cancel.
        QCOMPARE(banco.test.prompt.shown()[0].title, u"Errore"_s);
        QCOMPARE(banco.test.prompt.shown()[1].title, u"ERRORE"_s);
        QCOMPARE(banco.test.prompt.shown()[1].buttons, Prompt::Buttons::OkCancel);
    }

    void cancelOnARefusedConnectionEndsTheProgram()
    {
        Banco banco;
        {
            // This server is destroyed at the end of the block, so its port refuses the connection
            // when the request is made.
            FakeServer chiuso;
            // Rewrites the INI with only the NREG key pointing at the closed port.
            banco.test.writeFile(
                u"KX58TORVA.INI"_s,
                "[CONNESSIONE]\r\nNREG=" + chiuso.url(u"nreg/nuovadomanda.php"_s).toLatin1() + "\r\n");
        }
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        banco.test.prompt.expect(u"Si è verificato un errore: "_s +
                                 QString::number(TransferError::CannotConnect) + u" : "_s +
                                 transferErrorDescription(TransferError::CannotConnect));
        banco.test.prompt.expect(MessaggiCreazione::erroreConnessione(Indirizzo, u"nreg/nuovadomanda.php"_s),
                                 Prompt::Answer::Cancel);
        // After Cancel the certificate message is shown and the program ends.
        banco.test.prompt.expect(MessaggiCreazione::certificato(Indirizzo));
        QVERIFY(termina([&w] { press(&w, u"cmdInserisci"_s); }));

        // The program-exit recorder confirms that an exit was requested, and no row was added.
        QVERIFY(banco.test.programExit.exited());
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        // The certificate message carries a page address built from Indirizzo, separated by blank
        // CR LF lines.
        QVERIFY(MessaggiCreazione::certificato(Indirizzo).contains(
            u"\r\n\r\nhttp://127.0.0.1/fpl/procedure-sw/certificato.html\r\n\r\n"_s));
    }

    void aRequestThatFailsThroughAProxyNamesItInEveryBox_data()
    {
        QTest::addColumn<TinyProxy::Rule>("regola");
        QTest::addColumn<int>("codice");
        // A proxy that refuses everything yields the proxy-failure code.
        QTest::newRow("its filter refuses the request (403)")
            << TinyProxy::Rule::RefuseAll << TransferError::ProxyFailed;
        // An open proxy forwards the request; the server closes without a reply, so the proxy also
        // closes without one.
        QTest::newRow("it closes without a reply")
            << TinyProxy::Rule::Open << TransferError::ClosedWithoutReply;
    }

    void aRequestThatFailsThroughAProxyNamesItInEveryBox()
    {
        QFETCH(TinyProxy::Rule, regola);
        QFETCH(int, codice);
        TinyProxy proxy(regola);
        // Checked before any fixture is built, so the test depends on a working TinyProxy.
        REQUIRE_TINYPROXY(proxy);
        Banco banco;
        // The server closes without a word, and so does the proxy that passed the request on.
        const ScriptedReply chiusa = ScriptedReply::closedWithoutReply();
        banco.server.reply("nreg/nuovadomanda.php", chiusa);
        Seldoma &w = banco.apri(proxy.address());
        banco.richiestaConfermata();
        // This suffix naming the proxy is appended to each message of the failed request.
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        // The description of a failing proxy names it already.
        banco.test.prompt.expect(u"Si è verificato un errore: "_s + QString::number(codice) + u" : "_s +
                                 transferErrorDescription(codice, proxy.address(), 403) +
                                 (codice == TransferError::ProxyFailed ? QString() : tramite));
        banco.test.prompt.expect(
            MessaggiCreazione::erroreConnessione(Indirizzo, u"nreg/nuovadomanda.php"_s + tramite),
            Prompt::Answer::Cancel);
        banco.test.prompt.expect(MessaggiCreazione::certificato(Indirizzo, tramite));
        QVERIFY(termina([&w] { press(&w, u"cmdInserisci"_s); }));
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
    }

    void anErrorReplyThroughAProxyNamesItInTheBoxAfterTheWindow()
    {
        TinyProxy proxy;
        REQUIRE_TINYPROXY(proxy);
        Banco banco;
        // A 500 reply reaches the window through the open proxy, which leads to the error-page
        // path rather than a transfer error.
        banco.server.reply("nreg/nuovadomanda.php", ScriptedReply::text("Errore interno", 500));
        Seldoma &w = banco.apri(proxy.address());
        banco.richiestaConfermata();
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        banco.test.prompt.expect(
            u"Si è verificato un errore sul server "_s + Indirizzo + u" (servizio: nreg/nuovadomanda.php"_s +
            tramite +
            u"), cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni sull'errore. "
            u"Contattare il servizio assistenza TUZ riportando questo messaggio e le informazioni "
            u"visualizzate"_s);
        // The closing box about the number not obtained also names the proxy.
        banco.test.prompt.expect(MessaggiCreazione::numeroNonRitirato(Indirizzo, tramite));
        press(&w, u"cmdInserisci"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
    }

    void anAddressWithoutAPathNamesTheWholeAddressAsTheService()
    {
        Banco banco;
        QString indirizzo;
        {
            FakeServer chiuso;
            // The URL with an empty path ends in '/', which chop removes, leaving an address with
            // no path at all.
            indirizzo = chiuso.url(QString());
            indirizzo.chop(1);
            banco.test.writeFile(u"KX58TORVA.INI"_s,
                                 "[CONNESSIONE]\r\nNREG=" + indirizzo.toLatin1() + "\r\n");
        }
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        banco.test.prompt.expect(u"Si è verificato un errore: "_s +
                                 QString::number(TransferError::CannotConnect) + u" : "_s +
                                 transferErrorDescription(TransferError::CannotConnect));
        // With no path in the address, the whole NREG address is named as the service.
        banco.test.prompt.expect(u"Si è verificato un errore in fase di connessione con il server "_s +
                                     Indirizzo + u" (servizio: "_s + indirizzo +
                                     u"), è probabile che si tratti di un errore temporaneo, Riprovare?"_s,
                                 Prompt::Answer::Cancel);
        banco.test.prompt.expect(MessaggiCreazione::certificato(Indirizzo));
        QVERIFY(termina([&w] { press(&w, u"cmdInserisci"_s); }));
        QVERIFY(banco.test.prompt.allShown());
    }

    void aDeclinedAddressSendsNothing()
    {
        Banco banco;
        banco.corrente(1005);
        const CurrentApplication prima = banco.domanda();
        Seldoma &w = banco.apri();
        // Switching to A-12 in the combo must not change the saved state when the creation fails.
        banco.scegliOperatore(0);
        banco.test.dialogRunner.expect(u"FrmnReg"_s, [](QDialog &frm) { press(&frm, u"CmdnReg"_s); });
        // The first e-mail prompt is cancelled; Yes on the following question shows the prompt
        // again, and that one is cancelled too.
        banco.test.dialogRunner.expect(u"frmMailAggInst"_s,
                                       [](QDialog &mail) { press(&mail, u"imgAnnulla"_s); });
        banco.test.dialogRunner.expect(u"frmMailAggInst"_s,
                                       [](QDialog &mail) { press(&mail, u"imgAnnulla"_s); });
        banco.test.prompt.expect(MessaggiCreazione::emailNecessaria(), Prompt::Answer::Yes);
        // No on the second question gives up: the impossible-to-continue box, then the
        // number-not-obtained box.
        banco.test.prompt.expect(MessaggiCreazione::emailNecessaria(), Prompt::Answer::No);
        banco.test.prompt.expect(MessaggiCreazione::impossibileContinuare());
        banco.test.prompt.expect(MessaggiCreazione::numeroNonRitirato(Indirizzo));
        press(&w, u"cmdInserisci"_s);

        // Nothing is sent when no address was confirmed.
        QVERIFY(banco.server.requests().isEmpty());
        // The third box is the one titled "ERRORE", and the fourth carries the critical icon.
        QCOMPARE(banco.test.prompt.shown()[2].title, u"ERRORE"_s);
        QCOMPARE(banco.test.prompt.shown()[3].icon, Prompt::Icon::Critical);
        // The whole state as it was before the command, not only the number.
        QCOMPARE(banco.domanda().NumDomaCorrente, prima.NumDomaCorrente);
        QCOMPARE(banco.domanda().GrupOpeCorrente, prima.GrupOpeCorrente);
        QCOMPARE(banco.domanda().OperatoreCorrente, prima.OperatoreCorrente);
        QCOMPARE(banco.domanda().DenominazioneOpCorrente, prima.DenominazioneOpCorrente);
        QCOMPARE(banco.domanda().FiltroDomandaCorrente, prima.FiltroDomandaCorrente);
        QVERIFY(banco.ini().contains("NumDoma=1005\r\n"));
        QVERIFY(!banco.test.context().nuovaDomanda().NumeroDomandaOttenuto);
    }

    void aReplyThatIsNoNumberGoesToTheErrorPage_data()
    {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<int>("stato");

        // Each row is a reply that is not a usable number or arrives with a status other than 200;
        // each must end on the error page.
        QTest::newRow("error marker") << QByteArray("ERRORE: operatore non abilitato") << 200;
        QTest::newRow("html page") << QByteArray(
                                          "<html><body><h1>Servizio non disponibile</h1></body></html>")
                                   << 200;
        QTest::newRow("empty") << QByteArray() << 200;
        // Zero and a decimal are refused like text, as are an empty body and an error marker.
        QTest::newRow("zero") << QByteArray("0") << 200;
        QTest::newRow("decimal") << QByteArray("12,5") << 200;
        QTest::newRow("Windows-1252 text")
            << QByteArray("numero non disponibile: riprovare pi\xf9 tardi") << 200;
        // A valid number is refused when the status is not 200.
        QTest::newRow("a number with the status 500") << QByteArray("2001") << 500;
        QTest::newRow("a number with the status 404") << QByteArray("2001") << 404;
    }

    void aReplyThatIsNoNumberGoesToTheErrorPage()
    {
        QFETCH(QByteArray, risposta);
        QFETCH(int, stato);

        Banco banco;
        banco.corrente(1001);
        // The error file is prefilled with 4000 bytes so the test proves it is replaced rather
        // than appended to.
        banco.test.writeFile(u"ErrServer.html"_s, QByteArray(4000, 'x'));
        banco.server.reply("nreg/nuovadomanda.php", ScriptedReply::text(risposta, stato));
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        banco.test.prompt.expect(
            u"Si è verificato un errore sul server http://127.0.0.1 (servizio: nreg/nuovadomanda.php), "
            u"cliccando "
            u"su OK il sistema cercherà di visualizzare ulteriori informazioni sull'errore. Contattare il "
            u"servizio "
            u"assistenza TUZ riportando questo messaggio e le informazioni visualizzate"_s);
        banco.test.prompt.expect(MessaggiCreazione::numeroNonRitirato(Indirizzo));
        press(&w, u"cmdInserisci"_s);

        // The reply body is written as-is followed by CR LF, so an empty reply leaves just "\r\n".
        QCOMPARE(banco.test.readFile(u"ErrServer.html"_s), risposta + "\r\n");
        // The page is opened once, as a local file URL, through the test's URL opener.
        QCOMPARE(banco.test.urlOpener.urls,
                 QList<QUrl>{QUrl::fromLocalFile(banco.test.path(u"ErrServer.html"_s))});
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        QCOMPARE(banco.domanda().NumDomaCorrente, 1001);
        QVERIFY(banco.ini().contains("NumDoma=1001\r\n"));
    }

    void aNumberTheDatabaseAlreadyHoldsLeavesNoRow()
    {
        Banco banco;
        // 1002 already exists, so the server's number cannot be inserted.
        banco.server.reply("nreg/nuovadomanda.php", ScriptedReply::text("1002"));
        Seldoma &w = banco.apri();
        banco.richiestaConfermata();
        banco.test.prompt.expect(MessaggiCreazione::numeroNonValido(Indirizzo, u"nreg/nuovadomanda.php"_s));
        banco.test.prompt.expect(MessaggiCreazione::numeroNonRitirato(Indirizzo));
        press(&w, u"cmdInserisci"_s);

        // The invalid-number box is titled with the program name.
        QCOMPARE(banco.test.prompt.shown()[0].title, u"KX58TORVA"_s);
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        // The existing linked row is still there, so no partial write reaches the database.
        QCOMPARE(banco.db.count(u"CorsiSediInteressate"_s), 1);
        // No application was current before, and none is current afterwards: the number stays 0 in
        // the state and the INI.
        QCOMPARE(banco.domanda().NumDomaCorrente, 0);
        QVERIFY(banco.ini().contains("NumDoma=0\r\n"));
    }

    // The request window on its own -----------------------------------------------------------------

    void theRequestWindowCannotBeClosedWhileItRuns()
    {
        Banco banco;
        banco.operatoreScelto();
        banco.emailConfermata();

        // Built directly, without a proxy, to test the request window apart from Seldoma.
        FrmnReg frm(banco.test.context(), impostazioniTrasmissione(banco.test.context().programFolder()));
        frm.show();
        QCOMPARE(frm.windowTitle(), u"Installazione Applicativo"_s);
        // Before the request the wait label and the progress bar are hidden.
        QVERIFY(!control<QLabel>(&frm, u"lblAttesa"_s)->isVisible());
        QVERIFY(!control<QProgressBar>(&frm, u"PgrBar"_s)->isVisible());

        bool visto = false;
        // The server answers once the window, waiting for it, has been tried.
        banco.server.route("nreg/nuovadomanda.php", [&](const RecordedRequest &) {
            QMetaObject::invokeMethod(
                &frm,
                [&] {
                    visto = true;
                    // While the request runs, the request button is disabled, Annulla stays
                    // enabled and the wait label shows.
                    QVERIFY(!control<QPushButton>(&frm, u"CmdnReg"_s)->isEnabled());
                    QVERIFY(control<QPushButton>(&frm, u"Command2"_s)->isEnabled());
                    QVERIFY(control<QLabel>(&frm, u"lblAttesa"_s)->isVisible());
                    // Both close and reject are ignored while the request runs, so the window
                    // stays visible.
                    frm.close();
                    frm.reject();
                    QVERIFY(frm.isVisible());
                },
                Qt::BlockingQueuedConnection);
            return ScriptedReply::text("2001");
        });
        press(&frm, u"CmdnReg"_s);

        QVERIFY(visto);
        // Once the number arrives the window accepts and hides, and the number becomes current.
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QVERIFY(!frm.isVisible());
        QCOMPARE(banco.domanda().NumDomaCorrente, 2001);
        const int riempimento = control<QProgressBar>(&frm, u"PgrBar"_s)->value();
        // 8 for each state of the transfer, 9 at its end.
        QVERIFY2(riempimento >= 9 + 8 && riempimento <= 89 && (riempimento - 9) % 8 == 0,
                 qPrintable(QString::number(riempimento)));
    }

    void annullaStopsARequestThatTricklesInAndWritesNothing()
    {
        Banco banco;
        ScriptedReply goccia = ScriptedReply::text("2001");
        // The reply arrives in pieces a second apart, so the request is still running when Annulla
        // is pressed at 1500 ms.
        goccia.dripIntervalMs = 1000;
        banco.server.reply("nreg/nuovadomanda.php", goccia);
        banco.operatoreScelto();
        banco.emailConfermata();
        FrmnReg frm(banco.test.context(), impostazioniTrasmissione(banco.test.context().programFolder()));
        frm.show();

        QTimer::singleShot(1500, &frm, [&] { press(&frm, u"Command2"_s); });
        QElapsedTimer tempo;
        tempo.start();
        press(&frm, u"CmdnReg"_s);

        // Long before the trickle ends or the program's silence limit stops it.
        QVERIFY(tempo.elapsed() < TransferSettings().stallTimeoutMs / 2);
        QVERIFY(frm.isVisible());
        // After stopping, the window stays open and the request button is enabled again.
        QVERIFY(control<QPushButton>(&frm, u"CmdnReg"_s)->isEnabled());
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QCOMPARE(banco.db.count(u"Domande"_s), 5);
        QVERIFY(!banco.test.context().nuovaDomanda().NumeroDomandaOttenuto);
        // No box, no row, no obtained flag and no error page: a stopped request leaves nothing
        // behind.
        QVERIFY(!QFileInfo::exists(banco.test.path(u"ErrServer.html"_s)));

        // With no request running, Annulla closes the window.
        press(&frm, u"Command2"_s);
        QVERIFY(!frm.isVisible());
    }

    void enterAfterACancelledRequestAsksAgain()
    {
        Banco banco;
        banco.operatoreScelto();
        // Each request asks for the address.
        banco.emailConfermata();
        banco.emailConfermata();
        FrmnReg frm(banco.test.context(), impostazioniTrasmissione(banco.test.context().programFolder()));
        frm.show();
        QApplication::setActiveWindow(&frm);
        int richieste = 0;
        banco.server.route("nreg/nuovadomanda.php", [&](const RecordedRequest &) {
            // The first one the user stops with Enter, on the button the focus has while it runs.
            if (++richieste == 1) {
                QMetaObject::invokeMethod(
                    &frm, [&] { QTest::keyClick(frm.focusWidget(), Qt::Key_Return); },
                    Qt::BlockingQueuedConnection);
            }
            return ScriptedReply::text("2001");
        });
        auto *richiedi = control<QPushButton>(&frm, u"CmdnReg"_s);
        richiedi->setFocus();

        QTest::keyClick(richiedi, Qt::Key_Return);
        QVERIFY(frm.isVisible());
        // Enter again, on the widget that has the focus after the stop, sends a second request
        // that completes.
        QTest::keyClick(frm.focusWidget(), Qt::Key_Return);

        // Two requests in total, and the second one's number becomes current.
        QCOMPARE(richieste, 2);
        QVERIFY(banco.test.context().nuovaDomanda().NumeroDomandaOttenuto);
        QCOMPARE(banco.domanda().NumDomaCorrente, 2001);
    }

    void annullaClosesWithoutANumber_data()
    {
        QTest::addColumn<bool>("tastiera");
        QTest::newRow("clicked") << false;
        // Enter on a focused Annulla must press Annulla, not the default OK button.
        QTest::newRow("Enter with the focus on it, beside the default OK") << true;
    }
    void annullaClosesWithoutANumber()
    {
        QFETCH(bool, tastiera);
        Banco banco;
        // Set beforehand so the test proves Annulla clears the flag.
        banco.test.context().nuovaDomanda().NumeroDomandaOttenuto = true;
        FrmnReg frm(banco.test.context(), impostazioniTrasmissione(banco.test.context().programFolder()));
        frm.show();
        if (tastiera) {
            QApplication::setActiveWindow(&frm);
            auto *annulla = control<QPushButton>(&frm, u"Command2"_s);
            annulla->setFocus();
            QTest::keyClick(annulla, Qt::Key_Return);
        } else {
            press(&frm, u"Command2"_s);
        }
        QVERIFY(!frm.isVisible());
        QVERIFY(!banco.test.context().nuovaDomanda().NumeroDomandaOttenuto);
        // Closing with Annulla sends no request.
        QVERIFY(banco.server.requests().isEmpty());
    }
};

// Creates the application object and runs every private slot as a test; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSeldoma)
#include "tst_Seldoma.moc"
