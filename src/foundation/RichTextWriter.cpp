#include "foundation/RichTextWriter.h"

#include "foundation/RichTextAllowed.h"
#include "foundation/RichTextRebuild.h"

namespace modRichTextBounds::write {

namespace {

// The code points the HTML5 reader (gumbo) replaces when it meets them in its input.
bool readAsReplacement(char32_t c)
{
    return (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFF) == 0xFFFE || (c & 0xFFFF) == 0xFFFF;
}


constexpr QChar kZeroWidthSpace(0x200B);
constexpr QChar kEllipsis(0x2026);

// Where a line may break: white space as Qt's reader takes it (it makes one space of
// each run, a break next to one would stand between two), a zero-width space and a
// soft hyphen. A no-break space is no place to break.
bool isBreak(QChar c)
{
    if (c == QChar(0x200B) || c == QChar(0x00AD))
        return true;
    return c.isSpace() && c != QChar::Nbsp;
}

bool isTablePart(QStringView name) { return allowed::isAny(name, {u"thead", u"tbody", u"tfoot", u"tr", u"td", u"th"}); }

}  // namespace

bool Writer::fits(qsizetype more) const
{
    return out.size() - counts.breaksAdded + more + closing + 1 <= kMaxCharacters;
}

bool Writer::inTableOnly() const
{
    return !openElements.empty() &&
           allowed::isAny(openElements.back().name, {u"table", u"thead", u"tbody", u"tfoot", u"tr"});
}

void Writer::leaveTableOnly()
{
    size_t depth = openElements.size();
    while (depth > 0 && allowed::isAny(openElements[depth - 1].name, {u"table", u"thead", u"tbody", u"tfoot", u"tr"}))
        --depth;
    closeTo(depth);
}

bool Writer::open(QStringView name, const QString &attributes, bool isVoid)
{
    if (full)
        return false;
    if (!isTablePart(name))
        leaveTableOnly();
    const qsizetype closes = isVoid ? 0 : name.size() + 3;
    // Qt's reader takes a <link> for an element with content, and everything after it
    // for that content until its parent closes: it is closed at once.
    const bool closedAtOnce = isVoid && name == u"link";
    const qsizetype closedHere = closedAtOnce ? name.size() + 3 : 0;
    if (!fits(name.size() + attributes.size() + 2 + closes + closedHere)) {
        full = true;
        return false;
    }
    out += u'<';
    out += name;
    out += attributes;
    out += u'>';
    if (closedAtOnce) {
        out += u"</";
        out += name;
        out += u'>';
    }
    ++serial;
    if (allowed::breaksLine(name))
        endsLine();
    if (isVoid)
        return true;
    openElements.push_back({name.toString(), serial});
    closing += closes;
    tables += name == u"table" ? 1 : 0;
    blocks += allowed::isNestingBlock(name) ? 1 : 0;
    return true;
}

void Writer::closeTo(size_t depth)
{
    while (openElements.size() > depth) {
        const Open &e = openElements.back();
        out += QStringLiteral("</") + e.name + u'>';
        closing -= e.name.size() + 3;
        tables -= e.name == u"table" ? 1 : 0;
        blocks -= allowed::isNestingBlock(e.name) ? 1 : 0;
        if (allowed::breaksLine(e.name))
            endsLine();
        openElements.pop_back();
    }
}

void Writer::text(QStringView text)
{
    // The reader drops the white space a page starts with, before anything else in it,
    // and a byte-order mark there: left out here, the page reads back as it is written.
    if (out.isEmpty())
        while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\n' ||
                                   text.front() == u'\f' || text.front() == u'\r' || text.front() == u'\uFEFF'))
            text = text.sliced(1);
    if (full || text.isEmpty())
        return;
    if (inTableOnly()) {
        if (text.trimmed().isEmpty())
            return;  // Qt's reader drops it there too
        leaveTableOnly();
    }
    for (qsizetype i = 0; i < text.size();) {
        // One character whole: a surrogate pair is one.
        qsizetype end = i + 1;
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[end]);
            ++end;
        }
        const QStringView character = text.sliced(i, end - i);
        const QChar first = text[i];
        i = end;
        // A letter keeps its first marks; more are more than any script puts on one.
        marks = QChar::isMark(code) ? marks + 1 : 0;
        if (marks > kMaxMarksInARow) {
            ++counts.marksLeftOut;
            continue;
        }
        // A code point the HTML5 reader takes for the replacement character when it reads
        // it written out (a control character a reference named) is written as that
        // character, so the page reads back as it is written.
        // A carriage return the same way: the reader takes it for a line feed.
        const QString written = readAsReplacement(code)                         ? QString(QChar::ReplacementCharacter)
                                : code == u'\r'                                 ? QStringLiteral("\n")
                                : first == u'&' || first == u'<' || first == u'>' ? allowed::escapedText(character)
                                                                                  : character.toString();
        if (!fits(written.size())) {
            full = true;
            return;
        }
        if (isBreak(first)) {
            run = 0;
        } else {
            // Never between a letter and the mark that goes on it, unless the marks
            // themselves run on and on.
            if (run > 0 && run + 1 > kMaxUnbrokenRun && (!QChar::isMark(code) || run >= 2 * kMaxUnbrokenRun)) {
                out += kZeroWidthSpace;
                ++counts.breaksAdded;
                run = 0;
            }
            ++run;
        }
        out += written;
    }
}

void Writer::separator(Separator s)
{
    if (full || s == Separator::None || out.endsWith(u' ') || out.endsWith(QStringLiteral("<br>")))
        return;
    if (s == Separator::LineBreak) {
        open(u"br", QString(), true);
        return;
    }
    if (inTableOnly())
        return;  // nothing to keep apart there
    if (!fits(1)) {
        full = true;
        return;
    }
    out += u' ';
    endsLine();
}

void Writer::styleSheet(const QString &css)
{
    const QString written = QStringLiteral("<style>") + css + QStringLiteral("</style>");
    if (full || !fits(written.size())) {
        full = true;
        return;
    }
    out += written;
}

QString Writer::finish()
{
    counts.cut = counts.cut || full;
    if (counts.cut) {
        leaveTableOnly();
        out += kEllipsis;
    }
    closeTo(0);
    return std::move(out);
}

}  // namespace modRichTextBounds::write
