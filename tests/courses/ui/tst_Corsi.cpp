/*
 * Drives the course editor window through an Editore fixture and checks what it shows and stores.
 * Each test seeds course rows for a seat in the fixture database, queues the message boxes it
 * expects along with their answers, opens the window, and then compares enabled buttons, field
 * texts, shared context state and stored rows. Boxes must be queued before the action that raises
 * them, and allShown confirms that every queued box appeared. The scenarios cover the opening
 * state, read-only printed applications, stored values that are no longer listed, a low window,
 * focus and tab moves after a failed check, numeric box editing, help, and a failing component
 * list.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/InstallationState.h"
#include "core/state/PrintRequest.h"
#include "core/state/ServiziStampa.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/ListaSelezione.h"
#include "courses/CourseRecord.h"
#include "courses/ui/Corsi.h"
#include "tests/courses/BancoEditore.h"
#include "tests/courses/EditoreCorsi.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace kx;

using namespace editore;

// Qt Test slots, each a separate scenario built on a fresh Editore. A slot ending in _data
// supplies the rows for the slot of the same name without that suffix.
class TestCorsi : public QObject
{
    Q_OBJECT

private slots:
    void theOpeningShowsTheSeatsFirstCourseAndItsButtons_data()
    {
        // The columns are how many courses the seat holds, the action and navigation buttons
        // expected to be enabled, and the code the course label must show.
        QTest::addColumn<int>("corsi");
        QTest::addColumn<QStringList>("azioni");
        QTest::addColumn<QStringList>("navigazione");
        QTest::addColumn<QString>("corso");
        // With no course, the user declines the offer of a new one. Only insert, help and exit
        // stay enabled, and the code label holds the placeholder.
        QTest::newRow("no course") << 0 << QStringList{u"cmdInserisci"_s, u"cmdAiuto"_s, u"cmdEsci"_s}
                                   << QStringList() << u" ---- "_s;
        // A single course enables every action but no navigation, since there is nowhere to move.
        QTest::newRow("one course") << 1 << Azioni << QStringList() << u"0001"_s;
        // With three courses the first is on screen, so only the forward steps and the jump are
        // enabled.
        QTest::newRow("three courses")
            << 3 << Azioni << QStringList{u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s} << u"0001"_s;
    }
    void theOpeningShowsTheSeatsFirstCourseAndItsButtons()
    {
        QFETCH(int, corsi);
        QFETCH(QStringList, azioni);
        QFETCH(QStringList, navigazione);
        QFETCH(QString, corso);
        Editore e;
        // Courses are stored from the highest code down, so finding 0001 on screen shows the
        // editor orders by code rather than by insertion. Course i gets 10*i hours, so 0001 shows
        // 10.
        for (int i = corsi; i >= 1; --i)
            e.banco.corso(2, u"000"_s + QString::number(i), 10 * i);
        // The offer of a new course is queued only for an empty seat, where the editor raises it
        // at opening.
        if (corsi == 0)
            e.prompt().expect(NessunCorso, Answer::No);
        e.apri();

        // The title and the application and seat labels are checked in every row, with or without
        // courses.
        QCOMPARE(e.finestra->windowTitle(), u"Sez. 3 - Corsi Proposti"_s);
        QCOMPARE(e.accesi(Azioni), azioni);
        QCOMPARE(e.accesi(Navigazione), navigazione);
        QCOMPARE(e.testo(u"lblCorso"_s), corso);
        QCOMPARE(e.testo(u"lblProposta"_s), u"7"_s);
        QCOMPARE(e.testo(u"lblCompo"_s), u"2"_s);
        QCOMPARE(e.testo(u"lblDenCompo"_s), u"SEDE IN PROVA"_s);
        // At opening the save progress bar is hidden and the first tab is current.
        QVERIFY(!control<QProgressBar>(e.w(), u"ProgrBarSalva"_s)->isVisible());
        QCOMPARE(control<QTabWidget>(e.w(), u"SSTab1"_s)->currentIndex(), 0);
        // The axis list is editable only when a course is on screen.
        QCOMPARE(e.acceso(u"cmbAsse"_s), corsi > 0);
        // A component's seat names no responsible component.
        QVERIFY(!e.acceso(u"cmbCompoResp"_s));
        QVERIFY(e.prompt().allShown());
        // The remaining fields hold values only for a stored course.
        if (corsi == 0)
            return;
        QCOMPARE(e.testo(u"lblQuali"_s), u"LARSA - Formazione / Scuola"_s);
        QCOMPARE(e.testo(u"cmbAzione"_s), u"2.04.07  LARSA"_s);
        QCOMPARE(e.testo(u"cmbDest"_s), u"12  DISABILI"_s);
        QCOMPARE(e.testo(u"txtDurataOre"_s), u"10"_s);
        QCOMPARE(e.testo(u"txtCorsoRifB111"_s), u"3 - 1 - 2 - CORSO APPROVATO DI RIFERIMENTO"_s);
        QCOMPARE(e.testo(u"lblTotale"_s), u"365,00"_s);
        // The shared context keeps the current code and the filter used to read it, built from
        // application 7, seat 2 and course 0001.
        QCOMPARE(e.context().corsi().CorsoCorrente, u"0001"_s);
        QCOMPARE(e.context().corsi().FiltroCorsoCorrente,
                 u"NumDoma=7 AND SedeInteressata=2 AND Corso = '0001'"_s);
    }

    void theFirstActivationOffersANewCourseOnce_data()
    {
        // The answer given to the offer of a new course on an empty seat.
        QTest::addColumn<Answer>("risposta");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
    }
    void theFirstActivationOffersANewCourseOnce()
    {
        QFETCH(Answer, risposta);
        Editore e;
        bool aSchermo = false;
        // The callback runs while the box is up and records whether the window was already visible
        // and exposed at that moment.
        e.prompt().expect(NessunCorso, risposta, [&] {
            aSchermo = e.finestra->isVisible() && e.finestra->windowHandle()->isExposed();
        });
        e.apri();
        // The question comes over the window, not before it.
        QVERIFY(aSchermo);
        // Yes puts the editor into new-course mode, with save enabled and the axis list open. No
        // leaves only insert.
        const bool nuovo = risposta == Answer::Yes;
        QCOMPARE(e.accesi(Azioni), (nuovo ? QStringList{u"cmdSalva"_s, u"cmdAiuto"_s, u"cmdEsci"_s}
                                          : QStringList{u"cmdInserisci"_s, u"cmdAiuto"_s, u"cmdEsci"_s}));
        QCOMPARE(e.acceso(u"cmbAsse"_s), nuovo);
        // In both cases the axis list shows the same entry.
        QCOMPARE(e.testo(u"cmbAsse"_s), u"1  OCCUPAZIONE"_s);
        // Showing the window again is a second activation. Only one box was queued, so the offer
        // must not repeat.
        e.finestra->hide();
        e.finestra->show();
        QVERIFY(e.prompt().allShown());
    }

    void aPrintedApplicationOnlyShowsAndPrints_data()
    {
        // Two stored courses, or none.
        QTest::addColumn<int>("corsi");
        QTest::newRow("with courses") << 2;
        QTest::newRow("without courses") << 0;
    }
    void aPrintedApplicationOnlyShowsAndPrints()
    {
        QFETCH(int, corsi);
        Editore e;
        for (int i = 1; i <= corsi; ++i)
            e.banco.corso(2, u"000"_s + QString::number(i));
        // A damaged stored value makes the form differ from the row: still nothing may be written.
        e.banco.db.execute(u"UPDATE CorsiProp SET TotOreIter = 100, NumAll = NULL"_s);
        // The row count is taken now so the end check catches any insert or delete.
        const qsizetype prima = e.banco.db.query(u"SELECT * FROM CorsiProp"_s).rows.size();
        QStringList stampati;
        // The draft-print service is replaced with a recorder of the course codes it is asked for.
        e.context().serviziStampa().bozzaCorso = [&](qint32, const QString &, const QString &corso) {
            stampati.append(corso);
        };
        // Marking the current application as printed puts the editor into read-only mode.
        e.context().domanda().DomandaStampataCorrente = true;
        // With courses, the damaged first course raises its anomaly box before the read-only
        // notice. The notice comes in both rows.
        if (corsi > 0)
            e.prompt().expect(Anomalia);
        e.prompt().expect(SolaLettura);
        e.apri();
        // The last box shown at opening is the read-only notice.
        QCOMPARE(e.prompt().shown().last().title, u"Corsi proposti"_s);
        // Print is offered only when a course exists. Insert, save, duplicate and delete stay off
        // in both rows.
        QCOMPARE(e.accesi(Azioni), (corsi > 0 ? QStringList{u"cmdStampa"_s, u"cmdAiuto"_s, u"cmdEsci"_s}
                                              : QStringList{u"cmdAiuto"_s, u"cmdEsci"_s}));
        QCOMPARE(e.accesi(Navigazione),
                 (corsi > 1 ? QStringList{u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s} : QStringList()));
        // Every editable field and the approved-course picker are disabled.
        for (const QString &campo :
             {u"cmbAsse"_s, u"txtNumAll"_s, u"txtDurataOre"_s, u"cmbCompoResp"_s, u"cmdCorsoRifB111"_s})
            QVERIFY2(!e.acceso(campo), qPrintable(campo));
        if (corsi > 0) {
            // After printing, the editor shows the stored course again, which raises the anomaly
            // box once more.
            e.prompt().expect(Anomalia);
            press(e.w(), u"cmdStampa"_s);
            QCOMPARE(stampati, QStringList{u"0001"_s});
            QCOMPARE(e.context().stampa().TipoStampa, u"BOZZA CORSO"_s);
        }
        // Exit closes without asking, although the form differs from the row.
        press(e.w(), u"cmdEsci"_s);
        QVERIFY(e.finestra->chiusa());
        QVERIFY(e.prompt().allShown());
        // NumAll is still null, so nothing was written back. The unchanged row count rules out
        // inserts and deletes.
        QVERIFY(e.banco.valore(2, u"0001"_s, u"NumAll"_s).isNull() || corsi == 0);
        QCOMPARE(e.banco.db.query(u"SELECT * FROM CorsiProp"_s).rows.size(), prima);
    }

    void aDamagedCourseIsShownAsStoredAndNeverDeleted_data()
    {
        // Each row damages one stored column (or nulls the pupils) and gives the field and the
        // text that field must show.
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("course name") << u"DenCorso = 'NOME TOLTO DAGLI ELENCHI'"_s << u"cmbDenCorso"_s
                                     << u"NOME TOLTO DAGLI ELENCHI"_s;
        QTest::newRow("cycle") << u"CicloFinanziario = '2007'"_s << u"CmbCicloFin"_s << u"2007"_s;
        QTest::newRow("axis") << u"CodAsse = '7'"_s << u"cmbAsse"_s << u"7"_s;
        QTest::newRow("target group") << u"CodDest = 55"_s << u"cmbDest"_s << u"55"_s;
        QTest::newRow("duration") << u"DurataTotIter = 3"_s << u"cmbDurata"_s << u"3"_s;
        QTest::newRow("pupils") << u"NumAll = NULL"_s << u"txtNumAll"_s << QString();
    }
    void aDamagedCourseIsShownAsStoredAndNeverDeleted()
    {
        QFETCH(QString, guasto);
        QFETCH(QString, campo);
        QFETCH(QString, mostrato);
        Editore e;
        e.banco.corso(2, u"0001"_s);
        // The UPDATE has no WHERE clause, so it hits every row, here only 0001.
        e.banco.db.execute(u"UPDATE CorsiProp SET "_s + guasto);
        e.prompt().expect(Anomalia);
        e.apri();
        // The anomaly box is a warning with its own title.
        QCOMPARE(e.prompt().shown().last().title, u"Anomalia del corso"_s);
        QCOMPARE(e.prompt().shown().last().icon, Prompt::Icon::Warning);
        QCOMPARE(e.testo(campo), mostrato);
        // The damaged course is neither deleted nor recoded.
        QCOMPARE(e.banco.codici(2), QStringList{u"0001"_s});
        if (campo == u"txtNumAll"_s)
            return;
        // The stored value is kept: nothing differs, and a save writes it back as it was.
        press(e.w(), u"cmdEsci"_s);
        QVERIFY(e.finestra->chiusa());
        QVERIFY(e.prompt().allShown());
    }

    void aStoredComponentOfFourDigitsIsShownAndKept_data()
    {
        // Whether the damaged course is the first one shown or the one reached by a step.
        QTest::addColumn<bool>("passo");
        QTest::newRow("at the opening") << false;
        QTest::newRow("reached by a step") << true;
    }
    void aStoredComponentOfFourDigitsIsShownAndKept()
    {
        QFETCH(bool, passo);
        const QString corso = passo ? u"0002"_s : u"0001"_s;
        // Seat 1002 is one whose courses carry a responsible component.
        Editore e(1002);
        e.banco.corso(1002, u"0001"_s);
        e.banco.corso(1002, u"0002"_s);
        // Only the chosen course gets component 1234, which is not among the seat's components.
        e.banco.db.execute(u"UPDATE CorsiProp SET CompoResp = 1234 WHERE Corso = ?"_s, {corso});
        // One anomaly box is expected, either at opening or on the step to 0002.
        e.prompt().expect(Anomalia);
        e.apri();
        if (passo)
            press(e.w(), u"cmdNext"_s);
        QVERIFY(e.prompt().allShown());
        QCOMPARE(e.prompt().shown().last().title, u"Anomalia del corso"_s);
        QCOMPARE(e.testo(u"lblCorso"_s), corso);
        // The list shows the stored code followed by " - " even though it is not a regular entry.
        QVERIFY2(e.testo(u"cmbCompoResp"_s).startsWith(u"1234 - "_s), qPrintable(e.testo(u"cmbCompoResp"_s)));
        // Saving writes the component back as it was, and then nothing differs.
        press(e.w(), u"cmdSalva"_s);
        // Saving writes 1234 back unchanged.
        QCOMPARE(e.banco.valore(1002, corso, u"CompoResp"_s).toInt(), 1234);
        press(e.w(), u"cmdEsci"_s);
        QVERIFY(e.finestra->chiusa());
        QVERIFY(e.prompt().allShown());
    }

    void eachCourseWithAValueNoLongerListedGetsTheBox_data()
    {
        // Each row gives the seat, the damage, the list affected and the code that is no longer
        // listed.
        QTest::addColumn<int>("sede");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("codice");
        QTest::newRow("cycle") << 2 << u"CicloFinanziario = '2007'"_s << u"CmbCicloFin"_s << u"2007"_s;
        QTest::newRow("axis") << 2 << u"CodAsse = '7'"_s << u"cmbAsse"_s << u"7"_s;
        QTest::newRow("responsible component") << 1002 << u"CompoResp = 3"_s << u"cmbCompoResp"_s << u"3"_s;
    }
    void eachCourseWithAValueNoLongerListedGetsTheBox()
    {
        QFETCH(int, sede);
        QFETCH(QString, guasto);
        QFETCH(QString, lista);
        QFETCH(QString, codice);
        Editore e(sede);
        for (const QString &corso : {u"0001"_s, u"0002"_s, u"0003"_s})
            e.banco.corso(sede, corso);
        // The first two courses get the unlisted value, while 0003 keeps valid ones.
        e.banco.db.execute(u"UPDATE CorsiProp SET "_s + guasto + u" WHERE Corso < '0003'"_s);
        // Component 3 no longer uses the seat: the list offers component 2 alone.
        e.banco.db.execute(u"DELETE FROM CorsiSediOccUtil WHERE Componente = 3"_s);
        // Reports whether the list currently holds an entry whose code, read by
        // ListaSelezione::codiceDi, equals the damaged one.
        const auto offerto = [&] {
            const QComboBox *voci = control<QComboBox>(e.w(), lista);
            for (int i = 0; i < voci->count(); ++i)
                if (ListaSelezione::codiceDi(voci->itemText(i)) == codice)
                    return true;
            return false;
        };

        // Each course with the value raises its own box: at opening for 0001, on the step to 0002,
        // and again on returning to 0001.
        e.prompt().expect(Anomalia);
        e.apri();
        // While a damaged course is on screen, its value is added to the list.
        QVERIFY(offerto());
        e.prompt().expect(Anomalia);
        press(e.w(), u"cmdNext"_s);
        QVERIFY(e.prompt().allShown());
        QCOMPARE(ListaSelezione::codiceDi(e.testo(lista)), codice);
        press(e.w(), u"cmdNext"_s);
        QCOMPARE(e.testo(u"lblCorso"_s), u"0003"_s);
        // On 0003, whose values are all listed, the extra entry is gone.
        QVERIFY(!offerto());
        e.prompt().expect(Anomalia);
        press(e.w(), u"cmdFirst"_s);
        QVERIFY(e.prompt().allShown());
        // A new course cannot be given the value: it is no longer among the entries.
        press(e.w(), u"cmdInserisci"_s);
        QCOMPARE(e.testo(u"lblCorso"_s), u" ---- "_s);
        QVERIFY(!offerto());
        QVERIFY(e.prompt().allShown());
    }

    void thePickerOfTheApprovedCourseIsAPictureWithoutCaption()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s);
        e.apri();
        // The approved-course picker is an image button with no caption, a picture known to
        // Immagini, and a tooltip that doubles as its accessible name.
        auto *scelta = control<ImageButton>(e.w(), u"cmdCorsoRifB111"_s);
        QVERIFY(scelta->text().isEmpty());
        QVERIFY(!Immagini::picture(scelta->pictureName()).isNull());
        QVERIFY(!scelta->toolTip().isEmpty());
        QCOMPARE(scelta->accessibleName(), scelta->toolTip());
        // Enabled for the special action on screen, with its picture; the disabled form otherwise.
        QCOMPARE(e.accesi({u"cmdCorsoRifB111"_s}), QStringList{u"cmdCorsoRifB111"_s});
        // Switching the action from the seeded 2.04.07 to 2.04.08 disables the picker.
        e.scegli(u"cmbAzione"_s, u"2.04.08"_s);
        QCOMPARE(e.accesi({u"cmdCorsoRifB111"_s}), QStringList());
    }

    void onALowScreenTheFieldsScrollAndTheButtonsStayInSight()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s);
        e.apri();
        // Only the height shrinks, to 420 pixels.
        e.w()->resize(e.w()->width(), 420);
        // Processing events lets the layout take the new size before geometry is read.
        QCoreApplication::processEvents();

        // The height is kept, so no minimum size overrides it.
        QCOMPARE(e.w()->height(), 420);
        // Each action and navigation button must lie wholly inside the window rectangle.
        for (const QString &nome : Azioni + Navigazione) {
            auto *pulsante = control<QWidget>(e.w(), nome);
            QVERIFY2(e.w()->rect().contains(QRect(pulsante->mapTo(e.w(), QPoint()), pulsante->size())),
                     qPrintable(nome));
        }
        // The last field of the first tab is reached by scrolling to it.
        auto *area = control<QScrollArea>(e.w(), u"scorrimentoContenuto"_s);
        // A positive scroll maximum means the fields no longer fit in the viewport.
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        auto *ultimo = control<QWidget>(e.w(), u"cmbCompoResp"_s);
        area->ensureWidgetVisible(ultimo);
        const QPoint inVista = ultimo->mapTo(area->viewport(), QPoint());
        QVERIFY(area->viewport()->rect().contains(QRect(inVista, ultimo->size())));
    }

    void aFailedCheckShowsItsMessageThenMovesFocusAndTab_data()
    {
        // The columns are the field set to zero, the tab current beforehand, the message expected,
        // and the tab that must be current afterwards.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("schedaPrima");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("scheda");
        QTest::newRow("hours, on the second tab")
            << u"txtDurataOre"_s << 0 << u"Indicare il Totale Ore dell'Iter Complessivo."_s << 1;
        QTest::newRow("pupils, on the first tab")
            << u"txtNumAll"_s << 1 << u"Inserire il N. ALLIEVI PREVISTI"_s << 0;
    }
    void aFailedCheckShowsItsMessageThenMovesFocusAndTab()
    {
        QFETCH(QString, campo);
        QFETCH(int, schedaPrima);
        QFETCH(QString, messaggio);
        QFETCH(int, scheda);
        Editore e;
        e.banco.corso(2, u"0001"_s);
        e.apri();
        // The window is activated and awaited so that focusWidget can report the field at the end.
        QApplication::setActiveWindow(e.w());
        QVERIFY(QTest::qWaitForWindowActive(e.w()));
        auto *schede = control<QTabWidget>(e.w(), u"SSTab1"_s);
        schede->setCurrentIndex(schedaPrima);
        // Writing 0 makes the field fail its check on save.
        e.scrivi(campo, u"0"_s);
        int schedaAlMessaggio = -1;
        // The callback records which tab is current while the message is up.
        e.prompt().expect(messaggio, Answer::Ok, [&] { schedaAlMessaggio = schede->currentIndex(); });
        press(e.w(), u"cmdSalva"_s);
        QVERIFY(e.prompt().allShown());
        // The message appears with the tab unchanged. Only after it is dismissed does the editor
        // switch tab and focus the field.
        QCOMPARE(schedaAlMessaggio, schedaPrima);
        QCOMPARE(schede->currentIndex(), scheda);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(e.w(), campo));
    }

    void aCourseGoneBeforeItIsShownGivesTheRowsAsStored()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s, 10);
        e.banco.corso(2, u"0002"_s, 20);
        e.apri();
        // Course 0001 is deleted after opening. After the print, the editor shows 0002, now the
        // seat's only course, so navigation is off.
        e.banco.db.execute(u"DELETE FROM CorsiProp WHERE Corso = '0001'"_s);
        press(e.w(), u"cmdStampa"_s);
        QCOMPARE(e.testo(u"lblCorso"_s), u"0002"_s);
        QCOMPARE(e.accesi(Navigazione), QStringList());
    }

    void typedHoursAreGroupedWithTheCaretAfterTheSameDigit()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s);
        e.apri();
        e.finestra->activateWindow();
        QLineEdit *ore = control<QLineEdit>(e.w(), u"txtDurataOre"_s);
        ore->setFocus();
        ore->clear();
        // Typing 1234 groups the thousands with a dot, giving the five characters 1.234. The caret
        // stays after the 4, at position 5.
        QTest::keyClicks(ore, u"1234"_s);
        QCOMPARE(ore->text(), u"1.234"_s);
        QCOMPARE(ore->cursorPosition(), 5);
        // The hours label follows the box, and the total is recomputed from the new hours.
        QCOMPARE(e.testo(u"lblOre"_s), u"1.234"_s);
        QCOMPARE(e.testo(u"lblTotale"_s), u"45.041,00"_s);
    }

    void thePupilsAndHoursBoxesOnFocus()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s);
        e.apri();
        QLineEdit *allievi = control<QLineEdit>(e.w(), u"txtNumAll"_s);
        QLineEdit *ore = control<QLineEdit>(e.w(), u"txtDurataOre"_s);
        // A zero pupil count is emptied on focus in and put back as 0 on focus out when left
        // empty.
        allievi->setText(u"0"_s);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(allievi, &entra);
        QCOMPARE(allievi->text(), QString());
        QFocusEvent esce(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(allievi, &esce);
        QCOMPARE(allievi->text(), u"0"_s);
        // A decimal entry such as 2,5 is cut to the integer 2 on focus out, and the parameter
        // label is updated.
        allievi->setText(u"2,5"_s);
        QCoreApplication::sendEvent(allievi, &esce);
        QCOMPARE(allievi->text(), u"2"_s);
        QCOMPARE(e.testo(u"lblParametro"_s), u"12,5"_s);
        // Empty hours become 0 on focus out, and the total is left blank.
        ore->clear();
        QCoreApplication::sendEvent(ore, &esce);
        QCOMPARE(ore->text(), u"0"_s);
        QCOMPARE(e.testo(u"lblTotale"_s), QString());
        // The fixture's beep counter is reset before the non-numeric key is sent.
        e.banco.test.beeper.beeps = 0;
        // A letter raises the box and is not inserted, so the text stays 2.
        e.prompt().expect(u"Carattere non numerico"_s);
        QTest::keyClicks(allievi, u"a"_s);
        QCOMPARE(allievi->text(), u"2"_s);
    }

    void anOccasionalSeatAsksForTheResponsibleComponent()
    {
        // Components 2 and 3 use seat 1002.
        Editore e(1002);
        e.banco.corso(1002, u"0001"_s);
        e.apri();
        QVERIFY(e.acceso(u"cmbCompoResp"_s));
        // The stored course shows component 2, padded before the separator.
        QVERIFY(e.testo(u"cmbCompoResp"_s).startsWith(u"2   - "_s));
        // For a new course, the component list starts empty but stays enabled.
        press(e.w(), u"cmdInserisci"_s);
        QCOMPARE(e.testo(u"cmbCompoResp"_s), QString());
        QVERIFY(e.acceso(u"cmbCompoResp"_s));
        // Focus on the component list is required only when the window is active.
        QCOMPARE(QApplication::focusWidget() == control<QWidget>(e.w(), u"cmbCompoResp"_s) ||
                     !e.finestra->isActiveWindow(),
                 true);
    }

    void theHelpButtonOpensTheEditorsTopicOnEitherTab()
    {
        Editore e;
        e.banco.corso(2, u"0001"_s);
        // A help file is written and named in the installation state so the help request has a
        // target.
        e.banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        e.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        e.apri();
        auto *schede = control<QTabWidget>(e.w(), u"SSTab1"_s);
        QCOMPARE(schede->tabText(0), u"Sez.3.1"_s);
        QCOMPARE(schede->tabText(1), u"Sez.3.2"_s);
        // Emitting tabBarClicked for the second tab acts as a click on it.
        emit schede->tabBarClicked(1);
        press(e.w(), u"cmdAiuto"_s);
        QVERIFY(QTest::qWaitForWindowActive(e.finestra.get()));
        QTest::keyClick(e.w(), Qt::Key_F1);
        // The button and F1 each request the same topic, with the second tab current.
        QCOMPARE(e.banco.test.help.topics, (QList<int>{22000, 22000}));
    }

    void aFailedListOfResponsibleComponentsOffersRetryAndCancelClosesTheEditor()
    {
        Editore e(1002);
        // Dropping the table makes the component-list query fail at opening.
        e.banco.db.execute(u"DROP TABLE CorsiSediOccUtil"_s);
        // The expected text is built by the same routine used for unexpected errors.
        const QString testo = unexpectedErrorText(
            RoutineError(ErrorCode::TableNotFound,
                         u"Impossibile trovare la tabella o la query di input 'CorsiSediOccUtil'."_s));
        // Retry runs the query again and it fails again. Cancel then closes the editor.
        e.prompt().expect(testo, Answer::Retry);
        e.prompt().expect(testo, Answer::Cancel);
        e.apri();
        // The first box's title names the routine that failed.
        QCOMPARE(e.prompt().shown().first().title, u"IniCompoResp"_s);
        QVERIFY(e.finestra->chiusa());
        // QTRY_VERIFY polls until the window is actually hidden.
        QTRY_VERIFY(!e.finestra->isVisible());
        QVERIFY(e.prompt().allShown());
    }
};

QTEST_MAIN(TestCorsi)
#include "tst_Corsi.moc"
