/*
 * Checks the desktop services behind the project's prompts, help viewer, page opener and file
 * dialogs. Each test covers one of: the help window and the modal dialog it belongs to, Italian Qt
 * texts, the opener's result, or the size and contents of file choosers and message boxes. A test
 * that opens a modal dialog first starts a zero-time QTimer. Once the dialog's own event loop
 * runs, the timer's lambda finds the dialog through activeModalWidget, copies what the test needs
 * into captured locals and closes it. The test checks those locals after the blocking call
 * returns.
 */
#include "TestContext.h"
#include "core/ui/SystemServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The help window of the viewer: the one window named "Aiuto". */
QWidget *helpWindow()
{
    // Scans every widget, not only top-level ones, and returns the first window with that name.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == u"Aiuto" && widget->isWindow())
            return widget;
    }
    return nullptr;
}

} // namespace

class TestSystemServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { usaItaliano(*qApp); }

    void helpViewerOpensTheTopic()
    {
        TestContext test;
        // The anchor name matches the topic number passed to showTopic below.
        test.writeFile(u"aiuto.htm"_s,
                       "<html><body><p>Indice</p><a name=\"18000\">Indirizzo e-mail</a></body></html>");
        HelpViewer viewer;
        viewer.showTopic(test.path(u"aiuto.htm"_s), 18000);
        auto *browser = qApp->findChild<QTextBrowser *>();
        const auto windows = QApplication::topLevelWidgets();
        auto it = std::find_if(windows.begin(), windows.end(),
                               [](QWidget *w) { return w->objectName() == u"Aiuto"_s; });
        QVERIFY(it != windows.end());
        // Searched inside the window named Aiuto, so a browser elsewhere in the application cannot
        // satisfy the checks.
        browser = (*it)->findChild<QTextBrowser *>();
        QVERIFY(browser);
        // The viewer must land on the anchor: the source's fragment is the topic number as text.
        QCOMPARE(browser->source().fragment(), u"18000"_s);
        QVERIFY(browser->toPlainText().contains(u"Indirizzo e-mail"_s));
    }

    void helpAskedFromAModalDialogBelongsToIt()
    {
        TestContext test;
        test.writeFile(u"aiuto.htm"_s, "<html><body><a name=\"15000\">Installazione</a></body></html>");
        HelpViewer viewer;
        QDialog modal;
        // Application modality makes it the active modal widget, the case the viewer must
        // recognise.
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QCOMPARE(QApplication::activeModalWidget(), &modal);

        viewer.showTopic(test.path(u"aiuto.htm"_s), 15000);

        QWidget *help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // A window of the modal dialog's own is not blocked by it, and stays above it.
        QCOMPARE(help->parentWidget(), &modal);
        // Hiding it ends the modal state, so the next request finds no modal dialog.
        modal.hide();

        // Asked again from no modal dialog, help is a window of its own.
        viewer.showTopic(test.path(u"aiuto.htm"_s), 15000);
        QVERIFY(helpWindow());
        QCOMPARE(helpWindow()->parentWidget(), nullptr);
    }

    void qtSpeaksItalian()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The standard Cancel text shows that the language set in initTestCase reached Qt's own
        // strings.
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Annulla"_s);
    }

    void thePageOpensWhenTheDesktopsOpenerTakesIt_data()
    {
        // Each row is the body of a shell script installed as xdg-open ahead of PATH, and whether
        // open must report success.
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<bool>("opened");
        // Writes its first argument to a file beside the script, so the test can read back the URL
        // it was given.
        QTest::newRow("a browser took it")
            << QByteArray("echo \"$1\" > \"$(dirname \"$0\")/aperto\"") << true;
        // Prints an error and exits with status 3, as when no browser is found; open must then
        // return false.
        QTest::newRow("no browser") << QByteArray(
                                           "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                           "exit 3")
                                    << false;
        // Records the URL and then keeps running for ten seconds; the row still expects success.
        QTest::newRow("a browser still running in the foreground")
            << QByteArray("echo \"$1\" > \"$(dirname \"$0\")/aperto\"\nsleep 10") << true;
    }
    void thePageOpensWhenTheDesktopsOpenerTakesIt()
    {
        QFETCH(QByteArray, opener);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        QFile script(bin.filePath(u"xdg-open"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + opener + '\n');
        script.close();
        // Owner execute permission lets the shell run the script by its name.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Prepending the folder makes this script the first xdg-open found; PATH is restored right
        // after the call, before any check can return early.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        // The address holds an @ and a space, so the check below compares the fully encoded form.
        const QUrl url(u"http://127.0.0.1:8088/richiesta?fr=a@b.it&d=Centro Formazione"_s);

        const bool result = DesktopUrlOpener().open(url);
        qputenv("PATH", path);

        QCOMPARE(result, opened);
        if (opened) {
            QFile aperto(bin.filePath(u"aperto"_s));
            QVERIFY(aperto.open(QIODevice::ReadOnly));
            // echo ends its output with a newline, hence the newline after the expected bytes.
            QCOMPARE(aperto.readAll(), url.toString(QUrl::FullyEncoded).toUtf8() + '\n');
        }
    }

    void theFileChooserShowsSizesDatesAndFoldersTheItalianWay()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(u"Trasmissioni"_s));
        QFile file(folder.filePath(u"KX58TORVA.mdb"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2048 bytes, which the chooser is expected to show as 2,00 kB.
        file.write(QByteArray(2048, 'x'));
        file.close();
        // Opened again because setFileTime works only on an open file.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(
            file.setFileTime(QDateTime(QDate(2021, 3, 9), QTime(16, 5)), QFileDevice::FileModificationTime));
        file.close();
        // Each row's name, size, type and date, by its name.
        QMap<QString, QStringList> rows;
        // Fires once the chooser's modal loop is running.
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            auto *details = chooser->findChild<QTreeView *>(u"treeView"_s);
            // Waits up to 60 seconds for the model to list the file and the folder; on timeout it
            // rejects, so the test fails on the comparisons instead of hanging.
            if (!QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 2; },
                                 60000))
                return chooser->reject();
            // Columns 1 to 3 give size, type and date, stored under the name in column 0.
            for (int r = 0; r < 2; ++r) {
                const QModelIndex name = details->model()->index(r, 0, details->rootIndex());
                QStringList &row = rows[name.data().toString()];
                for (int column = 1; column < 4; ++column)
                    row << name.siblingAtColumn(column).data().toString();
            }
            chooser->reject();
        });
        QtFileDialogs().openFileName(u"Seleziona base dati"_s, folder.path(), u"*.mdb"_s);

        QCOMPARE(rows.keys(), (QStringList{u"KX58TORVA.mdb"_s, u"Trasmissioni"_s}));
        // The list holds size, type and date in that order: the size uses a decimal comma, and 9
        // March 2021 at 16:05 must read day/month/two-digit year.
        QCOMPARE(rows[u"KX58TORVA.mdb"_s].value(0), u"2,00 kB"_s);
        QCOMPARE(rows[u"KX58TORVA.mdb"_s].value(2), u"09/03/21 16:05"_s);
        QCOMPARE(rows[u"Trasmissioni"_s].value(1), u"Cartella"_s);
    }

    void aBoxWhoseWindowGoesWhileItIsUpEndsCancelled()
    {
        // On the heap so the lambda can delete it while the box is up.
        auto *finestra = new QDialog;
        finestra->show();
        QVERIFY(QTest::qWaitForWindowActive(finestra));
        const QWidget *const madreAttesa = finestra;
        const QWidget *madre = nullptr;
        QTimer::singleShot(0, [&] {
            // QPointer turns null if deleting the window also deleted the box, so reject only
            // reaches a box that still exists.
            const QPointer box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            madre = box ? box->parentWidget() : nullptr;
            delete finestra;
            // A box that the window did not take along is closed here, not left up for ever.
            if (box)
                box->reject();
        });
        const Prompt::Answer risposta =
            MessageBoxPrompt().ask(Prompt::Icon::Question, Prompt::Buttons::YesNo, {}, u"Procedere?"_s);
        QCOMPARE(madre, madreAttesa);
        // The answer must be Cancel, whether the box closed along with its window or was rejected
        // here.
        QCOMPARE(risposta, Prompt::Answer::Cancel);
    }

    void theFileChooserIsWideEnoughForItsColumns()
    {
        QtFileDialogs dialogs;
        int width = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            width = chooser->width();
            title = chooser->windowTitle();
            chooser->reject();
        });
        // A rejected chooser returns an empty file name.
        QCOMPARE(dialogs.openFileName(u"Seleziona base dati"_s, QDir::tempPath(), u"*.mdb"_s), QString());
        QCOMPARE(title, u"Seleziona base dati"_s);
        // The chooser must open at least 800 pixels wide.
        QVERIFY(width >= 800);
    }

    void aBoxIsAsWideAsItsTitleNeeds_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The icon is stored as an int and cast back to Prompt::Icon in the test.
        QTest::addColumn<int>("icon");
        QTest::newRow("a short text")
            << u"Inserimento Corso"_s << u"Corso inserito"_s << int(Prompt::Icon::Information);
        QTest::newRow("without icon") << u"Aggiornamento Base Dati"_s << u"OK"_s << int(Prompt::Icon::None);
        QTest::newRow("a long title") << u"Trasmissione al sistema VORDAN completata con successo"_s
                                      << u"Fatto."_s << int(Prompt::Icon::Information);
    }
    void aBoxIsAsWideAsItsTitleNeeds()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        int width = 0;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            shown = box->windowTitle();
            box->accept();
        });
        MessageBoxPrompt().ask(Prompt::Icon(icon), Prompt::Buttons::Ok, title, text);
        QCOMPARE(shown, title);
        // The frame writes the title in bold beside its icon and its three buttons, each about as wide
        // as one and a half lines of the title.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // With a title advance of 300 and a line height of 16, the box must be at least 300 + 96 =
        // 396 wide; the actual width is printed on failure.
        QVERIFY2(width >= metrics.horizontalAdvance(title) + 6 * metrics.height(),
                 qPrintable(QString::number(width)));
    }

    void aFieldShowsAValueTooLongForTheBoxWhole()
    {
        // An address far wider than a message box's text, which must still appear whole in the
        // field.
        const QString address =
            u"http://127.0.0.1:8088/assistenza/richiesta.php?fr=mario.rossi%40esempio.it"
            u"&gr=A&op=12&den=CENTRO%20FORMAZIONE%20EMILIA&so=Debian%20GNU%2FLinux%2012"
            u"&br=Browser%20predefinito%20non%20trovato&mem=16%20GB&arc=%2Fhome%2Fmario%2F"
            u"KX58TORVA_20210301_A12-2021001.zip"_s;
        QString value;
        QString text;
        bool readOnly = false;
        bool inside = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            // The field is read, checked to lie within the box, and its text copied, so the
            // clipboard check below can follow.
            if (auto *field = box->findChild<QLineEdit *>()) {
                value = field->text();
                readOnly = field->isReadOnly();
                // The field's rectangle in box coordinates, compared with the box's own rect.
                const QRect where(field->mapTo(box, QPoint(0, 0)), field->size());
                inside = field->isVisible() && box->rect().contains(where);
                field->selectAll();
                field->copy();
            }
            box->accept();
        });
        MessageBoxPrompt().showWithField(Prompt::Icon::Warning, u"Pagina non aperta"_s,
                                         u"Copiare l'indirizzo seguente in un browser:"_s, address);
        QCOMPARE(text, u"Copiare l'indirizzo seguente in un browser:"_s);
        QCOMPARE(value, address);
        QVERIFY(readOnly);
        QVERIFY(inside);
        // The copy from the read-only field must place the whole address on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
    }
};

// Creates the QApplication and runs each private slot in turn, starting with initTestCase.
QTEST_MAIN(TestSystemServices)
#include "tst_SystemServices.moc"
