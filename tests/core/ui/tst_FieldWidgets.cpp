/*
 * Drives QLineEdit boxes through the key filters and field routines, and checks what the user ends
 * up with. Each slot builds a TestContext, whose prompt, beeper, help and commandLine members
 * record or set what the code under test uses, then installs a filter or limit on a fresh box. It
 * then types, pastes or calls a routine and compares text, caret, focus and the recorded prompts,
 * beeps and help topics. Prompts a step should raise are queued with expect() before that step
 * runs. Each data-driven slot has a _data method that fills columns the slot then fetches by the
 * same names.
 */
#include "TestContext.h"
#include "core/state/HelpTopics.h"
#include "core/state/InstallationState.h"
#include "core/state/Preferences.h"
#include "core/ui/FieldRoutines.h"
#include "core/ui/HelpContext.h"
#include "core/ui/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

// Registers the enum with the meta-type system, so it can be a QTest column and be read back with
// QFETCH in filtersLeaveTheProgramsTextAlone.
Q_DECLARE_METATYPE(KeyFilter::Kind)

class TestFieldWidgets : public QObject
{
    Q_OBJECT

private slots:
    void numericFilterOnTypedKeys()
    {
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, KeyFilter::Kind::Numerico);
        edit.show();
        QSignalSpy returns(&edit, &QLineEdit::returnPressed);

        QTest::keyClicks(&edit, u"12.5"_s);
        // The filter turns a typed dot into a comma, so "12.5" shows as "12,5".
        QCOMPARE(edit.text(), u"12,5"_s);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), u"12,"_s);
        QTest::keyClick(&edit, Qt::Key_Return);
        // Backspace and Return are let through or taken without any complaint: no beep so far, and
        // the spy saw no returnPressed.
        QCOMPARE(returns.count(), 0);
        QCOMPARE(test.beeper.beeps, 0);

        // One expectation per rejected key, because each refused character both beeps and raises
        // its own prompt.
        test.prompt.expect(u"Carattere non numerico"_s);
        test.prompt.expect(u"Carattere non numerico"_s);
        QTest::keyClick(&edit, 'a');
        QTest::keyClick(&edit, '-');
        // Both refused keys leave the text untouched.
        QCOMPARE(edit.text(), u"12,"_s);
        QCOMPARE(test.beeper.beeps, 2);
        QVERIFY(test.prompt.allShown());
        QCOMPARE(test.prompt.shown().front().title, u"Campo Numerico"_s);
        QCOMPARE(test.prompt.shown().front().icon, Prompt::Icon::Information);
    }

    void numericFilterLetsEditingAndMovingKeysThrough()
    {
        TestContext test;
        QWidget window;
        auto *edit = new QLineEdit(u"123"_s, &window);
        auto *next = new QLineEdit(&window);
        KeyFilter::install(test.context(), edit, KeyFilter::Kind::Numerico);
        window.show();
        // Focus and the Tab chain only work once the window is really active, so the keys below
        // would otherwise reach nothing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        edit->setCursorPosition(0);

        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), u"23"_s);
        QTest::keyClick(edit, Qt::Key_Escape);
        // Delete, Escape and Tab pass the filter unchanged; Tab reaching the next box shows the
        // filter does not swallow moving keys.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), next);
        QCOMPARE(test.beeper.beeps, 0);
    }

    void numericFilterOnPastedText()
    {
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, KeyFilter::Kind::Numerico);
        QApplication::clipboard()->setText(u"1 2a3.4"_s);
        edit.paste();
        // A paste is filtered rather than refused: from "1 2a3.4" the blank and the letter go, the
        // dot becomes a comma, giving "123,4". The caret lands after it at 5, and no beep sounds.
        QCOMPARE(edit.text(), u"123,4"_s);
        QCOMPARE(edit.cursorPosition(), 5);
        QCOMPARE(test.beeper.beeps, 0);
    }

    void filtersLeaveTheProgramsTextAlone_data()
    {
        QTest::addColumn<KeyFilter::Kind>("kind");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // A value set by the program keeps its dots while the pasted "5.6" becomes "5,6", so
        // "1.234" plus "5.6" reads "1.2345,6".
        QTest::newRow("formatted number")
            << KeyFilter::Kind::Numerico << u"1.234"_s << u"5.6"_s << u"1.2345,6"_s;
        // The minus of the pasted "-3" is dropped while the stored one stays: "-12" then "3" gives
        // "-123".
        QTest::newRow("negative amount") << KeyFilter::Kind::Numerico << u"-12"_s << u"-3"_s << u"-123"_s;
        // Only the pasted part is upper-cased: the stored "Forlì" stays as set.
        QTest::newRow("stored lower case")
            << KeyFilter::Kind::Maiuscolo << u"Forlì"_s << u"-cesena"_s << u"Forlì-CESENA"_s;
    }

    void filtersLeaveTheProgramsTextAlone()
    {
        QFETCH(KeyFilter::Kind, kind);
        QFETCH(QString, set);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, kind);
        edit.setText(set);
        QCOMPARE(edit.text(), set);
        QApplication::clipboard()->setText(pasted);
        // Puts the caret at the end without selecting, so the paste appends instead of replacing.
        edit.end(false);
        edit.paste();
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.cursorPosition(), shown.size());
        // Setting text again after a paste must still bypass the filter.
        edit.setText(set);
        QCOMPARE(edit.text(), set);
    }

    void aLimitedBoxCountsTheCharactersTheUserSees_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("selezionati");
        QTest::addColumn<QString>("incollato");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<int>("cursore");

        // Each row gives the limit, the text before, the selection start and length, the pasted
        // text, the typed keys ('\b' for Backspace), the text after and the caret after.
        QTest::newRow("a paste at the end")
            << 5 << u"ab"_s << 2 << 0 << u"12345"_s << QString() << u"ab123"_s << 5;
        QTest::newRow("a paste in the middle")
            << 5 << u"abcd"_s << 2 << 0 << u"XYZ"_s << QString() << u"abXcd"_s << 3;
        // The selected "bc" frees two places: 5 minus 4 plus 2 leaves room for 3, so "WXY" goes in
        // and the caret ends at 4.
        QTest::newRow("a paste over a selection")
            << 5 << u"abcd"_s << 1 << 2 << u"WXYZ"_s << QString() << u"aWXYd"_s << 4;
        QTest::newRow("a paste that fits whole")
            << 5 << u"ab"_s << 1 << 0 << u"12"_s << QString() << u"a12b"_s << 3;
        QTest::newRow("a paste with no room left")
            << 5 << u"abcde"_s << 5 << 0 << u"X"_s << QString() << u"abcde"_s << 5;
        // Only one place is free, so just the first "a" of the paste goes in at the caret: "ab" +
        // "a" + "ab".
        QTest::newRow("a paste of repeated text")
            << 5 << u"abab"_s << 2 << 0 << u"abab"_s << QString() << u"abaab"_s << 3;
        // Seven characters with "cd" selected: the text may not grow past its stored length, so
        // only "XY" fits in the two freed places.
        QTest::newRow("a longer stored value keeps its length")
            << 5 << u"abcdefg"_s << 2 << 2 << u"XYZ"_s << QString() << u"abXYefg"_s << 4;
        // Two Backspaces empty the box before "c" is typed.
        QTest::newRow("a box emptied and typed into again")
            << 5 << u"ab"_s << 2 << 0 << QString() << u"\b\bc"_s << u"c"_s << 1;
        QTest::newRow("a letter typed in a full box")
            << 5 << u"abcde"_s << 5 << 0 << QString() << u"f"_s << u"abcde"_s << 5;
        // As text copied from a PDF gives them: the letter, then its accent on its own.
        QTest::newRow("a pasted letter and its accent are one letter")
            << 5 << QString() << 0 << 0 << u"Citta\u0300"_s << QString() << u"Città"_s << 5;
        // The five-unit paste composes to "Café", four letters, leaving room for the typed "s".
        QTest::newRow("a letter still fits after a pasted letter and its accent")
            << 5 << QString() << 0 << 0 << u"Cafe\u0301"_s << u"s"_s << u"Cafés"_s << 5;
        QTest::newRow("a letter still fits after a stored letter and its accent")
            << 5 << u"Cafe\u0301"_s << 5 << 0 << QString() << u"s"_s << u"Cafés"_s << 5;
        QTest::newRow("an accent typed after the last letter of a full box")
            << 4 << QString() << 0 << 0 << QString() << u"Cafe\u0301"_s << u"Café"_s << 4;
        QTest::newRow("an accent typed after a letter in the middle")
            << 4 << u"Cafe"_s << 2 << 0 << QString() << u"\u0300"_s << u"Càfe"_s << 2;
        // q with a grave has no single-character form, so the mark stays on its own and the caret
        // sits at 6 although the box holds 5 letters.
        QTest::newRow("an accent that has no letter with the last one")
            << 5 << u"abcdq"_s << 5 << 0 << QString() << u"\u0300"_s << u"abcdq\u0300"_s << 6;
        QTest::newRow("a letter with marks that do not compose is one letter")
            << 5 << u"ab"_s << 2 << 0 << u"cq\u0300\u0301d"_s << QString() << u"abcq\u0300\u0301d"_s << 7;
        // Only "d" and the q with both its marks fit; the marks come along with the q and the "e"
        // is cut.
        QTest::newRow("the cut keeps a letter with its marks in whole")
            << 5 << u"abc"_s << 3 << 0 << u"dq\u0300\u0301e"_s << QString() << u"abcdq\u0300\u0301"_s << 7;
        // The q with its marks needs a place that is not left, so it goes out whole rather than
        // leaving bare marks behind.
        QTest::newRow("the cut keeps a letter with its marks out whole")
            << 5 << u"abcd"_s << 4 << 0 << u"eq\u0300\u0301"_s << QString() << u"abcde"_s << 5;
        // The clef is two UTF-16 units but one letter, so the box holds 5 letters and the caret is
        // at unit 6.
        QTest::newRow("a pair of surrogates is one letter")
            << 5 << u"abc"_s << 3 << 0 << u"d𝄞"_s << QString() << u"abcd𝄞"_s << 6;
        QTest::newRow("the cut keeps a pair of surrogates out whole")
            << 5 << u"abcd"_s << 4 << 0 << u"e𝄞"_s << QString() << u"abcde"_s << 5;
    }
    void aLimitedBoxCountsTheCharactersTheUserSees()
    {
        QFETCH(int, limite);
        QFETCH(QString, prima);
        QFETCH(int, da);
        QFETCH(int, selezionati);
        QFETCH(QString, incollato);
        QFETCH(QString, digitato);
        QFETCH(QString, dopo);
        QFETCH(int, cursore);
        QLineEdit edit;
        LimitaDigitazione(&edit, limite);
        edit.setText(prima);
        edit.setSelection(da, selezionati);
        // An empty selection does not place the caret, so it is set directly at the given start.
        if (selezionati == 0)
            edit.setCursorPosition(da);
        if (!incollato.isEmpty()) {
            QApplication::clipboard()->setText(incollato);
            edit.paste();
        }
        // One key for each character, an accent too, as a keyboard with a combining accent key sends it.
        for (QChar carattere : digitato) {
            if (carattere == u'\b')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(carattere), Qt::NoModifier);
        }
        QCOMPARE(edit.text(), dopo);
        QCOMPARE(edit.cursorPosition(), cursore);
        // Holds in every row, even where the text ends as it started, as after a refused paste or
        // key.
        QVERIFY(edit.isModified());
    }

    void aPasteIsFilteredThenCutToTheRoomLeft()
    {
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, KeyFilter::Kind::Numerico);
        LimitaDigitazione(&edit, 4);
        edit.show();
        QTest::keyClicks(&edit, u"1"_s);
        QApplication::clipboard()->setText(u"2.3a45"_s);
        edit.paste();
        // Filtering comes first and the cut second: "2.3a45" becomes "2,345" and only "2,3" fits
        // in the three places left after "1".
        QCOMPARE(edit.text(), u"12,3"_s);
        QTest::keyClicks(&edit, u"9"_s);
        // A key into the full box is dropped without a beep.
        QCOMPARE(edit.text(), u"12,3"_s);
        QCOMPARE(test.beeper.beeps, 0);
    }

    void formattedNumberKeepsItsSeparatorsWhileTyping()
    {
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, KeyFilter::Kind::Numerico);
        edit.show();
        const auto format = [&edit] { FormattaNumero(&edit, u"#,###,##0"_s); };
        // Formatting runs only on textEdited, so user edits are re-formatted while the routine's
        // own setText does not trigger it again.
        QObject::connect(&edit, &QLineEdit::textEdited, &edit, format);

        QTest::keyClicks(&edit, u"1234"_s);
        QCOMPARE(edit.text(), u"1.234"_s);
        QTest::keyClicks(&edit, u"56"_s);
        QCOMPARE(edit.text(), u"123.456"_s);
        QCOMPARE(edit.cursorPosition(), 7);
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, '0');
        // The typed 0 makes "10.23456", re-grouped as "1.023.456"; the caret stays after the 0,
        // which is now past the separator, at 3.
        QCOMPARE(edit.text(), u"1.023.456"_s);
        QCOMPARE(edit.cursorPosition(), 3);
    }

    void capitalsFilter()
    {
        TestContext test;
        QLineEdit edit;
        KeyFilter::install(test.context(), &edit, KeyFilter::Kind::Maiuscolo);
        edit.show();
        QTest::keyClicks(&edit, u"forl"_s);
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, u"ì"_s, Qt::NoModifier);
        QTest::keyClicks(&edit, u"-cesena 1"_s);
        QCOMPARE(edit.text(), u"FORLÌ-CESENA 1"_s);
        QApplication::clipboard()->setText(u"è"_s);
        edit.paste();
        QCOMPARE(edit.text(), u"FORLÌ-CESENA 1È"_s);
    }

    void formattaNumeroKeepsTheCaret()
    {
        QLineEdit edit;
        edit.setText(u"1234"_s);
        edit.setCursorPosition(4);
        FormattaNumero(&edit, u"#,###,##0"_s);
        QCOMPARE(edit.text(), u"1.234"_s);
        // The caret at the end of "1234" follows the inserted dot and moves from 4 to 5.
        QCOMPARE(edit.cursorPosition(), 5);

        edit.setText(u"12x"_s);
        FormattaNumero(&edit, u"#,###,##0"_s);
        // Text that is not a number is cleared, not kept.
        QCOMPARE(edit.text(), QString());
    }

    void controllaCampoObbligatorio()
    {
        TestContext test;
        QWidget window;
        auto *empty = new QLineEdit(&window);
        auto *blanks = new QLineEdit(u"  "_s, &window);
        window.show();
        // A box of blanks passes this check.
        QVERIFY(ControllaCampoObbligatorio(test.context(), blanks, u"x"_s));

        test.prompt.expect(u"Indicare la denominazione"_s);
        // A wait cursor is set beforehand to show the routine takes it off before its prompt
        // appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QVERIFY(!ControllaCampoObbligatorio(test.context(), empty, u"Indicare la denominazione"_s));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(test.prompt.shown().back().title, u"Verifica dati"_s);
        QCOMPARE(test.prompt.shown().back().icon, Prompt::Icon::Critical);
        // On failure, focus goes to the empty box.
        QCOMPARE(window.focusWidget(), empty);
    }

    void controllaEMail()
    {
        TestContext test;
        QWidget window;
        auto *box = new QLineEdit(u"Indirizzo e-mail..."_s, &window);
        auto *other = new QLineEdit(&window);
        window.show();
        other->setFocus();
        test.prompt.expect(
            u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s);
        test.context().preferenze().EMailValida = true;
        ControllaEMail(test.context(), box);
        // Blanks in the address make the routine clear the preference flag and give the box focus,
        // even though another box had it.
        QVERIFY(!test.context().preferenze().EMailValida);
        QCOMPARE(test.prompt.shown().back().title, u"Indirizzo e-mail"_s);
        QCOMPARE(window.focusWidget(), box);

        box->setText(u"mario.rossi@esempio.it"_s);
        ControllaEMail(test.context(), box);
        QVERIFY(test.context().preferenze().EMailValida);
        // The valid address sets the flag back and raises no prompt beyond the one expected.
        QVERIFY(test.prompt.allShown());
    }

    void mostraAiuto()
    {
        TestContext test;
        test.context().installazione().FileAiuto = test.path(u"KX58TORVA.htm"_s);
        test.prompt.expect(u"File di Aiuto non presente"_s);
        // The help file does not exist yet, so a prompt is shown and no topic is opened.
        MostraAiuto(test.context(), 15000);
        QCOMPARE(test.prompt.shown().back().title, u"Aiuto"_s);
        QVERIFY(test.help.topics.isEmpty());

        // The file is written with a different letter case from the configured name; the next call
        // finds it and opens it by its real name.
        test.writeFile(u"kx58torva.HTM"_s, "<html><body><a name=\"15000\">Impostazioni</a></body></html>");
        MostraAiuto(test.context(), 15000);
        QCOMPARE(test.help.topics, QList<int>{15000});
        QCOMPARE(test.help.lastFile, test.path(u"kx58torva.HTM"_s));
    }

    void f1OpensTheWindowsTopic()
    {
        TestContext test;
        test.writeFile(u"aiuto.htm"_s, "<html></html>");
        test.context().installazione().FileAiuto = u"aiuto.htm"_s;
        QWidget window;
        auto *edit = new QLineEdit(&window);
        // The topic is set on the window, and F1 pressed in a child box opens it.
        setHelpContext(test.context(), &window, 18000);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        QCOMPARE(test.help.topics, QList<int>{18000});
    }

    void debugMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("debug");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("exactly") << QStringList{u"DEBUG"_s} << true;
        QTest::newRow("lower case") << QStringList{u"debug"_s} << false;
        // Only a single argument spelled exactly "DEBUG" turns the mode on: other casing or extra
        // arguments leave it off.
        QTest::newRow("with more") << QStringList{u"DEBUG"_s, u"x"_s} << false;
    }

    void debugMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, debug);
        TestContext test;
        test.commandLine.args = arguments;
        QCOMPARE(test.context().modalitaDebug(), debug);
    }
};

QTEST_MAIN(TestFieldWidgets)
#include "tst_FieldWidgets.moc"
