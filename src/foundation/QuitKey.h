#pragma once
// The Quit key over a modal dialog that stays up while long work runs (a document being
// opened, the check of all pages writing its report): the dialog's modality keeps the
// key from the windows whose menus hold it, and a quit must still quit.
#include <functional>
#include <memory>

class QShortcut;
class QWidget;

namespace qv {

// Runs the program's Quit command, which the menu role gives (ifMenuRole::quitItem);
// nothing when it gives no enabled one (a run without the shell's menus).
void triggerQuit();

// Ctrl+Q (the platform's Quit key) within `dialog` runs `before`, then the program's Quit.
// The shortcut belongs to the caller and must go before the dialog does.
std::unique_ptr<QShortcut> quitKey(QWidget *dialog, std::function<void()> before = {});

}  // namespace qv
