#pragma once

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kx {

/**
 * Makes `pulsante` its dialog's default button, as a Windows dialog has one: Enter pressed anywhere in
 * the dialog presses it, unless the control with the focus keeps Enter for itself (a multi-line text,
 * a box whose key filter takes Enter, a box of invioEsegue). A button with the focus takes Enter
 * itself and shows itself as the default meanwhile.
 */
void impostaPredefinito(QPushButton &pulsante);

/**
 * Leaves `finestra` without a default button, where a button's work cannot be undone: Enter presses the
 * button with the focus, as Space does, and nothing when the focus is on a list, an option or a box.
 * Its buttons are no auto-default ones, or the dialog would make one of them its default.
 */
void senzaPredefinito(QDialog &finestra);

/**
 * Disables `controllo`, a button or a part of the window, while its window works, and enables it again
 * once the work ends. Qt moves the focus off a control it disables and never gives it back: Enter after
 * the work would press the button the focus went to (ANNULLA, ESCI), or nothing. Enabled again, the
 * control that had the focus takes it back, unless the focus has moved on meanwhile from where Qt put it.
 * Controls disabled one after another are to be enabled in the reverse order, for the focus to come back
 * along the way it went.
 */
void controlloOccupato(QWidget &controllo, bool occupato);

/**
 * Enter in `casella` runs `azione` and goes no further: the box gives Enter a meaning of its own,
 * which the dialog's default button must not take as well.
 */
void invioEsegue(QLineEdit &casella, std::function<void()> azione);

} // namespace kx
