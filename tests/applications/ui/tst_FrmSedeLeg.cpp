/*
 * Tests the legal-seat window FrmSedeLeg on a BancoSedi fixture. The window loads the
 * application's single SL seat, validates the fields before saving, and saves to both the seat
 * snapshot and the registry, which are read back through banco.sede and banco.registro. Other
 * cases cover the exit prompt after an edit, changes made meanwhile from another installation, and
 * read-only mode for a printed application. Every prompt a test expects is scripted with expect
 * before the action that shows it and verified with allShown. chiusa() reports whether the window
 * has closed itself, and programExit shows whether the whole program was asked to end.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "applications/ui/FrmSedeLeg.h"
#include "core/data/Connection.h"
#include "core/state/CurrentApplication.h"
#include "tests/applications/BancoSedi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kx;

namespace {

// The exit confirmation shown when the window holds unsaved edits.
const QString Uscita = u"Sono stati modificati uno o più dati della Sede Legale\r\nSalvare le modifiche ?"_s;
// The question shown when the seat row has been deleted since the window loaded it.
const QString Cancellato =
    u"Il record che si sta cercando di aggiornare è stato cancellato da un altro utente.\r\nReinserire il record?"_s;

QLineEdit *box(QWidget *w, const QString &name)
{
    return control<QLineEdit>(w, name);
}

/** A second installation's change of the database, through a connection of its own. */
void altraPostazione(BancoSedi &banco, const QString &sql)
{
    banco.db.execute(sql);
}

} // namespace

class TestFrmSedeLeg : public QObject
{
    Q_OBJECT

private slots:
    // Labels show the operator and seat read from the fixture. The address is read-only while the
    // CAP is editable, and opening shows no prompt.
    void opensOnTheLegalSeat()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        QVERIFY(!w.chiusa());
        QCOMPARE(w.windowTitle(), u"Sez. 1.4 - Sede Legale dell'Operatore Presentatore"_s);
        QCOMPARE(control<QLabel>(&w, u"lblGrOpe"_s)->text(), u"A"_s);
        QCOMPARE(control<QLabel>(&w, u"lblOpe"_s)->text(), u"12"_s);
        QCOMPARE(control<QLabel>(&w, u"lblDenOpe"_s)->text(), u"ENTE UNO"_s);
        QCOMPARE(control<QLabel>(&w, u"lblSedeOcc"_s)->text(), u"SEDE LEGALE"_s);
        QCOMPARE(control<QLabel>(&w, u"lblComponente"_s)->text(), u"1"_s);
        QCOMPARE(control<QLabel>(&w, u"lblSigProv"_s)->text(), u"TO"_s);
        QCOMPARE(box(&w, u"txtCap"_s)->text(), u"10121"_s);
        QVERIFY(box(&w, u"txtIndirizzo"_s)->isReadOnly());
        QVERIFY(box(&w, u"txtCap"_s)->isEnabled());
        QVERIFY(banco.test.prompt.shown().isEmpty());
    }

    void noOrTwoLegalSeatsCloseOnlyThisWindow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("messaggio");
        // Either the SL row is removed, or every row becomes SL, which gives more than one legal
        // seat.
        QTest::newRow("none")
            << u"DELETE FROM CorsiSediInteressate WHERE SedeInteressata=1"_s
            << u"Per l'operatore selezionato non esiste una sede legale. Situazione anomala, "
               u"contattare l'assistenza TUZ."_s;
        QTest::newRow("two") << u"UPDATE CorsiSediInteressate SET TipoCompo='SL'"_s
                             << u"Per l'operatore selezionato esistono più sedi legali. Situazione anomala, "
                                u"contattare l'assistenza TUZ."_s;
    }
    void noOrTwoLegalSeatsCloseOnlyThisWindow()
    {
        QFETCH(QString, sql);
        QFETCH(QString, messaggio);
        BancoSedi banco;
        // The application is also marked printed. Only one prompt is expected, so the anomaly
        // message comes instead of the read-only notice.
        banco.test.context().domanda().DomandaStampataCorrente = true;
        banco.db.execute(sql);
        banco.test.prompt.expect(messaggio);
        FrmSedeLeg w(banco.test.context());
        // The window closes itself during construction and is never shown. The program must keep
        // running.
        QVERIFY(w.chiusa());
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().size(), 1);
        QCOMPARE(banco.test.prompt.shown().front().icon, Prompt::Icon::Critical);
        QVERIFY(banco.test.prompt.shown().front().title.isEmpty());
        QVERIFY(!banco.test.programExit.exited());
    }

    // Both the CAP and the e-mail are invalid, but only the CAP message is expected. The first
    // failing check is reported, focus moves to its field, and the stored CAP stays 10121.
    void failedCheckFocusesItsFieldAndWritesNothing()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box(&w, u"txtCap"_s)->setText(u"101"_s);
        box(&w, u"txtPostaElettronica"_s)->setText(u"@x"_s);
        banco.test.prompt.expect(u"C.A.P. non valido"_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, u"Verifica Dati"_s);
        QCOMPARE(QApplication::focusWidget(), box(&w, u"txtCap"_s));
        QCOMPARE(banco.sede(u"Cap"_s).toString(), u"10121"_s);
    }

    // A save with valid data shows no prompt and keeps the window open. The seat and the registry
    // both get the new values, while the commune's CAP stays 10100.
    void saveWritesBothTablesAndStaysOpen()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtTel"_s)->setText(u"011 5"_s);
        box(&w, u"txtCap"_s)->setText(u"10128"_s);
        box(&w, u"txtPostaElettronica"_s)->setText(u"sede@ente.it"_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!w.chiusa());
        QCOMPARE(banco.sede(u"Tel"_s).toString(), u"011 5"_s);
        QCOMPARE(banco.registro(u"Tel"_s).toString(), u"011 5"_s);
        QCOMPARE(banco.registro(u"Cap"_s).toString(), u"10128"_s);
        QCOMPARE(banco.sede(u"Email"_s).toString(), u"sede@ente.it"_s);
        QCOMPARE(banco.capComune(), u"10100"_s);
        // What was saved is no longer a change.
        press(&w, u"cmdEsci"_s);
        QVERIFY(w.chiusa());
    }

    // Return inside a line edit triggers the save and opens no other dialog.
    void enterInAFieldSavesAndOpensNoPicker()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        QApplication::setActiveWindow(&w);
        QLineEdit *posta = box(&w, u"txtPostaElettronica"_s);
        posta->setFocus();
        posta->setText(u"sede@ente.it"_s);
        QTest::keyClick(posta, Qt::Key_Return);
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!w.chiusa());
        QCOMPARE(banco.sede(u"Email"_s).toString(), u"sede@ente.it"_s);
    }

    // Each exit route asks separately: Cancel after a title-bar close keeps the window, and No on
    // cmdEsci closes it without writing, so Fax stays without a value.
    void exitAsksOnlyAfterAChange()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtFax"_s)->setText(u"1"_s);
        banco.test.prompt.expect(Uscita, Prompt::Answer::Cancel);
        static_cast<QDialog &>(w).reject(); // the title bar
        QVERIFY(!w.chiusa());
        banco.test.prompt.expect(Uscita, Prompt::Answer::No);
        press(&w, u"cmdEsci"_s);
        QVERIFY(w.chiusa());
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.sede(u"Fax"_s), QVariant());
    }

    // The user changed nothing, so exiting asks nothing, and the other installation's value 999
    // stays stored.
    void aChangeStoredElsewhereWhileTheWindowIsOpenIsNotTheUsers()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        altraPostazione(banco, u"UPDATE CorsiSediInteressate SET Tel='999' WHERE SedeInteressata=1"_s);
        press(&w, u"cmdEsci"_s);
        QVERIFY(w.chiusa());
        QVERIFY(banco.test.prompt.shown().isEmpty());
        QCOMPARE(banco.sede(u"Tel"_s).toString(), u"999"_s);
    }

    void aSeatSavedMeanwhileByAnotherInstallationAsksBeforeWritingOverIt_data()
    {
        QTest::addColumn<bool>("sovrascrivere");
        QTest::newRow("Yes writes the window's values") << true;
        QTest::newRow("No shows the seat as stored") << false;
    }
    // A second connection changes Tel after the window has loaded, then the user edits Fax. Yes
    // writes every field the window holds, putting the old Tel back. No discards the edit and
    // reloads the window from the stored row.
    void aSeatSavedMeanwhileByAnotherInstallationAsksBeforeWritingOverIt()
    {
        QFETCH(bool, sovrascrivere);
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        Connection seconda;
        seconda.open(banco.db.path(), Connection::Mode::Shared);
        seconda.execute(u"UPDATE CorsiSediInteressate SET Tel='999' WHERE SedeInteressata=1"_s);

        box(&w, u"txtFax"_s)->setText(u"555"_s);
        banco.test.prompt.expect(u"I dati sono stati modificati da un'altra postazione dopo l'apertura della "
                                 u"finestra.\r\nSovrascriverli con quelli inseriti?"_s,
                                 sovrascrivere ? Prompt::Answer::Yes : Prompt::Answer::No);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, u"Accesso concorrente"_s);
        QCOMPARE(banco.test.prompt.shown().front().icon, Prompt::Icon::Warning);
        if (sovrascrivere) {
            QCOMPARE(banco.sede(u"Tel"_s).toString(), u"011 1"_s);
            QCOMPARE(banco.sede(u"Fax"_s).toString(), u"555"_s);
            QCOMPARE(banco.registro(u"Fax"_s).toString(), u"555"_s);
        } else {
            QCOMPARE(banco.sede(u"Tel"_s).toString(), u"999"_s);
            QCOMPARE(banco.sede(u"Fax"_s), QVariant());
            QCOMPARE(box(&w, u"txtTel"_s)->text(), u"999"_s);
            QCOMPARE(box(&w, u"txtFax"_s)->text(), QString());
        }
        // Either way, no unsaved change remains, so exiting closes the window with no further
        // prompt.
        press(&w, u"cmdEsci"_s);
        QVERIFY(w.chiusa());
        QVERIFY(banco.test.prompt.allShown());
        seconda.close();
    }

    // After Yes the row is rebuilt from the window's values, including the name and SL type, and
    // the registry is updated too. The window stays open.
    void deletedRowYesReinserts()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtTel"_s)->setText(u"777"_s);
        altraPostazione(banco, u"DELETE FROM CorsiSediInteressate WHERE SedeInteressata=1"_s);
        banco.test.prompt.expect(Cancellato, Prompt::Answer::Yes);
        banco.test.prompt.expect(u"Sede Legale reinserita."_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.sede(u"Tel"_s).toString(), u"777"_s);
        // The whole row comes back, with the name the window shows.
        QCOMPARE(banco.sede(u"Denominazione"_s).toString(), u"ENTE UNO"_s);
        QCOMPARE(banco.sede(u"TipoCompo"_s).toString(), u"SL"_s);
        QCOMPARE(banco.registro(u"Tel"_s).toString(), u"777"_s);
        QVERIFY(!w.chiusa());
    }

    // After No the window closes with a no-components warning, but the program keeps running and
    // the registry is not written.
    void deletedRowNoClosesThisWindowOnly()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtTel"_s)->setText(u"777"_s);
        altraPostazione(banco, u"DELETE FROM CorsiSediInteressate WHERE SedeInteressata=1"_s);
        banco.test.prompt.expect(Cancellato, Prompt::Answer::No);
        banco.test.prompt.expect(
            u"ATTENZIONE: non ci sono più Componenti per l'Operatore selezionato. Impossibile continuare la "
            u"sessione di lavoro. Contattare il servizio di assistenza T.U.Z. riportando questo messaggio."_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().back().title, u"Nessun Componente!"_s);
        QVERIFY(w.chiusa());
        QVERIFY(!banco.test.programExit.exited());
        QCOMPARE(banco.registro(u"Tel"_s), QVariant());
    }

    // Deleting application 7 yields a warning instead of the reinsertion question. The window
    // closes and the registry stays untouched.
    void deletedApplicationClosesWithoutReinsertion()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtTel"_s)->setText(u"777"_s);
        altraPostazione(banco, u"DELETE FROM Domande WHERE NumDoma=7"_s);
        banco.test.prompt.expect(
            u"La domanda è stata cancellata da un'altra postazione. Impossibile salvare le modifiche."_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, u"Accesso concorrente"_s);
        QCOMPARE(banco.test.prompt.shown().front().icon, Prompt::Icon::Warning);
        QVERIFY(w.chiusa());
        QCOMPARE(banco.registro(u"Tel"_s), QVariant());
    }

    // With the registry row gone, the seat is still saved and the user is told that only the
    // application's data was stored.
    void missingRegistryRowIsReported()
    {
        BancoSedi banco;
        FrmSedeLeg w(banco.test.context());
        w.show();
        box(&w, u"txtTel"_s)->setText(u"777"_s);
        altraPostazione(banco, u"DELETE FROM CorsiCompo WHERE Operatore=12 AND Componente=1"_s);
        banco.test.prompt.expect(
            u"Dati non presenti nell'anagrafica regionale: salvati solo i dati della domanda."_s);
        press(&w, u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.sede(u"Tel"_s).toString(), u"777"_s);
    }

    // The notice is expected before construction because it appears while the window opens.
    // Afterwards saving, the editable fields and the commune button are all disabled.
    void readOnlyApplication()
    {
        BancoSedi banco;
        banco.test.context().domanda().DomandaStampataCorrente = true;
        banco.test.prompt.expect(
            u"Domanda già stampata in definitivo\r\nNon sarà possibile modificare i dati della Sede Legale"_s);
        FrmSedeLeg w(banco.test.context());
        w.show();
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, u"Sez.2 - Sede Legale"_s);
        QVERIFY(!control<QWidget>(&w, u"cmdSalva"_s)->isEnabled());
        for (const QString &nome : {u"txtCap"_s, u"txtTel"_s, u"txtRiferimento"_s, u"cmdComu"_s})
            QVERIFY2(!control<QWidget>(&w, nome)->isEnabled(), qPrintable(nome));
    }
};

QTEST_MAIN(TestFrmSedeLeg)
#include "tst_FrmSedeLeg.moc"
