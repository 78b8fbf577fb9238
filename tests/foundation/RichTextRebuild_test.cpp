// Pages whose cost to Qt's layout the rebuild bounds by what it keeps: each laid out
// at 640 px (within seconds of CPU time, or the test stops), then read back as Qt
// read it: elements nested no deeper, list items, blocks and style selectors no more
// than the rebuild keeps, only simple selectors, margins within their clamp, and the
// page's words all kept.
#include "HostileRichTextPages.h"
#include "LayoutWatchdog.h"
#include "RichTextReading.h"
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

namespace rebuild = modRichTextBounds::rebuild;
namespace sheet = modRichTextBounds::sheet;

// The page's words as Qt reads them, zero-width spaces left out.
QStringList words(const QString &html)
{
    QString text = QString(html)
                       .remove(QRegularExpression("<style>.*?</style>", QRegularExpression::DotMatchesEverythingOption))
                       // Inline tags join the words beside them, as Qt reads them.
                       .remove(QRegularExpression("</?(a|b|i|u|em|strong|code|span|sub|sup|font)\\b[^>]*>"))
                       .replace(QRegularExpression("<[^>]*>"), " ")
                       .remove(QChar(0x200B));
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

using Case = support::HostileRichTextPage;

class RichTextRebuildHostile : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextRebuildHostile, LaysOutWithinWhatTheRebuildKeeps)
{
    const Case &c = GetParam();
    support::LayoutWatchdog watchdog(c.name);
    const modRichTextBounds::Bounded b = modRichTextBounds::bounded(c.html);
    EXPECT_TRUE(b.leftOut()) << "the page says what was left out";
    EXPECT_FALSE(b.summary().isEmpty());
    QTextDocument document;
    document.setHtml(b.html);
    document.setTextWidth(640);
    EXPECT_GT(document.size().height(), 0);
    const support::RichTextReading r = support::readRichText(b.html, document);
    EXPECT_LE(r.depth, rebuild::kMaxDepth);
    EXPECT_LE(r.listItems, rebuild::kMaxListItems);
    EXPECT_LE(r.blocks, rebuild::kMaxBlocks);
    EXPECT_LE(r.selectors, sheet::kMaxSelectors);
    EXPECT_TRUE(r.complexSelectors.isEmpty()) << r.complexSelectors.join(" | ").toStdString();
    EXPECT_LE(r.widestMargin, sheet::kMaxSpacingPx);
    EXPECT_FALSE(b.cut);
    if (!b.cut) {
        EXPECT_EQ(words(b.html), words(c.html)) << "every word kept, none run together";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextRebuildHostile, ::testing::ValuesIn(support::hostileRichTextPages()),
                         [](const auto &info) { return std::string(info.param.name); });

// Each rule of the allow-list, read back from the page Qt reads.
TEST(RichTextRebuild, KeepsTheAllowedAndWritesItAnew)
{
    const QString page =
        "<HTML><Head><title>T</title><script>hidden()</script></head><BODY onload=x()>"
        "<p align=CENTER class='a b' style=\"color: #177df2; margin-top: 10000px; background: url(x.png)\">"
        "<a href=\"x.htm?a=1&amp;b=&quot;2&quot;\" target=_blank title=t>link</a> <font color=red>text</font>"
        "<img src=p.png width=99999 height=20 onerror=y()></p><iframe src=x></iframe>";
    const modRichTextBounds::Bounded r = modRichTextBounds::bounded(page);
    EXPECT_EQ(r.html,
              "<html><head><title>T</title></head><body>"
              "<p align=\"center\" class=\"a b\" style=\"color: #177df2; margin-top: 96px\">"
              "<a href=\"x.htm?a=1&amp;b=&quot;2&quot;\" target=\"_blank\">link</a> text"
              "<img src=\"p.png\" width=\"2048\" height=\"20\"></p></body></html>");
    EXPECT_EQ(r.attributesLeftOut, 3);   // onload, title, onerror
    EXPECT_EQ(r.tagsLeftOut, 3);         // script, font, iframe
    EXPECT_EQ(r.declarationsLeftOut, 1); // the background picture
    EXPECT_EQ(r.lengthsClamped, 2);
    QTextDocument document;
    document.setHtml(r.html);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("link text\xEF\xBF\xBC"));
}

// A head closed by a mistyped tag: Qt's reader would put the body inside the unclosed
// link and show none of it; the rebuilt page closes the head and shows the body.
TEST(RichTextRebuild, AHeadClosedByAMistypedTagStillShowsTheBody)
{
    const QString page = "<html><head><title>T</title><link rel=stylesheet href=help.css></haed><body><p>text</p>";
    const modRichTextBounds::Bounded r = modRichTextBounds::bounded(page);
    EXPECT_EQ(r.html, "<html><head><title>T</title><link rel=\"stylesheet\" href=\"help.css\"></link></head>"
                      "<body><p>text</p></body></html>");
    QTextDocument document;
    document.setHtml(r.html);
    EXPECT_EQ(document.toPlainText(), "text");
}

// Qt's reader takes everything after a <link> for its content, and shows nothing after a
// head with content outside a body: a link is closed at once, and the body the HTML5
// reader puts after a written head is written.
TEST(RichTextRebuild, TextAfterALinkOrAHeadShows)
{
    for (const QString page : {QStringLiteral("<link>after"), QStringLiteral("<p>before<link href=a.css>after</p>next"),
                               QStringLiteral("<head><meta>after"), QStringLiteral("<head><title>t</title>after"),
                               QStringLiteral("<html><head><link rel=stylesheet href=a.css></head>after")}) {
        const modRichTextBounds::Bounded r = modRichTextBounds::bounded(page);
        QTextDocument document;
        document.setHtml(r.html);
        EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("after"))) << r.html.toStdString();
        EXPECT_LE(r.html.count(QStringLiteral("<body>")), 1) << r.html.toStdString();
    }
}

TEST(RichTextRebuild, AStyleSheetKeepsOnlySimpleSelectorsAndAllowedProperties)
{
    sheet::SheetRebuild rebuild;
    const QString kept = rebuild.rules(QStringLiteral(
        "@import url(x.css); @media screen { p { color: red } }\n"
        "body { font-family: sans-serif; font-size: 10pt; }\n"
        "td, th, .a i, *, a:hover, [x], P.Note { padding: 2px 8px 2px 0px; vertical-align: top; position: fixed }\n"
        "h1 { color: red !important; width: 500% ; border: 100px solid #ccc; font-family: \"A B\", 'x\"y' }\n"
        "/* li { color: red } */ ul { margin: -5px auto }"));
    EXPECT_EQ(kept,
              "body { font-family: sans-serif; font-size: 10pt }\n"
              "td, th, p.Note { padding: 2px 8px 2px 0px; vertical-align: top }\n"
              "h1 { width: 100%; border: 8px solid #ccc }\n"
              "ul { margin: 0px auto }\n");
    EXPECT_EQ(rebuild.rulesLeftOut, 6);  // @import, @media, .a i, *, a:hover, [x]
    EXPECT_EQ(rebuild.declarationsLeftOut, 3);  // position, !important, the family with a quote
    EXPECT_EQ(rebuild.lengthsClamped, 3);
}

}  // namespace

// Elements nested at and around the depth limit: kMaxDepth levels are kept, each one
// deeper is left out (its words kept) and counted.
TEST(RichTextRebuild, NestingKeepsTheDepthLimitAndNoLevelMore)
{
    for (const int levels : {1, rebuild::kMaxDepth - 1, rebuild::kMaxDepth, rebuild::kMaxDepth + 1,
                             rebuild::kMaxDepth + 2, 3 * rebuild::kMaxDepth}) {
        SCOPED_TRACE(levels);
        const QString page = QString("<span>").repeated(levels) + "deep" + QString("</span>").repeated(levels);
        modRichTextBounds::Bounded r;
        rebuild::rebuild(page.toUtf8(), r);
        const int kept = std::min(levels, rebuild::kMaxDepth);
        EXPECT_EQ(r.html.count("<span>"), kept);
        EXPECT_EQ(r.html.count("</span>"), kept);
        EXPECT_EQ(r.elementsLeftOut, levels - kept);
        EXPECT_TRUE(r.html.contains("deep"));
        EXPECT_FALSE(r.cut);
    }
}

// A page longer than is read is cut between tags: it ends with the ellipsis
// (before the tags that close what is open) and says it was cut; one just within the
// length is whole.
TEST(RichTextRebuild, APagePastTheLengthLimitEndsWithItsEllipsisAndIsMarkedCut)
{
    const QString word = QStringLiteral("word ");
    // `characters` long, its paragraph closed or not; what it starts with (a script,
    // left out) leaves room in what is written for all that is read.
    const auto pageOf = [&](qsizetype characters, bool closed, const QString &start) {
        QString text;
        text.reserve(characters);
        while (start.size() + text.size() + word.size() <= characters - 7)
            text += word;
        return start + QStringLiteral("<p>") + text + (closed ? QStringLiteral("</p>") : QString());
    };
    const QString script = QStringLiteral("<script>") + QString(1000, u'x') + QStringLiteral("</script>");
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char *what;
        qsizetype characters;
        bool closed;
        QString start;
        bool cut;
    } cases[] = {
        {"within the limit", modRichTextBounds::kMaxCharacters - 16, true, {}, false},
        {"its closing tag past the limit", modRichTextBounds::kMaxCharacters + 64, true, {}, true},
        {"its text past the limit, no tag after it", modRichTextBounds::kMaxCharacters + 64, false, {}, true},
        {"its text past what is read, all of that written", modRichTextBounds::kMaxCharacters + 64, false, script,
         true},
        {"far past the limit", 3 * modRichTextBounds::kMaxCharacters, true, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = pageOf(c.characters, c.closed, c.start);
        const modRichTextBounds::Bounded r = modRichTextBounds::bounded(page);
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.html.contains(ellipsis), c.cut);
        EXPECT_LE(r.html.size(), modRichTextBounds::kMaxCharacters + 16);
        if (c.cut) {
            // Only closing tags after the ellipsis.
            const QString after = r.html.mid(r.html.lastIndexOf(ellipsis) + 1);
            EXPECT_TRUE(QRegularExpression("^(</[a-z]+>)*$").match(after).hasMatch()) << after.right(80).toStdString();
        } else {
            EXPECT_EQ(r.html, page);
        }
    }
}

// Every character a numeric reference may name is written so that the rebuilt page reads
// back as it is written: control characters and noncharacters, which the HTML5 reader
// takes for the replacement character when it meets them written out, are written as
// that character.
TEST(RichTextRebuild, ACharacterAReferenceNamesReadsBackAsItIsWritten)
{
    std::vector<char32_t> codes;
    for (char32_t c = 1; c < 0x300; ++c)
        codes.push_back(c);
    for (const char32_t c : {0xFDD0u, 0xFDEFu, 0xFFFEu, 0xFFFFu, 0x1FFFEu, 0x10FFFFu, 0xD800u, 0x110000u, 0x2028u})
        codes.push_back(c);
    for (const char32_t c : codes) {
        SCOPED_TRACE(QString::number(c, 16).toStdString());
        const QString page = QStringLiteral("<p>a&#x%1;b</p>").arg(QString::number(c, 16));
        const modRichTextBounds::Bounded once = modRichTextBounds::bounded(page);
        EXPECT_EQ(modRichTextBounds::bounded(once.html).html, once.html);
    }
}

// Pages the fuzzer found reading otherwise once rebuilt again.
TEST(RichTextRebuild, PagesTheFuzzerFoundReadBackAsTheyAreWritten)
{
    for (const QString &page : {QString::fromUtf8(QByteArray("\0\n\n", 3)), QStringLiteral("\uFEFF\uFEFF\uFEFF")}) {
        SCOPED_TRACE(page.toUtf8().toHex().toStdString());
        const modRichTextBounds::Bounded once = modRichTextBounds::bounded(page);
        EXPECT_EQ(modRichTextBounds::bounded(once.html).html.toUtf8().toHex().toStdString(),
                  once.html.toUtf8().toHex().toStdString());
    }
}
