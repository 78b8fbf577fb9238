/*
 * Reads a syntax definition from XML into compiled patterns and cuts text into coloured pieces
 * with them. LoadFromXml fills the members, and the const methods only read them. The scan in
 * segments serves two callers: colourLine adds spans that run over several lines, and Highlight
 * turns the result into code point ranges. The state colourLine returns for one line has to be
 * passed in with the next, so lines are coloured from the top down. Without contexts a line is one
 * piece in the default colour.
 */
#include "platform/widgets/HighlightDefinition.h"

#include <QXmlStreamReader>

namespace {

using Span = HighlightDefinition::Span;

// Takes # and one to eight hex digits, and leaves out untouched on failure. Only the low 24 bits
// count: #FF is blue, and #80FF0000 gives the same opaque red as #FF0000.
bool parseColor(QStringView text, QColor &out)
{
    const QStringView t = text.trimmed();
    if (!t.startsWith(u'#') || t.size() < 2 || t.size() > 9)
        return false;
    bool ok = false;
    const uint value = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    out = QColor::fromRgb(value & 0xFFFFFF);
    return true;
}

// A missing attribute reads as an empty string and so as false.
bool parseBool(const QXmlStreamAttributes &a, const char *name)
{
    const QString v = a.value(QLatin1String(name)).toString().trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
}

// False means the pattern is not valid, which makes the whole load fail. With Unicode properties
// on, \w and \b treat letters outside ASCII as word characters too.
bool compile(const QString &pattern, bool caseSensitive, QRegularExpression &out)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    out = QRegularExpression(pattern, options);
    if (!out.isValid())
        return false;
    out.optimize();  // compiled now, so later matches on any thread only read it
    return true;
}

// The text of the current element, its own text only.
QString elementText(QXmlStreamReader &xml)
{
    return xml.readElementText(QXmlStreamReader::SkipChildElements);
}

// A context as read, with its pattern texts still uncompiled; finishContext decides which of them
// count.
struct RawContext {
    HighlightDefinition::Context context;
    QStringList keywords;
    QString entry, start, end;
};

// Expects the reader on the context's start tag and leaves it on the matching end tag, so the
// caller's loop finds the next sibling. Children may come in any order, and of a repeated
// expression the last one counts. A colour that is present but unreadable fails the load, while a
// missing one keeps its default.
bool readContext(QXmlStreamReader &xml, RawContext &raw)
{
    const QXmlStreamAttributes a = xml.attributes();
    raw.context.name = a.value(QLatin1String("name")).toString();
    raw.context.color = Qt::black;
    if (a.hasAttribute(QLatin1String("highlightColor")) &&
        !parseColor(a.value(QLatin1String("highlightColor")), raw.context.color))
        return false;
    if (a.hasAttribute(QLatin1String("backgroundColor")) &&
        !parseColor(a.value(QLatin1String("backgroundColor")), raw.context.background))
        return false;
    raw.context.bold = parseBool(a, "bold");
    raw.context.italic = parseBool(a, "italic");
    raw.context.underline = parseBool(a, "underline");
    while (xml.readNextStartElement()) {
        const auto n = xml.name();
        if (n == QLatin1String("keywords")) {
            // Each child element is taken as a keyword whatever its tag is called; empty ones are
            // dropped, since an empty alternative would match at any word boundary.
            while (xml.readNextStartElement()) {
                const QString word = elementText(xml);
                if (!word.isEmpty())
                    raw.keywords << word;
            }
        } else if (n == QLatin1String("entryRegEx")) {
            raw.entry = elementText(xml);
        } else if (n == QLatin1String("startRegEx")) {
            raw.start = elementText(xml);
        } else if (n == QLatin1String("endRegEx")) {
            raw.end = elementText(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

// Chooses one kind of pattern: a start and end pair goes before an entry expression, and that
// before keywords. A start without an end, or the reverse, is ignored and the next kind is tried.
bool finishContext(RawContext &raw, bool caseSensitive)
{
    HighlightDefinition::Context &c = raw.context;
    QString pattern;
    if (!raw.start.isEmpty() && !raw.end.isEmpty()) {
        c.spans = true;
        pattern = raw.start;
        if (!compile(raw.end, caseSensitive, c.end))
            return false;
    } else if (!raw.entry.isEmpty()) {
        pattern = raw.entry;
    } else if (!raw.keywords.isEmpty()) {
        QStringList escaped;
        for (const QString &k : raw.keywords)
            escaped << QRegularExpression::escape(k);
        // The keywords in and int give \b(?:in|int)\b. On the word int the first alternative fails
        // at the closing \b and the second is tried, so a short keyword does not hide a longer one
        // listed after it.
        pattern = QStringLiteral("\\b(?:") + escaped.join(u'|') + QStringLiteral(")\\b");
    }
    // An empty pattern is valid and matches without length anywhere, so it has to be flagged here
    // for allEmpty to recognise it.
    c.empty = pattern.isEmpty();
    return compile(pattern, caseSensitive, c.pattern);
}

}  // namespace

bool HighlightDefinition::LoadFromXml(const QString &xml)
{
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("highlightDefinition"))
        return false;
    QString name;
    QColor defaultColor = Qt::black;
    bool caseSensitive = true;
    QStringList starts, ends;
    std::vector<RawContext> raws;
    while (r.readNextStartElement()) {
        const auto n = r.name();
        if (n == QLatin1String("name")) {
            name = elementText(r);
        } else if (n == QLatin1String("blockStartMarker")) {
            starts << elementText(r);
        } else if (n == QLatin1String("blockEndMarker")) {
            ends << elementText(r);
        } else if (n == QLatin1String("contexts")) {
            const QXmlStreamAttributes a = r.attributes();
            if (a.hasAttribute(QLatin1String("defaultColor")) &&
                !parseColor(a.value(QLatin1String("defaultColor")), defaultColor))
                return false;
            if (a.hasAttribute(QLatin1String("caseSensitive")))
                caseSensitive = parseBool(a, "caseSensitive");
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("highlightContext")) {
                    r.skipCurrentElement();
                    continue;
                }
                RawContext raw;
                if (!readContext(r, raw))
                    return false;
                raws.push_back(std::move(raw));
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // The loops above end the same way on a closing tag and on broken XML; only this check tells
    // them apart.
    if (r.hasError())
        return false;

    // Markers are compiled after the reading is done, because they may stand before the contexts
    // element that sets caseSensitive.
    std::vector<QRegularExpression> blockStarts, blockEnds;
    for (const QString &p : starts) {
        // An empty marker would match every line, so it is refused.
        if (p.isEmpty() || !compile(p, caseSensitive, blockStarts.emplace_back()))
            return false;
    }
    for (const QString &p : ends) {
        if (p.isEmpty() || !compile(p, caseSensitive, blockEnds.emplace_back()))
            return false;
    }
    std::vector<Context> contexts;
    for (RawContext &raw : raws) {
        if (!finishContext(raw, caseSensitive))
            return false;
        contexts.push_back(std::move(raw.context));
    }
    // Members change only from here on, when nothing can fail any more: a failed load leaves the
    // earlier definition whole.
    mName = name;
    mDefaultColor = defaultColor;
    mCaseSensitive = caseSensitive;
    mBlockStarts = std::move(blockStarts);
    mBlockEnds = std::move(blockEnds);
    mContexts = std::move(contexts);
    mLoaded = true;
    return true;
}

// False when there are no contexts at all; segments handles that case differently, as one piece
// instead of one per character.
bool HighlightDefinition::allEmpty() const
{
    for (const Context &c : mContexts) {
        if (!c.empty)
            return false;
    }
    return !mContexts.empty();
}

// Appends to out without clearing it. Positions are UTF-16 units from the start of line, and
// context -1 stands for default text.
void HighlightDefinition::segments(QStringView line, std::vector<Span> &out) const
{
    const int size = int(line.size());
    if (mContexts.empty()) {
        if (size > 0)
            out.push_back({0, size, -1});
        return;
    }
    // Steps over one character as default text, taking a surrogate pair as two units so that no
    // piece splits it.
    auto stepOver = [&](int at) {
        const int n = at + 1 < size && line[at].isHighSurrogate() && line[at + 1].isLowSurrogate() ? 2 : 1;
        out.push_back({at, n, -1});
        return at + n;
    };
    if (allEmpty()) {
        for (int at = 0; at < size;)
            at = stepOver(at);
        return;
    }
    int at = 0;
    while (at < size) {
        int best = -1;
        QRegularExpressionMatch bestMatch;
        for (int i = 0; i < int(mContexts.size()); ++i) {
            // Matching from an offset, not on a cut string, lets \b and lookbehind see the
            // characters before it.
            const QRegularExpressionMatch m = mContexts[size_t(i)].pattern.match(line, at);
            // The earliest match wins, and at the same start the context listed first, since a
            // later one must start strictly before it.
            if (m.hasMatch() && (best < 0 || m.capturedStart() < bestMatch.capturedStart())) {
                best = i;
                bestMatch = m;
            }
        }
        if (best < 0) {
            out.push_back({at, size - at, -1});
            return;
        }
        const int start = int(bestMatch.capturedStart());
        if (start > at)
            out.push_back({at, start - at, -1});
        int end = int(bestMatch.capturedEnd());
        const Context &c = mContexts[size_t(best)];
        if (c.spans) {
            // The end is searched for behind the start match and belongs to the span: a start at 3
            // to 5 and an end at 8 to 10 give 3 to 10. With no end the span takes the rest of the
            // line.
            const QRegularExpressionMatch e = c.end.match(line, end);
            end = e.hasMatch() ? int(e.capturedEnd()) : size;
        }
        // A match without length would be found again at the same place for ever, so the scan is
        // moved on by hand.
        if (end <= start) {
            at = stepOver(start);
            continue;
        }
        out.push_back({start, end - start, best});
        at = end;
    }
}

int HighlightDefinition::colourLine(QStringView line, int state, std::vector<Span> &spans) const
{
    spans.clear();
    const int size = int(line.size());
    int from = 0;
    if (state >= 0 && state < int(mContexts.size()) && mContexts[size_t(state)].spans) {
        const QRegularExpressionMatch e = mContexts[size_t(state)].end.match(line);
        // An open span also passes through an empty line, unless its end pattern matches empty
        // text.
        if (!e.hasMatch()) {
            spans.push_back({0, size, state});
            return state;
        }
        from = int(e.capturedEnd());
        spans.push_back({0, from, state});
    }
    std::vector<Span> rest;
    // The rest is scanned as a line of its own, so its positions count from 0 and are shifted by
    // from below.
    segments(line.mid(from), rest);
    int open = -1;
    for (Span s : rest) {
        s.start += from;
        if (s.context >= 0) {
            const Context &c = mContexts[size_t(s.context)];
            // A span whose end is not on this line goes on into the next.
            if (c.spans && s.start + s.length == size) {
                const QRegularExpressionMatch e = c.end.match(line, s.start + 1);
                if (!e.hasMatch() || e.capturedEnd() <= s.start)
                    open = s.context;
            }
        }
        // Adjacent default-colour segments colour alike: keep them as one.
        if (s.context < 0 && !spans.empty() && spans.back().context < 0 &&
            spans.back().start + spans.back().length == s.start)
            spans.back().length += s.length;
        else
            spans.push_back(s);
    }
    return open;
}

// A match anywhere in the line is enough, and so is one marker of several; without markers the
// answer is false.
bool HighlightDefinition::isBlockStart(QStringView line) const
{
    for (const QRegularExpression &re : mBlockStarts) {
        if (re.match(line).hasMatch())
            return true;
    }
    return false;
}

bool HighlightDefinition::isBlockEnd(QStringView line) const
{
    for (const QRegularExpression &re : mBlockEnds) {
        if (re.match(line).hasMatch())
            return true;
    }
    return false;
}

// Cuts the whole text in one scan, line breaks included, and returns only the ranges, not their
// contexts.
std::vector<WexDiff::TextSegment> HighlightDefinition::Highlight(std::u32string_view text) const
{
    std::vector<WexDiff::TextSegment> out;
    if (allEmpty()) {
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            out.push_back({int64_t(i), 1});
        return out;
    }
    const QString line = QString::fromUcs4(text.data(), qsizetype(text.size()));
    std::vector<Span> spans;
    segments(line, spans);
    // UTF-16 units back to code points.
    int64_t units = 0, points = 0;
    // The counters only move forward, so calls must come with rising units, and the whole
    // conversion takes one pass. After a letter and a surrogate pair, unit 3 is code point 2.
    auto pointsAt = [&](int unit) {
        while (units < unit) {
            units += line[qsizetype(units)].isHighSurrogate() && units + 1 < line.size() ? 2 : 1;
            ++points;
        }
        return points;
    };
    for (const Span &s : spans) {
        const int64_t from = pointsAt(s.start);
        const int64_t to = pointsAt(s.start + s.length);
        if (to > from)
            out.push_back({from, to - from});
    }
    return out;
}
