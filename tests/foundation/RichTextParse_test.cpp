// The HTML5 reader's own cost is bounded before the page is rebuilt: a page that nests
// deeper than the reader is let go is read on in trees of its own, none deeper, that
// together hold every word in order; a tag of more attributes than it is let read
// ends the page before it.
#include "LayoutWatchdog.h"
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextParse.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace parse = modRichTextBounds::parse;

namespace {

struct Reading {
    int trees = 0;
    int deepest = 0;
    QString text;
    bool unread = false;
};

// Each tree's depth and the text of them all, walked without recursion as it is read.
Reading read(const QString &page)
{
    Reading r;
    r.unread = parse::readTrees(page.toUtf8(), [&](const GumboNode *tree, bool) {
        ++r.trees;
        std::vector<std::pair<const GumboNode *, int>> todo{{tree, 0}};
        while (!todo.empty()) {
            const auto [n, depth] = todo.back();
            todo.pop_back();
            r.deepest = std::max(r.deepest, depth);
            if (n->type == GUMBO_NODE_TEXT) {
                r.text += QString::fromUtf8(n->v.text.text);
                continue;
            }
            const GumboVector *children = n->type == GUMBO_NODE_DOCUMENT  ? &n->v.document.children
                                          : n->type == GUMBO_NODE_ELEMENT ? &n->v.element.children
                                                                          : nullptr;
            for (unsigned i = children ? children->length : 0; i > 0; --i)
                todo.push_back({static_cast<const GumboNode *>(children->data[i - 1]), depth + 1});
        }
    });
    return r;
}

QStringList words(const QString &text) { return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

struct Case {
    const char *name;
    QString unit;  // repeated: each holds the word "w" and the number of its place
    int times;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class RichTextParseDeep : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextParseDeep, ReadsOnInTreesNoDeeperThanTheBound)
{
    const Case &c = GetParam();
    support::LayoutWatchdog watchdog(c.name);
    QString page;
    QStringList written;
    for (int i = 0; i < c.times; ++i) {
        page += QString(c.unit).arg(i);
        written << QStringLiteral("w%1").arg(i);
    }
    ASSERT_LE(page.size(), modRichTextBounds::kMaxCharacters);
    const Reading r = read(page);
    EXPECT_FALSE(r.unread);
    EXPECT_GT(r.trees, 1);
    // The document, and the text in the deepest element.
    EXPECT_LE(r.deepest, parse::kMaxParsedDepth + 2);
    EXPECT_EQ(words(r.text), written);
    // And rebuilt: every word kept, the page not cut.
    const modRichTextBounds::Bounded b = modRichTextBounds::bounded(page);
    EXPECT_FALSE(b.cut);
    EXPECT_EQ(words(QString(b.html).remove(QChar(0x200B)).replace(QRegularExpression("<[^>]*>"), " ")), written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParseDeep,
    ::testing::Values(Case{"Blocks", "<div>w%1 ", 20000}, Case{"ListsAndItems", "<ul><li>w%1 ", 12000},
                      Case{"InlineElements", "<b>w%1 ", 20000},
                      // Each closing tag of no paragraph makes one, and leaves the <b> open.
                      Case{"ParagraphsClosedThatNeverOpened", "<b>w%1 </p>", 12000},
                      // Each paragraph opens every <b> before it again (none like another).
                      Case{"FormattingOpenedAgainAndAgain", "<p><b class=c%1>w%1 </p>", 3000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RichTextParse, ATagOfTooManyAttributesEndsThePageBeforeIt)
{
    QString attributes;
    for (int i = 0; i < 4 * parse::kMaxParsedAttributes; ++i)
        attributes += QStringLiteral(" a%1=%1").arg(i);
    const QString page = "<p>before</p><p" + attributes + ">after</p>";
    support::LayoutWatchdog watchdog("attributes");
    const Reading r = read(page);
    EXPECT_TRUE(r.unread);
    EXPECT_EQ(words(r.text), QStringList{"before"});
    const modRichTextBounds::Bounded b = modRichTextBounds::bounded(page);
    EXPECT_TRUE(b.cut);
    EXPECT_EQ(b.html, QString("<p>before</p>") + QChar(0x2026));
    // As many as it is let read are read.
    const QString fewer = "<p" + attributes.left(attributes.indexOf(QStringLiteral(" a%1=").arg(parse::kMaxParsedAttributes))) + ">after</p>";
    EXPECT_FALSE(read(fewer).unread);
}

}  // namespace
