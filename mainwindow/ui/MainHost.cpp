/*
 * Connects the start-up's three main-window hooks to a single Main owned by this host, created on
 * the first load and reused afterwards, and unhooks them again in the destructor.
 */
#include "mainwindow/ui/MainHost.h"

#include "core/services/Services.h"
#include "core/state/Context.h"
#include "core/state/StartupHooks.h"

using namespace kx;

MainHost::MainHost(Context &context, FinestreComandi finestre)
    : m_context(context), m_finestre(std::move(finestre))
{
    StartupHooks &hooks = context.startupHooks();
    hooks.caricaMain = [this] {
        if (m_main)
            return;
        m_main = std::make_unique<Main>(m_context, m_finestre);
        m_main->Form_Load();
    };
    hooks.mostraMain = [this] {
        if (m_main && !m_main->isVisible())
            m_main->show();
    };
    hooks.chiudiMain = [this] {
        if (!m_main)
            m_context.programExit.exit();
        m_main->close();
    };
}

MainHost::~MainHost()
{
    // The hooks capture this, so they are emptied before the host goes, and a later call through
    // them cannot reach a destroyed host.
    m_context.startupHooks().caricaMain = nullptr;
    m_context.startupHooks().mostraMain = nullptr;
    m_context.startupHooks().chiudiMain = nullptr;
}
