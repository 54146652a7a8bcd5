#pragma once
// What the scenes of the screenshots program share: saving a window, a program folder with an empty
// database, boxes that answer themselves.
#include "core/services/Services.h"
#include "core/state/Context.h"
#include "core/ui/SystemServices.h"

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QComboBox;
class QWidget;

namespace kx {
class Connection;
}

namespace kx::screenshots {

/** Writes the file whole with those bytes, as a scene's program folder needs it. */
void writeFile(const QString &path, const QByteArray &bytes = {});

/** Shows the window, saves it as <folder>/<its objectName>.png and hides it again. */
void save(QWidget &window, const QString &folder);

/** Sends the widget a mouse event of the type at its top left corner, as if the user did it. */
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button);

/** Answers every box with OK, for the windows that announce something as they open. */
class PromptOk final : public Prompt
{
public:
    Answer ask(Icon, Buttons, const QString &, const QString &) override { return Answer::Ok; }
};

/** The system's services with every box answered by `prompt`. */
Services answeredBy(Prompt &prompt, const Services &base);

/** A program folder with a new, empty database open exclusively, and a context whose boxes say OK. */
struct ScenaDatabase
{
    ScenaDatabase();

    QTemporaryDir programFolder;
    SystemServices system;
    PromptOk prompt;
    Context context;
    Connection &corsiDB;
};

/** Chooses the entry of a list that begins with the text, as a click does. */
void chooseEntry(QComboBox *list, const QString &start);

/** Saves the whole screen once the modal window that `show` opens is up, then closes that window. */
void saveScreenDuring(const QString &file, const std::function<void()> &show,
                      const std::function<void()> &alsoShow = {});

} // namespace kx::screenshots
