#pragma once
// Tags read as Qt's HTML reader (QTextHtmlParser) reads them, for modRichTextBounds:
// where a tag ends, its name, and where each attribute stands, so that a bound can
// change one attribute and keep the rest of the tag as written.
#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace modRichTextBounds::tags {

// The word is one of the names (written as the readers compare them).
inline bool isAny(QStringView word, std::initializer_list<const char16_t *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char16_t *n) { return word == QStringView(n); });
}

struct Attribute {
    qsizetype start = 0;  // where its key starts in the page
    qsizetype end = 0;    // just after its value (or its key, when it has none)
    qsizetype valueStart = 0, valueEnd = 0;  // the value as written, without quotes
    QStringView key;      // as written, without quotes
    bool singleQuoted = false;  // Qt reads no entity in such a value
};

struct Tag {
    qsizetype end = 0;       // just after the tag
    bool opensStyle = false; // <style>: the text up to the next tag is a style sheet
    bool selfClosed = false; // a '/' before its '>': Qt gives it no children
    bool isPicture = false;  // <img>
    bool closes = false;     // </name>
    bool isComment = false;  // <!-- --> or <!...>
    QStringView name;        // as written, without quotes
    qsizetype nameEnd = 0;   // just after the name as written
    std::vector<Attribute> attributes;
    qsizetype attributesEnd = 0;  // where what follows the last attribute starts
};

class TagReader {
public:
    explicit TagReader(QStringView html) : s(html), len(html.size()) {}
    // pos: just after the '<'.
    Tag read(qsizetype pos);

private:
    QChar at(qsizetype ahead) const { return p + ahead < len ? s[p + ahead] : QChar(); }
    void eatSpace();
    void skipPast(QChar c);
    bool skipWord();
    void readAttributes(Tag &tag);

    const QStringView s;
    const qsizetype len;
    qsizetype p = 0;
};

// The end of the entity that starts at i (at its '&'), read as Qt's reader does: at
// most nine characters up to a ';', no space; just the '&' otherwise.
qsizetype entityEnd(QStringView s, qsizetype i);
// The character a numeric entity (&#233; &#xE9;) stands for, or 0.
char32_t numericEntity(QStringView entity);
// An attribute's value as Qt reads it: numeric entities and the four of plain
// markup (&amp; &lt; &gt; &quot;) resolved; true in `sure` when no other entity
// stands in it (one that Qt may read as something this does not).
QString attributeText(QStringView written, bool *sure);
// The same of an attribute's key or value as the reader reads it.
QString keyText(const Attribute &a, bool *sure);
QString valueText(QStringView page, const Attribute &a, bool *sure);

}  // namespace modRichTextBounds::tags
