/*
 * Drives three preference windows through a TestContext: the e-mail prompt frmMailAggInst, the
 * options window frmOpzioni and the proxy window FrmProxy. Tests seed user settings and, for
 * options, an INI file, then type into boxes key by key with type and press controls by object
 * name. They check what reaches user settings, the preferences state and the INI file's bytes, and
 * which prompts were shown, registering expected prompts on test.prompt before the action. A save
 * that changes installation settings ends the program with ProgramExited, so tests that reach it
 * assert the exception and then inspect the files.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/config/PreferenceRules.h"
#include "core/config/UserSettings.h"
#include "core/state/InstallationState.h"
#include "core/state/Preferences.h"
#include "core/ui/FrmProxy.h"
#include "core/ui/ImageButton.h"
#include "core/ui/frmMailAggInst.h"
#include "core/ui/frmOpzioni.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Message for a refused address; the placeholder text "Indirizzo e-mail..." also gets it because
// it contains spaces.
const QString Spazi = u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s;
// A local installation with a relative database name; tests compare the file against these bytes
// to prove it was or was not rewritten.
const QByteArray Ini = "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n"
                       "[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\nNumDoma=3\r\n";

void type(QWidget *window, const QString &name, const QString &text)
{
    auto *edit = control<QLineEdit>(window, name);
    // Selecting everything first makes the typed text replace what the box held; with empty text
    // nothing is typed and the old content stays, only selected.
    edit->selectAll();
    // Key by key, as typed; QTest's key table knows ASCII only, so other letters go as their text.
    for (const QChar c : text) {
        // Characters under 0x80 go through keyClick; anything else, such as Ł, is sent as a key
        // event carrying its text with Qt::Key_unknown.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    // The e-mail prompt -------------------------------------------------------------------------

    void mailPromptStoresAValidAddress()
    {
        TestContext test;
        frmMailAggInst window(test.context());
        window.show();
        auto *txtEMail = control<QLineEdit>(&window, u"txtEMail"_s);
        // With no stored address, the box opens holding the placeholder fully selected, so typing
        // replaces it.
        QCOMPARE(txtEMail->text(), u"Indirizzo e-mail..."_s);
        QCOMPARE(txtEMail->selectedText(), u"Indirizzo e-mail..."_s);
        QCOMPARE(control<QLabel>(&window, u"Label1"_s)->text(), u"Inserire l'indirizzo e-mail"_s);

        // Confirming the untouched placeholder is refused, and the window stays open.
        test.prompt.expect(Spazi);
        press(&window, u"imgConferma"_s);
        QVERIFY(window.isVisible());
        QVERIFY(!test.context().preferenze().EMailValida);

        // What the user types after the box stays when the focus comes back to the box.
        type(&window, u"txtEMail"_s, u"mario.rossi@esempio.it"_s);
        // Moving the focus away and back must not bring the placeholder back over typed text.
        txtEMail->clearFocus();
        txtEMail->setFocus();
        QCOMPARE(txtEMail->text(), u"mario.rossi@esempio.it"_s);

        press(&window, u"imgConferma"_s);
        QVERIFY(test.context().preferenze().EMailValida);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // A valid address is stored in user settings under "E-Mail" and marks EMailValida.
        QCOMPARE(test.context().userSettings().value(u"E-Mail"_s, {}), u"mario.rossi@esempio.it"_s);
        QVERIFY(test.prompt.allShown());
    }

    void enterInTheAddressConfirmsIt()
    {
        TestContext test;
        frmMailAggInst window(test.context());
        window.show();
        auto *txtEMail = control<QLineEdit>(&window, u"txtEMail"_s);
        txtEMail->clear();
        QTest::keyClicks(txtEMail, u"mario.rossi@esempio.it"_s);

        // Return inside the address box confirms the prompt just as imgConferma does.
        QTest::keyClick(txtEMail, Qt::Key_Return);

        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(test.context().userSettings().value(u"E-Mail"_s, {}), u"mario.rossi@esempio.it"_s);
    }

    void mailPromptCancelledKeepsTheStoredAddress()
    {
        TestContext test;
        test.context().userSettings().setValue(u"E-Mail"_s, u"vecchio@esempio.it"_s);
        frmMailAggInst window(test.context());
        window.show();
        // A stored address is shown in place of the placeholder.
        QCOMPARE(control<QLineEdit>(&window, u"txtEMail"_s)->text(), u"vecchio@esempio.it"_s);
        type(&window, u"txtEMail"_s, u"sbagliato"_s);
        // An address without '@' is refused; Annulla then rejects, and the stored address stays.
        test.prompt.expect(u"L'indirizzo e-mail deve contenere il carattere '@'."_s);
        press(&window, u"imgConferma"_s);
        press(&window, u"imgAnnulla"_s);
        QVERIFY(!test.context().preferenze().EMailValida);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(test.context().userSettings().value(u"E-Mail"_s, {}), u"vecchio@esempio.it"_s);
    }

    // The options window ------------------------------------------------------------------------

    void optionsLoadTheSettings()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        test.context().userSettings().setValue(u"ServerMail"_s, u"smtp.mio.it"_s);
        // OptCambia "2" shows as a partially checked ckCambia, so that box has three states.
        test.context().userSettings().setValue(u"OptCambia"_s, u"2"_s);
        frmOpzioni window(test.context());
        window.show();
        // Tipo=StandAlone selects optLocale, and the relative Database value is shown as stored.
        QVERIFY(control<QRadioButton>(&window, u"optLocale"_s)->isChecked());
        QCOMPARE(control<QLineEdit>(&window, u"txtDatabase"_s)->text(), u"KX58TORVA.mdb"_s);
        // smtp.mio.it selects optMioServ and appears in the visible txtMioServ box.
        QVERIFY(control<QRadioButton>(&window, u"optMioServ"_s)->isChecked());
        QCOMPARE(control<QLineEdit>(&window, u"txtMioServ"_s)->text(), u"smtp.mio.it"_s);
        QVERIFY(control<QLineEdit>(&window, u"txtMioServ"_s)->isVisible());
        QCOMPARE(control<QCheckBox>(&window, u"ckCambia"_s)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(control<QLabel>(&window, u"lblUltimoAgg"_s)->text(),
                 u"Data ultimo aggiornamento:  __/__/____"_s);

        // Nothing changed: Annulla closes without a question.
        press(&window, u"cmdAnnulla"_s);
        QVERIFY(!window.isVisible());
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), Ini);
    }

    void optionsClickingTheSelectedOptionsChangesNothing()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        test.context().userSettings().setValue(u"ServerMail"_s, PreferenceRules::ServerPostaConsigliato);
        frmOpzioni window(test.context());
        window.show();
        QVERIFY(control<QRadioButton>(&window, u"optServTUZ"_s)->isChecked());
        // Pressing options that are already selected counts as no change, so Annulla closes
        // without asking.
        press(&window, u"optLocale"_s);
        press(&window, u"optServTUZ"_s);
        press(&window, u"cmdAnnulla"_s);
        QVERIFY(!window.isVisible());
        QVERIFY(test.prompt.shown().isEmpty());
    }

    void optionsOwnServerShowsItsBox()
    {
        TestContext test;
        // The INI holds only the installation type, and no mail server is stored.
        test.writeFile(u"KX58TORVA.INI"_s, "[Installazione]\r\nTipo=Multiutenza\r\n");
        frmOpzioni window(test.context());
        window.show();
        QVERIFY(control<QRadioButton>(&window, u"optMultiutenza"_s)->isChecked());
        auto *txtMioServ = control<QLineEdit>(&window, u"txtMioServ"_s);
        QVERIFY(!txtMioServ->isVisible());
        press(&window, u"optMioServ"_s);
        QVERIFY(txtMioServ->isVisible());
        // Choosing another server hides the own-server box again.
        press(&window, u"optServTUZINT"_s);
        QVERIFY(!txtMioServ->isVisible());
        // The recommended server's caption carries " (consigliato)"; the secondary one shows just
        // its name.
        QCOMPARE(control<QRadioButton>(&window, u"optServTUZ"_s)->text(),
                 PreferenceRules::ServerPostaConsigliato + u" (consigliato)"_s);
        QCOMPARE(control<QRadioButton>(&window, u"optServTUZINT"_s)->text(),
                 PreferenceRules::ServerPostaSecondario);
    }

    void optionsSaveAnEffectWithoutTouchingTheIniFile()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        // A stored valid address lets the save pass its e-mail check.
        test.context().userSettings().setValue(u"E-Mail"_s, u"a@b.it"_s);
        frmOpzioni window(test.context());
        window.show();
        QVERIFY(!control<QLineEdit>(&window, u"txtMioServ"_s)->isVisible());
        press(&window, u"ckSottolinea"_s);
        press(&window, u"ckCambia"_s);
        press(&window, u"optServTUZ"_s);
        press(&window, u"cmdSalva"_s);
        // After these presses the settings hold "1" for underline and "0" for the other two
        // effects, and the preferences state mirrors them.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        UserSettings &settings = test.context().userSettings();
        QCOMPARE(settings.value(u"OptSottolinea"_s, {}), u"1"_s);
        QCOMPARE(settings.value(u"OptAumenta"_s, {}), u"0"_s);
        QCOMPARE(settings.value(u"OptCambia"_s, {}), u"0"_s);
        QCOMPARE(settings.value(u"ServerMail"_s, {}), PreferenceRules::ServerPostaConsigliato);
        QVERIFY(test.context().preferenze().EffettoSottolinea);
        QVERIFY(!test.context().preferenze().EffettoAumenta);
        QVERIFY(!test.context().preferenze().EffettoCambiaColore);
        // Only effects and the mail server changed, so the save accepts without rewriting the INI
        // or ending the program.
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), Ini);
    }

    void optionsCheckEverythingBeforeWriting_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("ownServer");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        // Rows are checked in this order: the address, then the own server, then the database
        // file, then characters in its path.
        QTest::newRow("default e-mail text") << u"Indirizzo e-mail..."_s << false << u"altro.mdb"_s << Spazi;
        QTest::newRow("own server empty") << u"a@b.it"_s << true << u"altro.mdb"_s
                                          << u"Indicare l'indirizzo del proprio server di posta."_s;
        // The message puts the missing file's name straight after the full stop.
        QTest::newRow("database missing")
            << u"a@b.it"_s << false << u"manca.mdb"_s
            << u"File base dati non presente.manca.mdb\r\nIndicare il percorso di "
               u"una base dati esistente."_s;

        // ó is not listed in the message, which names only Ł and ź as the characters the INI file
        // cannot keep.
        QTest::newRow("a path the INI file cannot hold")
            << u"a@b.it"_s << false << u"Łódź/altro.mdb"_s
            << u"Il percorso Łódź/altro.mdb contiene caratteri che il file KX58TORVA.INI non può conservare: "
               u"Łź\r\nScegliere una base dati in una cartella il cui percorso non contenga questi caratteri."_s;
    }

    void optionsCheckEverythingBeforeWriting()
    {
        QFETCH(QString, email);
        QFETCH(bool, ownServer);
        QFETCH(QString, database);
        QFETCH(QString, message);
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        test.writeFile(u"altro.mdb"_s, "x");
        test.context().userSettings().setValue(u"E-Mail"_s, email);
        frmOpzioni window(test.context());
        window.show();
        // The database path is typed into the box rather than chosen through Sfoglia.
        type(&window, u"txtDatabase"_s, database);
        if (ownServer)
            press(&window, u"optMioServ"_s);
        test.prompt.expect(message);
        press(&window, u"cmdSalva"_s);
        // A refused save keeps the window open and writes neither the INI nor the address.
        QVERIFY(window.isVisible());
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), Ini);
        QCOMPARE(test.context().userSettings().value(u"E-Mail"_s, {}), email);
        QVERIFY(test.prompt.allShown());

        // Closing now asks; No leaves everything as it was.
        test.prompt.expect(u"Salvare le modifiche effettuate?"_s, Prompt::Answer::No);
        window.close();
        // After answering No, the window closes with the INI still unchanged.
        QVERIFY(!window.isVisible());
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), Ini);
    }

    void optionsChangeOfDatabaseEndsTheProgram()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        test.writeFile(u"altro.mdb"_s, "x");
        test.context().userSettings().setValue(u"E-Mail"_s, u"a@b.it"_s);
        test.fileDialogs.chosenPath = test.path(u"altro.mdb"_s);
        frmOpzioni window(test.context());
        window.show();
        press(&window, u"cmdSfoglia"_s);
        // The file dialog starts in the test folder and offers only .mdb files.
        QCOMPARE(test.fileDialogs.lastStartPath, test.folder());
        QCOMPARE(test.fileDialogs.lastFilter, u"Database Microsoft Access (*.mdb)"_s);
        press(&window, u"ckAumenta"_s);
        test.prompt.expect(
            u"Sono state modificate delle impostazioni di installazione.\r\nE' necessario riavviare "
            u"l'applicativo."_s);
        // Changing the database counts as an installation change: the restart message is shown and
        // the program ends.
        QVERIFY_THROWS_EXCEPTION(ProgramExited, press(&window, u"cmdSalva"_s));
        QByteArray expected = Ini;
        // Only the Database line changes, and it now holds the full path encoded as UTF-8.
        expected.replace("Database=KX58TORVA.mdb",
                         QByteArray("Database=" + test.path(u"altro.mdb"_s).toUtf8()));
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), expected);
        // The program ends before OptAumenta is stored, so the key stays absent and the default
        // "unsaved" comes back.
        QCOMPARE(test.context().userSettings().value(u"OptAumenta"_s, u"unsaved"_s), u"unsaved"_s);
    }

    void optionsAnnullaYesSaves()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        frmOpzioni window(test.context());
        window.show();
        press(&window, u"optMultiutenza"_s);
        type(&window, u"txtEMail"_s, u"m@n.it"_s);
        // The database file is written only now, after the window has opened, so that the save
        // finds it.
        test.writeFile(u"KX58TORVA.mdb"_s, "x");
        test.prompt.expect(u"Salvare le modifiche effettuate?"_s, Prompt::Answer::Yes);
        test.prompt.expect(
            u"Sono state modificate delle impostazioni di installazione.\r\nE' necessario riavviare "
            u"l'applicativo."_s);
        // With changes pending, Annulla asks whether to save; Yes saves, and because the type
        // changed, the program ends.
        QVERIFY_THROWS_EXCEPTION(ProgramExited, press(&window, u"cmdAnnulla"_s));
        QByteArray expected = Ini;
        expected.replace("Tipo=StandAlone", "Tipo=Multiutenza");
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), expected);
        // Unlike OptAumenta in the previous test, the address is stored before the program ends.
        QCOMPARE(test.context().userSettings().value(u"E-Mail"_s, {}), u"m@n.it"_s);
    }

    // The proxy window --------------------------------------------------------------------------

    void proxyWithoutHostUsesTheSystemSettings()
    {
        TestContext test;
        FrmProxy window(test.context());
        window.show();
        // With no stored host, the system-settings option is selected and both boxes are disabled.
        QVERIFY(control<QRadioButton>(&window, u"optProxy_1"_s)->isChecked());
        QVERIFY(!control<QLineEdit>(&window, u"txtproxy"_s)->isEnabled());
        QVERIFY(!control<QLineEdit>(&window, u"TxtPorta"_s)->isEnabled());
        press(&window, u"ImgOk"_s);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The "-" default is not returned, so both keys exist and hold empty strings.
        QCOMPARE(test.context().userSettings().value(u"Proxy"_s, u"-"_s), QString());
        QCOMPARE(test.context().userSettings().value(u"Porta"_s, u"-"_s), QString());
    }

    void proxyStored_data()
    {
        QTest::addColumn<bool>("systemChosen");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("porta");
        QTest::newRow("saved without changes is kept") << false << u"proxy.ente.it"_s << u"8080"_s;
        QTest::newRow("dropped for the system's settings") << true << QString() << QString();
    }

    void proxyStored()
    {
        QFETCH(bool, systemChosen);
        QFETCH(QString, proxy);
        QFETCH(QString, porta);
        TestContext test;
        test.context().userSettings().setValue(u"Proxy"_s, u"proxy.ente.it"_s);
        test.context().userSettings().setValue(u"Porta"_s, u"8080"_s);
        FrmProxy window(test.context());
        window.show();
        // A stored host selects the own-proxy option with its boxes enabled.
        QVERIFY(control<QRadioButton>(&window, u"optProxy_0"_s)->isChecked());
        QVERIFY(control<QLineEdit>(&window, u"txtproxy"_s)->isEnabled());
        if (systemChosen) {
            // Switching to system settings disables the host box but keeps its text; on OK both
            // keys are stored empty.
            press(&window, u"optProxy_1"_s);
            QVERIFY(!control<QLineEdit>(&window, u"txtproxy"_s)->isEnabled());
            QCOMPARE(control<QLineEdit>(&window, u"txtproxy"_s)->text(), u"proxy.ente.it"_s);
        }
        press(&window, u"ImgOk"_s);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(test.context().userSettings().value(u"Proxy"_s, u"-"_s), proxy);
        QCOMPARE(test.context().userSettings().value(u"Porta"_s, u"-"_s), porta);
    }

    void proxyOwnIsChecked_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        // With both boxes empty, the port is asked for before the host.
        QTest::newRow("port asked first")
            << QString() << QString() << u"Specificare una porta per il server Proxy"_s;
        QTest::newRow("host") << QString() << u"8080"_s << u"Specificare un server Proxy"_s;
        // The port must be plain decimal digits from 1 to 65535, so a sign or a trailing blank is
        // refused.
        const QString porta = u"La porta del server Proxy deve essere un numero intero da 1 a 65535"_s;
        QTest::newRow("port not a number") << u"p"_s << u"80a"_s << porta;
        QTest::newRow("port zero") << u"p"_s << u"0"_s << porta;
        QTest::newRow("port too large") << u"p"_s << u"65536"_s << porta;
        QTest::newRow("port with a sign") << u"p"_s << u"+80"_s << porta;
        QTest::newRow("port with a blank") << u"p"_s << u"80 "_s << porta;
        QTest::newRow("valid") << u"p"_s << u"65535"_s << QString();
    }

    void proxyOwnIsChecked()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, message);
        TestContext test;
        FrmProxy window(test.context());
        window.show();
        press(&window, u"optProxy_0"_s);
        QVERIFY(control<QLineEdit>(&window, u"TxtPorta"_s)->isEnabled());
        type(&window, u"txtproxy"_s, host);
        type(&window, u"TxtPorta"_s, port);
        if (!message.isEmpty())
            test.prompt.expect(message);
        press(&window, u"ImgOk"_s);
        QCOMPARE(window.isVisible(), !message.isEmpty());
        // Porta is written only when the check passes; otherwise the key stays absent and the "-"
        // default comes back.
        QCOMPARE(test.context().userSettings().value(u"Porta"_s, u"-"_s), message.isEmpty() ? port : u"-"_s);
        if (!message.isEmpty())
            QCOMPARE(test.prompt.shown().back().title, u"PROXY"_s);
    }

    void proxyExitWritesNothing()
    {
        TestContext test;
        FrmProxy window(test.context());
        window.show();
        press(&window, u"optProxy_0"_s);
        type(&window, u"txtproxy"_s, u"p"_s);
        // ImgAnn closes without storing the typed host.
        press(&window, u"ImgAnn"_s);
        QCOMPARE(test.context().userSettings().value(u"Proxy"_s, u"-"_s), u"-"_s);
    }

    void enterInABoxConfirms_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::newRow("options") << u"frmOpzioni"_s << u"txtEMail"_s;
        QTest::newRow("proxy") << u"FrmProxy"_s << u"TxtPorta"_s;
    }

    void enterInABoxConfirms()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, Ini);
        UserSettings &settings = test.context().userSettings();
        settings.setValue(u"E-Mail"_s, u"a@b.it"_s);
        settings.setValue(u"Proxy"_s, u"proxy.ente.it"_s);
        settings.setValue(u"Porta"_s, u"8080"_s);
        std::unique_ptr<QDialog> dialog;
        if (window == u"frmOpzioni")
            dialog = std::make_unique<frmOpzioni>(test.context());
        else
            dialog = std::make_unique<FrmProxy>(test.context());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        auto *edit = control<QLineEdit>(dialog.get(), box);
        edit->setFocus();
        // Return in the box confirms, and with valid stored settings no prompt is shown.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QVERIFY(test.prompt.shown().isEmpty());
    }

    void eachWindowHasItsCaptionAndHelpTopic_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("installing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("topic");
        QTest::newRow("e-mail prompt") << u"frmMailAggInst"_s << false << u"Indirizzo e-mail"_s << 18000;
        QTest::newRow("options") << u"frmOpzioni"_s << false << u"Opzioni"_s << 18700;
        QTest::newRow("proxy") << u"FrmProxy"_s << false << u"Impostazione Proxy"_s << 12000;
        // While installing, the proxy window opens topic 15000 instead of 12000.
        QTest::newRow("proxy while installing") << u"FrmProxy"_s << true << u"Impostazione Proxy"_s << 15000;
    }

    void eachWindowHasItsCaptionAndHelpTopic()
    {
        QFETCH(QString, window);
        QFETCH(bool, installing);
        QFETCH(QString, caption);
        QFETCH(int, topic);
        TestContext test;
        test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        // Here FileAiuto holds the full path of a help file that exists.
        test.context().installazione().FileAiuto = test.path(u"KX58TORVA.htm"_s);
        test.context().installazione().InstallazioneInCorso = installing;
        std::unique_ptr<QDialog> dialog;
        if (window == u"frmMailAggInst")
            dialog = std::make_unique<frmMailAggInst>(test.context());
        else if (window == u"frmOpzioni")
            dialog = std::make_unique<frmOpzioni>(test.context());
        else
            dialog = std::make_unique<FrmProxy>(test.context());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // Each window's object name equals its class name.
        QCOMPARE(dialog->objectName(), window);
        QCOMPARE(dialog->windowTitle(), caption);
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        QCOMPARE(test.help.topics, QList<int>{topic});
    }

    void analizzaConnessione_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("boxes");
        const QString modem = u"La connessione ad Internet avviene tramite Modem."_s;
        const QString proxy = u"La connessione ad Internet avviene tramite un Server Proxy. "_s;
        QTest::newRow("neither") << 0 << QStringList();
        // Each set flag adds one information box, shown in this order: modem first, then proxy.
        QTest::newRow("modem") << int(NetworkStatus::Modem) << QStringList{modem};
        QTest::newRow("both") << int(NetworkStatus::Modem | NetworkStatus::Proxy)
                              << QStringList{modem, proxy};
    }

    void analizzaConnessione()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, boxes);
        TestContext test;
        test.networkStatus.flags = flags;
        for (const QString &box : boxes)
            test.prompt.expect(box);
        FrmProxy window(test.context());
        window.show();
        // With no flags set, CmdControlla shows no box at all.
        press(&window, u"CmdControlla"_s);
        QVERIFY(test.prompt.allShown());
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPreferences)
#include "tst_Preferences.moc"
