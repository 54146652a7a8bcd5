#pragma once

#include "mainwindow/FinestreComandi.h"
#include "mainwindow/ui/Main.h"

#include <memory>

namespace kx {
class Context;
}

/**
 * The main window for the run, behind the start-up's hooks: caricaMain makes and loads it hidden,
 * mostraMain shows it; each does nothing the second time, as the start-up's initialisation may run
 * again. chiudiMain, the frame's close box, closes it as "Esci" does.
 */
class MainHost
{
public:
    MainHost(kx::Context &context, kx::FinestreComandi finestre);
    ~MainHost();

    /** The window, or null before caricaMain. */
    Main *main() const { return m_main.get(); }

private:
    kx::Context &m_context;
    kx::FinestreComandi m_finestre;
    std::unique_ptr<Main> m_main;
};
