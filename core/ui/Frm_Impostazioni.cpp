/*
 * First-run settings dialog for the installation type and the database file. The constructor
 * builds the help file's path from the INI file and warns when no file is there. On its first show
 * the dialog watches its native window until it is exposed, then runs Form_Activate from the event
 * loop, which asks the role through frmServerClient when the INI file holds no version. cmdSfoglia
 * keeps the chosen file in m_fileScelto, and Cmd_Ok checks it against the box's text before
 * storing the type, path and name in the installation state. Every other way out goes through
 * reject.
 */
#include "core/ui/Frm_Impostazioni.h"

#include "core/config/IniFile.h"
#include "core/files/ProgramFolder.h"
#include "core/startup/Impostazioni.h"
#include "core/state/Context.h"
#include "core/state/HelpTopics.h"
#include "core/state/InstallationState.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "core/ui/frmServerClient.h"
#include "ui_Frm_Impostazioni.h"

#include <QFileInfo>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace kx;

Frm_Impostazioni::Frm_Impostazioni(Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::Frm_Impostazioni>())
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->Cmd_Ok);
    Immagini::setBackground(this);

    connect(m_ui->cmdSfoglia, &QPushButton::clicked, this, &Frm_Impostazioni::cmdSfoglia_Click);
    connect(m_ui->Cmd_Ok, &ImageButton::clicked, this, &Frm_Impostazioni::Cmd_Ok_Click);
    connect(m_ui->cmdEsci, &ImageButton::clicked, this, &Frm_Impostazioni::reject);
    connect(m_ui->cmdHelp, &ImageButton::clicked, this, &Frm_Impostazioni::cmdHelp_Click);

    // The help file is named by the INI file, relative to the program folder.
    InstallationState &installazione = m_context.installazione();
    clsFileINI &ini = m_context.fileIni();
    // FileAiuto keeps the program folder joined directly to the INI value; only the existence
    // check resolves it through the program folder.
    installazione.FileAiuto = installazione.CartellaProgramma + ini.Leggi(IniKeys::FileHelp);
    if (!QFileInfo(m_context.programFolder().resolve(installazione.FileAiuto)).isFile())
        m_context.prompt.warn(u"Imposta Aiuto"_s, u"File di Aiuto non presente"_s);
    setHelpContext(m_context, this, ArgomentoAiutoInstallazione);
}

Frm_Impostazioni::~Frm_Impostazioni() = default;

void Frm_Impostazioni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_attivo keeps a later show, after the dialog was hidden, from installing the filter and
    // asking the role again.
    if (m_attivo)
        return;
    m_attivo = true;
    // The role is asked over the dialog: where the window manager puts it, known once it is exposed there.
    windowHandle()->installEventFilter(this);
}

bool Frm_Impostazioni::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        // The filter is removed at the first exposure so that Form_Activate runs once; the
        // zero-delay timer lets the expose event finish before the modal frmServerClient starts
        // its own loop.
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &Frm_Impostazioni::Form_Activate);
    }
    // The event is never consumed here; the dialog's own handling goes on.
    return QDialog::eventFilter(watched, event);
}

void Frm_Impostazioni::Form_Activate()
{
    clsFileINI &ini = m_context.fileIni();
    m_context.installazione().VersioneInstallazione = ini.Leggi(IniKeys::Versione);
    if (m_context.installazione().VersioneInstallazione.isEmpty()) {
        frmServerClient versione(m_context, this);
        m_context.dialogRunner.run(versione);
    }
}

void Frm_Impostazioni::cmdSfoglia_Click()
{
    const QString chosen =
        m_context.fileDialogs.openFileName(u"Scegliere il database"_s, m_context.programFolder().path(),
                                           u"Microsoft Access Database (*.mdb *.MDB)"_s);
    // Cancelling the file dialog keeps the earlier choice, and the box, as they were.
    if (chosen.isEmpty())
        return;
    m_fileScelto = chosen;
    // The box and its tooltip show the path as percorsoMostrato shapes it, while m_fileScelto
    // keeps the full path.
    const PercorsoMostrato shown = percorsoMostrato(chosen);
    m_ui->txtDatabase->setText(shown.testo);
    m_ui->txtDatabase->setToolTip(shown.tooltip);
}

void Frm_Impostazioni::Cmd_Ok_Click()
{
    InstallationState &installazione = m_context.installazione();
    // The type is stored before the check, so it stays in the installation state even when the
    // database is refused.
    installazione.TipoInstallazione = m_ui->opt_Locale->isChecked() ? TipoStandAlone : TipoMultiutenza;
    // An empty string means the box text and the chosen file pass the check.
    const QString failure = controllaBaseDatiScelta(m_ui->txtDatabase->text(), m_fileScelto);
    if (!failure.isEmpty()) {
        m_context.prompt.critical(u"Controllo dati"_s, failure);
        return;
    }
    installazione.PercorsoDB = m_fileScelto;
    // NomeFileDB holds the file name alone, without its folder.
    installazione.NomeFileDB = QFileInfo(m_fileScelto).fileName();
    accept();
}

void Frm_Impostazioni::cmdHelp_Click()
{
    MostraAiuto(m_context, ArgomentoAiutoInstallazione);
}

// QDialog::reject is never called here.
void Frm_Impostazioni::reject()
{
    // The exit button, the window's close button and Esc all ask before ending the installation.
    InterrompiInstallazione(m_context);
}
