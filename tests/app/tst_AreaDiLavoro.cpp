#include "FixtureDatabase.h"
#include "Openbox.h"
#include "TestContext.h"
#include "WindowTesting.h"
#include "applications/ui/Operator.h"
#include "core/config/IniFile.h"
#include "core/data/DataEnvironment.h"
#include "core/state/CurrentApplication.h"
#include "core/ui/ApplicationSetup.h"
#include "core/ui/Frm_Impostazioni.h"
#include "mainwindow/FinestreComandi.h"
#include "mainwindow/ui/Main.h"
#include "tests/applications/BancoOperatore.h"

#include <QApplication>
#include <QLayout>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** How long the X server and the window manager may take to answer, at most: only a fault waits that long. */
constexpr int Attesa = 60000;

/** The desktop's panel along the top of the screen, in the screen's pixels, which the work area leaves out.
 */
constexpr int Pannello = 27;

/** The numbers of an X property or of xwininfo's line that starts with the label. */
QList<int> numeri(const QString &testo, const QString &etichetta)
{
    QList<int> valori;
    const qsizetype inizio = testo.indexOf(etichetta);
    if (inizio < 0)
        return valori;
    const QString riga = testo.mid(inizio + etichetta.size()).section(u'\n', 0, 0);
    for (const QString &parte : riga.split(QRegularExpression(u"[^-0-9]+"_s), Qt::SkipEmptyParts))
        valori.append(parte.toInt());
    return valori;
}

/** The window's frame as the X server has it, in the screen's pixels; empty until the window is framed. */
QRect corniceX(QWidget &finestra)
{
    const QString id = QString::number(finestra.winId());
    const QList<int> lati = numeri(xprop({u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s}), u" = "_s);
    if (lati.size() != 4)
        return {};
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-id"_s, id});
    if (!xwininfo.waitForFinished(Attesa))
        return {};
    const QString info = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    const QList<int> x = numeri(info, u"Absolute upper-left X:"_s);
    const QList<int> y = numeri(info, u"Absolute upper-left Y:"_s);
    const QList<int> larghezza = numeri(info, u"Width:"_s);
    const QList<int> altezza = numeri(info, u"Height:"_s);
    if (x.isEmpty() || y.isEmpty() || larghezza.isEmpty() || altezza.isEmpty())
        return {};
    return QRect(x[0], y[0], larghezza[0], altezza[0])
        .marginsAdded(QMargins(lati[0], lati[2], lati[1], lati[3]));
}

/**
 * True once the X server has the window's frame where Qt has it, to the screen pixel that a logical one,
 * 1.25 of them, rounds to.
 */
bool comeQt(QWidget &finestra, const QRect &cornice)
{
    const qreal scala = finestra.devicePixelRatio();
    const QRect qt = finestra.frameGeometry();
    const auto vicino = [](int x, qreal y) { return std::abs(x - y) <= 1; };
    return vicino(cornice.left(), qt.left() * scala) && vicino(cornice.top(), qt.top() * scala) &&
           vicino(cornice.width(), qt.width() * scala) && vicino(cornice.height(), qt.height() * scala);
}

/** True once the window's layouts have settled: every widget it shows as large as its layout asks. */
bool assestata(QWidget &finestra)
{
    QList<QWidget *> widget = finestra.findChildren<QWidget *>();
    widget.append(&finestra);
    return std::all_of(widget.begin(), widget.end(), [](const QWidget *w) {
        return !w->isVisible() || !w->layout() ||
               w->size().expandedTo(w->layout()->totalMinimumSize()) == w->size();
    });
}

/** The work area the window manager announces, in the screen's pixels. */
QRect areaDiLavoroX()
{
    const QList<int> area = numeri(xprop({u"-root"_s, u"_NET_WORKAREA"_s}), u" = "_s);
    return area.size() < 4 ? QRect() : QRect(area[0], area[1], area[2], area[3]);
}

QString testo(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/**
 * Empty when the window's frame is centred over its own window's, as far as a frame's title bar and sides
 * take it off, else where the two are.
 */
QString fuoriCentro(QWidget &finestra, QWidget &madre)
{
    const QRect sua = corniceX(finestra);
    const QRect altra = corniceX(madre);
    const QPoint scarto = sua.center() - altra.center();
    if (sua.isValid() && altra.isValid() && std::abs(scarto.x()) <= 10 && std::abs(scarto.y()) <= 40)
        return {};
    return u"the window at %1, its own at %2"_s.arg(testo(sua), testo(altra));
}

/**
 * Debian's configuration of openbox with a panel's margin along the top of the screen, placing the
 * first-run dialog itself at the work area's top left corner, as a desktop's window manager may place a
 * window where it sees fit rather than where the program asked.
 */
QString configurazione(const QTemporaryDir &cartella)
{
    QFile debian(u"/etc/xdg/openbox/rc.xml"_s);
    if (!debian.open(QIODevice::ReadOnly))
        return {};
    QString rc = QString::fromUtf8(debian.readAll());
    static const QRegularExpression margine(u"(<margins>\\s*<top>)0(</top>)"_s);
    if (!rc.contains(margine) || rc.count(u"<applications>"_s) != 1)
        return {};
    rc.replace(margine, u"\\1%1\\2"_s.arg(Pannello));
    rc.replace(u"<applications>"_s, u"<applications><application title=\"Impostazioni modalit*\">"
                                    u"<position force=\"yes\"><x>0</x><y>0</y></position></application>"_s);
    const QString percorso = cartella.filePath(u"rc.xml"_s);
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly) || file.write(rc.toUtf8()) < 0)
        return {};
    return percorso;
}

} // namespace

/**
 * On a desktop whose panel along the top of the screen keeps the work area below it, with a window
 * manager, on a 1366×768 screen at 125 %: windows keep their title bars in the work area, and a box a
 * window opens as it shows opens over it once the window manager has placed it.
 */
class TestAreaDiLavoro : public QObject
{
    Q_OBJECT

public:
    explicit TestAreaDiLavoro(Openbox &openbox) : m_openbox(openbox) {}

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size() * 1.25, QSize(1366, 768));
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry().top() > 0, Attesa);
        setUpApplication(*qApp);
    }

    void theMainWindowsTitleBarIsInTheWorkArea()
    {
        TestContext test;
        FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};
        test.writeFile(u"KX58TORVA.INI"_s, "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n");
        test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        db.insert(u"Domande"_s, {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s}, {{7, u"A"_s, 12}});
        test.context().DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
        test.context().domanda().NumDomaCorrente = 7;
        {
            Main main(test.context(), finestreNonDisponibili(test.prompt));
            main.Form_Load();
            main.show();

            QRect cornice;
            QVERIFY(QTest::qWaitFor([&] { return (cornice = corniceX(main)).isValid(); }, Attesa));
            const QRect area = areaDiLavoroX();
            QCOMPARE(area.top(), Pannello);
            // Taller than the area, it keeps its title bar in it and lets its bottom go.
            QVERIFY2(cornice.top() >= area.top() && cornice.left() >= area.left() &&
                         cornice.right() <= area.right(),
                     qPrintable(u"the frame at %1, the work area %2"_s.arg(testo(cornice), testo(area))));
        }
        test.context().DE().CorsiDB().close();
    }

    void theRoleIsAskedOverTheFirstRunDialogOnceItIsPlaced()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s,
                       "[Installazione]\r\nTipo=\r\nVersione=\r\n[Help]\r\nFILEHELP=x.htm\r\n");
        test.writeFile(u"x.htm"_s, "<html></html>");
        test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        QString vista = u"not asked"_s;
        test.dialogRunner.expect(u"frmServerClient"_s, [&](QDialog &box) {
            m_openbox.riprendi();
            QWidget &madre = *box.parentWidget();
            (void)QTest::qWaitFor([&] { return (vista = fuoriCentro(box, madre)).isEmpty(); }, Attesa);
            control<QRadioButton>(&box, u"optServer"_s)->setChecked(true);
            press(&box, u"cmdOK"_s);
        });
        Frm_Impostazioni impostazioni(test.context());

        // The window manager is slow to place the dialog, as on a loaded machine.
        m_openbox.sospendi();
        impostazioni.show();
        m_openbox.riprendi();

        QVERIFY(QTest::qWaitFor([&] { return test.dialogRunner.allRun(); }, Attesa));
        QCOMPARE(vista, QString());
    }

    void theOperatorCardStaysInTheWorkAreaOnEveryTab()
    {
        BancoOperatore banco;
        banco.test.writeFile(u"KX58TORVA.INI"_s, "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n");
        banco.test.context().fileIni().setNomeFile(banco.test.path(u"KX58TORVA.INI"_s));
        Main main(banco.test.context(), finestreNonDisponibili(banco.test.prompt));
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitFor([&] { return corniceX(main).isValid(); }, Attesa));
        // Centred over the main window, as its command opens it.
        Operator scheda(banco.test.context(), &main);
        scheda.show();
        const QRect area = areaDiLavoroX();
        // The frame's edges and the area's, each rounded to whole screen pixels, may part by one.
        const QRect tolleranza = area.marginsAdded(QMargins(1, 1, 1, 1));

        auto *schede = control<QTabWidget>(&scheda, u"SSTab1"_s);
        for (int i = 0; i < schede->count(); ++i) {
            schede->setCurrentIndex(i);
            QRect cornice;
            // The tab laid out, the window grown to it, and the X server told.
            QVERIFY(QTest::qWaitFor(
                [&] { return assestata(scheda) && comeQt(scheda, cornice = corniceX(scheda)); }, Attesa));
            QVERIFY2(tolleranza.contains(cornice), qPrintable(u"%1: the frame at %2, the work area %3"_s.arg(
                                                       schede->tabText(i), testo(cornice), testo(area))));
        }
    }

private:
    Openbox &m_openbox;
};

int main(int argc, char *argv[])
{
    const QTemporaryDir cartella;
    Openbox openbox(configurazione(cartella));
    if (!openbox.pronto()) {
        qWarning("openbox did not start managing the screen");
        return 1;
    }
    int esito = 0;
    {
        QApplication app(argc, argv);
        TestAreaDiLavoro test(openbox);
        esito = QTest::qExec(&test, argc, argv);
    }
    if (!openbox.ferma()) {
        qWarning("openbox did not end as asked");
        return 1;
    }
    return esito;
}

#include "tst_AreaDiLavoro.moc"
