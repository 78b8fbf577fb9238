#pragma once
// A window the user asked for comes to the front with the keys, however it was asked
// for (a menu, a key, a button). Main thread only.
class QWidget;

namespace modV4Globals {

// Shows the window, raises it and asks for the keys. Until a window takes them, a
// modal dialog that opens meanwhile (an alert the window's opening raises) counts it
// as its opener, so the keys come back to it, not to the window it was asked from.
void bringToFront(QWidget *window);

// The window brought to the front that has not had the keys yet; none once any window
// took them or it was hidden.
QWidget *comingToFront();
// A window took the keys: what was on its way to the front has them or lost them.
void keysMoved();

}  // namespace modV4Globals
