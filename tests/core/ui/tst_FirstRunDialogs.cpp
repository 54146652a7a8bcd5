/*
 * Drives the two first-run dialogs: Frm_Impostazioni, which picks local or network mode and a
 * database, and frmServerClient, which picks the SERVER or CLIENT role. Each test builds a
 * TestContext, writes an INI file (and normally the help file) into its folder with prepara, then
 * creates a dialog directly or through crea. It presses controls by object name and checks the
 * prompts shown, the help topics opened, the installation state and the INI file's bytes. Expected
 * prompts are registered on test.prompt before the action that shows them, and their Yes/No
 * answers steer the question boxes. Data-driven slots pair a _data method filling a QTest table
 * with a slot that reads it through QFETCH.
 */
#include "FileSizeLimit.h"
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/config/IniFile.h"
#include "core/state/InstallationState.h"
#include "core/ui/Frm_Impostazioni.h"
#include "core/ui/ImageButton.h"
#include "core/ui/frmServerClient.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// INI that already names the role and a help file; many tests compare the file byte for byte
// against this constant afterwards, to prove a dialog left it untouched.
const QByteArray IniConVersione =
    "[Installazione]\r\nTipo=\r\nVersione=SERVER\r\nPROVIDER=Microsoft.Jet.OLEDB.4.0\r\n"
    "[BaseDati]\r\nDatabase=\r\nNFileDB=\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n";
// INI with an empty Versione, so the role has not been chosen yet; serverClientChoice shows the
// written file keeps this exact shape with only Versione filled in.
const QByteArray IniSenzaVersione =
    "[Installazione]\r\nTipo=\r\nVersione=\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n";

/** A program folder with its INI file and help file, the INI file's name given to the shared object. */
void prepara(TestContext &test, const QByteArray &ini, bool helpFile = true)
{
    // Must run before a dialog is built, because Frm_Impostazioni reads the INI and checks the
    // help file in its constructor.
    test.writeFile(u"KX58TORVA.INI"_s, ini);
    // With helpFile false, KX58TORVA.htm is left out so that loading has to warn about the missing
    // help file.
    if (helpFile)
        test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
    // The full path goes to the context's INI object, so the dialogs read and write this folder's
    // copy rather than any other.
    test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
}

/** One of the two first-run dialogs, by its name. */
std::unique_ptr<QDialog> crea(TestContext &test, const QString &window)
{
    // Any name other than exactly "Frm_Impostazioni" yields frmServerClient, so data rows must
    // spell the first name exactly.
    if (window == u"Frm_Impostazioni")
        return std::make_unique<Frm_Impostazioni>(test.context());
    return std::make_unique<frmServerClient>(test.context());
}

} // namespace

class TestFirstRunDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The warning is checked right after construction and before show, so it comes from loading;
    // FileAiuto still takes the name from FILEHELP even though the file is absent.
    void loadSaysWhenTheHelpFileIsMissing()
    {
        TestContext test;
        prepara(test, IniConVersione, false);
        test.prompt.expect(u"File di Aiuto non presente"_s);
        Frm_Impostazioni dialog(test.context());
        QVERIFY(test.prompt.allShown());
        QCOMPARE(test.prompt.shown().front().title, u"Imposta Aiuto"_s);
        QCOMPARE(test.prompt.shown().front().icon, Prompt::Icon::Warning);
        QCOMPARE(test.context().installazione().FileAiuto, u"KX58TORVA.htm"_s);
        QCOMPARE(dialog.windowTitle(), u"Impostazioni modalità di funzionamento"_s);

        // Pressing Help with no help file repeats the warning, this time titled "Aiuto", and opens
        // no topic.
        test.prompt.expect(u"File di Aiuto non presente"_s);
        dialog.show();
        press(&dialog, u"cmdHelp"_s);
        QCOMPARE(test.prompt.shown().back().title, u"Aiuto"_s);
        QVERIFY(test.help.topics.isEmpty());
    }

    // Columns: which dialog, the control's object name, its expected text, and the ImageButton
    // picture name, or an empty string when the control has none.
    void controlsShowTheirTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        const QString impostazioni = u"Frm_Impostazioni"_s;
        const QString serverClient = u"frmServerClient"_s;
        QTest::newRow("Label1") << impostazioni << u"Label1"_s
                                << u"Scegliere la modalità di funzionamento: Indicare se la procedura sarà "
                                   u"utilitzzata in ambiente locale o in rete (multiutenza). Le impostazioni "
                                   u"potranno anche essere cambiate in un secondo momento."_s
                                << QString();
        QTest::newRow("opt_Locale") << impostazioni << u"opt_Locale"_s << u"Locale"_s << QString();
        QTest::newRow("opt_InRete") << impostazioni << u"opt_InRete"_s << u"In rete"_s << QString();
        QTest::newRow("cmdSfoglia") << impostazioni << u"cmdSfoglia"_s << u"Sfoglia..."_s << QString();
        QTest::newRow("Cmd_Ok") << impostazioni << u"Cmd_Ok"_s << u"Salva"_s << u"imgSalva"_s;
        QTest::newRow("cmdEsci") << impostazioni << u"cmdEsci"_s << u"Esci dall'installazione"_s
                                 << u"imgExit"_s;
        QTest::newRow("cmdHelp") << impostazioni << u"cmdHelp"_s << u"Help"_s << u"imgHelp"_s;
        QTest::newRow("Label2 of the role")
            << serverClient << u"Label2"_s << u"Scegliere il tipo di installazione: SERVER o CLIENT"_s
            << QString();
        QTest::newRow("optServer") << serverClient << u"optServer"_s << u"SERVER"_s << QString();
        QTest::newRow("optClient") << serverClient << u"optClient"_s << u"CLIENT"_s << QString();
        QTest::newRow("cmdOK") << serverClient << u"cmdOK"_s << u"OK"_s << QString();
        QTest::newRow("cmdAnnulla") << serverClient << u"cmdAnnulla"_s << u"Annulla"_s << QString();
    }

    void controlsShowTheirTexts()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        TestContext test;
        prepara(test, IniConVersione);
        const std::unique_ptr<QDialog> dialog = crea(test, window);
        QWidget *widget = ::control<QWidget>(dialog.get(), control);
        // Labels are compared on their text; any other control is read as a button.
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), text);
        else
            QCOMPARE(::control<QAbstractButton>(dialog.get(), control)->text(), text);
        // Only rows that name a picture check it, so those controls must be ImageButtons.
        if (!picture.isEmpty())
            QCOMPARE(::control<ImageButton>(dialog.get(), control)->pictureName(), picture);
    }

    void f1OpensTopic15000_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Frm_Impostazioni") << u"Frm_Impostazioni"_s;
        QTest::newRow("frmServerClient") << u"frmServerClient"_s;
    }

    void f1OpensTopic15000()
    {
        QFETCH(QString, window);
        TestContext test;
        prepara(test, IniConVersione);
        // frmServerClient is shown over Frm_Impostazioni, whose load named the help file.
        test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        const std::unique_ptr<QDialog> dialog = crea(test, window);
        dialog->show();
        // The F1 key goes to the active window, so the test waits for activation before sending
        // it.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        // Both dialogs open exactly one topic, 15000.
        QCOMPARE(test.help.topics, QList<int>{15000});
    }

    void helpOpensTopic15000()
    {
        TestContext test;
        prepara(test, IniConVersione);
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        press(&dialog, u"cmdHelp"_s);
        QCOMPARE(test.help.topics, QList<int>{15000});
        // FileAiuto was loaded as the bare name, yet the help is opened with the full path in the
        // test folder.
        QCOMPARE(test.help.lastFile, test.path(u"KX58TORVA.htm"_s));
    }

    void salvaChecks_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        // An empty chosen path means Sfoglia is never pressed, so no database is chosen at all.
        QTest::newRow("nothing chosen") << QString() << u"Selezionare una base dati."_s;
        QTest::newRow("not an mdb") << u"dati.accdb"_s
                                    << u"Il file selezionato non è un database Microsoft Access."_s;
        QTest::newRow("missing file") << u"manca.mdb"_s << u"File inesistente."_s;
    }

    void salvaChecks()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        TestContext test;
        prepara(test, IniConVersione);
        // dati.accdb exists so that its row fails on the extension and not on existence; manca.mdb
        // is never written, so its row fails on existence.
        test.writeFile(u"dati.accdb"_s, "x");
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        if (!chosen.isEmpty()) {
            test.fileDialogs.chosenPath = test.path(chosen);
            press(&dialog, u"cmdSfoglia"_s);
        }
        // Choosing In rete before saving shows that the choice reaches TipoInstallazione even when
        // the save is refused.
        control<QRadioButton>(&dialog, u"opt_InRete"_s)->setChecked(true);
        test.prompt.expect(message);
        press(&dialog, u"Cmd_Ok"_s);
        QVERIFY(test.prompt.allShown());
        QCOMPARE(test.prompt.shown().back().title, u"Controllo dati"_s);
        QCOMPARE(test.prompt.shown().back().icon, Prompt::Icon::Critical);
        // A refused save keeps the dialog open, leaves PercorsoDB empty and does not touch the
        // INI.
        QVERIFY(dialog.isVisible());
        QCOMPARE(test.context().installazione().TipoInstallazione, u"Multiutenza"_s);
        QVERIFY(test.context().installazione().PercorsoDB.isEmpty());
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniConVersione);
    }

    void salvaKeepsTheChoice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("Locale") << u"opt_Locale"_s << u"StandAlone"_s;
        QTest::newRow("In rete") << u"opt_InRete"_s << u"Multiutenza"_s;
    }

    void salvaKeepsTheChoice()
    {
        QFETCH(QString, option);
        QFETCH(QString, tipo);
        TestContext test;
        prepara(test, IniConVersione);
        test.writeFile(u"Base.MDB"_s, "x");
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        // Locale is the option checked when the dialog opens.
        QVERIFY(control<QRadioButton>(&dialog, u"opt_Locale"_s)->isChecked());
        test.fileDialogs.chosenPath = test.path(u"Base.MDB"_s);
        press(&dialog, u"cmdSfoglia"_s);
        // The box shows the first 55 characters of the path, with "..." appended only when the
        // path is longer; a 70-character path shows 55 characters and then three dots, while a
        // 40-character path is shown whole.
        QCOMPARE(control<QLineEdit>(&dialog, u"txtDatabase"_s)->text(),
                 test.path(u"Base.MDB"_s).left(55) +
                     (test.path(u"Base.MDB"_s).size() > 55 ? u"..."_s : QString()));
        // A cancelled file dialog keeps the earlier choice.
        test.fileDialogs.chosenPath.clear();
        // With chosenPath cleared, this press stands for a cancelled file dialog.
        press(&dialog, u"cmdSfoglia"_s);
        control<QRadioButton>(&dialog, option)->setChecked(true);
        // Each row confirms with the database chosen earlier and its own option.
        press(&dialog, u"Cmd_Ok"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        const InstallationState &state = test.context().installazione();
        QCOMPARE(state.TipoInstallazione, tipo);
        QCOMPARE(state.PercorsoDB, test.path(u"Base.MDB"_s));
        // NomeFileDB holds just the file name, while PercorsoDB holds the full path.
        QCOMPARE(state.NomeFileDB, u"Base.MDB"_s);
        // Even an accepted save leaves the INI bytes as they were; the choice lands only in the
        // installation state.
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniConVersione);
    }

    void longPathsAreCutWithTheWholePathInTheTooltip()
    {
        TestContext test;
        prepara(test, IniConVersione);
        // A 64-character file name makes the whole path longer than 55 characters in any folder,
        // so the box has to cut it.
        const QString name = QString(60, u'b') + u".mdb"_s;
        test.writeFile(name, "x");
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        test.fileDialogs.chosenPath = test.path(name);
        press(&dialog, u"cmdSfoglia"_s);
        auto *box = control<QLineEdit>(&dialog, u"txtDatabase"_s);
        QCOMPARE(box->text(), test.path(name).left(55) + u"..."_s);
        // The tooltip and PercorsoDB keep the whole path, not the text cut for display.
        QCOMPARE(box->toolTip(), test.path(name));
        press(&dialog, u"Cmd_Ok"_s);
        QCOMPARE(test.context().installazione().PercorsoDB, test.path(name));
    }

    void theDatabasePathLooksAsReadOnlyAsItIs()
    {
        TestContext test;
        prepara(test, IniConVersione);
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        auto *box = control<QLineEdit>(&dialog, u"txtDatabase"_s);
        // A writable line edit placed 10 pixels below the database box serves as the comparison
        // for what an editable box looks like.
        QLineEdit scrivibile(&dialog);
        scrivibile.setGeometry(box->geometry().translated(0, box->height() + 10));
        scrivibile.show();

        const auto sfondo = [](QLineEdit *w) {
            // Samples one pixel 6 pixels in from the right edge at mid height, where an empty box
            // shows only its background and not the frame.
            return w->grab().toImage().pixelColor(w->width() - 6, w->height() / 2);
        };
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        // The read-only box must not paint the same background as the writable one.
        QVERIFY(sfondo(box) != sfondo(&scrivibile));
    }

    void leavingAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exit button") << u"cmdEsci"_s;
        QTest::newRow("close button") << u"close"_s;
        QTest::newRow("Esc") << u"escape"_s;
    }

    void leavingAsksFirst()
    {
        QFETCH(QString, how);
        TestContext test;
        prepara(test, IniConVersione);
        Frm_Impostazioni dialog(test.context());
        dialog.show();
        // Exit button, window close and Esc are three ways of leaving, and all of them must ask
        // the same question.
        const auto leave = [&] {
            if (how == u"close")
                dialog.close();
            else if (how == u"escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                press(&dialog, how);
        };
        const QString question = u"Si è sicuri di voler interrompere l'installazione?"_s;
        // Answering No keeps the dialog open with nothing written.
        test.prompt.expect(question, Prompt::Answer::No);
        leave();
        QVERIFY(dialog.isVisible());
        QCOMPARE(test.prompt.shown().back().title, u"Installazione"_s);
        QCOMPARE(test.prompt.shown().back().buttons, Prompt::Buttons::YesNo);
        QCOMPARE(test.prompt.shown().back().icon, Prompt::Icon::Information);

        test.prompt.expect(question, Prompt::Answer::Yes);
        // Answering Yes ends the program, which here surfaces as a ProgramExited exception, and
        // the INI still holds its original bytes.
        QVERIFY_THROWS_EXCEPTION(ProgramExited, leave());
        QVERIFY(test.programExit.exited());
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniConVersione);
    }

    void roleIsAskedOnlyWhileTheIniFileHasNone()
    {
        TestContext test;
        prepara(test, IniConVersione);
        // The preset "x" shows that showing the dialog replaces the role with SERVER from the INI,
        // and allRun then confirms that no role dialog was run.
        test.context().installazione().VersioneInstallazione = u"x"_s;
        Frm_Impostazioni withRole(test.context());
        withRole.show();
        // QTRY polls the event loop for up to 60 seconds, so work the dialog leaves to the event
        // loop can complete.
        QTRY_COMPARE_WITH_TIMEOUT(test.context().installazione().VersioneInstallazione, u"SERVER"_s, 60000);
        QVERIFY(test.dialogRunner.allRun());

        TestContext fresh;
        prepara(fresh, IniSenzaVersione);
        bool asked = false;
        // With Versione empty, the dialog runner hands the frmServerClient instance it meets to
        // this callback, which checks it and answers SERVER.
        fresh.dialogRunner.expect(u"frmServerClient"_s, [&](QDialog &dialog) {
            asked = true;
            // The title is padded with 28 leading spaces.
            QCOMPARE(dialog.windowTitle(), QString(28, u' ') + u"Versione dell'applicativo"_s);
            // Over the first-run dialog that asks.
            const QPoint offset =
                dialog.frameGeometry().center() - dialog.parentWidget()->frameGeometry().center();
            // The role dialog's frame centre must lie within 2 pixels of its parent's frame centre
            // on each axis.
            QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, "not centred over Frm_Impostazioni");
            // Neither role is preselected, so the user has to pick one.
            QVERIFY(!control<QRadioButton>(&dialog, u"optServer"_s)->isChecked());
            QVERIFY(!control<QRadioButton>(&dialog, u"optClient"_s)->isChecked());
            control<QRadioButton>(&dialog, u"optServer"_s)->setChecked(true);
            press(&dialog, u"cmdOK"_s);
        });
        Frm_Impostazioni withoutRole(fresh.context());
        withoutRole.show();
        QTRY_VERIFY_WITH_TIMEOUT(asked, 60000);
        QCOMPARE(fresh.context().installazione().VersioneInstallazione, u"SERVER"_s);
    }

    void serverClientChoice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("ini");
        // Columns: the option to pick, the INI bytes expected afterwards, and the file names that
        // must exist afterwards.
        QTest::addColumn<QStringList>("files");
        const QStringList master = {u"KX58TORVA.mdb"_s, u"compo.tx1"_s, u"oper.tx1"_s, u"sediocc.tx1"_s,
                                    u"sediutil.tx1"_s};
        QTest::newRow("SERVER keeps the files")
            << u"optServer"_s
            << QByteArray(
                   "[Installazione]\r\nTipo=\r\nVersione=SERVER\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n")
            << master;
        // CLIENT renames the .mdb and the four .tx1 files to .cli; SERVER leaves all five as they
        // are.
        QTest::newRow("CLIENT renames them")
            << u"optClient"_s
            << QByteArray(
                   "[Installazione]\r\nTipo=\r\nVersione=CLIENT\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n")
            << QStringList{u"KX58TORVA.cli"_s, u"compo.cli"_s, u"oper.cli"_s, u"sediocc.cli"_s,
                           u"sediutil.cli"_s};
    }

    void serverClientChoice()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, files);
        TestContext test;
        prepara(test, IniSenzaVersione);
        for (const QString &name :
             {u"KX58TORVA.mdb"_s, u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s, u"sediutil.tx1"_s})
            test.writeFile(name, "x");
        // The stale role shows that the constructor empties VersioneInstallazione before anything
        // is chosen.
        test.context().installazione().VersioneInstallazione = u"vecchia"_s;

        frmServerClient dialog(test.context());
        QVERIFY(test.context().installazione().VersioneInstallazione.isEmpty());
        dialog.show();
        test.prompt.expect(u"Scegliere la versione dell'applicativo: SERVER o CLIENT"_s);
        // OK with no role picked warns under "Controllo dati" and keeps the dialog open.
        press(&dialog, u"cmdOK"_s);
        QCOMPARE(test.prompt.shown().back().title, u"Controllo dati"_s);
        QVERIFY(dialog.isVisible());

        control<QRadioButton>(&dialog, option)->setChecked(true);
        press(&dialog, u"cmdOK"_s);
        QVERIFY(!dialog.isVisible());
        // The rewritten INI equals IniSenzaVersione with only Versione filled in.
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), ini);
        QStringList present;
        for (const QString &name : files) {
            if (QFileInfo::exists(test.path(name)))
                present << name;
        }
        // Compared as lists, so the check also reports which expected files are missing.
        QCOMPARE(present, files);
    }

    void aRoleThatCannotBeWrittenIsToldWithTheFileAndItsCause()
    {
        TestContext test;
        prepara(test, IniSenzaVersione);
        frmServerClient dialog(test.context());
        dialog.show();
        control<QRadioButton>(&dialog, u"optServer"_s)->setChecked(true);
        test.prompt.expect(u"Impossibile utilizzare il file "_s + test.path(u"KX58TORVA.INI"_s) +
                           u": file troppo grande.\r\nLa procedura verrà terminata."_s);
        bool terminato = false;
        {
            // The limit is the INI's present size, so writing Versione=SERVER cannot fit and the
            // dialog reports the file's path and the cause, then ends the program.
            const FileSizeLimit discoPieno(IniSenzaVersione.size());
            // Caught here rather than with QVERIFY_THROWS so that the block closes and the limit
            // is gone before the INI is read back.
            try {
                press(&dialog, u"cmdOK"_s);
            } catch (const ProgramExited &) {
                terminato = true;
            }
        }
        QVERIFY(terminato);
        QVERIFY(test.prompt.allShown());
        // The failed write leaves the INI with its earlier bytes.
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniSenzaVersione);
    }

    void enterConfirmsOnTheFocusedOKOrAnOptionThatCanBeChangedLater_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirms");
        // The settings window can be opened again; the role, once chosen, renames the files for good,
        // and only its OK, with the focus, confirms it.
        QTest::newRow("installation")
            << u"Frm_Impostazioni"_s << u"opt_InRete"_s << u"opt_InRete"_s << int(Qt::Key_Return) << true;
        // Return or keypad Enter on a focused role option does not confirm frmServerClient; only a
        // focused OK does.
        QTest::newRow("role") << u"frmServerClient"_s << u"optClient"_s << u"optClient"_s
                              << int(Qt::Key_Return) << false;
        QTest::newRow("role, the keypad's Enter")
            << u"frmServerClient"_s << u"optClient"_s << u"optClient"_s << int(Qt::Key_Enter) << false;
        QTest::newRow("role, the focused OK")
            << u"frmServerClient"_s << u"optServer"_s << u"cmdOK"_s << int(Qt::Key_Return) << true;
        QTest::newRow("role, the focused OK, the keypad's Enter")
            << u"frmServerClient"_s << u"optServer"_s << u"cmdOK"_s << int(Qt::Key_Enter) << true;
    }

    void enterConfirmsOnTheFocusedOKOrAnOptionThatCanBeChangedLater()
    {
        QFETCH(QString, window);
        QFETCH(QString, option);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, confirms);
        TestContext test;
        std::unique_ptr<QDialog> dialog;
        if (window == u"Frm_Impostazioni") {
            prepara(test, IniConVersione);
            test.writeFile(u"Base.MDB"_s, "x");
            test.fileDialogs.chosenPath = test.path(u"Base.MDB"_s);
            dialog = std::make_unique<Frm_Impostazioni>(test.context());
            dialog->show();
            press(dialog.get(), u"cmdSfoglia"_s);
        } else {
            prepara(test, IniSenzaVersione);
            dialog = std::make_unique<frmServerClient>(test.context());
            dialog->show();
        }
        // Activation lets the synthetic key events reach the focused widget.
        QApplication::setActiveWindow(dialog.get());
        control<QRadioButton>(dialog.get(), option)->setChecked(true);
        auto *focused = control<QWidget>(dialog.get(), focus);
        focused->setFocus();
        // Keypad Enter is sent with KeypadModifier, as a real keypad sends it.
        QTest::keyClick(focused, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(dialog->result(), int(confirms ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(dialog->isVisible(), !confirms);
        // Only frmServerClient rows are unconfirmed, and they use IniSenzaVersione, so an
        // unconfirmed Enter must leave the INI unwritten.
        if (!confirms)
            QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniSenzaVersione);
    }

    void theRoleBoxShowsWhereTheFocusIsAsItOpens()
    {
        TestContext test;
        prepara(test, IniSenzaVersione);
        frmServerClient dialog(test.context());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // When the dialog opens, the focus must already sit on one of its own widgets.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && dialog.isAncestorOf(focused));
        const QImage marked = focused->grab().toImage();

        focused->clearFocus();

        // Clearing the focus must change how that widget looks, which proves a focus mark was
        // drawn; the widget's object name is printed on failure.
        QVERIFY2(focused->grab().toImage() != marked, qPrintable(focused->objectName()));
    }

    void serverClientCancelAsksFirst()
    {
        TestContext test;
        prepara(test, IniSenzaVersione);
        frmServerClient dialog(test.context());
        dialog.show();
        const QString question = u"Si è sicuri di voler interrompere l'installazione?"_s;
        test.prompt.expect(question, Prompt::Answer::No);
        // Both Annulla and closing the window ask the same question, and No keeps the dialog open
        // each time.
        press(&dialog, u"cmdAnnulla"_s);
        QVERIFY(dialog.isVisible());
        test.prompt.expect(question, Prompt::Answer::No);
        dialog.close();
        QVERIFY(dialog.isVisible());
        test.prompt.expect(question, Prompt::Answer::Yes);
        // Yes ends the program and the INI keeps its original bytes.
        QVERIFY_THROWS_EXCEPTION(ProgramExited, press(&dialog, u"cmdAnnulla"_s));
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), IniSenzaVersione);
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFirstRunDialogs)
#include "tst_FirstRunDialogs.moc"
