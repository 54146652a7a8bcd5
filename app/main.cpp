#include "app/FinestreProgramma.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/services/ErrorBoxes.h"
#include "core/services/VersioneProgramma.h"
#include "core/startup/SequenzaAvvio.h"
#include "core/state/Context.h"
#include "core/state/InstallationState.h"
#include "core/state/ServiziStampa.h"
#include "core/state/Trasmissione.h"
#include "core/ui/ApplicationSetup.h"
#include "core/ui/Avvio.h"
#include "core/ui/SystemServices.h"
#include "document/ui/SelBozza.h"
#include "document/ui/ServiziDocumento.h"
#include "mainwindow/ui/MainHost.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/InstallaAnagraficheUi.h"
#include "refdata/ui/TabelleDecodificaUi.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/**
 * Routines handle their own errors; one that a window's handler still lets through would otherwise
 * cross the event loop and abort the process. It is shown with its number and description instead,
 * and the program ends as after any start-up failure, closing the database.
 */
class Applicazione final : public QApplication
{
public:
    using QApplication::QApplication;

    void setContext(Context *context) { m_context = context; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            if (!m_context)
                throw;
            terminaPerErrore(*m_context, comeErroreRoutine(error));
        }
        return false;
    }

private:
    Context *m_context = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    Applicazione app(argc, argv);
    QApplication::setApplicationName(TitoloProgramma);
    QApplication::setApplicationVersion(versioneProgramma());
    setUpApplication(app);

    Connection *corsiDB = nullptr;
    SystemServices services(QApplication::arguments().mid(1), [&corsiDB] {
        if (corsiDB && corsiDB->isOpen())
            corsiDB->close();
    });
    Context context(QApplication::applicationDirPath(), UserSettings::defaultFilePath(), services.services());
    corsiDB = &context.DE().CorsiDB();
    app.setContext(&context);

    // The windows of the start-up come and go before the frame is shown; none of them ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    StatoScaricoCorsi scaricoCorsi;
    FinestreComandi finestre = finestreProgramma(context, scaricoCorsi);
    context.serviziStampa().selBozza = [&context] { SelBozza::apri(context); };
    context.installazione().IndirizzoAssistenza =
        qEnvironmentVariable("KX58TORVA_ASSISTENZA", IndirizzoAssistenzaTUZ);
    // Empty: the course registry's fixed address.
    context.trasmissione().ServizioVordan = qEnvironmentVariable("KX58TORVA_VORDAN");
    // Empty: the upload server's fixed address.
    context.trasmissione().IndirizzoUpload = qEnvironmentVariable("KX58TORVA_UPLOAD");
    installaServiziDocumento(context);
    MainHost mainWindow(context, std::move(finestre));
    collegaTabelleDecodifica(context);
    collegaInstallaAnagrafiche(context);
    AvvioWindows windows(context);
    AvvioProgramma(context, windows);
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = app.exec();
    app.setContext(nullptr);
    return code;
}
