#pragma once

#include "mainwindow/FinestreComandi.h"

namespace kx {
class Context;
struct StatoScaricoCorsi;
} // namespace kx

namespace kx {

/**
 * The windows and routines of every subsystem that the main window's commands open in the program. The
 * approved-courses download and its viewer share `scaricoCorsi`, which must outlive the entries.
 */
FinestreComandi finestreProgramma(Context &context, StatoScaricoCorsi &scaricoCorsi);

} // namespace kx
