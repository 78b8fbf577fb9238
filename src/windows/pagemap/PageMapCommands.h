#pragma once
// The page commands of the editor as one decision: which list they act on (the page
// list that holds the focus), on which rows (its selection as it is when the command
// runs), whether the command is available for them, and the row left selected.
#include "windows/pagemap/PageMapRows.h"

namespace modPageMapCommands {

struct Outcome {
    bool handled = false;                  // a page list held the focus
    bool changed = false;                  // the command ran on the rows
    qint64 listIndex = -1;                 // the row to select afterwards (-1 none)
    modPageMapRows::Indexes alsoSelected;  // rows selected besides it (the right halves of a split)
};

// focusedList: 1 or 2 for a page list, anything else for none. A command that the
// selection does not allow (a split or rejoin of a rotated document, an ignore of
// every row) changes nothing, like an empty selection.
Outcome run(modPageMapRows::EditedLists &lists, qint64 focusedList, qint64 tag, const modPageMapRows::Indexes &selected,
            qint64 rotationAngle);

}  // namespace modPageMapCommands
