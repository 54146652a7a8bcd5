#pragma once

class QApplication;

namespace kx {

/** What a window's title bar takes above its client area, in logical pixels, before the window is framed. */
inline constexpr int TitleBarAllowance = 32;

/**
 * Fits every window of the program, dialogs and message boxes included, to the available area of its
 * screen (the screen less its panels) as it is shown: its client area at most as tall as that area less
 * its frame and as wide as the area, as far as the window's minimum size lets it shrink, and a window the
 * program placed moved inside the area, frame and title bar included. The frame is the window manager's
 * once it has framed the window, else a title bar's allowance. A window not placed stays where it is, for
 * Qt to centre a dialog over its parent or for the window manager to place it, and is fitted to its
 * parent's screen, where it will be placed. A window shown that its content makes larger (a layout's
 * minimum grown as another tab is chosen) is fitted again, moved too once it has been placed.
 */
void keepWindowsOnScreen(QApplication &application);

} // namespace kx
