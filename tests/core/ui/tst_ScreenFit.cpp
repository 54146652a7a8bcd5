#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace kx;

namespace {

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

/**
 * The frame around a shown window's client area: the platform's, or, where the platform has not framed
 * it (a window manager that has not yet), the title bar it will have.
 */
QMargins cornice(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return QMargins(0, TitleBarAllowance, 0, 0);
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

/**
 * Windows are fitted to the available area as they are shown, once with the frames the platform draws,
 * once (the same test on a platform that frames no window) before the window manager has framed them.
 */
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keepWindowsOnScreen(*qApp); }

    void aPlacedWindowIsFittedToTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QSize>("minimum");
        // -1: as large as the area less the frame.
        QTest::addColumn<QSize>("after");

        const QRect a = area();
        QTest::newRow("fits") << QRect(a.topLeft() + QPoint(60, 60), QSize(400, 300)) << QSize()
                              << QSize(400, 300);
        QTest::newRow("at the area's top")
            << QRect(a.topLeft() + QPoint(60, 0), QSize(400, 300)) << QSize() << QSize(400, 300);
        QTest::newRow("too tall") << QRect(a.topLeft() + QPoint(60, 60), QSize(400, a.height() + 100))
                                  << QSize(200, 200) << QSize(400, -1);
        QTest::newRow("too wide and tall")
            << QRect(a.topLeft(), a.size() + QSize(300, 300)) << QSize(200, 200) << QSize(-1, -1);
        QTest::newRow("off the bottom right corner")
            << QRect(a.bottomRight() - QPoint(100, 100), QSize(400, 300)) << QSize() << QSize(400, 300);
        QTest::newRow("its minimum is taller")
            << QRect(a.topLeft() + QPoint(60, 60), QSize(400, a.height() + 100))
            << QSize(200, a.height() + 50) << QSize(400, a.height() + 50);
    }
    void aPlacedWindowIsFittedToTheAvailableArea()
    {
        QFETCH(QRect, before);
        QFETCH(QSize, minimum);
        QFETCH(QSize, after);
        QDialog window;
        if (minimum.isValid())
            window.setMinimumSize(minimum);
        window.setGeometry(before);

        window.show();

        const QRect a = area();
        const QMargins frame = cornice(window);
        const QSize largest = a.size().shrunkBy(frame);
        QCOMPARE(window.size(), QSize(after.width() < 0 ? largest.width() : after.width(),
                                      after.height() < 0 ? largest.height() : after.height()));
        const QRect outer = window.geometry().marginsAdded(frame);
        if (window.height() <= largest.height())
            QCOMPARE(outer.intersected(a), outer);
        else // What cannot shrink keeps its title bar in the area.
            QCOMPARE(outer.top(), a.top());
        // A window that was in the area stays where it was.
        if (a.contains(before.marginsAdded(frame)))
            QCOMPARE(window.geometry().topLeft(), before.topLeft());
    }

    void aWindowItsContentMakesLargerIsFittedAgain_data()
    {
        QTest::addColumn<int>("contenuto");
        QTest::newRow("past the area's bottom") << 400;
        QTest::newRow("taller than the area") << area().height() + 100;
    }
    void aWindowItsContentMakesLargerIsFittedAgain()
    {
        QFETCH(int, contenuto);
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scheda = new QWidget;
        layout->addWidget(scheda);
        const QRect a = area();
        window.setGeometry(QRect(a.left() + 60, a.bottom() - 360, 400, 300));
        window.show();
        const QRect prima = window.geometry();

        // Another tab chosen, say, whose fields need more room.
        scheda->setMinimumHeight(contenuto);
        QCoreApplication::sendPostedEvents();

        QCOMPARE(window.height(), contenuto);
        const QMargins frame = cornice(window);
        const QRect outer = window.geometry().marginsAdded(frame);
        if (outer.height() <= a.height())
            QCOMPARE(outer.intersected(a), outer);
        else
            QCOMPARE(outer.top(), a.top());
        QCOMPARE(window.geometry().left(), prima.left());
    }

    void everyWindowIsFittedAsItIsShownButNoPopup()
    {
        QDialog dialog;
        dialog.resize(400, area().height() + 200);
        QWidget list(nullptr, Qt::Popup);
        list.resize(200, area().height() + 200);

        dialog.show();
        list.show();

        QVERIFY(area().contains(dialog.frameGeometry()));
        QCOMPARE(list.height(), area().height() + 200);
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_ScreenFit.moc"
