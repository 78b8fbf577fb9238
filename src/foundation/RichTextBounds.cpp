/*
 * Brings HTML and style sheets within the program's limits and counts what that cost. boundedPage
 * decodes bytes and hands the text to bounded, which cuts it to length before the rebuild fills in
 * the result. boundedStyleSheet takes a sheet through the rules alone and logs its counts in the
 * words of summary.
 */
#include "foundation/RichTextBounds.h"

#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"
#include "foundation/modDebug.h"

#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

namespace modRichTextBounds {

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
    // Parts follow the order of the table and zeros are skipped: 3 breaks and 1 length give "3
    // line breaks added, 1 lengths clamped".
    for (const auto &[count, text] : counts)
        if (count > 0)
            parts << QString::fromLatin1(text).arg(count);
    if (cut)
        parts << QStringLiteral("cut at %1 characters").arg(kMaxCharacters);
    return parts.join(QStringLiteral(", "));
}

Bounded bounded(const QString &html)
{
    Bounded result;
    QStringView page(html);
    if (page.size() > kMaxCharacters) {
        result.cut = true;
        // A high surrogate as the last unit kept would lose its partner to the cut, so it goes
        // too: with a limit of 10, 9 units would stay.
        page = page.first(page[kMaxCharacters - 1].isHighSurrogate() ? kMaxCharacters - 1 : kMaxCharacters);
    }
    // A line tabulation is white space to Qt's reader; HTML5 reads it as no character.
    QByteArray text = page.toUtf8();
    // Replacing a byte is sound here, as UTF-8 uses this value for no part of a longer character.
    text.replace('\v', ' ');
    rebuild::rebuild(text, result);
    return result;
}

Bounded boundedPage(const QByteArray &bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    // An encoding Qt cannot decode gives an invalid decoder; the bytes are then read as UTF-8.
    return bounded(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
}

QString boundedStyleSheet(const QString &css)
{
    // Declared before the rebuild that is given its address, so that it outlives it.
    fonts::FontBudget fonts;
    sheet::SheetRebuild rebuild(&fonts);
    const QString bounded = rebuild.rules(css);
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
        // A new QImage of a given size holds uninitialised pixels until it is filled.
        image.fill(Qt::transparent);
        return image;
    }();
    return picture;
}

}  // namespace modRichTextBounds
