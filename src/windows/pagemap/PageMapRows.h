#pragma once
// The rows of the page-map editor's lists as plain data: one virtual page per row,
// top to bottom, and the edits the editor makes on them (naming, split, rejoin,
// ignore, bringing an ignored page back, moving rows). No widget is involved, so
// every rule here runs without a display.
#include "model/clsPageMap.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace modPageMapRows {

// Rows read from a map copy a page only when one is shown or changed (clsPageMapRows).
using Rows = clsPageMapRows;
using Indexes = std::vector<qint64>;

// The page commands, as the menu items' tags carry them.
enum Command : qint64 { kSplit = 1, kRejoin = 2, kIgnore = 3 };

// The name cell of every row: "Page n" (n counting the rows whose page is not ignored)
// or "IGNORED", followed by the page's display text. A row without a page keeps the
// name it had (empty when names holds none for it) and takes no number.
std::vector<QString> rowNames(const Rows &rows, const std::vector<QString> &before = {});
// The name cell of one row, as above, reading only the rows before it; empty for a row
// without a page.
QString rowName(const Rows &rows, qint64 row);

// The selected rows, ascending and without repeats, of those that name a row.
Indexes liveSelection(Indexes selected, qint64 rowCount);

// Splits every whole page among the rows, last to first: the page becomes the left
// half and its right half is inserted directly below it. Returns the rows of the right
// halves, ascending.
Indexes split(Rows &rows, const Indexes &selected);
// Rejoins every selected half with the first row met from the bottom up (the row
// itself passed over) that shows the same page; the partner's row is removed and the
// whole page keeps the processed row. Halves without a partner stay as they are.
void rejoin(Rows &rows, const Indexes &selected);
// Marks the selected pages ignored and moves them to the top of the ignored list, in
// their order, above the pages there before.
void ignore(Rows &rows, Rows &ignored, const Indexes &selected);
// The moving part of ignore: the flags are left as they are.
void moveRowsToIgnored(Rows &rows, Rows &ignored, const Indexes &selected);

// The row a command leaves selected: the row the selection started at, or the last
// row when the list became shorter; -1 for an empty list or no selection.
qint64 finalListIndex(qint64 start, qint64 rowCount);

// What a page command offers for a selection.
struct Availability {
    bool anyRowSelected = false;
    QString captions[3];  // split, rejoin, ignore
    bool enabled[3] = {false, false, false};
    bool allows(Command command) const { return anyRowSelected && enabled[command - 1]; }
};
// Split needs a whole page and rejoin a half among the selected rows, both an
// unrotated document; ignore needs a page not yet ignored and at least one row left
// unselected. The captions say singular or plural, and that the document's rotation
// rules split and rejoin out.
Availability availability(const Rows &rows, const Indexes &selected, qint64 rotationAngle);

// Where a dragged page lands in a page list, from the row under the pointer (r), the
// row half a row height above it (rAbove), the pointer's height in the list's own
// coordinates (y) and the row height (h). Row -1 means no row.
struct DropTarget {
    qint64 row = -1;
    bool upper = false;
    bool operator==(const DropTarget &o) const { return row == o.row && upper == o.upper; }
};
DropTarget dropTarget(qint64 r, qint64 rAbove, double y, double h, qint64 rowCount);
// The index the new row gets: above the target row in its upper half, else below it;
// a target of -1 inserts at the top, unless the list is empty.
qint64 dropInsertIndex(const DropTarget &target, qint64 rowCount);

// Brings row n of the ignored list back at the target: the page loses its ignore flag
// and leaves the ignored list. Returns the page's new row, or -1 (nothing changed)
// when n names no ignored row.
qint64 dropIgnoredPage(Rows &rows, Rows &ignored, qint64 n, const DropTarget &target);
// Moves the selected rows, in their order, to stand before the row that was at index
// insertAt (rowCount for the end). Returns the rows they now hold, ascending.
Indexes moveRows(Rows &rows, const Indexes &selected, qint64 insertAt);

// The four lists the editor edits: the pages and the ignored pages of both documents
// (index 0 for PDF 1).
struct EditedLists {
    Rows pages[2];
    Rows ignored[2];
};
// The lists of the current maps to edit; a missing map gives empty lists.
EditedLists listsToEdit(const clsPageMapPtr &map1, const clsPageMapPtr &map2);
// The maps to hand back: clones of the current maps holding the edited lists, both
// when either differs from its current map (order, sides and flags counted), none
// when neither does or a current map is missing. The pages the edits left as they
// were are the current maps' own again, shared with them; the others are the rows'.
std::vector<clsPageMapPtr> editedMaps(const clsPageMapPtr &current1, const clsPageMapPtr &current2,
                                      const EditedLists &lists);

}  // namespace modPageMapRows
