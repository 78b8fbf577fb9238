#pragma once
// What a QTextBrowser is given to lay out, bounded so that any page lays out in a
// fraction of a second. Qt's costs (measured in benchmarks/README.md): line breaking
// takes time about as the square of a word's length; each picture costs a pass over
// its whole paragraph as the page is read; and a picture a viewer does not hand over
// is looked for again at every layout, on the disk and by decoding a data: address
// without any limit. Tables cost more the deeper they nest: each table lays out what
// it holds about twice, so a cell inside k tables costs about 2^(k-1) cells of a
// plain table, and Qt fills every row out to the widest row, spans counted. Deeply
// nested lists, quotes and blocks take seconds to read, and so do thousands of font
// families or sizes and long runs of combining marks on one letter. And a style sheet
// costs each element its every selector over its every ancestor. So a page is read as
// HTML5 reads it and rebuilt from what the viewers allow (RichTextRebuild), which
// writes what it keeps explicitly nested within the bounds below: Qt's reader then
// reads only what it writes. Used by every viewer of HTML that comes from outside the
// program.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace modRichTextBounds {

// A run of more characters than this with no place to break a line gets one.
inline constexpr int kMaxUnbrokenRun = 200;
// Characters of HTML read at most; the rest of a longer page is left out.
inline constexpr qsizetype kMaxCharacters = 256 * 1024;
// Pictures (<img> tags) kept at most; later ones are left out.
inline constexpr int kMaxPictures = 64;
// Tables nested in one another at most; deeper ones lose their rows and cells.
inline constexpr int kMaxTableDepth = 8;
// Tables, rows and the cells Qt lays out in them (every row as wide as its table)
// kept at most, each weighing 2^(k-1) inside k tables (a nested table and its cells as
// much as the layout spends on them); later ones lose their rows and cells.
inline constexpr qint64 kMaxTableWeight = 6 * 1024;
// Combining marks in a row kept at most (as many as Unicode's stream-safe text
// allows); later ones are left out.
inline constexpr int kMaxMarksInARow = 30;

struct Bounded {
    QString html;
    int breaksAdded = 0;
    int picturesLeftOut = 0;
    int tableTagsLeftOut = 0;
    int spansNarrowed = 0;
    int blockTagsLeftOut = 0;
    int fontsLeftOut = 0;
    int marksLeftOut = 0;
    int tagsLeftOut = 0;
    int attributesLeftOut = 0;
    int elementsLeftOut = 0;
    int blocksLeftOut = 0;
    int listItemsLeftOut = 0;
    int rulesLeftOut = 0;
    int declarationsLeftOut = 0;
    int lengthsClamped = 0;
    bool cut = false;
    bool changed() const { return breaksAdded > 0 || leftOut(); }
    // Anything but line breaks changed.
    bool leftOut() const
    {
        return picturesLeftOut > 0 || tableTagsLeftOut > 0 || spansNarrowed > 0 || blockTagsLeftOut > 0 ||
               fontsLeftOut > 0 || marksLeftOut > 0 || tagsLeftOut > 0 || attributesLeftOut > 0 ||
               elementsLeftOut > 0 || blocksLeftOut > 0 || listItemsLeftOut > 0 || rulesLeftOut > 0 ||
               declarationsLeftOut > 0 || lengthsClamped > 0 || cut;
    }
    // "2 line breaks added, 10 pictures left out, 6 table tags left out, 1 table spans
    // narrowed, ..., cut at 262144 characters", for the log.
    QString summary() const;
};

// The page's first kMaxCharacters characters read as HTML5 reads them, and rebuilt
// from what the viewers allow (RichTextRebuild: elements, attributes, style sheets,
// nesting, numbers of elements, blocks, list items and pictures, tables and their
// spans, fonts), written within kMaxCharacters (cut, between tags and marked with an
// ellipsis, where the page or what is written runs past them), with a zero-width space
// after every kMaxUnbrokenRun characters of text that hold no white space (a no-break
// space is none), zero-width space or soft hyphen, and combining marks past
// kMaxMarksInARow left out. Breaks go into text only, never inside a character nor
// between a letter and its mark (unless marks alone run past twice the limit).
Bounded bounded(const QString &html);
// A page's bytes read as HTML says (a byte order mark, a <meta> character set;
// UTF-8 otherwise), then bounded.
Bounded boundedPage(const QByteArray &bytes);

// A style sheet a page links to, rebuilt (RichTextSheet): font sizes and families past
// their number (counted in this sheet alone) left out; what was left out logged.
QString boundedStyleSheet(const QString &css);

// What a viewer hands the layout for a picture it will not show: an empty picture
// the layout keeps, so it neither asks again nor looks for the picture itself.
const QImage &refusedPicture();

}  // namespace modRichTextBounds
