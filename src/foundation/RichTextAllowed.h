#pragma once
// What a rebuilt page may hold, for modRichTextBounds: the elements and attributes the
// program's own help pages and a plain release note use, each attribute's value
// checked and written anew. Everything else is left out (RichTextRebuild).
#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

namespace modRichTextBounds::allowed {

// The word is one of the names.
inline bool isAny(QStringView word, std::initializer_list<const char16_t *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char16_t *n) { return word == QStringView(n); });
}

enum class Role {
    Inline,     // text-level: a, b, span...
    Block,      // div, headings, lists: counted among the blocks
    Item,       // li
    Paragraph,  // p
    Structure,  // html, head, body, title: no budget
    Table,      // table
    Group,      // thead, tbody, tfoot
    Row,        // tr
    Cell,       // td, th
    Void,       // img, br, hr, meta, link: no children
};

struct Element {
    const char16_t *name;
    Role role;
    std::initializer_list<const char16_t *> attributes;  // besides class and style
};

// The allowed element of that name (in lower case), or null.
const Element *elementNamed(QStringView name);

// An element Qt ends a line at: left out, it leaves a space (or a line break).
bool breaksLine(QStringView name);
// Lists, quotes and blocks: what the block depth counts.
bool isNestingBlock(QStringView name);
// Elements whose content is never shown (scripts, frames, templates): left out with it.
bool hidesContent(QStringView name);

// The value kept of an attribute other than class, style, colspan and rowspan (null:
// left out); a length past what a page of help uses is clamped and counted.
QString attributeValue(QStringView key, const QString &value, const Element &e, int *clamped);
// A class attribute's names, or null.
QString classNames(const QString &value);

// For text: & < > escaped; for an attribute's value, " too.
QString escapedText(QStringView text);
QString escapedValue(QStringView value);

}  // namespace modRichTextBounds::allowed
