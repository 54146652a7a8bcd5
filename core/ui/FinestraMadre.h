#pragma once

class QApplication;
class QWidget;

namespace kx {

/** The program's main window, the top-level window named "Main", or null while there is none. */
QWidget *finestraMain();

/**
 * The window a new window or box belongs to, so that it opens over it and stays out of the task
 * list: the active window, unless it is the frame behind the main window on screen (the main window
 * is shown over the active frame and activated later); else the modal window on top, as no window is
 * active in the moment after another closed; else the main window on screen. Null when there is none
 * of them (the start-up).
 */
QWidget *finestraMadre();

/**
 * Gives every window the program shows without a parent while the main window is on screen, dialogs
 * and other windows alike, its finestraMadre() as the window it belongs to, as a dialog of it: the
 * window manager keeps it over that window and out of the task list, and it opens centred over it.
 * Menus, lists, tooltips, the splash, the main window and the windows of the start-up are left as
 * they are. Install it after keepWindowsOnScreen, which then fits the window where it was placed.
 */
void keepWindowsOverTheirOwner(QApplication &application);

} // namespace kx
