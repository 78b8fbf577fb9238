#pragma once
// What a table costs Qt's layout, for modRichTextBounds. Qt fills every row of a table
// out to its widest row, spans counted, so a table weighs its rows times its widest
// row; and a span wider than the table's own cells make it (Qt takes up to 20,480) is
// narrowed to them. Tables, rows and the cells Qt lays out in them are kept within
// kMaxTableWeight, each weighing 2^(k-1) inside k tables.
#include <vector>

namespace modRichTextBounds::tables {

// Qt's own bound of a cell's column span.
inline constexpr int kQtMaxColumnSpan = 20480;

struct Spans {
    int columns = 1, rows = 1;
    bool operator==(const Spans &) const = default;
};

// A table's cells, row by row, their spans as written.
using Cells = std::vector<std::vector<Spans>>;

// Places the cells as Qt does (a cell goes right of the cells above that reach down
// into its row), first each one column wide, to learn how wide the table's own cells
// make it; then with each span narrowed to leave the rest of its row room within that
// width, and none reaching below the last row. Returns the table's columns as laid
// out; `cells` holds the spans laid out.
int layOut(Cells &cells);

// Once spent, no later table or row is kept. A table is kept only with room for a row
// of its width, a row only with room for its cells.
class TableBudget {
public:
    // A table inside `depth` tables in all (itself counted) of `columns`.
    bool table(int depth, int columns) { return spend(depth, 1, 2 + qint64(columns)); }
    bool row(int depth, int columns) { return spend(depth, 1 + qint64(columns), 1 + qint64(columns)); }
    bool spent() const { return gone; }

private:
    using qint64 = long long;
    bool spend(int depth, qint64 cost, qint64 withRoomFor);

    qint64 weight = 0;
    bool gone = false;
};

}  // namespace modRichTextBounds::tables
