/*
 * A confirmation window for sending the current application. It shows the application's group,
 * operator and number. On confirm it opens the Trasmis send window modally over itself, then
 * closes with accept. Cancel rejects without opening anything, and the help button opens the topic
 * ArgomentoAiuto.
 */
#include "transmission/ui/Invia.h"

#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/HelpTopics.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "transmission/ui/SupportoInvio.h"
#include "transmission/ui/Trasmis.h"
#include "ui_Invia.h"

#include <QGuiApplication>

using namespace kx;

namespace {
constexpr int ArgomentoAiuto = 9000;
} // namespace

Invia::Invia(Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::Invia>())
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->cmdConf);
    Immagini::setBackground(this);
    setHelpContext(m_context, this, ArgomentoAiuto);
    mostraDomandaSelezionata(m_ui->frmOperPres, m_context.domanda());

    connect(m_ui->cmdConf, &QAbstractButton::clicked, this, &Invia::cmdConf_Click);
    connect(m_ui->cmdAnnul, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_ui->cmdAiuto, &QAbstractButton::clicked, this,
            [this] { MostraAiuto(m_context, ArgomentoAiuto); });
}

Invia::~Invia() = default;

void Invia::apri(Context &context)
{
    // The window lives on the stack: dialogRunner runs it and it is destroyed when apri returns.
    Invia finestra(context);
    context.dialogRunner.run(finestra);
}

void Invia::cmdConf_Click()
{
    // The hourglass shows until the send window has loaded.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        Trasmis trasmis(m_context, this);
        // The pointer is restored once Trasmis has been built and before it runs, so the user
        // never works the send window under the hourglass.
        puntatoreNormale();
        m_context.dialogRunner.run(trasmis);
    }
    // This window is accepted whatever the send window did, after trasmis has already been
    // destroyed at the end of the block above.
    accept();
}
