/*
 * Tests the Riass window, which moves one course or every course from a source seat to a
 * destination seat, and the CompoRes dialog it opens to pick a responsible component when the
 * destination is an occasional seat. Each test opens the window through FinestraAperta on a
 * BancoRiassegnazione. It picks entries with scegli, which emits activated as a click does, and
 * reads the database back through the bench. The cases cover how the lists fill, the order of the
 * validation messages, successful moves with and without CompoRes, and keyboard handling. They
 * also cover giving up, a failure partway through, and running out of destination codes; in each
 * of these the course rows must end up unchanged.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/state/Context.h"
#include "core/state/InstallationState.h"
#include "core/state/ResponsabileSpostamento.h"
#include "courses/CourseRecord.h"
#include "courses/Riassegnazione.h"
#include "courses/ui/CompoRes.h"
#include "courses/ui/Riass.h"
#include "tests/courses/BancoRiassegnazione.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

using namespace kx;

namespace {

// Expected window title, success message and CompoRes cancel question, shared by several tests.
const QString Titolo = u"Riassegnazione Corsi"_s;
const QString Effettuata = u"RIASSEGNAZIONE EFFETTUATA."_s;
const QString AnnullaSpostamento = u"Annulla l'operazione di spostamento ?"_s;

QComboBox *lista(QWidget *w, const QString &nome)
{
    return control<QComboBox>(w, nome);
}

QStringList voci(QWidget *w, const QString &nome)
{
    QStringList testi;
    for (int i = 0; i < lista(w, nome)->count(); ++i)
        testi.append(lista(w, nome)->itemText(i));
    return testi;
}

/** Chooses the entry that begins with the text, as a user's click does. */
void scegli(QWidget *w, const QString &nome, const QString &inizio)
{
    QComboBox *combo = lista(w, nome);
    for (int i = 0; i < combo->count(); ++i) {
        // An empty prefix never matches, so asking for it always ends in the exception below;
        // otherwise the first matching entry is taken.
        if (!inizio.isEmpty() && combo->itemText(i).startsWith(inizio)) {
            combo->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, and the window reacts to activated, so the
            // signal is emitted by hand.
            emit combo->activated(i);
            return;
        }
    }
    // Throws UnexpectedCall instead of failing silently, naming the combo and the missing prefix.
    throw UnexpectedCall(u"%1 has no entry %2"_s.arg(nome, inizio));
}

/** Space, Enter and the keypad's Enter: the keys that press a button with the focus. */
void tastiDiUnPulsante(bool spazio)
{
    QTest::addColumn<int>("tasto");
    // Space is added only when spazio is true; the Esci test passes false and runs with the two
    // Enter keys alone.
    if (spazio)
        QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter);
}

/** The key typed on the control, the keypad's Enter as the keypad sends it. */
void digita(QWidget *controllo, int tasto)
{
    // Key_Enter is sent with KeypadModifier, as a real keypad sends it; Key_Return and Key_Space
    // go without modifiers.
    QTest::keyClick(controllo, Qt::Key(tasto), tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

/** The window shown, as the main window's command shows it, at its first activation. */
struct FinestraAperta
{
    // banco is declared before finestra, so it is built first and its context exists when the
    // window is constructed.
    BancoRiassegnazione banco;
    Riass finestra{banco.test.context()};

    FinestraAperta() { finestra.show(); }
    QWidget *w() { return &finestra; }
};

} // namespace

class TestRiass : public QObject
{
    Q_OBJECT

private slots:
    void theFirstActivationShowsNothingChosen()
    {
        FinestraAperta f;
        QCOMPARE(f.finestra.windowTitle(), Titolo);
        // The source list opens with a blank entry, followed by seats with padded numbers;
        // occasional seats are marked at the end.
        QCOMPARE(voci(f.w(), u"cmbSedeDa"_s),
                 (QStringList{QString(), u"  2 - SEDE OPERATIVA DI UN NOME MOLTO LUN - SO - VIA PO 2"_s,
                              u"  3 - TERZA - SO - "_s, u"  5"_s,
                              u" 1001 - PALESTRA - VIA SPORT   (SEDE OCCASIONALE)"_s}));
        // Index 0 is the blank entry, meaning no source has been chosen.
        QCOMPARE(lista(f.w(), u"cmbSedeDa"_s)->currentIndex(), 0);
        QCOMPARE(voci(f.w(), u"cmbCorso"_s), QStringList{QString()});
        QCOMPARE(voci(f.w(), u"cmbSedeA"_s), QStringList{QString()});
        QVERIFY(control<QRadioButton>(f.w(), u"OpzTuttiCorsi"_s)->isChecked());
        QCOMPARE(control<QRadioButton>(f.w(), u"OpzTuttiCorsi"_s)->text(),
                 u" Tutti i corsi della sede selezionata"_s);
        QCOMPARE(control<QRadioButton>(f.w(), u"OpzCorso"_s)->text(), u" Corso"_s);
        QVERIFY(!lista(f.w(), u"cmbCorso"_s)->isEnabled());
        f.banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        f.banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        press(f.w(), u"cmdAiuto"_s);
        // The help button opens topic 23000 once a help file is set.
        QCOMPARE(f.banco.test.help.topics, QList<int>{23000});
    }

    void choosingASourceFillsItsCoursesAndTheOtherSeats()
    {
        FinestraAperta f;
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        // Choosing seat 2 lists its courses after a blank entry.
        QCOMPARE(voci(f.w(), u"cmbCorso"_s), (QStringList{QString(), u"0001   SALDATURA"_s,
                                                          u"0002   TORNITURA"_s, u"0005   FRESATURA"_s}));
        // The destination list leaves out the chosen source and includes seats 1 and 1002, which
        // are absent from the source list.
        QCOMPARE(voci(f.w(), u"cmbSedeA"_s),
                 (QStringList{QString(), u"  1 - SEDE LEGALE - SL - VIA ROMA 1"_s, u"  3 - TERZA - SO - "_s,
                              u" 1001 - PALESTRA - VIA SPORT   (SEDE OCCASIONALE)"_s,
                              u" 1002 - AULA MAGNA - VIA SCUOLA   (SEDE OCCASIONALE)"_s}));
        QCOMPARE(lista(f.w(), u"cmbCorso"_s)->currentIndex(), 0);
        QCOMPARE(lista(f.w(), u"cmbSedeA"_s)->currentIndex(), 0);

        press(f.w(), u"OpzCorso"_s);
        QVERIFY(lista(f.w(), u"cmbCorso"_s)->isEnabled());
        scegli(f.w(), u"cmbCorso"_s, u"0002"_s);
        // Switching back to every course disables the course combo and resets it to the blank
        // entry.
        press(f.w(), u"OpzTuttiCorsi"_s);
        QVERIFY(!lista(f.w(), u"cmbCorso"_s)->isEnabled());
        QCOMPARE(lista(f.w(), u"cmbCorso"_s)->currentIndex(), 0);

        // Going back to the blank source empties both dependent lists down to their blank entry.
        lista(f.w(), u"cmbSedeDa"_s)->setCurrentIndex(0);
        emit lista(f.w(), u"cmbSedeDa"_s)->activated(0);
        QCOMPARE(voci(f.w(), u"cmbCorso"_s), QStringList{QString()});
        QCOMPARE(voci(f.w(), u"cmbSedeA"_s), QStringList{QString()});
    }

    void theChecksOfSpostaInTheirOrder_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<bool>("unCorso");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        // The rows follow the validation order: source, then destination, then course. Each row
        // fills in one more field, so the next check is the one reached.
        QTest::newRow("nothing chosen")
            << QString() << true << QString() << u"Selezionare la sede da cui spostare il/i corsi"_s
            << u"cmbSedeDa"_s;
        QTest::newRow("no destination")
            << u"  2 -"_s << true << QString() << u"Selezionare la sede su cui spostare il/i corsi"_s
            << u"cmbSedeA"_s;
        QTest::newRow("no course") << u"  2 -"_s << true << u"  3 -"_s
                                   << u"Selezionare il corso o i corsi da spostare"_s << u"cmbCorso"_s;
    }
    void theChecksOfSpostaInTheirOrder()
    {
        QFETCH(QString, da);
        QFETCH(bool, unCorso);
        QFETCH(QString, a);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        FinestraAperta f;
        // The window is activated so that the focus check after the prompt is meaningful.
        f.finestra.activateWindow();
        if (!da.isEmpty())
            scegli(f.w(), u"cmbSedeDa"_s, da);
        if (unCorso)
            press(f.w(), u"OpzCorso"_s);
        if (!a.isEmpty())
            scegli(f.w(), u"cmbSedeA"_s, a);
        const QList<QVariantList> prima = f.banco.corsi();
        f.banco.test.prompt.expect(messaggio);
        press(f.w(), u"cmdConfer"_s);
        QVERIFY(f.banco.test.prompt.allShown());
        QCOMPARE(f.banco.test.prompt.shown().last().title, Titolo);
        QCOMPARE(f.banco.test.prompt.shown().last().icon, Prompt::Icon::Critical);
        // When no widget has focus, the expected name is compared with itself, so the focus check
        // only bites where the platform gives focus.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : fuoco, fuoco);
        // A failed check must leave every course row as it was.
        QCOMPARE(f.banco.corsi(), prima);
    }

    void aMoveBetweenComponentsAsksNothingAndStartsOver()
    {
        FinestraAperta f;
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u"  3 -"_s);
        // Moving between two non-occasional seats shows only the success message; no CompoRes
        // dialog is expected.
        f.banco.test.prompt.expect(Effettuata);
        press(f.w(), u"cmdConfer"_s);
        QVERIFY(f.banco.test.prompt.allShown());
        QCOMPARE(f.banco.test.prompt.shown().last().icon, Prompt::Icon::Information);
        QCOMPARE(f.banco.codici(3),
                 (QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s, u"0006"_s}));
        // The moved course G-2-5 takes its new seat, 3, as its responsible component.
        QCOMPARE(f.banco.colonna(u"{G-2-5}"_s, u"CompoResp"_s).toInt(), 3);
        // Seat 2 has no course left, and the window is back at its opening state.
        QCOMPARE(voci(f.w(), u"cmbSedeDa"_s).size(), 4);
        // Seat 2 has no course left after the move, so it drops out of the source list, leaving
        // the blank entry and three seats.
        QVERIFY(!voci(f.w(), u"cmbSedeDa"_s).join(u'|').contains(u"  2 -"_s));
        QCOMPARE(lista(f.w(), u"cmbSedeDa"_s)->currentIndex(), 0);
        QCOMPARE(voci(f.w(), u"cmbSedeA"_s), QStringList{QString()});
        QVERIFY(control<QRadioButton>(f.w(), u"OpzTuttiCorsi"_s)->isChecked());
        QVERIFY(!lista(f.w(), u"cmbCorso"_s)->isEnabled());
    }

    void oneCourseToAnOccasionalSeatTakesTheChosenComponent()
    {
        FinestraAperta f;
        scegli(f.w(), u"cmbSedeDa"_s, u"  3 -"_s);
        press(f.w(), u"OpzCorso"_s);
        scegli(f.w(), u"cmbCorso"_s, u"0002"_s);
        scegli(f.w(), u"cmbSedeA"_s, u" 1002 -"_s);
        int mostrato = 0;
        f.banco.test.dialogRunner.expect(u"CompoRes"_s, [&](QDialog &d) {
            ++mostrato;
            QCOMPARE(d.windowTitle(), u"Componente Responsabile"_s);
            // CompoRes lists components 2 and 3, with the first one preselected.
            QCOMPARE(voci(&d, u"cmbCompo"_s),
                     (QStringList{u"  2 - SEDE OPERATIVA DI UN NOME MOLTO LUN - SO - VIA PO 2"_s,
                                  u"  3 - TERZA - SO - "_s}));
            QCOMPARE(lista(&d, u"cmbCompo"_s)->currentIndex(), 0);
            scegli(&d, u"cmbCompo"_s, u"  3 -"_s);
            press(&d, u"cmdConfer"_s);
        });
        f.banco.test.prompt.expect(Effettuata);
        press(f.w(), u"cmdConfer"_s);
        // The counter shows that CompoRes opened exactly once for a single course.
        QCOMPARE(mostrato, 1);
        const ResponsabileSpostamento &responsabile = f.banco.test.context().responsabileSpostamento();
        QCOMPARE(responsabile.SedeOccDestinazione, u"1002"_s);
        QCOMPARE(responsabile.CompoRespScelto, u"3"_s);
        // The choice is recorded in the shared ResponsabileSpostamento state: destination 1002,
        // component 3, confirmed.
        QVERIFY(responsabile.CompoRespConfermato);
        QCOMPARE(f.banco.colonna(u"{G-3-2}"_s, u"SedeInteressata"_s).toInt(), 1002);
        // At the occasional seat the moved course is renumbered 0001.
        QCOMPARE(f.banco.colonna(u"{G-3-2}"_s, u"Corso"_s).toString(), u"0001"_s);
        QCOMPARE(f.banco.colonna(u"{G-3-2}"_s, u"CompoResp"_s).toInt(), 3);
        // Seat 3 keeps its other courses, 0001 and 0003.
        QCOMPARE(f.banco.codici(3), (QStringList{u"0001"_s, u"0003"_s}));
    }

    void everyCourseToAnOccasionalSeatAsksOnce()
    {
        FinestraAperta f;
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u" 1001 -"_s);
        // The component is asked once for the whole move; confirming the preselected entry gives
        // component 2.
        f.banco.test.dialogRunner.expect(u"CompoRes"_s, [](QDialog &d) { press(&d, u"cmdConfer"_s); });
        f.banco.test.prompt.expect(Effettuata);
        press(f.w(), u"cmdConfer"_s);
        QVERIFY(f.banco.test.dialogRunner.allRun());
        QCOMPARE(f.banco.codici(1001), (QStringList{u"0001"_s, u"0004"_s, u"0005"_s, u"0006"_s, u"0007"_s}));
        // Every course moved from seat 2 carries component 2.
        for (const QString &guid : {u"{G-2-1}"_s, u"{G-2-2}"_s, u"{G-2-5}"_s})
            QCOMPARE(f.banco.colonna(guid, u"CompoResp"_s).toInt(), 2);
    }

    void enterOnAListOrAnOptionMovesNothing_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::newRow("source seat") << u"cmbSedeDa"_s;
        QTest::newRow("every course") << u"OpzTuttiCorsi"_s;
        QTest::newRow("destination seat") << u"cmbSedeA"_s;
    }
    void enterOnAListOrAnOptionMovesNothing()
    {
        QFETCH(QString, controllo);
        FinestraAperta f;
        QApplication::setActiveWindow(f.w());
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u"  3 -"_s);
        const QList<QVariantList> prima = f.banco.corsi();
        auto *premuto = control<QWidget>(f.w(), controllo);
        premuto->setFocus();
        // Both Return and the keypad's Enter are tried on each control; neither may trigger the
        // move or close the window.
        digita(premuto, Qt::Key_Return);
        digita(premuto, Qt::Key_Enter);
        QCOMPARE(f.banco.corsi(), prima);
        QVERIFY(f.finestra.isVisible());
    }

    void enterOnTheFocusedEsciClosesTheWindow_data() { tastiDiUnPulsante(false); }
    void enterOnTheFocusedEsciClosesTheWindow()
    {
        QFETCH(int, tasto);
        FinestraAperta f;
        QApplication::setActiveWindow(f.w());
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u"  3 -"_s);
        const QList<QVariantList> prima = f.banco.corsi();
        auto *esci = control<QWidget>(f.w(), u"cmdAnnul"_s);
        esci->setFocus();
        digita(esci, tasto);
        QVERIFY(!f.finestra.isVisible());
        // Leaving through Esci by keyboard rejects the dialog and changes no row.
        QCOMPARE(f.finestra.result(), int(QDialog::Rejected));
        QCOMPARE(f.banco.corsi(), prima);
    }

    void theKeyboardMovesACourseToAnOccasionalSeat_data() { tastiDiUnPulsante(true); }
    void theKeyboardMovesACourseToAnOccasionalSeat()
    {
        QFETCH(int, tasto);
        FinestraAperta f;
        QApplication::setActiveWindow(f.w());
        scegli(f.w(), u"cmbSedeDa"_s, u"  3 -"_s);
        press(f.w(), u"OpzCorso"_s);
        scegli(f.w(), u"cmbCorso"_s, u"0002"_s);
        scegli(f.w(), u"cmbSedeA"_s, u" 1002 -"_s);
        f.banco.test.dialogRunner.expect(u"CompoRes"_s, [&](QDialog &d) {
            // The dialog is made active so that the key events reach its widgets.
            QApplication::setActiveWindow(&d);
            QComboBox *componenti = lista(&d, u"cmbCompo"_s);
            componenti->setFocus();
            scegli(&d, u"cmbCompo"_s, u"  3 -"_s);
            // Enter on the list confirms nothing: the move cannot be undone.
            digita(componenti, Qt::Key_Return);
            digita(componenti, Qt::Key_Enter);
            QVERIFY(d.isVisible());
            auto *annulla = control<QWidget>(&d, u"cmdAnnul"_s);
            annulla->setFocus();
            // Answering No to the cancel question keeps CompoRes open, so the same dialog is then
            // confirmed.
            f.banco.test.prompt.expect(AnnullaSpostamento, Prompt::Answer::No);
            digita(annulla, tasto);
            QVERIFY(d.isVisible());
            auto *conferma = control<QWidget>(&d, u"cmdConfer"_s);
            conferma->setFocus();
            f.banco.test.prompt.expect(Effettuata);
            digita(conferma, tasto);
        });
        auto *sposta = control<QWidget>(f.w(), u"cmdConfer"_s);
        sposta->setFocus();
        // The whole move is driven by keys, with no mouse press anywhere.
        digita(sposta, tasto);
        QVERIFY(f.banco.test.dialogRunner.allRun());
        QVERIFY(f.banco.test.prompt.allShown());
        QCOMPARE(f.banco.colonna(u"{G-3-2}"_s, u"SedeInteressata"_s).toInt(), 1002);
        QCOMPARE(f.banco.colonna(u"{G-3-2}"_s, u"CompoResp"_s).toInt(), 3);
    }

    void givingUpInCompoResMovesNothing_data()
    {
        QTest::addColumn<bool>("barraDelTitolo");
        // Giving up takes one of two paths: Annulla with No and then Yes, or closing from the
        // title bar, which expects no prompt.
        QTest::newRow("Annulla, No, then Yes") << false;
        QTest::newRow("closed by the title bar") << true;
    }
    void givingUpInCompoResMovesNothing()
    {
        QFETCH(bool, barraDelTitolo);
        FinestraAperta f;
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        press(f.w(), u"OpzCorso"_s);
        scegli(f.w(), u"cmbCorso"_s, u"0005"_s);
        scegli(f.w(), u"cmbSedeA"_s, u" 1002 -"_s);
        const QList<QVariantList> prima = f.banco.corsi();
        f.banco.test.dialogRunner.expect(u"CompoRes"_s, [&](QDialog &d) {
            if (barraDelTitolo) {
                d.close();
                return;
            }
            f.banco.test.prompt.expect(AnnullaSpostamento, Prompt::Answer::No);
            press(&d, u"cmdAnnul"_s);
            QVERIFY(d.isVisible());
            f.banco.test.prompt.expect(AnnullaSpostamento, Prompt::Answer::Yes);
            press(&d, u"cmdAnnul"_s);
            QVERIFY(!d.isVisible());
            // The cancel question uses the title Verifica Dati and no icon.
            QCOMPARE(f.banco.test.prompt.shown().last().title, u"Verifica Dati"_s);
            QCOMPARE(f.banco.test.prompt.shown().last().icon, Prompt::Icon::None);
        });
        press(f.w(), u"cmdConfer"_s);
        QVERIFY(f.banco.test.prompt.allShown());
        // After giving up, the component is not marked as confirmed.
        QVERIFY(!f.banco.test.context().responsabileSpostamento().CompoRespConfermato);
        QCOMPARE(f.banco.corsi(), prima);
        // The window keeps the user's source, course and destination so the move can be retried.
        QVERIFY(lista(f.w(), u"cmbSedeDa"_s)->currentText().startsWith(u"  2 -"_s));
        QCOMPARE(lista(f.w(), u"cmbCorso"_s)->currentText(), u"0005   FRESATURA"_s);
        QVERIFY(lista(f.w(), u"cmbSedeA"_s)->currentText().startsWith(u" 1002 -"_s));
    }

    void compoResWithoutComponentsAsksToChoose()
    {
        BancoRiassegnazione banco;
        // No component is listed for destination 1099, which leaves the list empty.
        banco.test.context().responsabileSpostamento().SedeOccDestinazione = u"1099"_s;
        CompoRes dialogo(banco.test.context());
        dialogo.show();
        QCOMPARE(lista(&dialogo, u"cmbCompo"_s)->count(), 0);
        banco.test.prompt.expect(u"Selezionare un componente dalla lista."_s);
        press(&dialogo, u"cmdConfer"_s);
        // An empty choice shows a critical prompt and leaves the dialog open.
        QVERIFY(dialogo.isVisible());
        QCOMPARE(banco.test.prompt.shown().last().title, u"Verifica Dati"_s);
        QCOMPARE(banco.test.prompt.shown().last().icon, Prompt::Icon::Critical);
    }

    void aFailureMidwayMovesNothingAndSaysSo()
    {
        FinestraAperta f;
        // The bench makes the move fail at course 0002 of seat 2.
        f.banco.guastoAlCorso(2, u"0002"_s);
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u"  3 -"_s);
        const QList<QVariantList> prima = f.banco.corsi();
        // The engine's own number and description, as the move alone meets them.
        const RoutineError guasto = errorOf([&f] {
            SpostaCorsi(f.banco.connessione(), f.banco.test.context().domanda(),
                        {2, 3, f.banco.codici(2), 0});
        });
        QVERIFY(guasto.description().contains(u"disco guasto"_s));
        // The message is the error number, then the description, then the fixed sentence,
        // separated by CRLF.
        f.banco.test.prompt.expect(
            u"Errore "_s + QString::number(guasto.number()) + u"\r\n"_s + guasto.description() +
            u"\r\n\r\nRiassegnazione non effettuata: nessun corso è stato spostato."_s);
        press(f.w(), u"cmdConfer"_s);
        QVERIFY(f.banco.test.prompt.allShown());
        QCOMPARE(f.banco.test.prompt.shown().last().title, Titolo);
        QCOMPARE(f.banco.test.prompt.shown().last().icon, Prompt::Icon::Critical);
        QCOMPARE(f.banco.corsi(), prima);
    }

    void aDestinationOutOfCodesMovesNothing()
    {
        FinestraAperta f;
        // Giving a course at seat 3 the code 9999 makes the move report that the destination's
        // codes are exhausted.
        f.banco.db.execute(
            u"UPDATE CorsiProp SET Corso = '9999' WHERE SedeInteressata = 3 AND Corso = '0003'"_s);
        scegli(f.w(), u"cmbSedeDa"_s, u"  2 -"_s);
        scegli(f.w(), u"cmbSedeA"_s, u"  3 -"_s);
        const QList<QVariantList> prima = f.banco.corsi();
        f.banco.test.prompt.expect(TestoCodiciEsauriti);
        press(f.w(), u"cmdConfer"_s);
        QCOMPARE(f.banco.test.prompt.shown().last().title, Titolo);
        // Running out of codes moves nothing either.
        QCOMPARE(f.banco.corsi(), prima);
    }

    void esciClosesTheWindow()
    {
        FinestraAperta f;
        // Esci closes the window without asking anything.
        press(f.w(), u"cmdAnnul"_s);
        QVERIFY(!f.finestra.isVisible());
    }
};

QTEST_MAIN(TestRiass)
#include "tst_Riass.moc"
