/*
 * Helpers shared by the screenshot scenes: they write fixture files, grab a shown widget to a PNG,
 * send synthetic mouse events, route every message box to one answerer, build a temporary program
 * folder with an empty database, pick list entries by prefix, and grab the whole screen while a
 * modal window runs. ScenaDatabase builds its members in declaration order, so the folder exists
 * before the context and the context exists before its database is opened. saveScreenDuring arms
 * its timers before calling `show`, because `show` does not return until the modal window it opens
 * is closed.
 */
#include "Scena.h"

#include "core/data/DataEnvironment.h"
#include "core/data/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kx::screenshots {

namespace {

/** Creates the empty database and opens it exclusively as the context's CorsiDB. */
Connection &apri(Context &context, const QString &database)
{
    // The file is created first so that the open call finds a database. The returned connection
    // belongs to the context's data environment, not to this function.
    createEmptyDatabase(database);
    Connection &corsiDB = context.DE().CorsiDB();
    corsiDB.open(database, Connection::Mode::Exclusive);
    return corsiDB;
}

} // namespace

// qFatal ends the program, so no scene runs on a half-written folder. A short write counts as a
// failure. The default empty bytes leave an empty file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void save(QWidget &window, const QString &folder)
{
    window.show();
    // One round of events lets the newly shown window lay out and paint before it is grabbed.
    QCoreApplication::processEvents();
    window.grab().save(folder + u'/' + window.objectName() + u".png"_s);
    window.hide();
}

void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button)
{
    // The point (4, 4) lies just inside the corner, so the event lands on the widget itself. The
    // global position is derived from the same point.
    const QPointF at(4, 4);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

Services answeredBy(Prompt &prompt, const Services &base)
{
    // Only the prompt is replaced. The order of this braced list must follow the order of the
    // members of Services.
    return {prompt,           base.programExit, base.dialogRunner,  base.fileDialogs,
            base.help,        base.urlOpener,   base.logViewer,     base.clock,
            base.commandLine, base.beeper,      base.networkStatus, base.systemInfo};
}

// Members initialise in declaration order: programFolder, system, prompt, context, then corsiDB.
// The context needs the folder and the prompt, and corsiDB needs the context.
ScenaDatabase::ScenaDatabase()
    : system{QStringList(), std::function<void()>()}, context{programFolder.path(),
                                                              programFolder.filePath(u"FP.ini"_s),
                                                              answeredBy(prompt, system.services())},
      corsiDB(apri(context, programFolder.filePath(u"KX58TORVA.mdb"_s)))
{
}

void chooseEntry(QComboBox *list, const QString &start)
{
    // If no entry starts with `start`, nothing is chosen and no signal is sent.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).startsWith(start)) {
            list->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, the signal a user's choice sends, so it is
            // emitted by hand to behave like a click.
            emit list->activated(i);
            return;
        }
    }
}

void saveScreenDuring(const QString &file, const std::function<void()> &show,
                      const std::function<void()> &alsoShow)
{
    // Both lambdas capture by reference, so `show` must stay inside its modal loop until both
    // timers have fired.
    QTimer::singleShot(300, [&] {
        if (alsoShow)
            alsoShow();
        // A second 300 ms delay gives whatever `alsoShow` opened time to appear before the screen
        // is grabbed.
        QTimer::singleShot(300, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            // Closed without the questions their own close buttons ask.
            QWidget *modal = QApplication::activeModalWidget();
            // Every other top-level window is hidden, and the modal dialog is closed with
            // done(Rejected), which ends the loop that `show` is waiting in.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window != modal)
                    window->hide();
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(QDialog::Rejected);
        });
    });
    show();
}

} // namespace kx::screenshots
