#include "core/ui/FinestraMadre.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The program's main window, far from the screen's centre, and another window of the program. */
struct Banco
{
    QWidget main;
    QWidget altra;

    Banco()
    {
        main.setObjectName(u"Main"_s);
        main.setGeometry(480, 330, 300, 200);
        altra.setGeometry(50, 50, 300, 200);
    }

    /** The main window on screen and active, as while the program runs. */
    void mostraMain()
    {
        main.show();
        QApplication::setActiveWindow(&main);
    }
};

/** A window the program shows, and the window the rule makes it belong to (null for none). */
struct Caso
{
    std::function<std::unique_ptr<QWidget>(Banco &)> finestra;
    std::function<QWidget *(Banco &)> madre;
    Qt::WindowType tipo;
    bool mainSulloSchermo = true;
};

QWidget *nessuna(Banco &)
{
    return nullptr;
}

/** A dialog shown while that window of the program is the active one. */
std::unique_ptr<QWidget> dialogMentreAttiva(QWidget &attiva)
{
    QApplication::setActiveWindow(&attiva);
    return std::make_unique<QDialog>();
}

/**
 * A window of the main window, hidden, about to be shown again while a window that belongs to it is
 * the active one: the window manager takes no loop of owners, so it keeps the owner it had.
 */
std::unique_ptr<QWidget> finestraRiapertaSottoUnaSua(Banco &banco)
{
    auto finestra = std::make_unique<QWidget>(nullptr, Qt::Window);
    finestra->show();
    QApplication::setActiveWindow(finestra.get());
    banco.altra.hide();
    banco.altra.show();
    QApplication::setActiveWindow(&banco.altra);
    finestra->hide();
    return finestra;
}

/** What the rule does with each kind of window the program shows. */
const std::map<QString, Caso> &casi()
{
    static const std::map<QString, Caso> tutti{
        {u"a dialog without parent"_s,
         {[](Banco &) { return std::make_unique<QDialog>(); }, [](Banco &b) { return &b.main; }, Qt::Dialog}},
        {u"a window without parent"_s,
         {[](Banco &) { return std::make_unique<QWidget>(nullptr, Qt::Window); },
          [](Banco &b) { return &b.main; }, Qt::Dialog}},
        {u"a dialog while another window of the program is active"_s,
         {[](Banco &b) { return dialogMentreAttiva(b.altra); }, [](Banco &b) { return &b.altra; },
          Qt::Dialog}},
        {u"a dialog while the frame behind the main window is active"_s,
         {[](Banco &b) {
              b.altra.setObjectName(u"MDI_Main"_s);
              return dialogMentreAttiva(b.altra);
          },
          [](Banco &b) { return &b.main; }, Qt::Dialog}},
        {u"a window shown again while a window of its own is active"_s,
         {finestraRiapertaSottoUnaSua, [](Banco &b) { return &b.main; }, Qt::Dialog}},
        {u"a dialog of another window"_s,
         {[](Banco &b) { return std::make_unique<QDialog>(&b.altra); }, [](Banco &b) { return &b.altra; },
          Qt::Dialog}},
        {u"a dialog of the start-up, before the main window is shown"_s,
         {[](Banco &) { return std::make_unique<QDialog>(); }, nessuna, Qt::Dialog, false}},
        {u"a menu"_s, {[](Banco &) { return std::make_unique<QMenu>(); }, nessuna, Qt::Popup}},
        {u"a tooltip"_s,
         {[](Banco &) { return std::make_unique<QWidget>(nullptr, Qt::ToolTip); }, nessuna, Qt::ToolTip}},
        {u"the splash"_s,
         {[](Banco &) { return std::make_unique<QWidget>(nullptr, Qt::SplashScreen); }, nessuna,
          Qt::SplashScreen}},
    };
    return tutti;
}

} // namespace

class TestFinestraMadre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keepWindowsOverTheirOwner(*qApp); }

    void eachWindowBelongsToItsOwnerOrIsLeftAlone_data()
    {
        QTest::addColumn<QString>("caso");
        for (const auto &[nome, caso] : casi())
            QTest::newRow(qPrintable(nome)) << nome;
    }

    void eachWindowBelongsToItsOwnerOrIsLeftAlone()
    {
        QFETCH(QString, caso);
        const Caso &atteso = casi().at(caso);
        Banco banco;
        // Before the main window, a window of the start-up is the active one.
        banco.altra.show();
        QApplication::setActiveWindow(&banco.altra);
        if (atteso.mainSulloSchermo)
            banco.mostraMain();
        std::unique_ptr<QWidget> finestra = atteso.finestra(banco);
        finestra->resize(200, 100);

        finestra->show();

        QWidget *madre = atteso.madre(banco);
        QCOMPARE(finestra->windowHandle()->transientParent(), madre ? madre->windowHandle() : nullptr);
        QCOMPARE(finestra->windowType(), atteso.tipo);
        QCOMPARE(finestra->windowHandle()->type(), atteso.tipo);
        finestra->hide();
    }

    void aWindowOpensCentredOverTheMainWindowWithoutBecomingItsChild_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("a dialog") << true;
        QTest::newRow("another window") << false;
    }

    void aWindowOpensCentredOverTheMainWindowWithoutBecomingItsChild()
    {
        QFETCH(bool, dialog);
        Banco banco;
        banco.mostraMain();
        const std::unique_ptr<QWidget> finestra =
            dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>(nullptr, Qt::Window);
        finestra->resize(200, 100);

        finestra->show();

        // Centred, within the frame Qt assumes on a platform without one: 10 px aside and 40 px above.
        const QPoint scarto = finestra->geometry().center() - banco.main.geometry().center();
        QVERIFY2(std::abs(scarto.x()) <= 11 && std::abs(scarto.y()) <= 41,
                 qPrintable(u"%1,%2 from the main window's centre"_s.arg(scarto.x()).arg(scarto.y())));
        // Whoever made the window deletes it, never the main window.
        QCOMPARE(finestra->parentWidget(), nullptr);
        finestra->hide();
    }
};

QTEST_MAIN(TestFinestraMadre)
#include "tst_FinestraMadre.moc"
