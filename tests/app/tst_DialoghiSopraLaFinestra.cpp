#include "core/ui/ApplicationSetup.h"
#include "core/ui/SystemServices.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The desktop's panel along the top of the screen, as GNOME, KDE and Xfce keep it out of the work area. */
constexpr int Pannello = 27;

/** How long the X server may take to answer, at most: only a fault makes a test wait that long. */
constexpr int Attesa = 60000;

/**
 * Without a window manager windows have no frame, and Qt centres the frame it assumes instead: 10 px
 * wider on the left and 40 px taller on the top than the client area.
 */
constexpr QPoint CorniceSupposta(10, 40);

/** Empty when a dialog is centred over its window as Qt places it, else where the two are. */
QString fuoriCentro(const QRect &dialog, const QRect &finestra)
{
    const QPoint scarto = dialog.center() - finestra.center();
    if (std::abs(scarto.x()) <= CorniceSupposta.x() + 1 && std::abs(scarto.y()) <= CorniceSupposta.y() + 1)
        return {};
    const auto testo = [](const QRect &r) {
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return u"the dialog at %1, its window at %2"_s.arg(testo(dialog), testo(finestra));
}

/** A window of the program, far from the work area's top left corner. */
void mostra(QWidget &finestra)
{
    finestra.resize(500, 400);
    finestra.move(600, 300);
    finestra.show();
}

} // namespace

/**
 * Dialogs and message boxes open centred over their window on a desktop with a panel at the top, on a
 * real X server: the offscreen platform has no work area smaller than its screen.
 */
class TestDialoghiSopraLaFinestra : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QScreen *schermo = QGuiApplication::primaryScreen();
        const QRect tutto = schermo->geometry();
        const QRect lavoro = tutto.adjusted(0, Pannello, 0, 0);
        // What a desktop's window manager announces on the root window.
        QCOMPARE(QProcess::execute(u"xprop"_s, {u"-root"_s, u"-f"_s, u"_NET_WORKAREA"_s, u"32c"_s, u"-set"_s,
                                                u"_NET_WORKAREA"_s,
                                                u"%1, %2, %3, %4"_s.arg(lavoro.x())
                                                    .arg(lavoro.y())
                                                    .arg(lavoro.width())
                                                    .arg(lavoro.height())}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(schermo->availableGeometry(), lavoro, Attesa);
        setUpApplication(*qApp);
    }

    void aDialogOpensOverItsWindowEachTime()
    {
        QWidget finestra;
        mostra(finestra);
        QVERIFY(QTest::qWaitForWindowExposed(&finestra, Attesa));
        QDialog dialog(&finestra);
        dialog.resize(300, 200);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, Attesa));
        QCOMPARE(fuoriCentro(dialog.geometry(), finestra.geometry()), QString());

        // Shown again once its window has moved, it follows the window.
        dialog.hide();
        finestra.move(200, 500);
        QTRY_COMPARE_WITH_TIMEOUT(finestra.pos(), QPoint(200, 500), Attesa);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, Attesa));
        QCOMPARE(fuoriCentro(dialog.geometry(), finestra.geometry()), QString());
    }

    void aMessageBoxOpensOverTheActiveWindow()
    {
        QWidget finestra;
        mostra(finestra);
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra, Attesa));
        QRect box;
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            if (QTest::qWaitForWindowExposed(shown, Attesa))
                box = shown->geometry();
            shown->accept();
        });
        MessageBoxPrompt().ask(Prompt::Icon::Information, Prompt::Buttons::Ok, {}, u"Domanda salvata."_s);
        QVERIFY(box.isValid());
        QCOMPARE(fuoriCentro(box, finestra.geometry()), QString());
    }
};

QTEST_MAIN(TestDialoghiSopraLaFinestra)
#include "tst_DialoghiSopraLaFinestra.moc"
