/*
 * Installs the program's window rules on the application, in this order.
 */
#include "core/ui/ApplicationSetup.h"

#include "core/ui/FinestraMadre.h"
#include "core/ui/FramesOnPixels.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/SystemServices.h"

#include <QApplication>

namespace kx {

void setUpApplication(QApplication &application)
{
    usaItaliano(application);
    keepWindowsOnScreen(application);
    keepFramesOnWholePixels(application);
    // After keepWindowsOnScreen, as its header requires.
    keepWindowsOverTheirOwner(application);
}

} // namespace kx
