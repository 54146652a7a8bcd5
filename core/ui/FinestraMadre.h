#pragma once

class QWidget;

namespace kx {

/** The program's main window, the top-level window named "Main", or null while there is none. */
QWidget *finestraMain();

/**
 * The window a new window or box belongs to, so that it opens over it and stays out of the task
 * list: the active window; else the modal window on top, as no window is active in the moment after
 * another closed; else the main window on screen. Null when there is none of them (the start-up).
 */
QWidget *finestraMadre();

} // namespace kx
