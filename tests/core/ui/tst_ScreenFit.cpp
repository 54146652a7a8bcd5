#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

using namespace kx;

namespace {

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

/**
 * Where a window not shown yet will be: its position is that of its frame, whose title bar the
 * platform adds above the client area.
 */
QRect frame(const QPoint &position, const QSize &size)
{
    return QRect(position, size + QSize(0, TitleBarAllowance));
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void aWindowIsFittedToTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("after");

        const QRect a = area();
        const int tallest = a.height() - TitleBarAllowance;
        QTest::newRow("fits") << QRect(a.topLeft() + QPoint(60, 60), QSize(400, 300)) << QSize()
                              << QSize(400, 300);
        QTest::newRow("too tall") << QRect(a.topLeft() + QPoint(60, 60), QSize(400, a.height() + 100))
                                  << QSize(200, 200) << QSize(400, tallest);
        QTest::newRow("too wide and tall")
            << QRect(a.topLeft(), a.size() + QSize(300, 300)) << QSize(200, 200) << QSize(a.width(), tallest);
        QTest::newRow("off the bottom right corner")
            << QRect(a.bottomRight() - QPoint(100, 100), QSize(400, 300)) << QSize() << QSize(400, 300);
        QTest::newRow("its minimum is taller")
            << QRect(a.topLeft() + QPoint(60, 60), QSize(400, a.height() + 100))
            << QSize(200, a.height() + 50) << QSize(400, a.height() + 50);
    }
    void aWindowIsFittedToTheAvailableArea()
    {
        QFETCH(QRect, before);
        QFETCH(QSize, minimum);
        QFETCH(QSize, after);
        QDialog window;
        if (minimum.isValid())
            window.setMinimumSize(minimum);
        window.resize(before.size());
        window.move(before.topLeft());

        fitToScreen(window);

        QCOMPARE(window.size(), after);
        const QRect a = area();
        if (after.height() + TitleBarAllowance <= a.height())
            QVERIFY(a.contains(frame(window.pos(), window.size())));
        else // What cannot shrink keeps its title bar on the screen.
            QCOMPARE(window.pos().y(), a.top());
        // A window that was on the screen stays where it was.
        if (a.contains(frame(before.topLeft(), before.size())))
            QCOMPARE(window.pos(), before.topLeft());
    }

    void everyWindowIsFittedAsItIsShownButNoPopup()
    {
        keepWindowsOnScreen(*qApp);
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
