#pragma once
// The standard edit handling of the Edit items: the focused text field or text
// pane enables and carries out Undo, Cut, Copy, Paste, Clear and Select All.
#include <QString>
#include <optional>

class QWidget;

namespace modStandardEditItems {

// True for EditUndo, EditCut, EditCopy, EditPaste, EditClear and EditSelectAll.
bool isEditItem(const QString &itemName);
// Whether the focused widget can carry the item out now; none when no text
// widget has the focus (the item then falls to the windows' handlers).
std::optional<bool> canDo(const QString &itemName, QWidget *focus);
// Carries the item out on the focused text widget; false when there is none
// or it cannot.
bool doItem(const QString &itemName, QWidget *focus);

}  // namespace modStandardEditItems
