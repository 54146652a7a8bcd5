/*
 * Checks the SelComp dialog, which lists every seat of the application in a combo box, preselects
 * one and, on confirmation, opens the course editor for the chosen seat and records that seat in
 * the course editor state. Each test builds a BancoEditore fixture, constructs SelComp on its
 * context and drives it through named child controls with control and press. Any prompt or dialog
 * that an action raises is queued on the fixture's prompt and dialogRunner before that action
 * happens. Confirming with nothing chosen must leave the state as it was set beforehand.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/state/Context.h"
#include "core/state/CourseEditorState.h"
#include "core/state/InstallationState.h"
#include "courses/ui/Corsi.h"
#include "courses/ui/SelComp.h"
#include "tests/courses/BancoEditore.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

using namespace kx;

namespace {

// Collects the text of every item in display order, so a whole list can be checked with one
// QCOMPARE. An empty combo gives an empty list.
QStringList voci(QComboBox *lista)
{
    QStringList testi;
    for (int i = 0; i < lista->count(); ++i)
        testi.append(lista->itemText(i));
    return testi;
}

// Each expected item joins the seat number, name, type and address with " - ". Sede2's name is
// expected cut short, and Sede3 ends with the separator because its address is empty.
const QString Sede1 = u"1 - SEDE LEGALE - SL - VIA ROMA 1"_s;
const QString Sede2 = u"2 - SEDE OPERATIVA DI UN NOME MOLTO LUN - SO - VIA PO 2"_s;
const QString Sede3 = u"3 - TERZA - SO - "_s;
const QString Sede1001 = u"1001 - PALESTRA - UO - VIA SPORT"_s;
const QString Sede1002 = u"1002 - AULA MAGNA - UO - VIA SCUOLA"_s;

} // namespace

class TestSelComp : public QObject
{
    Q_OBJECT

private slots:
    // With no course, nothing is preselected (index -1). With courses at 1001 and 3, index 2 (seat
    // 3) is chosen: it is the lowest seat with courses, even though 1001 is given first.
    void theSeatsOfTheApplicationWithTheLowestSeatWithCoursesChosen_data()
    {
        QTest::addColumn<QList<int>>("sediConCorsi");
        QTest::addColumn<int>("scelta");
        QTest::newRow("no course") << QList<int>() << -1;
        QTest::newRow("courses at 3 and 1001") << QList<int>{1001, 3} << 2;
    }
    void theSeatsOfTheApplicationWithTheLowestSeatWithCoursesChosen()
    {
        QFETCH(QList<int>, sediConCorsi);
        QFETCH(int, scelta);
        BancoEditore banco;
        // Adds course "0001" at each listed seat; only these rows decide the preselection.
        for (const int sede : sediConCorsi)
            banco.corso(sede, u"0001"_s);
        SelComp finestra(banco.test.context());
        QCOMPARE(finestra.windowTitle(), u"Selezione Sede Interessata"_s);
        QCOMPARE(control<QLabel>(&finestra, u"lblDescri"_s)->text(),
                 u"Selezionare la Sede di svolgimento dei corsi"_s);
        QComboBox *sedi = control<QComboBox>(&finestra, u"cmbCompo"_s);
        // All five seats are listed whether or not they have courses.
        QCOMPARE(voci(sedi), (QStringList{Sede1, Sede2, Sede3, Sede1001, Sede1002}));
        QCOMPARE(sedi->currentIndex(), scelta);
    }

    // A scelta of -1 means no seat is picked. Otherwise the expected description is the item text
    // without its leading "number - ", e.g. index 4 gives seat "1002" and "AULA MAGNA - UO - VIA
    // SCUOLA".
    void conferma_data()
    {
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("sede");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("nothing chosen") << -1 << QString() << QString();
        QTest::newRow("a component") << 1 << u"2"_s
                                     << u"SEDE OPERATIVA DI UN NOME MOLTO LUN - SO - VIA PO 2"_s;
        QTest::newRow("an occasional seat") << 4 << u"1002"_s << u"AULA MAGNA - UO - VIA SCUOLA"_s;
    }
    void conferma()
    {
        QFETCH(int, scelta);
        QFETCH(QString, sede);
        QFETCH(QString, descrizione);
        BancoEditore banco;
        Context &context = banco.test.context();
        // Presets application 8 and seat 1, so a confirmation that changes nothing shows up as a
        // filter that still reads NumDoma=8. A chosen seat rebuilds the filter with 7 instead.
        context.corsi().impostaSede(8, u"1"_s, u"PRIMA"_s);
        SelComp finestra(context);
        finestra.show();
        QComboBox *sedi = control<QComboBox>(&finestra, u"cmbCompo"_s);
        if (scelta >= 0) {
            sedi->setCurrentIndex(scelta);
            // setCurrentIndex does not emit activated, so the signal is raised by hand, as a
            // user's pick would raise it.
            emit sedi->activated(scelta);
            // This fixture adds no course, so the editor asks whether to insert one; the answer No
            // lets it stay open until cmdEsci is pressed.
            banco.test.prompt.expect(u"Nessun corso.\r\nVuoi inserirne uno ? "_s, Prompt::Answer::No);
            banco.test.dialogRunner.expect(u"Corsi"_s, [&](QDialog &corsi) {
                QCOMPARE(control<QLabel>(&corsi, u"lblCompo"_s)->text(), sede);
                QVERIFY(!QGuiApplication::overrideCursor());
                // The editor asks once it is on screen.
                QTRY_VERIFY(banco.test.prompt.allShown());
                press(&corsi, u"cmdEsci"_s);
            });
        }
        // The queued Corsi handler runs during this press. It checks that the editor's lblCompo
        // shows the chosen seat code and that no override cursor is left set.
        press(&finestra, u"cmdConfer"_s);
        // Both checks confirm that every queued expectation was consumed.
        QVERIFY(banco.test.dialogRunner.allRun());
        QVERIFY(banco.test.prompt.allShown());
        const CourseEditorState &stato = context.corsi();
        if (scelta < 0) {
            QCOMPARE(stato.SedeCorrente, u"1"_s);
            QCOMPARE(stato.FiltroSedeCorrente, u"NumDoma=8 AND SedeInteressata=1"_s);
            return;
        }
        QCOMPARE(stato.SedeCorrente, sede);
        QCOMPARE(stato.DesSedeCorrente, descrizione);
        // For row 4 this gives "NumDoma=7 AND SedeInteressata=1002".
        QCOMPARE(stato.FiltroSedeCorrente, u"NumDoma=7 AND SedeInteressata="_s + sede);
        // Back from the editor: the same list and choice.
        QCOMPARE(sedi->currentIndex(), scelta);
        // A count still at 5 shows that the list was not filled a second time when the editor
        // closed.
        QCOMPARE(sedi->count(), 5);
    }

    // Only seat 3 has a course here, so it is preselected. Because that seat has a course, no "no
    // course" prompt is queued, unlike in conferma.
    void enterInTheListConfirmsTheSeat()
    {
        BancoEditore banco;
        banco.corso(3, u"0001"_s);
        SelComp finestra(banco.test.context());
        finestra.show();
        // The window is made active and the combo focused so the Return key is handled as it would
        // be for a user.
        QApplication::setActiveWindow(&finestra);
        QComboBox *sedi = control<QComboBox>(&finestra, u"cmbCompo"_s);
        sedi->setFocus();
        QString sede;
        banco.test.dialogRunner.expect(u"Corsi"_s, [&](QDialog &corsi) {
            sede = control<QLabel>(&corsi, u"lblCompo"_s)->text();
            press(&corsi, u"cmdEsci"_s);
        });
        QTest::keyClick(sedi, Qt::Key_Return);
        QVERIFY(banco.test.dialogRunner.allRun());
        QCOMPARE(sede, u"3"_s);
    }

    // The help file is written as an empty page so that FileAiuto points at a real file. F1 must
    // record the course editor's topic, Corsi::ArgomentoAiuto.
    void theHelpTopicIsTheCourseEditors()
    {
        BancoEditore banco;
        banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        SelComp finestra(banco.test.context());
        finestra.show();
        // The window must be active before F1 is sent to it.
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QTest::keyClick(&finestra, Qt::Key_F1);
        QCOMPARE(banco.test.help.topics, QList<int>{Corsi::ArgomentoAiuto});
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSelComp)
#include "tst_SelComp.moc"
