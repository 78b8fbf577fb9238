/*
 * Decides which markup a rebuilt page keeps and writes the kept values in a plain form. An element
 * is looked up by name in a constant table, and attributeValue then checks a key against that
 * element's list before it checks the value as a keyword, a bounded number or a text of limited
 * length. A null string means that the attribute is left out. Values come back unescaped;
 * escapedValue is the separate step that fits one for quotes. Nothing is remembered between calls,
 * and clamped numbers are added to the caller's counter.
 */
#include "foundation/RichTextAllowed.h"

#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <QStringList>

namespace modRichTextBounds::allowed {

namespace {

// Names and keys are compared exactly, so they stand here in lower case. The attribute lists live
// as long as the table, and a pointer from elementNamed stays good for the whole run.
const Element kElements[] = {
    {u"html", Role::Structure, {}},
    {u"head", Role::Structure, {}},
    {u"title", Role::Structure, {}},
    {u"body", Role::Structure, {}},
    {u"meta", Role::Void, {u"charset"}},
    {u"link", Role::Void, {u"rel", u"type", u"href"}},
    {u"p", Role::Paragraph, {u"align"}},
    {u"div", Role::Block, {u"align"}},
    {u"h1", Role::Block, {u"align"}},
    {u"h2", Role::Block, {u"align"}},
    {u"h3", Role::Block, {u"align"}},
    {u"h4", Role::Block, {u"align"}},
    {u"h5", Role::Block, {u"align"}},
    {u"h6", Role::Block, {u"align"}},
    {u"ul", Role::Block, {}},
    {u"ol", Role::Block, {}},
    {u"li", Role::Item, {}},
    {u"table", Role::Table, {u"border", u"cellspacing", u"cellpadding", u"width"}},
    {u"thead", Role::Group, {}},
    {u"tbody", Role::Group, {}},
    {u"tfoot", Role::Group, {}},
    {u"tr", Role::Row, {}},
    {u"td", Role::Cell, {u"width", u"align", u"valign"}},
    {u"th", Role::Cell, {u"width", u"align", u"valign"}},
    {u"a", Role::Inline, {u"href", u"name", u"target"}},
    {u"b", Role::Inline, {}},
    {u"i", Role::Inline, {}},
    {u"u", Role::Inline, {}},
    {u"em", Role::Inline, {}},
    {u"strong", Role::Inline, {}},
    {u"code", Role::Inline, {}},
    {u"span", Role::Inline, {}},
    {u"sub", Role::Inline, {}},
    {u"sup", Role::Inline, {}},
    {u"img", Role::Void, {u"src", u"width", u"height", u"alt"}},
    {u"br", Role::Void, {}},
    {u"hr", Role::Void, {u"width"}},
};

QString escaped(QStringView value, bool quotes)
{
    QString out;
    out.reserve(value.size());
    // Each character is looked at once, so an ampersand written here is not escaped again; "&lt;"
    // in the input becomes "&amp;lt;".
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += quotes ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A number Qt reads for a size, within [0, max] (a percentage within 100 where taken).
QString sizeValue(const QString &value, double max, bool percent, int *clamped)
{
    QStringView v = QStringView(value).trimmed();
    // Where percentages are not taken the sign stays on, the number then fails to parse and the
    // value is dropped: "50%" is kept as a width but not as a height.
    const bool isPercent = percent && v.endsWith(u'%');
    if (isPercent)
        v.chop(1);
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok)
        return {};
    const double most = isPercent ? 100 : max;
    // Out of range is counted and pulled to the nearer end, not dropped: "120%" becomes "100%" and
    // "-5" becomes "0". The counter is written through, so it must not be null.
    if (n < 0 || n > most)
        ++*clamped;
    return QString::number(std::clamp(n, 0.0, most)) + (isPercent ? QStringLiteral("%") : QString());
}

}  // namespace

const Element *elementNamed(QStringView name)
{
    for (const Element &e : kElements)
        if (name == QStringView(e.name))
            return &e;
    return nullptr;
}

// Wider than kElements: pre, dl or blockquote are not allowed there, but leaving one out must
// still keep the words on either side apart.
bool breaksLine(QStringView name)
{
    return isAny(name, {u"p",      u"div",        u"h1",      u"h2",      u"h3",    u"h4",    u"h5",    u"h6",
                        u"ul",     u"ol",         u"li",      u"table",   u"thead", u"tbody", u"tfoot", u"tr",
                        u"td",     u"th",         u"br",      u"hr",      u"pre",   u"dl",    u"dt",    u"dd",
                        u"center", u"blockquote", u"caption", u"address", u"body"});
}

bool isNestingBlock(QStringView name)
{
    return isAny(name, {u"ul", u"ol", u"li", u"div", u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"});
}

// None of these is in kElements, so elementNamed gives null for each; this tells which of the
// refused elements lose their text as well.
bool hidesContent(QStringView name)
{
    return isAny(name, {u"script", u"template", u"iframe", u"noembed", u"noframes", u"object", u"applet", u"frameset"});
}

QString classNames(const QString &value)
{
    const QStringList names = value.simplified().split(QChar(u' '), Qt::SkipEmptyParts);
    // All or nothing: a fifth name, or one that isClassName refuses, drops the whole attribute.
    // The empty list is tested by itself because all_of is true of it.
    const bool fine = !names.isEmpty() && names.size() <= 4 &&
                      std::all_of(names.begin(), names.end(), [](const QString &n) { return sheet::isClassName(n); });
    return fine ? names.join(u' ') : QString();
}

QString attributeValue(QStringView key, const QString &value, const Element &e, int *clamped)
{
    const bool allowed = std::any_of(e.attributes.begin(), e.attributes.end(),
                                     [&](const char16_t *a) { return key == QStringView(a); });
    if (!allowed)
        return {};
    // Keywords are compared in lower case but not trimmed: "LEFT" is kept as "left", while " left"
    // is dropped.
    if (key == u"align")
        return isAny(value.toLower(), {u"left", u"right", u"center", u"justify"}) ? value.toLower() : QString();
    if (key == u"valign")
        return isAny(value.toLower(), {u"top", u"middle", u"bottom"}) ? value.toLower() : QString();
    if (key == u"width")
        return sizeValue(value, sheet::kMaxWidthPx, true, clamped);
    if (key == u"height")
        return sizeValue(value, sheet::kMaxWidthPx, false, clamped);
    if (key == u"border")
        return sizeValue(value, sheet::kMaxBorderPx, false, clamped);
    if (key == u"cellspacing" || key == u"cellpadding")
        return sizeValue(value, sheet::kMaxSpacingPx, false, clamped);
    // The other keys, such as href or alt, hold free text. One past the limit is dropped whole,
    // since a shortened address would be a different one.
    return value.size() <= rebuild::kMaxAttributeLength ? value : QString();
}

QString escapedText(QStringView text) { return escaped(text, false); }

QString escapedValue(QStringView value) { return escaped(value, true); }

}  // namespace modRichTextBounds::allowed
