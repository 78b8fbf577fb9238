// Pages bounded for the layout: what Qt's HTML reader makes of a bounded page is the
// page's own text and structure with zero-width spaces in its long runs, never one
// inside a tag, an attribute, a style sheet, an entity or a character.
#include "LayoutWatchdog.h"
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextFonts.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

using modRichTextBounds::bounded;
using modRichTextBounds::kMaxCharacters;
using modRichTextBounds::kMaxPictures;
using modRichTextBounds::kMaxTableDepth;
using modRichTextBounds::kMaxTableWeight;
using modRichTextBounds::kMaxUnbrokenRun;

namespace {

constexpr QChar kZwsp(0x200B);

QString withoutBreaks(QString text) { return text.remove(kZwsp); }

// The rebuilt page read and rebuilt again: what it wrote is what it reads.
QString rebuiltAgain(const QString &rebuilt) { return bounded(rebuilt).html; }

// What the layout gets: the text Qt's reader makes of the page.
QString seen(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The page's structure as Qt's reader understood it: tags, attributes, links, with
// the zero-width spaces of its text (not those of its tags) taken out.
QString structure(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QString out;
    bool inTag = false;
    for (const QChar c : document.toHtml()) {
        inTag = c == u'<' ? true : c == u'>' ? false : inTag;
        if (inTag || c != kZwsp)
            out += c;
    }
    return out;
}

qsizetype longestRun(const QString &text)
{
    qsizetype longest = 0, run = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue;  // one character with the half before it
        const bool breaks = c.isSpace() || c == kZwsp || c == QChar(0x00AD);
        run = breaks ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

QString times(const QString &unit, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

struct Case {
    const char *name;
    QString html;
    int breaks;  // the zero-width spaces the page gets
    // The page as HTML5 reads it, written out, where Qt's reader reads it otherwise.
    QString read = {};
    const QString &asRead() const { return read.isNull() ? html : read; }
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class RichTextBoundsTest : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextBoundsTest, QtReadsTheSamePageWithItsLongRunsBroken)
{
    const Case &c = GetParam();
    const modRichTextBounds::Bounded b = bounded(c.html);
    EXPECT_EQ(b.breaksAdded, c.breaks);
    EXPECT_EQ(b.html.count(kZwsp) - c.html.count(kZwsp), c.breaks);
    EXPECT_EQ(rebuiltAgain(b.html), b.html) << "written as it reads";
    EXPECT_EQ(structure(b.html), structure(c.asRead()));
    EXPECT_EQ(withoutBreaks(seen(b.html)), withoutBreaks(seen(c.asRead())));
    // An entity is one character: the run may end one entity later.
    EXPECT_LE(longestRun(seen(b.html)), kMaxUnbrokenRun + 1);
    EXPECT_FALSE(b.cut);
    EXPECT_EQ(b.picturesLeftOut, 0);
    // Never between the halves of a character or before a mark.
    for (qsizetype i = b.html.indexOf(kZwsp); i >= 0; i = b.html.indexOf(kZwsp, i + 1)) {
        ASSERT_GT(i, 0);
        EXPECT_FALSE(b.html[i - 1].isHighSurrogate()) << i;
        if (i + 1 < b.html.size()) {
            EXPECT_FALSE(b.html[i + 1].isMark()) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextBoundsTest,
    ::testing::Values(
        Case{"OrdinaryWords", "<p>" + times("word ", 2000) + "</p>", 0},
        Case{"OneLongWord", "<p>" + QString(1000, 'x') + "</p>", 4},
        Case{"ARunJustAtTheLimit", "<p>" + QString(kMaxUnbrokenRun, 'x') + " y</p>", 0},
        Case{"AWordAcrossInlineTags", "<p>" + times("xxxxxxxxx<b>y</b>", 100) + "</p>", 4},
        Case{"LongAttributesCommentsAndStyleSheets",
             "<html><head><style>p { color: red /* " + QString(1000, 's') +
                 " */ }</style></head><body><p><a href=\"https://example.org/" + QString(1000, 'a') +
                 "\" name='" + QString(1000, 't') + "'>link</a><!-- " + QString(1000, 'c') + " --></p></body></html>",
             0},
        // An entity is the one character it stands for; one HTML does not know shows as written.
        Case{"Entities", "<p>" + times("&amp;", 500) + "&#x41;&nbsp;</p>", 2},
        Case{"EntitiesQtDoesNotKnow", "<p>" + times("&zzzzzzzz;", 100) + "</p>", 4},
        // Qt makes a space of any white space; a no-break space is none.
        Case{"OtherWhiteSpace", "<p>" + QString(500, QChar(0x0B)) + QString(500, QChar(0x2007)) + "</p>", 0},
        Case{"NoBreakSpaces", "<p>" + QString(500, QChar::Nbsp) + "</p>", 2},
        Case{"CharactersOfTwoHalves", "<p>" + times(QString::fromUcs4(U"\U0001F600"), 300) + "</p>", 1},
        Case{"LettersWithMarks", "<p>" + times(QString::fromUcs4(U"e\u0301"), 300) + "</p>", 2},
        // Tags that end early: what follows is text, and is broken.
        Case{"AQuoteQtDoesNotReadAsOne", "<p =\"x>" + QString(1000, 'x') + "</p>", 4},
        // A backslash escapes no quote in HTML (Qt's reader takes it so).
        Case{"AnEscapedSingleQuote", "<p><a name='it\\'s>'>" + QString(1000, 'x') + "</a></p>", 5,
             "<p><a name=\"it\\\">'&gt;" + QString(1000, 'x') + "</a></p>"},
        Case{"ATagThatNeverEnds", "<p>a<b" + QString(1000, 'x'), 0},
        Case{"ACommentThatNeverEnds", "<p>a<!--" + QString(1000, 'x'), 0},
        Case{"TextAfterAStyleSheetEnds", "<style>p { color: red }</style>" + QString(500, 'x'), 2},
        Case{"APictureBeforeAnyOtherTag", "<img src=\"p.png\">" + QString(300, 'x') + "<br><p>y", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RichTextBounds, MarksThatRunOnAreLeftOutPastTheLimit)
{
    const QString page = "<p>x" + QString(1000, QChar(0x0301)) + " y" + times("&#769;", 40) + "</p>";
    const modRichTextBounds::Bounded b = bounded(page);
    EXPECT_EQ(b.marksLeftOut, 1000 - modRichTextBounds::kMaxMarksInARow + 40 - modRichTextBounds::kMaxMarksInARow);
    EXPECT_EQ(b.breaksAdded, 0);
    EXPECT_EQ(b.html, "<p>x" + QString(modRichTextBounds::kMaxMarksInARow, QChar(0x0301)) + " y" +
                          QString(modRichTextBounds::kMaxMarksInARow, QChar(0x0301)) + "</p>");
    EXPECT_TRUE(b.summary().contains("combining marks left out")) << b.summary().toStdString();
}

TEST(RichTextBounds, PicturesPastTheLimitAreLeftOut)
{
    const QString page = "<p>" + times("<img src=\"p.png\"> ", kMaxPictures + 36) + "<IMG SRC=q.png></p>";
    const modRichTextBounds::Bounded b = bounded(page);
    EXPECT_EQ(b.picturesLeftOut, 37);
    EXPECT_EQ(b.html.count("<img src=\"p.png\">"), kMaxPictures);
    EXPECT_FALSE(b.html.contains("q.png"));
    EXPECT_TRUE(b.summary().contains("37 pictures left out")) << b.summary().toStdString();
}

TEST(RichTextBounds, ALongerPageIsCutBetweenTagsAndSaysSo)
{
    // Text past the limit, and a tag that starts before the limit and ends after it.
    for (const QString &tail : {QString(100, 'y'), "<a href=\"" + QString(100, 'u') + "\">z</a>"}) {
        const QString page = "<p>" + times("word ", static_cast<int>(kMaxCharacters / 5) - 2) + tail + "</p>";
        const modRichTextBounds::Bounded b = bounded(page);
        EXPECT_TRUE(b.cut);
        EXPECT_LE(b.html.size(), kMaxCharacters + 1);
        EXPECT_TRUE(seen(b.html).endsWith(QChar(0x2026))) << "the text ends in an ellipsis, its elements closed";
        EXPECT_FALSE(b.html.contains("<a href")) << "never cut inside a tag";
        EXPECT_TRUE(b.summary().contains("cut at")) << b.summary().toStdString();
    }
    EXPECT_FALSE(bounded("<p>short</p>").changed());
}

// The tables Qt's reader makes of a page: how deep they nest, and their tables, rows
// and cells, each weighing 2^(k-1) inside k tables.
struct Tables {
    int depth = 0;
    qint64 weight = 0;
};

void addTables(const QTextFrame *frame, int depth, Tables &t)
{
    for (const QTextFrame *child : frame->childFrames()) {
        const auto *table = qobject_cast<const QTextTable *>(child);
        const int inner = table ? depth + 1 : depth;
        if (table) {
            t.depth = std::max(t.depth, inner);
            t.weight += (qint64(1) << (inner - 1)) * (1 + table->rows() + qint64(table->rows()) * table->columns());
        }
        addTables(child, inner, t);
    }
}

Tables tablesOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    Tables t;
    addTables(document.rootFrame(), 0, t);
    return t;
}

QStringList wordsSeen(const QString &html) { return withoutBreaks(seen(html)).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

QString nested(int depth, const QString &inner)
{
    return times("<table><tr><td>", depth) + inner + times("</td></tr></table>", depth);
}

QString cells(int rows, int columns)
{
    QString s = "<table>";
    for (int r = 0; r < rows; ++r) {
        s += "<tr>";
        for (int c = 0; c < columns; ++c)
            s += "<td>" + QString::number(r * columns + c);
    }
    return s + "</table>";
}

struct TableCase {
    const char *name;
    QString html;
    bool leftOut;  // any table tag left out
    // The page as HTML5 reads it, written out, where Qt's reader reads it otherwise.
    QString read = {};
    const QString &asRead() const { return read.isNull() ? html : read; }
};

void PrintTo(const TableCase &c, std::ostream *os) { *os << c.name; }

class RichTextBoundsTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(RichTextBoundsTables, QtReadsTheSameWordsInTablesWithinTheirBounds)
{
    const TableCase &c = GetParam();
    support::LayoutWatchdog watchdog(c.name);
    const modRichTextBounds::Bounded b = bounded(c.html);
    // Left out by the table bounds, or by the rebuild as out of place or past its bounds.
    EXPECT_EQ(b.tableTagsLeftOut + b.tagsLeftOut + b.elementsLeftOut > 0, c.leftOut) << b.summary().toStdString();
    ASSERT_FALSE(b.cut);
    const Tables t = tablesOf(b.html);
    EXPECT_LE(t.depth, kMaxTableDepth);
    EXPECT_LE(t.weight, 2 * kMaxTableWeight);
    EXPECT_EQ(wordsSeen(b.html), wordsSeen(c.asRead())) << "every word kept, none run together";
    if (!c.leftOut) {
        EXPECT_EQ(rebuiltAgain(b.html), b.html);
        EXPECT_EQ(structure(b.html), structure(c.asRead()));
    } else {
        EXPECT_TRUE(b.leftOut());
        EXPECT_FALSE(b.summary().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextBoundsTables,
    ::testing::Values(
        TableCase{"TablesJustAtTheDepth", nested(kMaxTableDepth, "deepest words"), false},
        TableCase{"TablesNestedDeeper", nested(kMaxTableDepth + 12, "deepest words"), true},
        TableCase{"DeeperTablesWithRowsAndCellsBetween",
                  nested(kMaxTableDepth, times("<table><tr><td>a</td><th>b</th></tr><tr><td>c", 5) + "d" +
                                             times("</td></tr></table>e", 5)),
                  true},
        TableCase{"UpperCaseAndUnclosedTags", times("<TABLE><TR><TD>x ", 30) + "y", true},
        TableCase{"ManyCellsWithinTheWeight", cells(50, 20), false},
        TableCase{"MoreCellsThanTheWeight", cells(kMaxTableWeight / 10, 10), true},
        TableCase{"ManyTables", times("<table><tr><td>x</td></tr></table> ", kMaxTableWeight / 3 + 100), true},
        TableCase{"CellsInDeepTables", nested(kMaxTableDepth - 1, cells(60, 10)), true},
        // HTML5 reads no cell there: nothing of a table to leave out.
        TableCase{"CellsWithNoTable", "<p>" + times("<td>x ", 10) + "</p>", false, "<p>" + times("x ", 10) + "</p>"},
        TableCase{"ClosingTagsWithNoTable", "<p>a</td></tr></table>b</p>", false},
        TableCase{"SpansWithinTheTable",
                  "<table><tr><th colspan=2>head<tr><td rowspan=2>a<td>b<tr><td>c</table>", false},
        TableCase{"ACellAfterItsRowEnded", "<table><tr><td>a</tr><td>b<td>c</table>", true},
        // A table left open, the tables after it in none of its cells: Qt's reader
        // would nest each in the one before; HTML5 ends the open table at the next,
        // and puts the heading before it.
        TableCase{"TablesInATableOutsideItsCells",
                  "<table><tr><td>a</td></tr>" +
                      times("<h2>h</h2><table><tr><td>k</td><td>v</td></tr></table><p>p</p>", kMaxTableDepth + 4) +
                      "</table>",
                  false,
                  "<h2>h</h2><table><tr><td>a</td></tr></table><table><tr><td>k</td><td>v</td></tr></table><p>p</p>" +
                      times("<h2>h</h2><table><tr><td>k</td><td>v</td></tr></table><p>p</p>", kMaxTableDepth + 3)}),
    [](const auto &info) { return std::string(info.param.name); });

// Pages that make Qt fill out far more than they hold: each bounded, the cells Qt
// lays out (every row as wide as the widest, spans counted) within the table weight,
// the distinct font sizes and families, the nesting of lists and blocks, and the marks
// on one letter within theirs; and laid out at 640 px. Their words are all kept.
struct Layout {
    int blockDepth = 0;
    int sizes = 0;
    int families = 0;
    int marksInARow = 0;
};

Layout laidOut(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(640);
    EXPECT_GT(document.size().height(), 0);
    Layout l;
    QSet<qreal> sizes;
    QSet<QString> families;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        // Each list is indented one step more than the one it stands in, each quote 40 px.
        l.blockDepth = std::max({l.blockDepth, b.textList() ? b.textList()->format().indent() : 0,
                                 int(b.blockFormat().leftMargin() / 40)});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            sizes.insert(f.fontPointSize() > 0 ? f.fontPointSize() : f.doubleProperty(QTextFormat::FontPixelSize));
            families.insert(f.fontFamilies().toStringList().join(','));
            int run = 0;
            for (const QChar c : it.fragment().text()) {
                run = c.isMark() ? run + 1 : 0;
                l.marksInARow = std::max(l.marksInARow, run);
            }
        }
    }
    l.sizes = int(sizes.size());
    l.families = int(families.size());
    return l;
}

struct HostileCase {
    const char *name;
    QString html;
    bool keepsTables = false;  // a span narrowed keeps every table tag
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

class RichTextBoundsHostile : public ::testing::TestWithParam<HostileCase> {};

QString rows(int n, const QString &cell) { return times("<tr><td" + cell + "</td></tr>", n); }

TEST_P(RichTextBoundsHostile, QtLaysOutWithinTheBoundsAndEveryWordIsKept)
{
    const HostileCase &c = GetParam();
    support::LayoutWatchdog watchdog(c.name);
    const modRichTextBounds::Bounded b = bounded(c.html);
    ASSERT_FALSE(b.cut);
    EXPECT_TRUE(b.leftOut()) << "the page says what was cut";
    EXPECT_FALSE(b.summary().isEmpty());
    const Layout l = laidOut(b.html);
    EXPECT_LE(tablesOf(b.html).weight, kMaxTableWeight);
    EXPECT_LE(l.blockDepth, modRichTextBounds::rebuild::kMaxBlockDepth);
    EXPECT_LE(l.sizes, modRichTextBounds::fonts::kMaxFontSizes + 1);  // and the page's own
    EXPECT_LE(l.families, modRichTextBounds::fonts::kMaxFontFamilies + 1);
    EXPECT_LE(l.marksInARow, modRichTextBounds::kMaxMarksInARow);
    if (c.keepsTables) {
        EXPECT_EQ(b.tableTagsLeftOut, 0);
        EXPECT_GT(b.spansNarrowed, 0);
    }
    // The page's own words: Qt would take minutes to read some of these pages whole.
    QString letters = QString(c.html)
                          .remove(QRegularExpression("<style>.*</style>", QRegularExpression::DotMatchesEverythingOption))
                          .replace(QRegularExpression("<[^>]*>"), " ")
                          .remove(QRegularExpression("&#x?[0-9a-f]+;"));
    QString keptLetters = withoutBreaks(seen(b.html));
    const auto isMark = [](QChar ch) { return ch.isMark(); };
    letters.erase(std::remove_if(letters.begin(), letters.end(), isMark), letters.end());
    keptLetters.erase(std::remove_if(keptLetters.begin(), keptLetters.end(), isMark), keptLetters.end());
    EXPECT_EQ(keptLetters.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts),
              letters.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextBoundsHostile,
    ::testing::Values(
        HostileCase{"OneWideSpanOverManyRows", "<table><tr><td colspan=100000>x</td></tr>" + rows(3000, ">y") + "</table>", true},
        HostileCase{"EveryRowOneWideSpan", "<table>" + rows(3000, " colspan=3000>y") + "</table>", true},
        HostileCase{"SpansWrittenAsQtReadsThem",
                    "<table>" + rows(1500, " colspan=\" +3000 \">y") + rows(1500, " COLSPAN=&#51;000>z") + "</table>", true},
        HostileCase{"OneWideRowOverManyRows", "<table><tr>" + times("<td>x</td>", 2000) + "</tr>" + rows(2000, ">y") + "</table>"},
        HostileCase{"AWideRowOverAsManyRows", "<table><tr>" + times("<td>x</td>", 300) + "</tr>" + rows(300, ">y") + "</table>"},
        HostileCase{"TallSpansPushingCellsAside",
                    "<table><tr>" + times("<td rowspan=100000>x", 50) + rows(3000, " colspan=20000>y") + "</table>"},
        HostileCase{"ListsNestedDeep", times("<ul><li>x", 5000)},
        HostileCase{"OrderedListsNestedDeep", times("<ol><li>x ", 5000)},
        HostileCase{"QuotesNestedDeep", times("<blockquote>x ", 5000)},
        HostileCase{"BlocksNestedDeep", times("<div>x ", 5000)},
        HostileCase{"DefinitionsNestedDeep", times("<dl><dd>x ", 5000)},
        HostileCase{"ManyFontSizes", [] {
                        QString s = "<p>";
                        for (int i = 0; i < 3000; ++i)
                            s += QStringLiteral("<span style=\"font-size:%1px\">w</span> ").arg(4 + i % 200 + i / 200 * 0.1);
                        return s;
                    }()},
        HostileCase{"ManyFontSizesInAStyleSheet", [] {
                        QString sheet, page;
                        for (int i = 0; i < 3000; ++i) {
                            sheet += QStringLiteral(".c%1 { FONT-SIZE : %2pt }\n").arg(i).arg(4 + i * 0.01);
                            page += QStringLiteral("<span class=c%1>w</span> ").arg(i);
                        }
                        return "<html><head><style>" + sheet + "</style></head><body><p>" + page;
                    }()},
        HostileCase{"ManyFontFamilies", [] {
                        QString s = "<p>";
                        for (int i = 0; i < 5000; ++i)
                            s += QString(i % 2 ? "<font face=\"F%1\">w</font> " : "<span style='font: 9pt F%1'>w</span> ").arg(i);
                        return s;
                    }()},
        HostileCase{"ALongRunOfMarks", "<p>e" + QString(100000, QChar(0x0301)) + "</p>"},
        HostileCase{"MarksWrittenAsEntities", "<p>e" + times("&#x301;", 20000) + "</p>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RichTextBounds, ASpanWiderThanTheTableIsNarrowedToIt)
{
    const QString page = "<table><tr><td colspan=100000 rowspan=9 class=c>x</td><td>w<tr><td>y<td>z</table>";
    const modRichTextBounds::Bounded b = bounded(page);
    EXPECT_EQ(b.spansNarrowed, 1);
    EXPECT_EQ(b.tableTagsLeftOut, 0);
    // As wide as the table's own cells make it with the rest of its row beside it.
    EXPECT_TRUE(b.html.contains("<td class=\"c\" colspan=\"2\" rowspan=\"2\">x</td>")) << b.html.toStdString();
    QTextDocument document;
    document.setHtml(b.html);
    const auto *table = qobject_cast<const QTextTable *>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 4);
    EXPECT_TRUE(b.summary().contains("1 table spans narrowed")) << b.summary().toStdString();
}

TEST(RichTextBounds, ALinkedStyleSheetKeepsItsFirstRulesAndFontSizesAndFamilies)
{
    QString sheet;
    for (int i = 0; i < 1000; ++i)
        sheet += QStringLiteral(".c%1 { font-size: %1px; font-family: \"F%1\" } /* font-size: 1px */\n").arg(i);
    const QString bounded = modRichTextBounds::boundedStyleSheet(sheet);
    EXPECT_EQ(bounded.count("font-size"), modRichTextBounds::sheet::kMaxSelectors);
    EXPECT_EQ(bounded.count("x-font"), 0) << "as many sizes and families as rules";
    // A font of no size is given one of a pixel.
    EXPECT_TRUE(bounded.startsWith(".c0 { font-size: 1px; font-family: 'F0' }\n.c1 { font-size: 1px;"))
        << bounded.left(80).toStdString();
    // More sizes than the font budget in the rules and declarations a sheet keeps.
    QString fonts;
    for (int rule = 0; rule < 10; ++rule) {
        fonts += QStringLiteral(".f%1 {").arg(rule);
        for (int i = 0; i < 20; ++i)
            fonts += QStringLiteral(" font-size: %1px;").arg(2 + (rule * 20 + i) * 0.25);
        fonts += " }\n";
    }
    const QString boundedFonts = modRichTextBounds::boundedStyleSheet(fonts);
    EXPECT_EQ(boundedFonts.count("font-size"), modRichTextBounds::fonts::kMaxFontSizes);
    const QString ordinary = "h1 { font-weight: bold; font-size: 20pt; font-family: Serif }\np { font-size: 9pt }\n";
    EXPECT_EQ(modRichTextBounds::boundedStyleSheet(ordinary), ordinary);
}

TEST(RichTextBounds, AnOrdinaryPageKeepsItsSpansFontsAndLists)
{
    const QString page =
        "<style>h1 { font-size: 20pt; font-family: Serif }</style><h1>Title</h1>"
        "<ul><li>a<ul><li>b<ol><li>c</ol></ul></ul><div><div>quoted</div></div>"
        "<p><span style=\"font-family: Sans\">x</span> <span style=\"font-size:8pt\">y</span> e\u0301\u0302</p>"
        "<table><tr><th colspan=3>all<tr><td rowspan=2>a<td>b<td>c<tr><td colspan=2>d</table>";
    const modRichTextBounds::Bounded b = bounded(page);
    EXPECT_FALSE(b.changed()) << b.summary().toStdString();
    EXPECT_EQ(structure(b.html), structure(page));
}

}  // namespace
