/*
 * Splits one tag into its name, flags and attribute positions, and resolves the entities in
 * attribute text. TagReader::read places the cursor p, which its helpers share, move only forward
 * and keep within len. The views and offsets in a Tag point into the page, so the page's text must
 * outlive them, and valueText needs that same page to cut a value out.
 */
#include "foundation/RichTextTags.h"

namespace modRichTextBounds::tags {

namespace {

// Each end loses at most one quote on its own, matching or not; a lone quote leaves an empty view,
// which is why emptiness is tested twice.
QStringView unquoted(QStringView word)
{
    if (!word.isEmpty() && (word.front() == u'"' || word.front() == u'\''))
        word = word.sliced(1);
    if (!word.isEmpty() && (word.back() == u'"' || word.back() == u'\''))
        word.chop(1);
    return word;
}

}  // namespace

Tag TagReader::read(qsizetype pos)
{
    p = pos;
    Tag tag;
    eatSpace();
    if (at(0) == u'!') {
        ++p;
        tag.isComment = true;
        if (at(0) == u'-' && at(1) == u'-') {
            // The search starts past the two opening dashes, so they cannot count as part of the
            // terminator. An unterminated comment takes the rest of the page.
            const qsizetype end = s.indexOf(u"-->", p + 2);
            tag.end = end >= 0 ? end + 3 : len;
        } else {
            skipPast(u'>');
            tag.end = p;
        }
        return tag;
    }
    if (at(0) == u'/') {
        ++p;
        const qsizetype nameStart = p;
        skipWord();
        tag.closes = true;
        tag.name = unquoted(s.sliced(nameStart, p - nameStart));
        skipPast(u'>');
        tag.end = p;
        return tag;
    }
    const qsizetype nameStart = p;
    skipWord();
    const QStringView name = unquoted(s.sliced(nameStart, p - nameStart));
    tag.name = name;
    tag.nameEnd = p;
    const bool isStyle = name.compare(u"style", Qt::CaseInsensitive) == 0;
    tag.isPicture = name.compare(u"img", Qt::CaseInsensitive) == 0;
    // Without white space after the name no attribute is read, and the loop below passes over
    // whatever stands before the '>'.
    if (p < len && s[p].isSpace())
        readAttributes(tag);
    tag.attributesEnd = p;
    bool closed = false;
    while (p < len && s[p] != u'>') {
        closed = closed || s[p] == u'/';
        ++p;
    }
    tag.end = std::min(p + 1, len);
    tag.opensStyle = isStyle && !closed;
    tag.selfClosed = closed;
    return tag;
}

void TagReader::eatSpace()
{
    while (p < len && s[p].isSpace() && s[p] != QChar::ParagraphSeparator)
        ++p;
}

void TagReader::skipPast(QChar c)
{
    // Leaves p just after c, or at len when c does not occur.
    while (p < len && s[p++] != c) {
    }
}

// One word, quoted or not; true when it holds anything.
bool TagReader::skipWord()
{
    const qsizetype start = p;
    if (at(0) == u'"') {
        ++p;
        while (p < len && s[p] != u'"')
            ++p;
        // p is on the closing quote here, so an empty pair of quotes returns false although it is
        // consumed. As a key that ends the attributes; as a value it is accepted, since the caller
        // ignores the result there.
        const bool any = p > start + 1;
        p = std::min(p + 1, len);
        return any;
    }
    if (at(0) == u'\'') {
        ++p;
        // An escaped quote does not end the word.
        while (p < len && !(s[p] == u'\'' && s[p - 1] != u'\\'))
            ++p;
        const bool any = p > start + 1;
        p = std::min(p + 1, len);
        return any;
    }
    while (p < len) {
        const QChar c = s[p];
        // A slash ends the word only right before a '>', so an unquoted a/b stays whole.
        if (c == u'>' || (c == u'/' && at(1) == u'>') || c == u'<' || c == u'=' || c.isSpace())
            break;
        ++p;
    }
    return p > start;
}

void TagReader::readAttributes(Tag &tag)
{
    while (p < len) {
        eatSpace();
        if (at(0) == u'>' || at(0) == u'/')
            return;
        Attribute a;
        a.start = p;
        // At a '=', a '<' or the end of the page no word can be read; returning here keeps the
        // loop from turning on the spot.
        if (!skipWord())
            return;
        a.key = unquoted(s.sliced(a.start, p - a.start));
        a.end = a.valueStart = a.valueEnd = p;
        const qsizetype afterKey = p;
        eatSpace();
        if (at(0) == u'=') {
            ++p;
            eatSpace();
            const qsizetype valueStart = p;
            skipWord();
            const QStringView value = s.sliced(valueStart, p - valueStart);
            const QStringView inner = unquoted(value);
            a.singleQuoted = !value.isEmpty() && value.front() == u'\'';
            // inner is a slice of s, so the distance between the two data pointers is the value's
            // offset in the page.
            a.valueStart = inner.data() - s.data();
            a.valueEnd = a.valueStart + inner.size();
            a.end = p;
        } else {
            p = std::max(p, afterKey);
        }
        tag.attributes.push_back(a);
    }
}

// With the ampersand at 0 and "amp;" after it, the semicolon is read as p becomes 5, and 5 is
// returned. An ampersand directly followed by a semicolon returns 1. The result is at least i + 1,
// so attributeText always advances.
qsizetype entityEnd(QStringView s, qsizetype i)
{
    const qsizetype start = i + 1;
    for (qsizetype p = start; p < s.size();) {
        const QChar c = s[p++];
        if (c.isSpace() || p - start > 9)
            break;
        if (c == u';')
            return p - start > 1 ? p : start;
    }
    return start;
}

char32_t numericEntity(QStringView entity)
{
    if (entity.size() < 4 || entity[0] != u'&' || entity[1] != u'#' || entity.back() != u';')
        return 0;
    QStringView digits = entity.sliced(2, entity.size() - 3);
    int base = 10;
    if (!digits.isEmpty() && (digits[0] == u'x' || digits[0] == u'X')) {
        digits = digits.sliced(1);
        base = 16;
    }
    bool ok = false;
    const uint code = digits.toUInt(&ok, base);
    // 0 doubles as the failure value: attributeText keeps a reference to code 0, or to one past
    // the Unicode range, as written and clears sure.
    return ok && code <= 0x10FFFF ? char32_t(code) : 0;
}

QString attributeText(QStringView written, bool *sure)
{
    *sure = true;
    if (!written.contains(u'&'))
        return written.toString();
    QString text;
    for (qsizetype i = 0; i < written.size();) {
        if (written[i] != u'&') {
            text += written[i++];
            continue;
        }
        const qsizetype end = entityEnd(written, i);
        const QStringView entity = written.sliced(i, end - i);
        if (const char32_t code = numericEntity(entity))
            text += QString::fromUcs4(&code, 1);
        else if (entity == u"&amp;")
            text += u'&';
        else if (entity == u"&lt;")
            text += u'<';
        else if (entity == u"&gt;")
            text += u'>';
        else if (entity == u"&quot;")
            text += u'"';
        else {
            *sure = *sure && end == i + 1;  // a lone '&' is itself
            text += entity;
        }
        i = end;
    }
    return text;
}

QString keyText(const Attribute &a, bool *sure)
{
    return attributeText(a.key, sure);
}

QString valueText(QStringView page, const Attribute &a, bool *sure)
{
    const QStringView written = page.sliced(a.valueStart, a.valueEnd - a.valueStart);
    if (a.singleQuoted) {
        *sure = true;
        return written.toString();
    }
    return attributeText(written, sure);
}

}  // namespace modRichTextBounds::tags
