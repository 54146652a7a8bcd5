/*
 * Checks how Enter and the keypad's Enter reach buttons in dialogs built with the project's
 * picture buttons, key filters and default-button helpers. Each test builds a Dialogo or a
 * DialogoSenzaPredefinito and focuses a control by its object name. It then sends one key click
 * through QTest and compares the names that the buttons' clicked handlers recorded in premuti with
 * the expected list. Data-driven slots pair a focused control and a key with the buttons that
 * should fire. Other slots check that the default's look follows the focus, that a busy button
 * takes back its focus, and that a picture button takes Enter outside a dialog.
 */
#include "TestContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/KeyFilter.h"
#include "core/ui/PulsantePredefinito.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/**
 * A dialog with the controls that meet Enter: plain, upper-case and numeric boxes, a multi-line text,
 * a search box, a list, two picture buttons (Conferma the default) and a push button that is no default of
 * its own.
 */
struct Dialogo
{
    // Declared before finestra, so it is constructed first and destroyed after the window and the
    // filters installed on its boxes.
    TestContext test;
    QDialog finestra;
    // Object names of the buttons clicked since the last invio call, appended by lambdas that
    // capture this, so a Dialogo must stay where it was built while its window lives.
    QStringList premuti;

    Dialogo()
    {
        auto *layout = new QVBoxLayout(&finestra);
        // Only QAbstractButton subclasses get a clicked handler, so a line edit, text or list
        // never adds a name to premuti.
        const auto aggiungi = [&](QWidget *controllo, const QString &nome) {
            controllo->setObjectName(nome);
            layout->addWidget(controllo);
            if (auto *pulsante = qobject_cast<QAbstractButton *>(controllo))
                QObject::connect(pulsante, &QAbstractButton::clicked, &finestra,
                                 [this, nome] { premuti << nome; });
        };
        aggiungi(new QLineEdit, u"txtTesto"_s);
        auto *maiuscolo = new QLineEdit;
        // The table below expects this upper-case filter to let Enter through to the default
        // button.
        KeyFilter::install(test.context(), maiuscolo, KeyFilter::Kind::Maiuscolo);
        aggiungi(maiuscolo, u"txtMaiuscolo"_s);
        // Starts at 12 so the test can confirm, after each key, that the numeric box's text is
        // unchanged.
        auto *numerico = new QLineEdit(u"12"_s);
        KeyFilter::install(test.context(), numerico, KeyFilter::Kind::Numerico);
        aggiungi(numerico, u"txtNumero"_s);
        aggiungi(new QPlainTextEdit, u"txtNote"_s);
        auto *ricerca = new QLineEdit;
        // Gives this box an Enter action of its own that records "ricerca"; the table expects it
        // to fire instead of the default.
        invioEsegue(*ricerca, [this] { premuti << u"ricerca"_s; });
        aggiungi(ricerca, u"txtRicerca"_s);
        auto *lista = new QComboBox;
        // An empty first entry and one item, so the list has a real choice while Enter is still
        // expected to reach the default.
        lista->addItems({QString(), u"A  Uno"_s});
        aggiungi(lista, u"cmbLista"_s);
        auto *cerca = new QPushButton(u"Cerca"_s);
        // QPushButton handles Enter by itself only when it is auto-default or default, so with
        // this off the table still expects a focused Cerca to fire on Enter.
        cerca->setAutoDefault(false);
        aggiungi(cerca, u"cmdCerca"_s);
        aggiungi(new ImageButton(u"imgAnnulla"_s, u"Annulla"_s), u"cmdAnnulla"_s);
        auto *conferma = new ImageButton(u"imgConferma"_s, u"Conferma"_s);
        aggiungi(conferma, u"cmdConferma"_s);
        // Conferma is the button Enter falls back to whenever the focused control does not take
        // the key.
        impostaPredefinito(*conferma);
        finestra.show();
        // Activates the window so the focus that invio sets and the key clicks land on its
        // controls.
        QApplication::setActiveWindow(&finestra);
    }

    /** Enter typed on the control with the focus; the buttons it pressed. */
    QStringList invio(const QString &nome, Qt::Key tasto = Qt::Key_Return,
                      Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        // The name must be one set in the constructor; findChild gives null for any other name.
        auto *controllo = finestra.findChild<QWidget *>(nome);
        controllo->setFocus();
        // Cleared on each call, so the returned list holds only the clicks caused by this one key
        // press.
        premuti.clear();
        // keyClick sends the press and the release synchronously, so the click handlers have run
        // before premuti is returned.
        QTest::keyClick(controllo, tasto, modificatori);
        return premuti;
    }
};

/** A dialog without a default button: a list, an option and two push buttons. */
struct DialogoSenzaPredefinito
{
    QDialog finestra;
    QStringList premuti;

    DialogoSenzaPredefinito()
    {
        // Same pattern as Dialogo, but without a key filter context, and no button is made the
        // default.
        auto *layout = new QVBoxLayout(&finestra);
        auto *lista = new QComboBox;
        lista->setObjectName(u"cmbLista"_s);
        layout->addWidget(lista);
        auto *opzione = new QRadioButton(u"Opzione"_s);
        opzione->setObjectName(u"optScelta"_s);
        layout->addWidget(opzione);
        // Each push button records its own name on click, as in Dialogo.
        for (const QString &nome : {u"cmdSposta"_s, u"cmdEsci"_s}) {
            auto *pulsante = new QPushButton(nome);
            pulsante->setObjectName(nome);
            layout->addWidget(pulsante);
            QObject::connect(pulsante, &QAbstractButton::clicked, &finestra,
                             [this, nome] { premuti << nome; });
        }
        // Applied once all controls exist; the tests expect Enter on the list or the option to
        // press nothing.
        senzaPredefinito(finestra);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
    }
};

} // namespace

class TestPulsantePredefinito : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the control to focus, the key as an int, and the buttons expected to click;
    // the test adds the keypad modifier to Key_Enter rows.
    void enterPressesTheFocusedButtonOrElseTheDefault_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QStringList>("premuti");
        const QStringList conferma{u"cmdConferma"_s};
        QTest::newRow("a box") << u"txtTesto"_s << int(Qt::Key_Return) << conferma;
        QTest::newRow("a box, the keypad's Enter") << u"txtTesto"_s << int(Qt::Key_Enter) << conferma;
        QTest::newRow("an upper-case box") << u"txtMaiuscolo"_s << int(Qt::Key_Return) << conferma;
        QTest::newRow("a list") << u"cmbLista"_s << int(Qt::Key_Return) << conferma;
        // The numeric filter takes Enter, so neither the default nor any other button fires.
        QTest::newRow("the numeric filter swallows it")
            << u"txtNumero"_s << int(Qt::Key_Return) << QStringList();
        QTest::newRow("a box that gives it a meaning of its own")
            << u"txtRicerca"_s << int(Qt::Key_Return) << QStringList{u"ricerca"_s};
        // The multi-line text inserts a newline instead of passing Enter on, which the test checks
        // against its content.
        QTest::newRow("a multi-line text keeps it") << u"txtNote"_s << int(Qt::Key_Return) << QStringList();
        QTest::newRow("a focused picture button")
            << u"cmdAnnulla"_s << int(Qt::Key_Return) << QStringList{u"cmdAnnulla"_s};
        QTest::newRow("a focused picture button, the keypad's Enter")
            << u"cmdAnnulla"_s << int(Qt::Key_Enter) << QStringList{u"cmdAnnulla"_s};
        QTest::newRow("a focused push button")
            << u"cmdCerca"_s << int(Qt::Key_Return) << QStringList{u"cmdCerca"_s};
        // Focusing Conferma itself gives one click, not two.
        QTest::newRow("the default itself") << u"cmdConferma"_s << int(Qt::Key_Return) << conferma;
    }

    void enterPressesTheFocusedButtonOrElseTheDefault()
    {
        QFETCH(QString, controllo);
        QFETCH(int, tasto);
        QFETCH(QStringList, premuti);
        Dialogo d;
        // The keypad's Enter arrives with KeypadModifier, as a real keypad sends it; Return is
        // sent with no modifier.
        const Qt::KeyboardModifiers tastierino = tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QCOMPARE(d.invio(controllo, Qt::Key(tasto), tastierino), premuti);
        // No row may close the dialog, whichever button fires.
        QVERIFY(d.finestra.isVisible());
        QCOMPARE(d.finestra.findChild<QLineEdit *>(u"txtNumero"_s)->text(), u"12"_s);
        // Only the txtNote row may leave a newline in the notes; every other row must leave them
        // empty.
        QCOMPARE(d.finestra.findChild<QPlainTextEdit *>(u"txtNote"_s)->toPlainText(),
                 controllo == u"txtNote" ? u"\n"_s : QString());
    }

    // fuochi lists the controls to focus in turn; the key goes to the last one.
    void withoutADefaultEnterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QStringList>("fuochi");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QStringList>("premuti");
        const QStringList nessuno;
        QTest::newRow("a focused button")
            << QStringList{u"cmdSposta"_s} << int(Qt::Key_Return) << QStringList{u"cmdSposta"_s};
        QTest::newRow("a focused button, the keypad's Enter")
            << QStringList{u"cmdEsci"_s} << int(Qt::Key_Enter) << QStringList{u"cmdEsci"_s};
        QTest::newRow("a list") << QStringList{u"cmbLista"_s} << int(Qt::Key_Return) << nessuno;
        QTest::newRow("an option, the keypad's Enter")
            << QStringList{u"optScelta"_s} << int(Qt::Key_Enter) << nessuno;
        // A button that had the focus stays no default once the focus has left it.
        QTest::newRow("a list after a button")
            << QStringList{u"cmdSposta"_s, u"cmbLista"_s} << int(Qt::Key_Return) << nessuno;
        // Same as the row above, with the keypad's Enter on a radio button after another push
        // button had the focus.
        QTest::newRow("an option after a button, the keypad's Enter")
            << QStringList{u"cmdEsci"_s, u"optScelta"_s} << int(Qt::Key_Enter) << nessuno;
    }

    void withoutADefaultEnterPressesOnlyTheFocusedButton()
    {
        QFETCH(QStringList, fuochi);
        QFETCH(int, tasto);
        QFETCH(QStringList, premuti);
        DialogoSenzaPredefinito d;
        // Every row names at least one control, so controllo is set before the key click.
        QWidget *controllo = nullptr;
        for (const QString &nome : fuochi) {
            controllo = d.finestra.findChild<QWidget *>(nome);
            controllo->setFocus();
        }
        QTest::keyClick(controllo, Qt::Key(tasto),
                        tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // premuti is compared without a reset because each row builds a new dialog.
        QCOMPARE(d.premuti, premuti);
        QVERIFY(d.finestra.isVisible());
    }

    // Disabling Conferma still leaves Enter from the text box taken: nothing is clicked, and the
    // dialog stays open.
    void aDisabledDefaultTakesEnterAndDoesNothing()
    {
        Dialogo d;
        d.finestra.findChild<QWidget *>(u"cmdConferma"_s)->setEnabled(false);
        QCOMPARE(d.invio(u"txtTesto"_s), QStringList());
        QVERIFY(d.finestra.isVisible());
    }

    // prima is focused before Conferma turns busy, intanto (when not empty) takes the focus while
    // it is busy, and dopo must hold the focus afterwards.
    void aButtonBackFromItsWindowsWorkTakesBackItsFocus_data()
    {
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("intanto");
        QTest::addColumn<QString>("dopo");
        QTest::newRow("it had the focus") << u"cmdConferma"_s << QString() << u"cmdConferma"_s;
        QTest::newRow("the user moved the focus meanwhile")
            << u"cmdConferma"_s << u"txtMaiuscolo"_s << u"txtMaiuscolo"_s;
        QTest::newRow("another control had it") << u"txtTesto"_s << QString() << u"txtTesto"_s;
    }
    void aButtonBackFromItsWindowsWorkTakesBackItsFocus()
    {
        QFETCH(QString, prima);
        QFETCH(QString, intanto);
        QFETCH(QString, dopo);
        Dialogo d;
        auto *conferma = d.finestra.findChild<QWidget *>(u"cmdConferma"_s);
        d.finestra.findChild<QWidget *>(prima)->setFocus();

        // While busy, Conferma is disabled and loses the focus if it had it.
        controlloOccupato(*conferma, true);
        QVERIFY(!conferma->isEnabled());
        QVERIFY(!conferma->hasFocus());
        // An empty intanto stands for a user who does nothing while the button is busy.
        if (!intanto.isEmpty())
            d.finestra.findChild<QWidget *>(intanto)->setFocus();
        // Back from busy, Conferma takes the focus again only if it had it before and nothing else
        // took it since.
        controlloOccupato(*conferma, false);

        QVERIFY(conferma->isEnabled());
        QCOMPARE(QApplication::focusWidget()->objectName(), dopo);
    }

    // isDefault decides which button Qt draws as the default: it should follow the focus to a
    // focused button and go back to Conferma when a box has the focus.
    void theFocusedButtonShowsItselfAsTheDefault()
    {
        Dialogo d;
        auto *conferma = d.finestra.findChild<QPushButton *>(u"cmdConferma"_s);
        auto *annulla = d.finestra.findChild<QPushButton *>(u"cmdAnnulla"_s);
        d.finestra.findChild<QWidget *>(u"txtTesto"_s)->setFocus();
        QVERIFY(conferma->isDefault());
        annulla->setFocus();
        QVERIFY(annulla->isDefault());
        QVERIFY(!conferma->isDefault());
        d.finestra.findChild<QWidget *>(u"txtTesto"_s)->setFocus();
        QVERIFY(conferma->isDefault());
        QVERIFY(!annulla->isDefault());
    }

    // A plain QWidget, so no dialog handles Enter: the picture button must take Return, keypad
    // Enter and Space itself, and the spy should count three clicks.
    void aPictureButtonTakesEnterOutsideADialogToo()
    {
        QWidget finestra;
        auto *pulsante = new ImageButton(u"imgCorsi"_s, &finestra);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        pulsante->setFocus();
        QSignalSpy premuto(pulsante, &QAbstractButton::clicked);
        QTest::keyClick(pulsante, Qt::Key_Return);
        QTest::keyClick(pulsante, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(pulsante, Qt::Key_Space);
        QCOMPARE(premuto.count(), 3);
    }
};

// Creates the QApplication the widgets need and runs each private slot, each _data slot before its
// test.
QTEST_MAIN(TestPulsantePredefinito)
#include "tst_PulsantePredefinito.moc"
