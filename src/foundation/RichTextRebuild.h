#pragma once
// A page rebuilt from what the viewers allow, for modRichTextBounds, so that what it
// costs the layout is bounded by what it is made of. The page is read into trees by an
// HTML5 reader (RichTextParse), and the trees walked (without recursion) to write
// every element kept anew, explicitly opened, closed and nested (RichTextWriter): the
// elements and attributes of the allow-list (RichTextAllowed), style sheets and style
// attributes rebuilt (RichTextSheet). Other elements are left out with their text kept
// (a block's as a space, a table's or a row's as a line break, so that no words run
// together), a script's and a frame's with it (Qt never shows them). Elements nested
// deeper than kMaxDepth, past kMaxElements in all, blocks past kMaxBlocks, list items
// past kMaxListItems, lists and blocks nested deeper than kMaxBlockDepth, pictures past
// kMaxPictures, tables nested deeper than kMaxTableDepth and tables and rows past the
// table weight (RichTextTables) lose their tags the same way: Qt weighs each element's
// style against its every ancestor (so depth times elements), numbers each list item
// by counting those before it, lays out each block on its own and each nested table
// about twice.
#include "foundation/RichTextBounds.h"

#include <QByteArray>

namespace modRichTextBounds::rebuild {

inline constexpr int kMaxDepth = 40;
inline constexpr int kMaxElements = 4000;
// Paragraphs, blocks, headings, lists, tables and rules.
inline constexpr int kMaxBlocks = 2000;
inline constexpr int kMaxListItems = 1000;
// Lists and blocks nested in one another at most.
inline constexpr int kMaxBlockDepth = 24;
// Style sheets a page links to, kept at most.
inline constexpr int kMaxLinkedSheets = 2;
// Addresses, names and other words of attributes longer than this are left out.
inline constexpr int kMaxAttributeLength = 2048;

// The page (UTF-8) read and rebuilt into `result` (its html and what was left out).
void rebuild(const QByteArray &page, Bounded &result);

}  // namespace modRichTextBounds::rebuild
