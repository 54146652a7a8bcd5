/*
 * Tests the seat-picker dialog FrmEleSedi on a BancoSedi fixture. The dialog lists the
 * application's seats, preselects the one named in SceltaSede, and writes the user's choice back
 * into that same SceltaSede. Each test builds its own fixture and dialog, drives it through
 * controls looked up by object name, and then reads the outcome from scelta.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "applications/ui/FrmEleSedi.h"
#include "tests/applications/BancoSedi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kx;

namespace {

// The list is looked up by object name on every call rather than cached.
QListWidget *lista(QWidget *w)
{
    return control<QListWidget>(w, u"lstSedi"_s);
}

} // namespace

class TestFrmEleSedi : public QObject
{
    Q_OBJECT

private slots:
    void preselectsTheSeatShown()
    {
        BancoSedi banco;
        SceltaSede scelta{u"2"_s, true};
        FrmEleSedi w(banco.test.context(), scelta);
        w.show();
        QCOMPARE(w.windowTitle(), u"Elenco Sedi Interessate"_s);
        QCOMPARE(lista(&w)->count(), 2);
        // Seat 2 is the second entry, so row 1 is current when the dialog opens.
        QCOMPARE(lista(&w)->currentRow(), 1);
        // The columns of the entries line up: every letter as wide as the next. (Some monospaced fonts,
        // Noto Sans Mono among them, are not marked fixed-pitch by the system.)
        const QFontMetrics lettere(lista(&w)->font());
        // Two strings of equal length, one of narrow glyphs and one of wide glyphs, have the same
        // width only in a monospaced font.
        QCOMPARE(lettere.horizontalAdvance(u"iiii1111"_s), lettere.horizontalAdvance(u"WWWW----"_s));
        // The seat number is padded to six characters before the separator, which keeps the
        // columns aligned.
        QVERIFY(lista(&w)->item(0)->text().startsWith(u"1     - SEDE LEGALE"_s));
    }

    void confermaDoubleClickAndEnterChoose_data()
    {
        QTest::addColumn<QString>("come");
        QTest::newRow("Conferma") << u"Conferma"_s;
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("Enter in the list") << u"Enter"_s;
    }
    void confermaDoubleClickAndEnterChoose()
    {
        QFETCH(QString, come);
        BancoSedi banco;
        SceltaSede scelta{u"1"_s, true};
        FrmEleSedi w(banco.test.context(), scelta);
        w.show();
        // The dialog must be the active window for the Return key click to reach the list.
        QApplication::setActiveWindow(&w);
        lista(&w)->setCurrentRow(1);
        if (come == u"double click") {
            // The signal is emitted directly rather than simulating two mouse clicks.
            emit lista(&w)->itemDoubleClicked(lista(&w)->item(1));
        } else if (come == u"Enter") {
            lista(&w)->setFocus();
            QTest::keyClick(lista(&w), Qt::Key_Return);
        } else {
            press(&w, u"cmdSele2"_s);
        }
        // Each of the three paths must pick seat 2, mark the choice confirmed and accept the
        // dialog.
        QCOMPARE(scelta.SedeScelta, u"2"_s);
        QVERIFY(scelta.SedeSceltaConfermata);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void annullaKeepsThePreset()
    {
        BancoSedi banco;
        SceltaSede scelta{u"1"_s, true};
        // A button held down stands in for the caller's button. Closing with Annulla must release
        // it.
        QPushButton vai;
        vai.setDown(true);
        FrmEleSedi w(banco.test.context(), scelta, &vai);
        w.show();
        lista(&w)->setCurrentRow(1);
        press(&w, u"cmdEsci2"_s);
        // The preset survives even though row 1 was current when the dialog was cancelled.
        QCOMPARE(scelta.SedeScelta, u"1"_s);
        QVERIFY(!vai.isDown());
    }

    void noSelectionIsNoChoice_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("righe");
        QTest::newRow("seat shown missing")
            << u"DELETE FROM CorsiSediInteressate WHERE SedeInteressata=1"_s << 1;
        // When the preset seat is missing, one row (seat 2) is still listed but none is selected.
        // The second case covers an empty list.
        QTest::newRow("empty list") << u"DELETE FROM CorsiSediInteressate"_s << 0;
    }
    void noSelectionIsNoChoice()
    {
        QFETCH(QString, sql);
        QFETCH(int, righe);
        BancoSedi banco;
        banco.db.execute(sql);
        SceltaSede scelta{u"1"_s, false};
        FrmEleSedi w(banco.test.context(), scelta);
        w.show();
        QCOMPARE(lista(&w)->count(), righe);
        QVERIFY(lista(&w)->selectedItems().isEmpty());
        // Conferma with nothing selected keeps the preset and leaves the choice unconfirmed.
        press(&w, u"cmdSele2"_s);
        QCOMPARE(scelta.SedeScelta, u"1"_s);
        QVERIFY(!scelta.SedeSceltaConfermata);
    }
};

QTEST_MAIN(TestFrmEleSedi)
#include "tst_FrmEleSedi.moc"
