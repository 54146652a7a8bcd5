#pragma once

class QPushButton;

namespace kx {

/**
 * Makes `pulsante` its dialog's default button, as a Windows dialog has one: Enter pressed anywhere in
 * the dialog presses it, unless the control with the focus keeps Enter for itself (a multi-line text,
 * a box whose key filter takes Enter, a search box). A button with the focus takes Enter itself and
 * shows itself as the default meanwhile.
 */
void impostaPredefinito(QPushButton &pulsante);

} // namespace kx
