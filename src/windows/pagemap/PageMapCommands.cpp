/*
 * Carries out one page command on the list that holds the focus: it passes the selection through
 * liveSelection, tests availability, changes the rows in place and reports what to select
 * afterwards.
 */
#include "windows/pagemap/PageMapCommands.h"

#include "foundation/modDebug.h"

namespace modPageMapCommands {

using namespace modPageMapRows;

Outcome run(EditedLists &lists, qint64 focusedList, qint64 tag, const Indexes &selected, qint64 rotationAngle)
{
    Outcome out;
    if (focusedList != 1 && focusedList != 2)
        return out;
    out.handled = true;
    Rows &rows = lists.pages[focusedList - 1];
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    const qint64 start = sel.empty() ? -1 : sel.front();
    const Availability a = availability(rows, sel, rotationAngle);
    const bool known = tag == kSplit || tag == kRejoin || tag == kIgnore;
    // known is tested first, so an unknown tag is never cast to Command.
    if (known && !sel.empty() && !a.allows(Command(tag)))
        modDebug::debug(
            QStringLiteral("winPageMapping.handleHitMenuItem - command %1 not available for the %2 selected rows")
                .arg(tag)
                .arg(sel.size()));
    else if (known && !sel.empty()) {
        out.changed = true;
        if (tag == kSplit)
            out.alsoSelected = split(rows, sel);
        else if (tag == kRejoin)
            rejoin(rows, sel);
        else
            ignore(rows, lists.ignored[focusedList - 1], sel);
    }
    // Uses the row count after the command, since a split or an ignore can change it.
    out.listIndex = finalListIndex(start, qint64(rows.size()));
    return out;
}

}  // namespace modPageMapCommands
