#pragma once

class QApplication;
class QWidget;

namespace kx {

/** What a window's title bar takes above its client area, in logical pixels, before the window is shown. */
inline constexpr int TitleBarAllowance = 32;

/**
 * Makes a window fit the available area of its screen (the screen less its panels): its client area at
 * most as tall as that area less a title bar and as wide as the area, as far as the window's minimum
 * size lets it shrink, and a window the program placed moved inside the area, title bar included. A
 * window not placed stays where it is, for Qt to centre a dialog over its parent or for the window
 * manager to place it, and is fitted to its parent's screen, where it will be placed.
 */
void fitToScreen(QWidget &window);

/** Fits every window of the program to its screen as it is shown, dialogs and message boxes included. */
void keepWindowsOnScreen(QApplication &application);

} // namespace kx
