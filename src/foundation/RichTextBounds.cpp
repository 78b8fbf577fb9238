#include "foundation/RichTextBounds.h"

#include "foundation/RichTextFonts.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"
#include "foundation/RichTextStructure.h"
#include "foundation/RichTextTags.h"
#include "foundation/modDebug.h"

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

using tags::entityEnd;

// Where the next tag starts at or after i, entities passed over as the reader below
// passes over them (one may hold a '<').
qsizetype nextTag(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i] != u'<')
        i = s[i] == u'&' ? entityEnd(s, i) : i + 1;
    return i;
}

// The page's tags in order, each with where it starts, as the reader below meets
// them: up to kMaxCharacters, text and entities passed over.
template <class Visit>
void forEachTag(QStringView s, Visit visit)
{
    tags::TagReader reader(s);
    for (qsizetype i = nextTag(s, 0); i < s.size() && i < kMaxCharacters; i = nextTag(s, i)) {
        const tags::Tag tag = reader.read(i + 1);
        if (tag.end > kMaxCharacters)
            return;
        visit(i, tag);
        i = tag.end;
    }
}

}  // namespace

QString Bounded::summary() const
{
    QStringList parts;
    const std::pair<int, const char *> counts[] = {
        {breaksAdded, "%1 line breaks added"},
        {picturesLeftOut, "%1 pictures left out"},
        {tableTagsLeftOut, "%1 table tags left out"},
        {spansNarrowed, "%1 table spans narrowed"},
        {blockTagsLeftOut, "%1 list, quote and block tags left out"},
        {fontsLeftOut, "%1 font sizes and families left out"},
        {marksLeftOut, "%1 combining marks left out"},
        {tagsLeftOut, "%1 tags not allowed left out"},
        {attributesLeftOut, "%1 attributes left out"},
        {elementsLeftOut, "%1 elements past the depth or number left out"},
        {blocksLeftOut, "%1 blocks left out"},
        {listItemsLeftOut, "%1 list items left out"},
        {rulesLeftOut, "%1 style rules and selectors left out"},
        {declarationsLeftOut, "%1 style declarations left out"},
        {lengthsClamped, "%1 lengths clamped"},
    };
    for (const auto &[count, text] : counts)
        if (count > 0)
            parts << QString::fromLatin1(text).arg(count);
    if (cut)
        parts << QStringLiteral("cut at %1 characters").arg(kMaxCharacters);
    return parts.join(QStringLiteral(", "));
}

namespace {

// The limits of what a rebuilt page holds: long runs, pictures, tables, nesting,
// fonts and marks.
Bounded bound(const QString &html)
{
    const QStringView s(html);
    const qsizetype len = s.size();
    Bounded result;
    QString &out = result.html;
    out.reserve(std::min(len, kMaxCharacters) + std::min(len, kMaxCharacters) / kMaxUnbrokenRun + 2);
    // Tables are weighed as a whole before their first row: a first pass learns them.
    structure::PageStructure page;
    forEachTag(s, [&](qsizetype, const tags::Tag &tag) { page.survey(s, tag); });
    page.endSurvey();
    fonts::FontBudget fonts;
    tags::TagReader tags(s);
    qsizetype run = 0;
    int marks = 0;
    int pictures = 0;
    bool inStyle = false;
    for (qsizetype i = 0; i < len;) {
        if (i >= kMaxCharacters) {
            result.cut = true;
            break;
        }
        if (s[i] == u'<') {
            const tags::Tag tag = tags.read(i + 1);
            if (tag.end > kMaxCharacters) {
                result.cut = true;
                break;
            }
            if (tag.isPicture && ++pictures > kMaxPictures)
                ++result.picturesLeftOut;
            else {
                const QStringView written = s.sliced(i, tag.end - i);
                const QString withFonts = fonts.tag(s, i, tag);
                QString instead;
                if (withFonts.isNull()) {
                    instead = page.take(s, i, tag);
                } else {
                    tags::TagReader again(withFonts);
                    instead = page.take(withFonts, 0, again.read(1));
                }
                // What stands for a left-out tag breaks the line.
                if (instead != written && (instead == u"<br>" || instead == u" "))
                    run = 0;
                out += instead;
            }
            i = tag.end;
            inStyle = tag.opensStyle;
            if (inStyle) {
                const qsizetype end = nextTag(s, i);
                if (end > kMaxCharacters) {
                    result.cut = true;
                    break;
                }
                out += fonts.sheet(s.sliced(i, end - i));
                i = end;
            }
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
            code = tags::numericEntity(s.sliced(i, end - i));
        } else if (s[i].isHighSurrogate() && i + 1 < len && s[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(s[i], s[i + 1]);
            end = i + 2;
        }
        // A letter keeps its first marks; more are more than any script puts on one.
        marks = QChar::isMark(code) ? marks + 1 : 0;
        if (marks > kMaxMarksInARow) {
            ++result.marksLeftOut;
            i = end;
            continue;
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
    result.tableTagsLeftOut = page.tableTagsLeftOut;
    result.spansNarrowed = page.spansNarrowed;
    result.blockTagsLeftOut = page.blockTagsLeftOut;
    result.fontsLeftOut = fonts.leftOut;
    if (result.cut)
        out += kEllipsis;
    return result;
}

}  // namespace

Bounded bounded(const QString &html)
{
    rebuild::Rebuilt page = rebuild::rebuilt(html);
    Bounded result = bound(page.html);
    result.cut = result.cut || page.cut;
    result.tagsLeftOut = page.tagsLeftOut;
    result.attributesLeftOut = page.attributesLeftOut;
    result.elementsLeftOut = page.elementsLeftOut;
    result.blocksLeftOut = page.blocksLeftOut;
    result.listItemsLeftOut = page.listItemsLeftOut;
    result.rulesLeftOut = page.rulesLeftOut;
    result.declarationsLeftOut = page.declarationsLeftOut;
    result.lengthsClamped = page.lengthsClamped;
    return result;
}

Bounded boundedPage(const QByteArray &bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    return bounded(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
}

QString boundedStyleSheet(const QString &css)
{
    sheet::SheetRebuild rebuild;
    const QString rebuilt = rebuild.rules(css);
    fonts::FontBudget fonts;
    QString bounded = fonts.declarations(rebuilt);
    Bounded counts;
    counts.rulesLeftOut = rebuild.rulesLeftOut;
    counts.declarationsLeftOut = rebuild.declarationsLeftOut;
    counts.lengthsClamped = rebuild.lengthsClamped;
    counts.fontsLeftOut = fonts.leftOut;
    if (counts.leftOut())
        modDebug::debug(QStringLiteral("modRichTextBounds.boundedStyleSheet - ") + counts.summary());
    return bounded;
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
