// Pages whose cost to Qt's layout the rebuild bounds by what it keeps: each laid out
// at 640 px (within seconds of CPU time, or the test stops), then read back as Qt
// read it: elements nested no deeper, list items, blocks and style selectors no more
// than the rebuild keeps, only simple selectors, margins within their clamp, and the
// page's words all kept.
#include "HostileRichTextPages.h"
#include "LayoutWatchdog.h"
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

namespace rebuild = modRichTextBounds::rebuild;
namespace sheet = modRichTextBounds::sheet;

// What Qt made of a bounded page, and what the page holds as written.
struct Reading {
    int depth = 0;        // elements nested, as the rebuilt page writes them
    int listItems = 0;
    int blocks = 0;       // paragraphs, blocks, headings, lists, tables and rules written
    int selectors = 0;
    QStringList complexSelectors;
    qreal widestMargin = 0;  // a block's own top or bottom margin
};

Reading readBack(const QString &html, QTextDocument &document)
{
    Reading r;
    QSet<const QTextList *> lists;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            lists.insert(b.textList());
        r.widestMargin = std::max({r.widestMargin, b.blockFormat().topMargin(), b.blockFormat().bottomMargin()});
    }
    for (const QTextList *list : lists)
        r.listItems += list->count();
    static const QRegularExpression tag("<style>([^<]*)</style>|<(/?)([a-z0-9]+)[^>]*>");
    static const QSet<QString> empty{"img", "br", "hr", "meta", "link"};
    int depth = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(1) >= 0) {
            for (const QString &rule : m.captured(1).split('}', Qt::SkipEmptyParts)) {
                for (const QString &selector : rule.section('{', 0, 0).split(',', Qt::SkipEmptyParts)) {
                    if (selector.trimmed().isEmpty())
                        continue;
                    ++r.selectors;
                    static const QRegularExpression simple("^[a-z0-9]*(\\.[A-Za-z0-9_-]+)?$");
                    if (!simple.match(selector.trimmed()).hasMatch())
                        r.complexSelectors << selector.trimmed();
                }
            }
            continue;
        }
        static const QSet<QString> blocks{"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table", "hr"};
        r.blocks += m.captured(2).isEmpty() && blocks.contains(m.captured(3)) ? 1 : 0;
        if (empty.contains(m.captured(3)))
            continue;
        depth += m.captured(2).isEmpty() ? 1 : -1;
        r.depth = std::max(r.depth, depth);
    }
    return r;
}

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

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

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
    const Reading r = readBack(b.html, document);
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
    const rebuild::Rebuilt r = rebuild::rebuilt(page);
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
