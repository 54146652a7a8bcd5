#pragma once

class QApplication;

namespace kx {

/**
 * Draws the frame of every list, grid, box and panel on whole screen pixels when the screen's scale is
 * fractional (125 %, 150 %, 175 %). There the Fusion style's line of one logical pixel is more than a
 * pixel wide, drawn astride two pixels, and the widget's clip or its viewport, each rounded to whole
 * pixels on its own, may hide both: the frame then lacks a side. The frame is drawn instead as at
 * 100 %, one pixel for each logical one, on the widget's outermost pixels. At a whole scale, or with
 * another style, nothing changes.
 */
void keepFramesOnWholePixels(QApplication &application);

} // namespace kx
