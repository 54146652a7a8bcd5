/*
 * Tests the EleCorsi dialog that lists a seat's courses and hands the chosen code back through the
 * CorsoScelto field of the shared course-editor state. Banco seeds three courses out of code order
 * at seat 3 and none at seat 2. Its apri writes the seat, the current course and CorsoScelto into
 * the state, and only then builds and shows the window, which reads them. The tests cover the
 * listing, the three ways to confirm, cancelling and an empty list.
 */
#include "WindowTesting.h"
#include "core/state/CourseEditorState.h"
#include "core/state/InstallationState.h"
#include "courses/ui/EleCorsi.h"
#include "tests/courses/BancoCorsi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace kx;

namespace {

/** Seat 3 of application 7 holds 0002, 0001 and 0010; seat 2 holds nothing. */
struct Banco : BancoCorsi
{
    Banco()
    {
        // The rows are inserted out of code order, so the list's sorting by code is actually
        // exercised.
        db.insert(
            u"CorsiProp"_s,
            {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s, u"DenCorso"_s},
            {{7, 3, u"A"_s, 12, u"0002"_s, u"SECONDO"_s},
             {7, 3, u"A"_s, 12, u"0001"_s, u"PRIMO"_s},
             {7, 3, u"A"_s, 12, u"0010"_s, u"DECIMO"_s}});
    }

    /** The editor on the seat and course, with the caller's code in CorsoScelto. */
    std::unique_ptr<EleCorsi> apri(const QString &sede, const QString &corso)
    {
        CourseEditorState &corsi = test.context().corsi();
        corsi.impostaSede(7, sede, QString());
        corsi.impostaCorso(corso);
        // CorsoScelto starts equal to the caller's code, so a test can tell whether the dialog
        // overwrote it.
        corsi.CorsoScelto = corso;
        auto finestra = std::make_unique<EleCorsi>(test.context());
        finestra->show();
        return finestra;
    }
    // Returns a reference into the shared state, so it reflects what the dialog wrote after it
    // closed.
    const QString &scelto() { return test.context().corsi().CorsoScelto; }
};

QListWidget *lista(QWidget *w)
{
    return control<QListWidget>(w, u"lstAllCorsi"_s);
}

QStringList voci(QWidget *w)
{
    QStringList testi;
    for (int i = 0; i < lista(w)->count(); ++i)
        testi.append(lista(w)->item(i)->text());
    return testi;
}

} // namespace

class TestEleCorsi : public QObject
{
    Q_OBJECT

private slots:
    void theSeatsCoursesWithTheOneOnScreenSelected()
    {
        Banco banco;
        // A wait cursor is set before opening; the comparison that follows expects the window to
        // have removed it once it has shown.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto w = banco.apri(u"3"_s, u"0002"_s);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(w->objectName(), u"EleCorsi"_s);
        QCOMPARE(w->windowTitle(), u"Elenco Corsi inseriti"_s);
        QCOMPARE(control<QLabel>(w.get(), u"Label1"_s)->text(),
                 u"Selezionare il corso che si vuole gestire"_s);
        // Entries are the code, a space and the name, sorted by code whatever the insertion order.
        QCOMPARE(voci(w.get()), (QStringList{u"0001 PRIMO"_s, u"0002 SECONDO"_s, u"0010 DECIMO"_s}));
        // Row 1 is 0002, the course apri passed as current.
        QCOMPARE(lista(w.get())->currentRow(), 1);
        QVERIFY(lista(w.get())->currentItem()->isSelected());
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdSele2"_s)->text(), u"Conferma"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdEsci2"_s)->text(), u"Annulla"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdSele2"_s)->property("picture").toString(),
                 u"imgConferma"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdEsci2"_s)->property("picture").toString(),
                 u"imgAnnulla"_s);

        // F1 is tested with a help file present and set in the installation state; the expected
        // topic is 22000.
        banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(banco.test.help.topics, QList<int>{22000});
    }

    void aCourseAddedSinceTheEditorReadItsRowsIsListed()
    {
        Banco banco;
        auto w = banco.apri(u"3"_s, u"0001"_s);
        QCOMPARE(lista(w.get())->count(), 3);
        banco.db.insert(
            u"CorsiProp"_s,
            {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s, u"DenCorso"_s},
            {{7, 3, u"A"_s, 12, u"0011"_s, u"AGGIUNTO"_s}});
        // A second window opened after the insert lists the new row last, because 0011 sorts after
        // 0010.
        auto dopo = banco.apri(u"3"_s, u"0001"_s);
        QCOMPARE(voci(dopo.get()).constLast(), u"0011 AGGIUNTO"_s);
    }

    void confermaADoubleClickAndEnterChooseTheCode_data()
    {
        QTest::addColumn<QString>("come");
        QTest::newRow("Conferma") << u"Conferma"_s;
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("Enter in the list") << u"Enter"_s;
    }

    void confermaADoubleClickAndEnterChooseTheCode()
    {
        QFETCH(QString, come);
        Banco banco;
        auto w = banco.apri(u"3"_s, u"0002"_s);
        QApplication::setActiveWindow(w.get());
        QListWidget *l = lista(w.get());
        // Row 2 holds 0010, which every confirm path must return.
        l->setCurrentRow(2);
        if (come == u"double click") {
            const QRect riga = l->visualItemRect(l->item(2));
            // A single click comes first, so the double click lands on an item that is already
            // current.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, riga.center());
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, riga.center());
        } else if (come == u"Enter") {
            l->setFocus();
            QTest::keyClick(l, Qt::Key_Return);
        } else {
            press(w.get(), u"cmdSele2"_s);
        }
        QCOMPARE(banco.scelto(), u"0010"_s);
        // Every confirm path accepts and hides the dialog.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
    }

    void annullaLeavesTheCallersCode()
    {
        Banco banco;
        auto w = banco.apri(u"3"_s, u"0002"_s);
        // Moving the selection to 0001 before Annulla shows that cancelling discards the selection
        // and keeps the caller's 0002.
        lista(w.get())->setCurrentRow(0);
        press(w.get(), u"cmdEsci2"_s);
        QCOMPARE(banco.scelto(), u"0002"_s);
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void anEmptyListConfirmsNothing()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"0001"_s);
        QCOMPARE(lista(w.get())->count(), 0);
        press(w.get(), u"cmdSele2"_s);
        // With no rows, Conferma leaves the dialog open and CorsoScelto untouched.
        QVERIFY(w->isVisible());
        QCOMPARE(banco.scelto(), u"0001"_s);
    }
};

QTEST_MAIN(TestEleCorsi)
#include "tst_EleCorsi.moc"
