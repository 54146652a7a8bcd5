#include "FixtureDatabase.h"
#include "Openbox.h"
#include "TestContext.h"
#include "applications/ui/frmRiepDomanda.h"
#include "core/data/DataEnvironment.h"
#include "core/state/CurrentApplication.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/SystemServices.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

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

/**
 * A stand-in for the program's main window, found as the program finds it by its name, as large as it
 * and moved to the bottom right corner of the screen, far from its centre; shown and active.
 */
bool mostraMain(QWidget &main)
{
    main.setObjectName(u"Main"_s);
    main.resize(1000, 648);
    const QRect area = main.screen()->availableGeometry();
    // Room left for the frame, which the window manager adds around it.
    main.move(area.right() - main.width() - 20, area.bottom() - main.height() - 50);
    main.show();
    main.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, Attesa) &&
           QTest::qWaitFor([&] { return incorniciata(main); }, Attesa);
}

/** The current application of the summary window, with one seat and one course. */
struct Banco
{
    TestContext test;
    FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};

    Banco()
    {
        db.insert(u"Domande"_s, {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s, u"DomandaStampata"_s},
                  {{7, u"A"_s, 12, 0}});
        db.insert(u"CorsiSediInteressate"_s, {u"NumDoma"_s, u"SedeInteressata"_s}, {{7, 1}});
        db.insert(u"CorsiProp"_s, {u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s, u"TotaleSpesa"_s},
                  {{7, 1, u"0001"_s, 1000.0}});
        CurrentApplication &domanda = test.context().domanda();
        domanda.NumDomaCorrente = 7;
        domanda.GrupOpeCorrente = u"A"_s;
        domanda.OperatoreCorrente = u"12"_s;
        test.context().DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
    }
    ~Banco()
    {
        if (test.context().DE().CorsiDB().isOpen())
            test.context().DE().CorsiDB().close();
    }
};

} // namespace

/**
 * The windows of the main window's commands and the boxes open over the window they belong to and are
 * transient for it, which keeps them out of the desktop's task list, on a real X server with a window
 * manager, the main window far from the screen's centre.
 */
class TestFinestreSopraMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keepWindowsOnScreen(*qApp); }

    void aCommandWindowOpensOverTheMainWindow()
    {
        Banco banco;
        QWidget main;
        QVERIFY(mostraMain(main));
        Apertura vista;
        banco.test.dialogRunner.expect(u"frmRiepDomanda"_s,
                                       [&](QDialog &finestra) { vista = apertura(finestra, main); });

        frmRiepDomanda::apri(banco.test.context());

        QVERIFY(banco.test.dialogRunner.allRun());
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
        QVERIFY(mostraMain(main));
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
