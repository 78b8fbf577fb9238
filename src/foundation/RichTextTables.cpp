/*
 * Settles the spans a table is laid out with, and charges tables and rows against one running
 * weight. layOut rewrites the caller's cells in place and returns the column count; TableBudget
 * turns such a count and a nesting depth into a cost, and after its first refusal refuses
 * everything.
 */
#include "foundation/RichTextTables.h"

#include "foundation/RichTextBounds.h"

#include <algorithm>

namespace modRichTextBounds::tables {

int layOut(Cells &cells)
{
    const Cells read = cells;
    const int rows = int(read.size());
    const auto place = [&](int width) {
        struct Placed {
            int row = 0, rowSpan = 0, colSpan = 0;
        };
        std::vector<Placed> byColumn;
        int columns = 0;
        for (int r = 0; r < rows; ++r) {
            int column = 0;
            int after = int(read[r].size());  // the row's cells from this one on
            for (size_t c = 0; c < read[r].size(); ++c) {
                // A two-row cell placed in row 0 gives 0 + 2 > 1, so row 1 steps over its whole
                // width.
                while (column < int(byColumn.size()) && byColumn[column].row + byColumn[column].rowSpan > r)
                    column += byColumn[column].colSpan;
                --after;
                const Spans &written = read[r][c];
                // At width 4, the first of two cells written 10 columns wide gets max(1, 4 - 0 -
                // 1) = 3, leaving one column for its neighbour.
                const Spans spans{width > 0 ? std::clamp(written.columns, 1, std::max(1, width - column - after)) : 1,
                                  std::clamp(written.rows, 1, rows - r)};
                if (width > 0)
                    cells[r][c] = spans;
                const Placed placed{r, spans.rows, spans.columns};
                const int start = column;
                column += spans.columns;
                if (int(byColumn.size()) < column)
                    byColumn.resize(column);
                std::fill(byColumn.begin() + start, byColumn.begin() + column, placed);
            }
            columns = std::max(columns, column);
        }
        return columns;
    };
    const int ownWidth = place(0);
    return ownWidth > 0 ? place(ownWidth) : 0;
}

bool TableBudget::spend(int depth, qint64 cost, qint64 withRoomFor)
{
    // depth starts at 1: depth 1 weighs 1, depth 3 weighs 4.
    const qint64 w = qint64(1) << (depth - 1);
    gone = gone || weight + withRoomFor * w > kMaxTableWeight;
    if (!gone)
        weight += cost * w;
    return !gone;
}

}  // namespace modRichTextBounds::tables
