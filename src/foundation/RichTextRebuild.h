#pragma once
// A page rebuilt from what the viewers allow, for modRichTextBounds, so that what it
// costs the layout is bounded by what it is made of, not by forecasting each of Qt's
// costs in turn: the elements and attributes the program's own help pages and a plain
// release note use, each tag written anew (its name in lower case, its attributes
// checked, quoted and escaped) and every element closed where Qt's reader would end it,
// so that Qt reads the nesting written here; style sheets and style attributes rebuilt
// by RichTextSheet. Other tags are left out with their text kept (a block's as a space,
// so that no words run together), a script's text with them (Qt never shows it).
// Elements nested deeper than kMaxDepth, past kMaxElements in all, blocks past
// kMaxBlocks and list items past kMaxListItems lose their tags the same way: Qt weighs
// each element's style against its every ancestor (so depth times elements), numbers
// each list item by counting those before it, and lays out each block on its own.
#include <QString>
#include <QStringView>

namespace modRichTextBounds::rebuild {

inline constexpr int kMaxDepth = 40;
inline constexpr int kMaxElements = 4000;
// Paragraphs, blocks, headings, lists, tables and rules.
inline constexpr int kMaxBlocks = 2000;
inline constexpr int kMaxListItems = 1000;
// Style sheets a page links to, kept at most.
inline constexpr int kMaxLinkedSheets = 2;
// Addresses, names and other words of attributes longer than this are left out.
inline constexpr int kMaxAttributeLength = 2048;

struct Rebuilt {
    QString html;
    int tagsLeftOut = 0;        // of elements not allowed, or where they cannot stand
    int attributesLeftOut = 0;
    int elementsLeftOut = 0;    // past the depth or the number of elements
    int blocksLeftOut = 0;
    int listItemsLeftOut = 0;
    int rulesLeftOut = 0;       // style rules and selectors
    int declarationsLeftOut = 0;
    int lengthsClamped = 0;
    bool cut = false;
};

// An element a rebuilt page may hold (its name in lower case).
bool isAllowedElement(QStringView name);

// The page rebuilt, read up to kMaxCharacters and written within them, cut between
// tags (marked with an ellipsis) where either ends.
Rebuilt rebuilt(QStringView html);

}  // namespace modRichTextBounds::rebuild
