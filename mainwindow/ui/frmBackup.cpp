/*
 * Backs up and restores the database from a window of its own, one tab for each direction.
 * Form_Load closes the program's connection and reads the last archive name from the ini file. The
 * tab handler and the two file choosers share m_cartellaIniziale and m_nomeProposto. The confirm
 * handlers run the work under an Occupato guard, with the restore's reading handed to inDisparte.
 * Every close passes through closeEvent, which refuses while a restore runs, and then Form_Unload,
 * which reopens the database only once.
 */
#include "mainwindow/ui/frmBackup.h"

#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/data/DataEnvironment.h"
#include "core/files/ProgramFolder.h"
#include "core/startup/Inizializza.h"
#include "core/state/Context.h"
#include "core/ui/FinestraMadre.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "mainwindow/SalvataggioDati.h"
#include "ui_frmBackup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

constexpr int ArgomentoAiuto = 11000;
constexpr int TabSalvataggio = 0;
constexpr int TabRecupero = 1;
const QString TitoloScelta = u"File di Archivio"_s;

/** The busy pointer and the active tab's two buttons disabled, for as long as the work lasts. */
class Occupato
{
public:
    // Pushes the wait cursor and disables both buttons; the destructor undoes all of it, so
    // leaving the scope by return or by exception restores them too.
    Occupato(QWidget *conferma, QWidget *esci) : m_conferma(conferma), m_esci(esci)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        controlloOccupato(*m_conferma, true);
        controlloOccupato(*m_esci, true);
    }
    ~Occupato()
    {
        QGuiApplication::restoreOverrideCursor();
        controlloOccupato(*m_esci, false);
        controlloOccupato(*m_conferma, false);
    }
    Occupato(const Occupato &) = delete;
    Occupato &operator=(const Occupato &) = delete;

private:
    QWidget *m_conferma;
    QWidget *m_esci;
};

/** Runs the work on a thread of its own; the window keeps answering until it is done. */
void inDisparte(const std::function<void()> &lavoro)
{
    // Written on the worker thread and read only after join, which orders that write before the
    // read.
    std::exception_ptr errore;
    std::atomic<bool> finito = false;
    std::thread filo([&] {
        try {
            lavoro();
        } catch (...) {
            errore = std::current_exception();
        }
        finito = true;
    });
    do {
        // Handles pending events for up to 50 ms per pass so the window repaints and reacts; the
        // short sleep keeps the loop from spinning once the queue is empty.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!finito)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!finito);
    // The worker captures these locals by reference, so it is joined before they go out of scope;
    // its exception is then thrown again on the calling thread.
    filo.join();
    if (errore)
        std::rethrow_exception(errore);
}

} // namespace

// Created with no parent, so it is a window of its own; `main` is only disabled, and is held
// through a QPointer that turns null if that widget is destroyed.
frmBackup::frmBackup(Context &context, QWidget *main)
    : QWidget(nullptr, Qt::Window), m_context(context), m_main(main), m_ui(std::make_unique<Ui::frmBackup>())
{
    m_ui->setupUi(this);
    connect(m_ui->SSTab1, &QTabWidget::currentChanged, this, &frmBackup::SSTab1_Click);
    connect(m_ui->cmdSfogliaBak, &QPushButton::clicked, this, &frmBackup::cmdSfogliaBak_Click);
    connect(m_ui->cmdSfogliaZip, &QPushButton::clicked, this, &frmBackup::cmdSfogliaZip_Click);
    connect(m_ui->cmdConfermaBak, &ImageButton::clicked, this, &frmBackup::cmdConfermaBak_Click);
    connect(m_ui->cmdConfermaZip, &ImageButton::clicked, this, &frmBackup::cmdConfermaZip_Click);
    // Both exit buttons go through closeEvent, so the busy check and Form_Unload apply to them
    // just as to the frame's close box.
    connect(m_ui->cmdEsci_0, &ImageButton::clicked, this, &QWidget::close);
    connect(m_ui->cmdEsci_1, &ImageButton::clicked, this, &QWidget::close);
    Form_Load();
}

frmBackup::~frmBackup() = default;

void frmBackup::Form_Load()
{
    if (m_main)
        m_main->setEnabled(false);
    Immagini::setBackground(this);
    setHelpContext(m_context, this, ArgomentoAiuto);

    // Closed here and opened again only in Form_Unload, so the archive work runs with the
    // program's connection shut.
    Connection &corsiDB = m_context.DE().CorsiDB();
    if (corsiDB.isOpen())
        corsiDB.close();

    const QString fileBackup = m_context.fileIni().Leggi(IniKeys::FileBackup);
    if (!fileBackup.isEmpty()) {
        // With a saved name, both fields start from it and the choosers open in its folder;
        // without one, they open in the program folder.
        m_cartellaIniziale = CartellaDi(fileBackup);
        m_ui->txtFileBak->setText(fileBackup);
        m_ui->txtFileZip->setText(fileBackup);
    } else {
        m_cartellaIniziale = m_context.programFolder().path();
        m_ui->txtFileBak->clear();
        m_ui->txtFileZip->clear();
    }
    m_nomeProposto = NomeProposto(m_cartellaIniziale);
}

void frmBackup::closeEvent(QCloseEvent *event)
{
    if (m_occupata) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmBackup::Form_Unload()
{
    // The guard keeps the reopening of the database and the re-enabling of the main window to a
    // single time, even if Form_Unload is reached again.
    if (m_chiusa)
        return;
    m_chiusa = true;
    // The installation's own mode and the commands bound again; a failure is told and ends the program.
    RiapriDBNormaleOTermina(m_context);
    if (m_main)
        m_main->setEnabled(true);
}

void frmBackup::SSTab1_Click(int tab)
{
    if (tab == TabSalvataggio) {
        m_nomeProposto = NomeProposto(m_cartellaIniziale);
        m_ui->cmdSfogliaBak->setFocus();
        return;
    }
    if (tab != TabRecupero)
        return;
    // The restore tab starts from the backup tab's name. That name is proposed to the chooser only
    // when the file exists, with a relative name resolved against the program folder.
    const QString fileBak = m_ui->txtFileBak->text();
    if (!fileBak.isEmpty()) {
        m_cartellaIniziale = CartellaDi(fileBak);
        m_ui->txtFileZip->setText(fileBak);
        m_nomeProposto = QFileInfo(m_context.programFolder().resolve(fileBak)).isFile() ? fileBak : QString();
    } else {
        m_cartellaIniziale = m_context.programFolder().path();
        m_ui->txtFileZip->clear();
        m_nomeProposto.clear();
    }
    m_ui->optSost->setChecked(true);
    m_ui->cmdSfogliaZip->setFocus();
}

void frmBackup::cmdSfogliaBak_Click()
{
    QString proposto = m_nomeProposto.isEmpty() ? m_cartellaIniziale : m_nomeProposto;
    // Asks again until the chosen name's archive is new or its replacement is confirmed.
    // Cancelling leaves the field as it was, and a refused name becomes the next proposal.
    for (;;) {
        const QString scelto = m_context.fileDialogs.saveFileName(TitoloScelta, proposto, FiltroArchivi());
        if (scelto.isEmpty())
            return;
        // The archive replaced is the one made for the name, which may differ from the name typed.
        const QString archivio = m_context.programFolder().resolve(NomeArchivioBackup(scelto));
        if (!QFileInfo::exists(archivio) ||
            m_context.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::YesNo, TitoloScelta,
                                 DomandaSostituzioneArchivio(archivio)) == Prompt::Answer::Yes) {
            m_ui->txtFileBak->setText(scelto);
            return;
        }
        proposto = scelto;
    }
}

void frmBackup::cmdSfogliaZip_Click()
{
    const QString scelto = m_context.fileDialogs.openFileName(
        TitoloScelta, m_nomeProposto.isEmpty() ? m_cartellaIniziale : m_nomeProposto, FiltroArchivi());
    if (!scelto.isEmpty())
        m_ui->txtFileZip->setText(scelto);
}

void frmBackup::cmdConfermaBak_Click()
{
    Esito esito;
    {
        const Occupato occupato(m_ui->cmdConfermaBak, m_ui->cmdEsci_0);
        esito = Backup(m_context, m_ui->txtFileBak->text());
    }
    // On success the field shows the archive name actually written, which may differ from the one
    // typed.
    if (esito.esito == EsitoOperazione::Riuscita)
        m_ui->txtFileBak->setText(esito.archivio);
    MostraEsitoBackup(m_context.prompt, esito);
    // A missing name sends focus back to the chooser; an error closes the window, which reopens
    // the database through Form_Unload.
    if (esito.esito == EsitoOperazione::NomeMancante)
        m_ui->cmdSfogliaBak->setFocus();
    else if (esito.esito == EsitoOperazione::Errore)
        close();
}

void frmBackup::cmdConfermaZip_Click()
{
    Esito esito;
    {
        const Occupato occupato(m_ui->cmdConfermaZip, m_ui->cmdEsci_1);
        // The window answers while the archive is read; nothing else in it may start meanwhile.
        controlloOccupato(*m_ui->SSTab1, true);
        // While this is set, closeEvent ignores the close requests that inDisparte's event
        // processing would otherwise deliver in the middle of the restore.
        m_occupata = true;
        esito = Ripristino(m_context, m_ui->txtFileZip->text(), m_ui->optAll->isChecked(), inDisparte);
        m_occupata = false;
        controlloOccupato(*m_ui->SSTab1, false);
    }
    MostraEsitoRipristino(m_context.prompt, esito);
    if (esito.esito == EsitoOperazione::NomeMancante)
        m_ui->cmdSfogliaZip->setFocus();
    else if (esito.esito == EsitoOperazione::Errore)
        close();
}

std::function<void()> voceFrmBackup(Context &context)
{
    // Shared by every call of the returned command. The QPointer goes null once the window,
    // deleted on close, is destroyed, so the next call opens a new one.
    auto aperta = std::make_shared<QPointer<frmBackup>>();
    return [&context, aperta] {
        if (*aperta) {
            (*aperta)->raise();
            (*aperta)->activateWindow();
            return;
        }
        auto *window = new frmBackup(context, finestraMain());
        window->setAttribute(Qt::WA_DeleteOnClose);
        *aperta = window;
        window->show();
    };
}
