#pragma once
// The elements of a page as Qt's HTML reader nests them, for modRichTextBounds: which
// table, row and block tags a page keeps, and the spans its cells keep. Qt fills every
// row of a table out to its widest row, spans counted, so a table weighs its rows
// times its widest row; and a span wider than the table's own cells make it (Qt takes
// up to 20,480) is narrowed to them. Read in two passes over the same tags: the first
// learns each table's rows and cells, the second decides with what the first learnt.
#include "foundation/RichTextTags.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace modRichTextBounds::structure {

// Lists, quotes and blocks nested in one another at most; deeper ones lose their tags.
inline constexpr int kMaxBlockDepth = 24;
// Qt's own bound of a cell's column span.
inline constexpr int kQtMaxColumnSpan = 20480;

enum class Kind { Other, Block, Table, Group, Row, Cell };

class PageStructure {
public:
    // The first pass: every tag of the page in order.
    void survey(QStringView page, const tags::Tag &tag);
    // Between the passes.
    void endSurvey();
    // The second pass, the same tags again: what stands in the page for the tag at
    // start (the tag as written when kept as it is).
    QString take(QStringView page, qsizetype start, const tags::Tag &tag);

    int tableTagsLeftOut = 0;
    int blockTagsLeftOut = 0;
    int spansNarrowed = 0;

private:
    struct Entry {
        QString name;
        Kind kind = Kind::Other;
        bool kept = true;
        int table = -1;  // a table's index in the page, for its own entry and its parts
    };
    struct Spans {
        int columns = 1, rows = 1;
    };
    struct Cell {
        Spans read;       // as Qt reads the tag
        Spans laidOut;    // as it is to be laid out
        bool sure = true; // read as Qt reads it
    };
    struct Table {
        std::vector<std::vector<int>> rows;  // the cells of each row
        int columns = 0;                     // as Qt will lay it out, spans narrowed
    };
    // What a tag does to the open elements.
    struct Step {
        Kind kind = Kind::Other;
        bool closes = false;
        bool valid = false;  // opens where this model reads it as Qt does; closes an open element
        bool opened = false; // an element was opened (an empty one opens none)
        Entry closed;        // the element a closing tag closes
        int table = -1;
        int cell = -1;
    };

    Step advance(QStringView page, const tags::Tag &tag, bool surveying);
    void popTo(size_t size);
    int innermost(Kind kind, size_t above = 0) const;
    Cell readCell(QStringView page, const tags::Tag &tag) const;
    void layOut(Table &table);
    QString cellTag(QStringView page, qsizetype start, const tags::Tag &tag, const Cell &cell) const;
    QStringView leftOut(Kind kind, bool closes, int *counter);
    bool spend(int depth, qint64 cost, qint64 withRoomFor);

    std::vector<Entry> open;
    std::vector<Table> tables;
    std::vector<Cell> cells;
    int nextTable = 0, nextCell = 0;
    int keptTables = 0, keptBlocks = 0;
    qint64 weight = 0;
    bool spent = false;
};

}  // namespace modRichTextBounds::structure
