#include "foundation/RichTextBounds.h"

#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace modRichTextBounds {

namespace {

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

// Reads a tag as Qt's HTML reader does (QTextHtmlParser), to find where it ends: a
// break put where the reader sees text would otherwise land in an attribute, and
// text the reader sees where this one saw a tag would go unbroken.
class TagReader {
public:
    explicit TagReader(QStringView html) : s(html), len(html.size()) {}

    struct Tag {
        qsizetype end = 0;       // just after the tag
        bool opensStyle = false; // <style>: the text up to the next tag is a style sheet
        bool isPicture = false;  // <img>
        bool closes = false;     // </name>
        QStringView name;        // as written, without quotes
    };

    // pos: just after the '<'.
    Tag read(qsizetype pos)
    {
        p = pos;
        Tag tag;
        eatSpace();
        if (at(0) == u'!') {
            ++p;
            if (at(0) == u'-' && at(1) == u'-') {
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
        const bool isStyle = name.compare(u"style", Qt::CaseInsensitive) == 0;
        tag.isPicture = name.compare(u"img", Qt::CaseInsensitive) == 0;
        if (p < len && s[p].isSpace())
            skipAttributes();
        bool closed = false;
        while (p < len && s[p] != u'>') {
            closed = closed || s[p] == u'/';
            ++p;
        }
        tag.end = std::min(p + 1, len);
        tag.opensStyle = isStyle && !closed;
        return tag;
    }

private:
    static QStringView unquoted(QStringView word)
    {
        if (!word.isEmpty() && (word.front() == u'"' || word.front() == u'\''))
            word = word.sliced(1);
        if (!word.isEmpty() && (word.back() == u'"' || word.back() == u'\''))
            word.chop(1);
        return word;
    }

    QChar at(qsizetype ahead) const { return p + ahead < len ? s[p + ahead] : QChar(); }

    void eatSpace()
    {
        while (p < len && s[p].isSpace() && s[p] != QChar::ParagraphSeparator)
            ++p;
    }

    void skipPast(QChar c)
    {
        while (p < len && s[p++] != c) {
        }
    }

    // One word, quoted or not; true when it holds anything.
    bool skipWord()
    {
        const qsizetype start = p;
        if (at(0) == u'"') {
            ++p;
            while (p < len && s[p] != u'"')
                ++p;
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
            if (c == u'>' || (c == u'/' && at(1) == u'>') || c == u'<' || c == u'=' || c.isSpace())
                break;
            ++p;
        }
        return p > start;
    }

    void skipAttributes()
    {
        while (p < len) {
            eatSpace();
            if (at(0) == u'>' || at(0) == u'/')
                return;
            if (!skipWord())
                return;
            eatSpace();
            if (at(0) == u'=') {
                ++p;
                eatSpace();
                skipWord();
            }
        }
    }

    const QStringView s;
    const qsizetype len;
    qsizetype p = 0;
};

// The end of the entity that starts at i (at its '&'), read as Qt's reader does: at
// most nine characters up to a ';', no space; just the '&' otherwise.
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

enum class TablePart { None, Table, Row, Cell, Group };

TablePart tablePart(QStringView name)
{
    const auto is = [&](const char16_t *n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
    if (is(u"table"))
        return TablePart::Table;
    if (is(u"tr"))
        return TablePart::Row;
    if (is(u"td") || is(u"th"))
        return TablePart::Cell;
    if (is(u"thead") || is(u"tbody") || is(u"tfoot"))
        return TablePart::Group;
    return TablePart::None;
}

// Which table tags a page keeps. Counts tables as opened and closed by their own tags:
// Qt's reader closes a table also at the end of what holds it, so it never has more
// open than this counts. A row or cell with no table open is left out too: Qt makes
// a table of it that this would not count.
class TableBudget {
public:
    // What stands in the page for the tag instead of it: the tag itself when kept.
    QStringView take(const TagReader::Tag &tag, QStringView written)
    {
        const TablePart part = tablePart(tag.name);
        if (part == TablePart::None)
            return written;
        if (part == TablePart::Table && tag.closes) {
            if (open.empty())
                return written;
            const bool kept = open.back();
            open.pop_back();
            keptDepth -= kept ? 1 : 0;
            return kept ? written : leftOut(u"<br>");
        }
        if (part == TablePart::Table) {
            const bool keep = (open.empty() || open.back()) && keptDepth < kMaxTableDepth && spend(keptDepth + 1, 3);
            open.push_back(keep);
            keptDepth += keep ? 1 : 0;
            return keep ? written : leftOut(u"<br>");
        }
        if (tag.closes && open.empty())
            return written;  // Qt's reader passes over it
        // Rows, cells and their groups belong to the innermost table.
        if (open.empty() || !open.back() || spent)
            return leftOut(tag.closes || part == TablePart::Group ? u"" : part == TablePart::Row ? u"<br>" : u" ");
        if (tag.closes || part == TablePart::Group || spend(keptDepth, part == TablePart::Row ? 2 : 1))
            return written;
        return leftOut(part == TablePart::Row ? u"<br>" : u" ");
    }

    int leftOutCount = 0;

private:
    QStringView leftOut(QStringView instead)
    {
        ++leftOutCount;
        return instead;
    }

    // Once the budget is spent no later table, row or cell is kept, so that the text
    // of those left out stays in the last cell kept. A table is kept only with room
    // for a row and a cell in it, a row only with room for a cell: Qt's reader drops
    // text in a table outside any cell.
    bool spend(int depth, int withRoomFor)
    {
        const qint64 w = qint64(1) << (depth - 1);
        spent = spent || weight + withRoomFor * w > kMaxTableWeight;
        if (!spent)
            weight += w;
        return !spent;
    }

    std::vector<bool> open;  // each open table: kept
    int keptDepth = 0;
    qint64 weight = 0;
    bool spent = false;
};

}  // namespace

QString Bounded::summary() const
{
    QStringList parts;
    if (breaksAdded > 0)
        parts << QStringLiteral("%1 line breaks added").arg(breaksAdded);
    if (picturesLeftOut > 0)
        parts << QStringLiteral("%1 pictures left out").arg(picturesLeftOut);
    if (tableTagsLeftOut > 0)
        parts << QStringLiteral("%1 table tags left out").arg(tableTagsLeftOut);
    if (cut)
        parts << QStringLiteral("cut at %1 characters").arg(kMaxCharacters);
    return parts.join(QStringLiteral(", "));
}

Bounded bounded(const QString &html)
{
    const QStringView s(html);
    const qsizetype len = s.size();
    Bounded result;
    QString &out = result.html;
    out.reserve(std::min(len, kMaxCharacters) + std::min(len, kMaxCharacters) / kMaxUnbrokenRun + 2);
    TagReader tags(s);
    TableBudget tables;
    qsizetype run = 0;
    int pictures = 0;
    bool inStyle = false;
    for (qsizetype i = 0; i < len;) {
        if (i >= kMaxCharacters) {
            result.cut = true;
            break;
        }
        if (s[i] == u'<') {
            const TagReader::Tag tag = tags.read(i + 1);
            if (tag.end > kMaxCharacters) {
                result.cut = true;
                break;
            }
            if (tag.isPicture && ++pictures > kMaxPictures)
                ++result.picturesLeftOut;
            else {
                const QStringView written = s.sliced(i, tag.end - i);
                const QStringView instead = tables.take(tag, written);
                out += instead;
                // What stands for a left-out table tag breaks the line.
                if (instead.data() != written.data() && !instead.isEmpty())
                    run = 0;
            }
            i = tag.end;
            inStyle = tag.opensStyle;
            continue;
        }
        // One character as the layout sees it: an entity or a surrogate pair whole. An
        // entity counts as long as it is written: one Qt does not know shows as written.
        qsizetype end = i + 1;
        qsizetype weight = 1;
        char32_t code = s[i].unicode();
        if (s[i] == u'&') {
            end = entityEnd(s, i);
            weight = end - i;
        } else if (s[i].isHighSurrogate() && i + 1 < len && s[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(s[i], s[i + 1]);
            end = i + 2;
        }
        if (isBreak(s[i])) {
            run = 0;
        } else if (!inStyle) {
            // Never between a letter and the mark that goes on it, unless the marks
            // themselves run on and on.
            if (run > 0 && run + weight > kMaxUnbrokenRun && (!QChar::isMark(code) || run >= 2 * kMaxUnbrokenRun)) {
                out += kZeroWidthSpace;
                ++result.breaksAdded;
                run = 0;
            }
            run += weight;
        }
        out += s.sliced(i, end - i);
        i = end;
    }
    result.tableTagsLeftOut = tables.leftOutCount;
    if (result.cut)
        out += kEllipsis;
    return result;
}

Bounded boundedPage(const QByteArray &bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    return bounded(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
}

const QImage &refusedPicture()
{
    static const QImage picture = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    return picture;
}

}  // namespace modRichTextBounds
