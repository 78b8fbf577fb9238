#include "foundation/RichTextStructure.h"

#include "foundation/RichTextBounds.h"

#include <algorithm>

namespace modRichTextBounds::structure {

namespace {

using tags::isAny;

Kind kindOf(QStringView name)
{
    if (name == u"table")
        return Kind::Table;
    if (name == u"tr")
        return Kind::Row;
    if (isAny(name, {u"td", u"th"}))
        return Kind::Cell;
    if (isAny(name, {u"thead", u"tbody", u"tfoot"}))
        return Kind::Group;
    if (isAny(name, {u"ul", u"ol", u"li", u"dl", u"dt", u"dd", u"blockquote", u"div", u"p", u"pre", u"center", u"h1",
                     u"h2", u"h3", u"h4", u"h5", u"h6"}))
        return Kind::Block;
    return Kind::Other;
}

// Elements Qt's reader gives no children: what follows them is beside them.
bool isEmptyElement(QStringView name)
{
    return isAny(name, {u"img", u"br", u"hr", u"meta", u"link", u"input", u"area", u"base", u"col", u"param",
                        u"source", u"wbr"});
}

}  // namespace

void PageStructure::popTo(size_t size)
{
    while (open.size() > size) {
        const Entry &e = open.back();
        keptTables -= e.kept && e.kind == Kind::Table ? 1 : 0;
        keptBlocks -= e.kept && e.kind == Kind::Block ? 1 : 0;
        open.pop_back();
    }
}

int PageStructure::innermost(Kind kind, size_t above) const
{
    for (size_t i = open.size(); i > above; --i)
        if (open[i - 1].kind == kind)
            return int(i - 1);
    return -1;
}

// Rows go into the innermost table (or its group), cells into its open row, closing
// whatever stands between, as Qt's reader does. A row or cell with no table or row of
// its own is not read as one: Qt makes tables of its own of such, which this does not
// follow, so they are left out; so is a table that stands in a table outside its cells.
PageStructure::Step PageStructure::advance(QStringView page, const tags::Tag &tag, bool surveying)
{
    Step step;
    if (tag.isComment || tag.name.isEmpty())
        return step;
    const QString name = tag.name.toString().toLower();
    step.kind = kindOf(name);
    step.closes = tag.closes;
    if (tag.closes) {
        for (size_t i = open.size(); i > 0; --i) {
            if (open[i - 1].name == name) {
                step.valid = true;
                step.closed = open[i - 1];
                step.kind = step.closed.kind;
                popTo(i - 1);
                break;
            }
        }
        return step;
    }
    if (isEmptyElement(name)) {
        step.valid = true;
        return step;
    }
    Entry entry{name, step.kind, true, -1};
    const int table = innermost(Kind::Table);
    switch (step.kind) {
    case Kind::Table:
        // A table in a table but in none of its cells: Qt's reader lays it out in the
        // last cell before it, and each later one so placed in the one before (a table
        // deeper each time, and twice the layout), which this does not follow. It is
        // left out, and its rows are the outer table's.
        if (table >= 0 && innermost(Kind::Cell, size_t(table) + 1) < 0)
            return step;
        entry.table = nextTable++;
        if (surveying)
            tables.emplace_back();
        break;
    case Kind::Group:
        if (table < 0)
            return step;
        popTo(size_t(table) + 1);
        entry.table = open[table].table;
        break;
    case Kind::Row: {
        if (table < 0)
            return step;
        const int group = innermost(Kind::Group, size_t(table) + 1);
        popTo(size_t(group >= 0 ? group : table) + 1);
        entry.table = open[table].table;
        if (surveying)
            tables[entry.table].rows.emplace_back();
        break;
    }
    case Kind::Cell: {
        const int row = table < 0 ? -1 : innermost(Kind::Row, size_t(table) + 1);
        if (row < 0)
            return step;
        popTo(size_t(row) + 1);
        entry.table = open[table].table;
        step.cell = nextCell++;
        if (surveying) {
            cells.push_back(readCell(page, tag));
            tables[entry.table].rows.back().push_back(step.cell);
        }
        break;
    }
    case Kind::Block:
        // A paragraph or item ends the one it stands in; a term or its description
        // goes into the list (or term) it belongs to.
        if ((name == u"p" || name == u"li") && !open.empty() && open.back().name == name)
            popTo(open.size() - 1);
        if (name == u"dt" || name == u"dd") {
            for (size_t i = open.size(); i > 0; --i) {
                if (open[i - 1].name == u"dl" || (name == u"dd" && open[i - 1].name == u"dt")) {
                    popTo(i);
                    break;
                }
            }
        }
        break;
    case Kind::Other:
        break;
    }
    step.valid = step.opened = true;
    step.table = entry.table;
    open.push_back(entry);
    return step;
}

PageStructure::Cell PageStructure::readCell(QStringView page, const tags::Tag &tag) const
{
    Cell cell;
    for (const tags::Attribute &a : tag.attributes) {
        bool sure = true;
        const QString key = tags::keyText(a, &sure).toLower();
        cell.sure = cell.sure && sure;
        if (key != u"colspan" && key != u"rowspan")
            continue;
        const QString value = tags::valueText(page, a, &sure);
        cell.sure = cell.sure && sure;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok && key == u"colspan")
            cell.read.columns = std::clamp(n, 1, kQtMaxColumnSpan);
        else if (ok)
            cell.read.rows = std::max(1, n);
    }
    cell.laidOut = cell.read;
    return cell;
}

// Places the cells as Qt does (a cell goes right of the cells above that reach down
// into its row), first each one column wide, to learn how wide the table's own cells
// make it; then with each span narrowed to leave the rest of its row room within that
// width, and none reaching below the last row.
void PageStructure::layOut(Table &table)
{
    const int rows = int(table.rows.size());
    const auto place = [&](int width) {
        struct Placed {
            int row = 0, rowSpan = 0, colSpan = 0;
        };
        std::vector<Placed> byColumn;
        int columns = 0;
        for (int r = 0; r < rows; ++r) {
            int column = 0;
            int after = int(table.rows[r].size());  // the row's cells from this one on
            for (const int id : table.rows[r]) {
                while (column < int(byColumn.size()) && byColumn[column].row + byColumn[column].rowSpan > r)
                    column += byColumn[column].colSpan;
                Cell &cell = cells[id];
                --after;
                const Spans spans{width > 0 ? std::clamp(cell.read.columns, 1, std::max(1, width - column - after)) : 1,
                                  std::clamp(cell.read.rows, 1, rows - r)};
                if (width > 0)
                    cell.laidOut = spans;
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
    table.columns = ownWidth > 0 ? place(ownWidth) : 0;
}

void PageStructure::survey(QStringView page, const tags::Tag &tag) { advance(page, tag, true); }

void PageStructure::endSurvey()
{
    for (Table &t : tables)
        layOut(t);
    open.clear();
    nextTable = nextCell = 0;
    keptTables = keptBlocks = 0;
}

// The cell's tag with the spans it is laid out with, in place of those written, and
// without any attribute this did not read as Qt does.
QString PageStructure::cellTag(QStringView page, qsizetype start, const tags::Tag &tag, const Cell &cell) const
{
    QString written = page.sliced(start, tag.nameEnd - start).toString();
    for (const tags::Attribute &a : tag.attributes) {
        bool sure = true;
        const QString key = tags::keyText(a, &sure).toLower();
        if (!sure || key == u"colspan" || key == u"rowspan")
            continue;
        written += u' ';
        written += page.sliced(a.start, a.end - a.start);
    }
    if (cell.laidOut.columns > 1)
        written += QStringLiteral(" colspan=%1").arg(cell.laidOut.columns);
    if (cell.laidOut.rows > 1)
        written += QStringLiteral(" rowspan=%1").arg(cell.laidOut.rows);
    written += page.sliced(tag.attributesEnd, tag.end - tag.attributesEnd);
    return written;
}

QStringView PageStructure::leftOut(Kind kind, bool closes, int *counter)
{
    ++*counter;
    // What stands instead keeps the words apart: a line break for a table, a row or a
    // block, a space for a cell.
    if (closes)
        return kind == Kind::Table ? u"<br>" : u"";
    return kind == Kind::Cell ? u" " : kind == Kind::Group ? u"" : u"<br>";
}

// Once the budget is spent no later table or row is kept, so that the text of those
// left out stays in the last cell kept. A table is kept only with room for a row of
// its width, a row only with room for its cells: Qt's reader drops text in a table
// outside any cell.
bool PageStructure::spend(int depth, qint64 cost, qint64 withRoomFor)
{
    const qint64 w = qint64(1) << (depth - 1);
    spent = spent || weight + withRoomFor * w > kMaxTableWeight;
    if (!spent)
        weight += cost * w;
    return !spent;
}

QString PageStructure::take(QStringView page, qsizetype start, const tags::Tag &tag)
{
    const QStringView written = page.sliced(start, tag.end - start);
    const Step step = advance(page, tag, false);
    const bool tablePart = step.kind != Kind::Other && step.kind != Kind::Block;
    int *const counter = tablePart ? &tableTagsLeftOut : &blockTagsLeftOut;
    if (!step.valid) {
        // A closing tag of nothing open is passed over by Qt's reader too.
        if (!step.closes && tablePart)
            return leftOut(step.kind, false, counter).toString();
        return written.toString();
    }
    if (step.closes)
        return step.closed.kept ? written.toString() : leftOut(step.kind, true, counter).toString();
    if (!step.opened)
        return written.toString();
    Entry &entry = open.back();
    const int table = entry.table < 0 ? -1 : innermost(Kind::Table, 0);
    const auto tableColumns = [&] { return qint64(tables[entry.table].columns); };
    switch (step.kind) {
    case Kind::Other:
        return written.toString();
    case Kind::Block:
        entry.kept = keptBlocks < kMaxBlockDepth;
        break;
    case Kind::Table: {
        int outer = -1;  // the table this one stands in
        for (size_t i = open.size() - 1; i > 0 && outer < 0; --i)
            outer = open[i - 1].kind == Kind::Table ? int(i - 1) : -1;
        entry.kept = (outer < 0 || open[outer].kept) && keptTables < kMaxTableDepth &&
                     spend(keptTables + 1, 1, 2 + tableColumns());
        break;
    }
    case Kind::Group:
        entry.kept = open[table].kept && !spent;
        break;
    case Kind::Row:
        entry.kept = open[table].kept && !spent && spend(keptTables, 1 + tableColumns(), 1 + tableColumns());
        break;
    case Kind::Cell: {
        // The row paid for its cells.
        entry.kept = open[innermost(Kind::Row, 0)].kept;
        const Cell &cell = cells[step.cell];
        if (entry.kept && (!cell.sure || cell.laidOut.columns != cell.read.columns ||
                           cell.laidOut.rows != cell.read.rows)) {
            ++spansNarrowed;
            return cellTag(page, start, tag, cell);
        }
        break;
    }
    }
    keptTables += entry.kept && entry.kind == Kind::Table ? 1 : 0;
    keptBlocks += entry.kept && entry.kind == Kind::Block ? 1 : 0;
    return entry.kept ? written.toString() : leftOut(step.kind, false, counter).toString();
}

}  // namespace modRichTextBounds::structure
