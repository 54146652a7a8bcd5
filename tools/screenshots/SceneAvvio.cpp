// The scenes of the program's start: pictures, first-run and start-up windows, main window, maintenance.
#include "Scena.h"
#include "Scene.h"
#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/data/Schema.h"
#include "core/services/Services.h"
#include "core/startup/Impostazioni.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/HelpTopics.h"
#include "core/state/InstallationState.h"
#include "core/state/StartupHooks.h"
#include "core/ui/Avvio.h"
#include "core/ui/FrmProxy.h"
#include "core/ui/Frm_Impostazioni.h"
#include "core/ui/Immagini.h"
#include "core/ui/MDI_Main.h"
#include "core/ui/SplashScreen.h"
#include "core/ui/SystemServices.h"
#include "core/ui/frmMailAggInst.h"
#include "core/ui/frmOpzioni.h"
#include "core/ui/frmServerClient.h"
#include "mainwindow/AggiornaBaseDati.h"
#include "mainwindow/FinestreComandi.h"
#include "mainwindow/ui/Browser.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/frmBackup.h"
#include "refdata/TabelleDecodifica.h"
#include "refdata/ui/TabelleDecodificaUi.h"
#include "refdata/ui/frmConferma.h"
#include "refdata/ui/frmInstOper.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <utility>

using namespace Qt::StringLiterals;

namespace kx::screenshots {

namespace {

/** The start-up window, seen at the moment it counts record `quando` of a table, forwarded to. */
class AvvioFotografato final : public ProgressoAvvio
{
public:
    // Each progress call is forwarded to the real Avvio. The window is grabbed once, when the
    // current table and the reported count both match.
    AvvioFotografato(Avvio &avvio, QString tabella, QString quando, QString file)
        : m_avvio(avvio), m_tabella(std::move(tabella)), m_quando(std::move(quando)), m_file(std::move(file))
    {
    }
    void mostra(const QString &titolo, const QString &attesa) override { m_avvio.mostra(titolo, attesa); }
    void file(const QString &path) override { m_avvio.file(path); }
    void tabella(const QString &name) override
    {
        // The table name is remembered because record() receives only the count.
        m_corrente = name;
        m_avvio.tabella(name);
    }
    void record(const QString &count) override
    {
        m_avvio.record(count);
        // The count is compared as text, so `m_quando` ("4000") must match the reported string
        // exactly. The grab follows the forward, so the picture already shows that count. If the
        // count is never reached, no file is written.
        if (m_corrente == m_tabella && count == m_quando)
            m_avvio.grab().save(m_file);
    }

private:
    Avvio &m_avvio;
    QString m_tabella;
    QString m_quando;
    QString m_file;
    QString m_corrente;
};

/** Opens no browser: the assistance request is shown as it looks once the page has been asked for. */
class NoBrowser final : public UrlOpener
{
public:
    // Returning true reports the page as opened without starting anything.
    bool open(const QUrl &) override { return true; }
};

} // namespace

void savePictureSheet(const QString &folder)
{
    const QStringList names = Immagini::buttonPictures();
    const int columns = 6;
    const int cell = 150;
    // This is a ceiling division. For example, 13 pictures over 6 columns give (13 + 5) / 6 = 3
    // rows.
    const int rows = int((names.size() + columns - 1) / columns);
    // Each cell is 150 px wide and 110 px tall, so the sheet is 900 px wide.
    QImage sheet(columns * cell, rows * 110, QImage::Format_ARGB32);
    {
        QPainter p(&sheet);
        // The background is painted over the whole sheet first, because a QImage made this way
        // starts with undefined pixels.
        p.drawPixmap(0, 0, Immagini::background(u"imgSfondoForm"_s, sheet.size()));
        for (int i = 0; i < names.size(); ++i) {
            // Worked example: picture index 7 lands in column 1, row 1, so its cell starts at x =
            // 150, y = 110.
            const int x = (i % columns) * cell;
            const int y = (i / columns) * 110;
            // The top row of a cell holds the 48 px picture and its 'D'-suffixed variant. Below
            // them sit the 24 px and 16 px sizes, and the name goes in the 18 px band at the
            // bottom.
            p.drawPixmap(x + 20, y + 10, Immagini::picture(names[i], 48));
            p.drawPixmap(x + 80, y + 10, Immagini::picture(names[i] + u'D', 48));
            p.drawPixmap(x + 20, y + 64, Immagini::picture(names[i], 24));
            p.drawPixmap(x + 50, y + 64, Immagini::picture(names[i], 16));
            p.drawText(QRect(x, y + 90, cell, 18), Qt::AlignCenter, names[i]);
        }
        // The hand picture goes in the bottom-right corner, 40 px in from each edge.
        p.drawPixmap(sheet.width() - 40, sheet.height() - 40, Immagini::handPicture());
    }
    // The painter was ended with its scope, so the image is complete before it is saved.
    sheet.save(folder + u"/Immagini.png"_s);
    // Each background is saved at a fixed 640×420 under its own name.
    for (const QString &name : Immagini::backgrounds())
        Immagini::background(name, QSize(640, 420)).save(folder + u'/' + name + u".png"_s);
}

void saveWindows(const QString &folder)
{
    QTemporaryDir programFolder;
    // The INI uses CRLF line endings and names a database and a help file. The context is pointed
    // at it just after it is built.
    writeFile(
        programFolder.filePath(u"KX58TORVA.INI"_s),
        "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\n"
        "[Help]\r\nFILEHELP=KX58TORVA.htm\r\n");
    // The help file is written empty, so the name in FILEHELP refers to a file that exists.
    writeFile(programFolder.filePath(u"KX58TORVA.htm"_s));

    SystemServices services({}, {});
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services.services());
    context.fileIni().setNomeFile(programFolder.filePath(u"KX58TORVA.INI"_s));

    SplashScreen splash;
    save(splash, folder);

    Frm_Impostazioni impostazioni(context);
    // The field is filled before the grab, so the picture shows a database path.
    impostazioni.findChild<QLineEdit *>(u"txtDatabase"_s)->setText(u"/srv/dati/KX58TORVA.mdb"_s);
    save(impostazioni, folder);

    frmServerClient serverClient(context);
    save(serverClient, folder);

    // Avvio is given a file, a table and a count by hand, so it shows a loading state without
    // loading anything.
    Avvio avvio;
    avvio.file(u"/srv/dati/Comuni.txt"_s);
    avvio.tabella(u"Comuni"_s);
    avvio.record(u"1250"_s);
    save(avvio, folder);

    MDI_Main frame(context, {});
    save(frame, folder);

    // Stored preferences, so that the options show every control.
    UserSettings &settings = context.userSettings();
    settings.setValue(UserKeys::EMail, u"mario.rossi@esempio.it"_s);
    settings.setValue(UserKeys::ServerMail, u"smtp.esempio.it"_s);
    settings.setValue(UserKeys::LastUpdate, u"01/03/2021"_s);
    settings.setValue(UserKeys::Proxy, u"proxy.esempio.it"_s);
    settings.setValue(UserKeys::Porta, u"8080"_s);

    frmMailAggInst mail(context);
    save(mail, folder);

    frmOpzioni opzioni(context);
    save(opzioni, folder);

    FrmProxy proxy(context);
    save(proxy, folder);

    frmInstOper instOper(context);
    // Each group/operator pair is typed into the two fields and inserted with CmdIns, which adds
    // three rows before the grab.
    for (const auto &[gruppo, operatore] :
         {std::pair{u"A"_s, u"12"_s}, {u"B"_s, u"7"_s}, {u"C"_s, u"1043"_s}}) {
        instOper.findChild<QLineEdit *>(u"TxtGrup"_s)->setText(gruppo);
        instOper.findChild<QLineEdit *>(u"TxtOper"_s)->setText(operatore);
        instOper.findChild<QAbstractButton *>(u"CmdIns"_s)->click();
    }
    save(instOper, folder);

    // This file is written only after the earlier windows have been saved, just before frmConferma
    // is built. Each line has '#'-wrapped fields separated by commas.
    writeFile(programFolder.filePath(u"oper.tx1"_s),
              "#A#,#12#,#CENTRO FORMAZIONE EMILIA#,#01#,#01234560377#,#01234560377#\r\n"
              "#B#,#7#,#ISTITUTO ROMAGNA LAVORO PER LA FORMAZIONE PROFESSIONALE#,#02#,#07654320401#\r\n");
    frmConferma conferma(context);
    save(conferma, folder);
}

void saveScenes(const QString &folder)
{
    QTemporaryDir programFolder;
    writeFile(programFolder.filePath(u"KX58TORVA.INI"_s),
              "[Installazione]\r\nVersione=SERVER\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n");
    // The built help page is copied next to the INI, so the help opened later has real content.
    QFile::copy(QCoreApplication::applicationDirPath() + u"/KX58TORVA.htm"_s,
                programFolder.filePath(u"KX58TORVA.htm"_s));

    SystemServices services({}, {});
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services.services());
    context.fileIni().setNomeFile(programFolder.filePath(u"KX58TORVA.INI"_s));
    // The program folder is set with a trailing '/', which path() does not have.
    context.installazione().CartellaProgramma = programFolder.path() + u'/';

    Frm_Impostazioni impostazioni(context);
    // The settings window is shown non-modally, so the file chooser opens on top of it.
    impostazioni.show();
    // The file dialog is modal, so this call blocks until saveScreenDuring's timer grabs the
    // screen and rejects the dialog.
    saveScreenDuring(folder + u"/SceltaFile.png"_s, [&] {
        context.fileDialogs.openFileName(u"Seleziona base dati"_s, programFolder.path(), u"*.mdb"_s);
    });
    impostazioni.hide();

    // A second settings window is run with exec() as the modal window. Help is opened over it 300
    // ms later, and the screen is grabbed after another 300 ms.
    Frm_Impostazioni modale(context);
    saveScreenDuring(
        folder + u"/AiutoSuDialogo.png"_s, [&] { modale.exec(); },
        [&] { MostraAiuto(context, ArgomentoAiutoInstallazione); });
}

void saveAvvioLoading(const QString &folder)
{
    QTemporaryDir programFolder;
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    // The scene needs an empty database, the demo Comuni.txt and an empty installa.tab in the
    // program folder.
    createEmptyDatabase(database);
    QFile::copy(QStringLiteral(KX_TABELLE_DEMO) + u"/Comuni.txt"_s, programFolder.filePath(u"Comuni.txt"_s));
    writeFile(programFolder.filePath(u"installa.tab"_s));

    SystemServices services({}, {});
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services.services());
    // This scene opens the database in Shared mode, unlike the other scenes, which use Exclusive.
    context.DE().CorsiDB().open(database, Connection::Mode::Shared);
    Avvio avvio;
    // The grab happens while the Comuni table is loading, at the moment the count reads "4000".
    AvvioFotografato fotografato(avvio, u"Comuni"_s, u"4000"_s, folder + u"/Avvio-Comuni.png"_s);
    // The full table load runs here. Every progress report passes through `fotografato`, which
    // takes the picture along the way.
    InstallaTabelleDecodifica(context, fotografato, operazioniTabelleProgramma());
    avvio.hide();
    context.DE().CorsiDB().close();
}

void saveMain(const QString &folder, const QString &versione)
{
    QTemporaryDir programFolder;
    writeFile(programFolder.filePath(u"KX58TORVA.INI"_s),
              "[Installazione]\r\nTipo=StandAlone\r\nVersione=" + versione.toLatin1() +
                  "\r\n[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\n");
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    createEmptyDatabase(database);

    SystemServices services({}, {});
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services.services());
    context.fileIni().setNomeFile(programFolder.filePath(u"KX58TORVA.INI"_s));
    context.DE().CorsiDB().open(database, Connection::Mode::Exclusive);
    CurrentApplication &domanda = context.domanda();
    // The current application is filled in before Main is built.
    domanda.NumDomaCorrente = 2021001;
    domanda.GrupOpeCorrente = u"A"_s;
    domanda.OperatoreCorrente = u"0012"_s;
    domanda.DenominazioneOpCorrente = u"Centro di Formazione Professionale Valdoria"_s;

    Main main(context, finestreNonDisponibili(context.prompt));
    // The order matters: Form_Load, then show, then Form_Activate, followed by the mouse events on
    // the shown window.
    main.Form_Load();
    main.show();
    main.Form_Activate();
    if (versione == u"SERVER") {
        // On SERVER only, a release on the calendar label opens the calendar, and a move with no
        // button puts the pointer over cmdCorsi.
        sendMouse(main.findChild<QLabel *>(u"lblCalendario"_s), QEvent::MouseButtonRelease, Qt::LeftButton);
        sendMouse(main.findChild<QWidget *>(u"cmdCorsi"_s), QEvent::MouseMove, Qt::NoButton);
    }
    // One round of events lets the effects of both mouse events paint before the grab.
    QCoreApplication::processEvents();
    main.grab().save(folder + u"/Main-"_s + versione + u".png"_s);
    if (versione == u"SERVER") {
        // The wait panel of the registry update, while the decode tables load.
        main.pnlAttesa(true, DidascaliaAttesaAggiornamento);
        // The counter text is set by hand, since no table is actually loading.
        main.LblCont()->setText(u"Caricamento: Asse - 2"_s);
        QCoreApplication::processEvents();
        main.grab().save(folder + u"/Main-aggiornamento.png"_s);
        // The wait panel is closed again before the window is hidden.
        main.pnlAttesa(false, DidascaliaAttesaAggiornamento);
    }
    main.hide();
    context.DE().CorsiDB().close();
}

void saveMaintenance(const QString &folder)
{
    QTemporaryDir programFolder;
    // FileBackup gives the backup window a stored path to show.
    writeFile(
        programFolder.filePath(u"KX58TORVA.INI"_s),
        "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\n"
        "FileBackup=/home/utente/Copie/KX58TORVA.zip\r\n");
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    createEmptyDatabase(database);

    SystemServices system({}, {});
    NoBrowser noBrowser;
    // The services are built by hand so that noBrowser takes the place of urlOpener; every other
    // service comes from `system`.
    const Services services{system.prompt,      system.programExit, system.dialogRunner,  system.fileDialogs,
                            system.help,        noBrowser,          system.logViewer,     system.clock,
                            system.commandLine, system.beeper,      system.networkStatus, system.systemInfo};
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services);
    context.fileIni().setNomeFile(programFolder.filePath(u"KX58TORVA.INI"_s));

    {
        // The backup window lives in its own scope and is destroyed before the database is opened.
        frmBackup backup(context, nullptr);
        save(backup, folder);
        // The window switches to the second tab and is renamed, so the second save writes
        // frmBackup-Recupero.png instead of overwriting frmBackup.png.
        backup.findChild<QTabWidget *>(u"SSTab1"_s)->setCurrentIndex(1);
        backup.setObjectName(u"frmBackup-Recupero"_s);
        save(backup, folder);
    }

    // The database is opened only now, after the backup window has gone, because the browser scene
    // needs it.
    context.DE().CorsiDB().open(database, Connection::Mode::Exclusive);
    CurrentApplication &domanda = context.domanda();
    domanda.NumDomaCorrente = 2021001;
    domanda.GrupOpeCorrente = u"A"_s;
    domanda.OperatoreCorrente = u"0012"_s;
    Browser browser(context);
    browser.Form_Load();
    browser.adjustSize();
    save(browser, folder);
    // Command2 asks for the page. NoBrowser reports success, so the window shows its state after
    // the request.
    browser.findChild<QPushButton *>(u"Command2"_s)->click();
    // The window is renamed so the second picture gets its own file.
    browser.setObjectName(u"Browser-Accedi"_s);
    save(browser, folder);
    context.DE().CorsiDB().close();
}

} // namespace kx::screenshots
