// Renders the program's pictures and windows into PNG files, to look at them without a display:
//   xvfb-run build/bin/screenshots <folder>
// (under a display it also saves the file chooser and help over the first-run dialog), or saves what
// the display shows, to see the running program under xvfb:
//   build/bin/screenshots --schermo <file.png>
#include "Scene.h"
#include "core/ui/ApplicationSetup.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace kx;
using namespace kx::screenshots;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    // The scenes close their windows one after the other; the program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own options (-platform, -style) are gone from the arguments by now.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == u"--schermo")
        return QGuiApplication::primaryScreen()->grabWindow(0).save(arguments[1]) ? 0 : 1;
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith(u'-'))) {
        std::fprintf(stderr, "uso: screenshots [cartella] | screenshots --schermo <file.png>\n");
        return 2;
    }
    const QString folder = arguments.isEmpty() ? u"screenshots"_s : arguments[0];
    QDir().mkpath(folder);
    savePictureSheet(folder);
    saveWindows(folder);
    if (QGuiApplication::platformName() != u"offscreen")
        saveScenes(folder);
    saveAvvioLoading(folder);
    saveMain(folder, u"SERVER"_s);
    saveMain(folder, u"CLIENT"_s);
    saveApplications(folder);
    saveApprovedCourses(folder);
    saveMaintenance(folder);
    saveOperator(folder);
    saveSeats(folder);
    saveReassignment(folder);
    saveSendWindows(folder);
    savePrintDialogs(folder);
    saveCourseEditor(folder);
    return 0;
}
