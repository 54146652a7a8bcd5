/*
 * Runs the screen fit on a desktop of exactly two screens. It checks that a dialog too tall for
 * the first screen keeps its full height on the second screen, where its window is. The window is
 * either its parent or, with no parent, the main window it is given as it opens.
 */
#include "core/ui/FinestraMadre.h"
#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

using namespace kx;

/** The fit on a desktop of two screens side by side, the second the taller. */
class TestScreenFitTwoScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test needs exactly two screens and fails here otherwise.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        keepWindowsOnScreen(*qApp);
        keepWindowsOverTheirOwner(*qApp);
    }

    void aDialogIsFittedToTheScreenOfItsWindow_data()
    {
        QTest::addColumn<bool>("figlia");
        QTest::newRow("its parent") << true;
        QTest::newRow("the main window it is given as it opens") << false;
    }

    void aDialogIsFittedToTheScreenOfItsWindow()
    {
        QFETCH(bool, figlia);
        const QRect first = QGuiApplication::screens()[0]->availableGeometry();
        const QRect second = QGuiApplication::screens()[1]->availableGeometry();
        QWidget window;
        window.setObjectName(QStringLiteral("Main"));
        window.setGeometry(QRect(second.topLeft() + QPoint(100, 100), QSize(600, 400)));
        window.show();
        // In the second row the dialog has no parent, so its screen must come from the window it
        // is given as it opens.
        QDialog dialog(figlia ? &window : nullptr);
        // Too tall for the first screen, not for the second.
        const int height = first.height() + 100;
        // Checks the premise: the second screen has room for the dialog and its title bar, so
        // nothing needs to shrink.
        QVERIFY(height + TitleBarAllowance < second.height());
        dialog.resize(400, height);

        dialog.show();

        QCOMPARE(dialog.height(), height);
        QVERIFY(second.contains(dialog.frameGeometry()));
    }
};

QTEST_MAIN(TestScreenFitTwoScreens)
#include "tst_ScreenFitTwoScreens.moc"
