#pragma once

class QApplication;

namespace kx {

/**
 * The rules the program's windows keep, installed on the application before any window is made: Italian
 * whatever the system's locale, windows fitted to the screen, frames on whole pixels and windows kept over
 * the window they belong to. The program and the tests of its windows on a desktop set it up alike.
 */
void setUpApplication(QApplication &application);

} // namespace kx
