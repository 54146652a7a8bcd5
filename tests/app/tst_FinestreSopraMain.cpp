#include "Openbox.h"
#include "WindowTesting.h"
#include "app/FinestreProgramma.h"
#include "core/ui/ApplicationSetup.h"
#include "core/ui/HelpViewer.h"
#include "core/ui/SystemServices.h"
#include "document/ui/ServiziDocumento.h"
#include "mainwindow/FinestreComandi.h"
#include "mainwindow/VociMenu.h"
#include "mainwindow/ui/Main.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "tests/document/BancoDocumento.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** How long the X server and the window manager may take to answer, at most: only a fault waits that long. */
constexpr int Attesa = 60000;

/** The window the X server keeps this one transient for (WM_TRANSIENT_FOR), 0 for none. */
WId transitoriaPer(QWidget &finestra)
{
    const QString risposta = xprop({u"-id"_s, QString::number(finestra.winId()), u"WM_TRANSIENT_FOR"_s});
    const qsizetype numero = risposta.indexOf(u"# "_s);
    return numero < 0 ? 0 : risposta.mid(numero + 2).trimmed().toULongLong(nullptr, 0);
}

/**
 * True once the window manager has framed the window: it then tells the window its frame. Qt's own
 * idea of the frame may lag behind for good.
 */
bool incorniciata(QWidget &finestra)
{
    return xprop({u"-id"_s, QString::number(finestra.winId()), u"_NET_FRAME_EXTENTS"_s}).contains(u" = "_s);
}

/**
 * Qt takes a frame's side and title bar off the centre of a dialog: those it knows of the program's
 * windows, or 10 px and 40 px while it knows none.
 */
constexpr QPoint CorniceSupposta(10, 40);

/** Empty when the window is centred over its own as Qt places a dialog, else where the two are. */
QString fuoriCentro(const QWidget &finestra, const QWidget &madre)
{
    const QPoint scarto = finestra.geometry().center() - madre.geometry().center();
    if (std::abs(scarto.x()) <= CorniceSupposta.x() + 1 && std::abs(scarto.y()) <= CorniceSupposta.y() + 1)
        return {};
    const auto testo = [](const QRect &r) {
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return u"the window at %1, its own at %2"_s.arg(testo(finestra.geometry()), testo(madre.geometry()));
}

/** Where a window opened, as the window manager placed it. */
struct Apertura
{
    QString fuoriCentro = u"not shown"_s;
    WId transitoriaPer = 0;
};

/**
 * Waits for the window manager to frame the window, then for it to stand over the window it belongs to
 * and to be transient for it; tells what it found when that does not come.
 */
Apertura apertura(QWidget &finestra, QWidget &madre)
{
    Apertura vista;
    if (!QTest::qWaitForWindowExposed(&finestra, Attesa) ||
        !QTest::qWaitFor([&] { return incorniciata(finestra); }, Attesa))
        return vista;
    // What was last seen is what the test reports when the wait runs out.
    (void)QTest::qWaitFor(
        [&] {
            vista = {fuoriCentro(finestra, madre), transitoriaPer(finestra)};
            return vista.fuoriCentro.isEmpty() && vista.transitoriaPer == madre.winId();
        },
        Attesa);
    return vista;
}

/** Client windows as the window manager stacks them, the lowest first. */
QList<WId> impilate()
{
    const QString risposta = xprop({u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    const qsizetype numeri = risposta.indexOf(u"# "_s);
    QList<WId> finestre;
    if (numeri < 0)
        return finestre;
    const QStringList elenco = risposta.mid(numeri + 2).split(u',');
    for (const QString &numero : elenco)
        finestre.append(numero.trimmed().toULongLong(nullptr, 0));
    return finestre;
}

/** True when the window manager stacks the window above the other. */
bool sopra(QWidget &finestra, QWidget &altra)
{
    const QList<WId> finestre = impilate();
    const qsizetype qui = finestre.indexOf(finestra.winId());
    const qsizetype la = finestre.indexOf(altra.winId());
    return qui >= 0 && la >= 0 && qui > la;
}

/** Counts the mouse presses that reach a window. */
class Pressioni : public QObject
{
public:
    explicit Pressioni(QWindow &finestra) { finestra.installEventFilter(this); }
    int viste = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++viste;
        return false;
    }
};

/** The top-level window of that name on screen, or null. */
QWidget *aperta(const QString &nome)
{
    const auto finestre = QApplication::topLevelWidgets();
    for (QWidget *finestra : finestre) {
        if (finestra->objectName() == nome && finestra->isVisible())
            return finestra;
    }
    return nullptr;
}

/**
 * Moves the main window to the bottom right corner of the screen, far from its centre, and shows it
 * active; true once the window manager has framed it.
 */
bool mostraInUnAngolo(QWidget &main)
{
    const QRect area = main.screen()->availableGeometry();
    // Room left for the frame, which the window manager adds around it.
    main.move(area.right() - main.width() - 20, area.bottom() - main.height() - 50);
    main.show();
    main.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, Attesa) &&
           QTest::qWaitFor([&] { return incorniciata(main); }, Attesa);
}

/** A stand-in for the program's main window, found as the program finds it by its name, as large as it. */
void comeMain(QWidget &main)
{
    main.setObjectName(u"Main"_s);
    main.resize(1000, 648);
}

/**
 * The program's main window over the complete application 204 in a SERVER installation, with an
 * approved course, each command opening the program's own windows. The import of the approved courses
 * downloaded, which opens no window, stands in as succeeding on the file left in the program folder.
 */
struct BancoComandi
{
    BancoDocumento documento;
    StatoScaricoCorsi scaricoCorsi;
    std::unique_ptr<Main> main;

    BancoComandi()
    {
        Context &context = documento.test.context();
        documento.installazioneServer();
        documento.db.insert(u"Province"_s, {u"Prov"_s, u"SigProv"_s, u"DesProv"_s, u"REGIONE"_s},
                            {{u"000"_s, u"RG"_s, u"Regione"_s, u"00"_s}});
        documento.db.execute(
            u"INSERT INTO CorsiApprovati (IdAttivita, GrupOpe, Operatore, Componente, "
            u"ProgrAttivita, AnnoInizio, ProgrAccorp, AnnGest, DenCorso) VALUES (77, 'B', 17, "
            u"1, '1', '2020', 2, '2021', 'Corso approvato')"_s);
        documento.test.writeFile(u"CorsiApprovati.tx1"_s, "1#\r\n");
        installaServiziDocumento(context);
        FinestreComandi finestre = finestreProgramma(context, scaricoCorsi);
        finestre.ImportaCorsiApprovati = [] { return true; };
        main = std::make_unique<Main>(context, std::move(finestre));
        main->Form_Load();
    }

    TestContext &test() { return documento.test; }
};

/** A window a command opens: a modal one through the dialog runner, the others as the command returns. */
struct FinestraComando
{
    QString nome;
    bool modale = true;
    /** The button that closes it as the user would, where that matters to what the command does next. */
    QString chiusura = {};
};

/** What a command opens with the fixture above, and the boxes it shows on the way. */
struct Comando
{
    QList<FinestraComando> finestre;
    QList<ExpectedBox> box = {};
};

const QString AvvisoClient =
    u"ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia "
    u"connessa alla base dati.\r\n\r\nContinuare ?"_s;

/** Each command of the main window, by its button. */
const std::map<QString, Comando> &comandi()
{
    static const std::map<QString, Comando> tutti{
        {u"cmdSelDoma"_s, {{{u"Seldoma"_s}}}},
        {u"cmdOpe"_s, {{{u"Operator"_s}}}},
        {u"cmdCompo"_s, {{{u"Componen"_s}}}},
        {u"cmdCorsi"_s, {{{u"SelComp"_s}}}},
        {u"cmdSpostaCorsi"_s, {{{u"Riass"_s}}, {{AvvisoClient, Prompt::Answer::Yes}}}},
        {u"cmdAllega"_s, {{{u"frmRiepDomanda"_s}}}},
        {u"cmdStBozza"_s, {{{u"StBozza"_s}}}},
        {u"cmdInvia1"_s, {{{u"Invia"_s}}}},
        {u"cmdScaricoCorsi"_s,
         {{{u"FrmScaricoDB"_s}, {u"FrmCorsiApprovatiScaricati"_s}},
          {{u"Corsi Finanziati acquisiti correttamente."_s}}}},
        {u"cmdAggInst"_s,
         {{{u"frmInstOper"_s, true, u"cmdAnnulla"_s}},
          {{u"Attivazione collegamento con Internet.\r\nProcedere solo dopo aver aperto la connessione "
            u"\r\ncon il vostro Provider"_s},
           {AvvisoClient, Prompt::Answer::Yes}}}},
        {u"cmdBackup"_s, {{{u"frmBackup"_s, false}}}},
        {u"cmdOpzioni"_s, {{{u"frmOpzioni"_s}}}},
        {u"cmdMailHelp"_s,
         {{{u"Browser"_s, false}},
          {{u"Verrà ora precompilata una mail da inviare all'assitenza T.U.Z.\r\nE' opportuno indicare il "
            u"numero di telefono, la persona di riferimento e il tipo di problema riscontrato"_s}}}},
        // The help service, which the test records, shows the help viewer: tested on its own below.
        {u"cmdHelp"_s, {}},
        // The end of the program opens none.
        {u"cmdEsci"_s, {}},
    };
    return tutti;
}

} // namespace

/**
 * The windows of the main window's commands, the help and the boxes open over the window they belong
 * to and are transient for it, which keeps them over it, even clicked behind, and out of the desktop's
 * task list, on a real X server with a window manager, the main window far from the screen's centre.
 */
class TestFinestreSopraMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void everyCommandOpensItsWindowsOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("pulsante");
        for (const VoceMenu &voce : vociMenu()) {
            const auto comando = comandi().find(voce.pulsante);
            if (comando == comandi().end() || !comando->second.finestre.isEmpty())
                QTest::newRow(qPrintable(voce.pulsante)) << voce.pulsante;
        }
    }

    void everyCommandOpensItsWindowsOverTheMainWindow()
    {
        QFETCH(QString, pulsante);
        const auto trovato = comandi().find(pulsante);
        QVERIFY2(trovato != comandi().end(),
                 "a command the test does not know: tell it the windows it opens");
        const Comando &comando = trovato->second;
        BancoComandi banco;
        QVERIFY(mostraInUnAngolo(*banco.main));
        TestContext &test = banco.test();
        for (const ExpectedBox &box : comando.box)
            test.prompt.expect(box.text, box.answer);
        std::map<QString, Apertura> viste;
        for (const FinestraComando &finestra : comando.finestre) {
            if (!finestra.modale)
                continue;
            test.dialogRunner.expect(finestra.nome, [&](QDialog &dialog) {
                viste[finestra.nome] = apertura(dialog, *banco.main);
                if (!finestra.chiusura.isEmpty())
                    press(&dialog, finestra.chiusura);
            });
        }

        press(banco.main.get(), pulsante);

        QVERIFY(test.dialogRunner.allRun());
        QVERIFY(test.prompt.allShown());
        for (const FinestraComando &finestra : comando.finestre) {
            if (!finestra.modale) {
                const QPointer<QWidget> senzaAttesa = aperta(finestra.nome);
                QVERIFY2(senzaAttesa, qPrintable(finestra.nome + u" did not open"_s));
                viste[finestra.nome] = apertura(*senzaAttesa, *banco.main);
                senzaAttesa->close();
                QTRY_VERIFY_WITH_TIMEOUT(!senzaAttesa, Attesa);
            }
            const Apertura &vista = viste[finestra.nome];
            QVERIFY2(vista.fuoriCentro.isEmpty(), qPrintable(finestra.nome + u": "_s + vista.fuoriCentro));
            QVERIFY2(vista.transitoriaPer == banco.main->winId(),
                     qPrintable(finestra.nome + u" is not transient for the main window"_s));
        }
    }

    void theBackupWindowStaysOverTheMainWindowClicked()
    {
        BancoComandi banco;
        QVERIFY(mostraInUnAngolo(*banco.main));
        press(banco.main.get(), u"cmdBackup"_s);
        const QPointer<QWidget> backup = aperta(u"frmBackup"_s);
        QVERIFY(backup);
        QVERIFY(QTest::qWaitFor([&] { return incorniciata(*backup); }, Attesa));
        QVERIFY(!banco.main->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(sopra(*backup, *banco.main), Attesa);

        // A click on the grey main window, where the backup window leaves it uncovered.
        const QPoint punto(5, 5);
        QVERIFY(!backup->frameGeometry().contains(banco.main->mapToGlobal(punto)));
        Pressioni pressioni(*banco.main->windowHandle());
        QCOMPARE(
            QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"--window"_s,
                                             QString::number(banco.main->winId()), QString::number(punto.x()),
                                             QString::number(punto.y()), u"click"_s, u"1"_s}),
            0);
        // The window manager raises what it raises before it hands the click on to the window.
        QTRY_VERIFY_WITH_TIMEOUT(pressioni.viste > 0, Attesa);
        QVERIFY(sopra(*backup, *banco.main));

        backup->close();
        QTRY_VERIFY_WITH_TIMEOUT(!backup, Attesa);
        QVERIFY(banco.main->isEnabled());
    }

    void theHelpOpensOverTheMainWindow_data()
    {
        QTest::addColumn<bool>("primoAvvio");
        QTest::newRow("from the main window") << false;
        QTest::newRow("at the first start, over the frame still active") << true;
    }

    void theHelpOpensOverTheMainWindow()
    {
        QFETCH(bool, primoAvvio);
        QWidget main;
        comeMain(main);
        QMainWindow frame;
        frame.setObjectName(u"MDI_Main"_s);
        if (primoAvvio) {
            frame.show();
            frame.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &frame, Attesa);
            // The frame's activation shows the main window, whose first activation shows the help
            // before the window manager has activated it.
            main.show();
        } else {
            QVERIFY(mostraInUnAngolo(main));
        }
        HelpViewer aiuto;

        aiuto.showTopic(QStringLiteral(KX_TEST_DATA "/../../resources/help/KX58TORVA.htm"), 20000);

        QWidget *finestra = aperta(u"Aiuto"_s);
        QVERIFY(finestra);
        const Apertura vista = apertura(*finestra, main);
        QCOMPARE(vista.fuoriCentro, QString());
        QCOMPARE(vista.transitoriaPer, main.winId());
    }

    void aBoxShownWhileNoWindowIsActiveOpensOverItsWindow_data()
    {
        QTest::addColumn<bool>("inUnaFinestraModale");
        QTest::newRow("after a command window closed") << false;
        QTest::newRow("after a window over a modal window closed") << true;
    }

    void aBoxShownWhileNoWindowIsActiveOpensOverItsWindow()
    {
        QFETCH(bool, inUnaFinestraModale);
        QWidget main;
        comeMain(main);
        QVERIFY(mostraInUnAngolo(main));
        QDialog modale(&main);
        modale.resize(700, 450);
        QWidget *madre = &main;
        if (inUnaFinestraModale) {
            modale.setWindowModality(Qt::ApplicationModal);
            modale.show();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &modale, Attesa);
            madre = &modale;
        }
        QDialog chiusa(madre);
        chiusa.resize(400, 300);
        chiusa.show();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &chiusa, Attesa);
        chiusa.hide();
        QCOMPARE(QApplication::activeWindow(), nullptr);

        Apertura vista;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                vista = apertura(*box, *madre);
                box->accept();
            }
        });
        MessageBoxPrompt().ask(Prompt::Icon::Information, Prompt::Buttons::Ok, {},
                               u"Corsi Finanziati acquisiti correttamente."_s);

        QCOMPARE(vista.fuoriCentro, QString());
        QCOMPARE(vista.transitoriaPer, madre->winId());
    }
};

int main(int argc, char *argv[])
{
    Openbox openbox;
    if (!openbox.pronto()) {
        qWarning("openbox did not start managing the screen");
        return 1;
    }
    int esito = 0;
    {
        QApplication app(argc, argv);
        TestFinestreSopraMain test;
        esito = QTest::qExec(&test, argc, argv);
    }
    if (!openbox.ferma()) {
        qWarning("openbox did not end as asked");
        return 1;
    }
    return esito;
}

#include "tst_FinestreSopraMain.moc"
