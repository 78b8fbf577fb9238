/*
 * Checks page text, from the record that stores it up to extraction from written PDF pages.
 * clsPageText keeps runs sorted by an integer key, and addTextRecord either starts a run or merges
 * the piece into an existing one; TextExtraction's helpers judge direction, distance and spacing.
 * The last tests join these up: extract() writes a page, opens it, parses it and hands back the
 * filled record, whose text has one line per run.
 */
#include "PdfWrapperTestBase.h"

#include "pdf/TextExtraction.h"
#include "pdf/clsPageText.h"

#include <algorithm>

using namespace PdfFixture;

namespace {
clsPDFTextAttributesPtr run(const char *text, qint64 x1 = 0, qint64 y1 = 0, qint64 x2 = 0, qint64 y2 = 0)
{
    return std::make_shared<clsPDFTextAttributes>(text, x1, y1, x2, y2, "F");
}
}  // namespace

TEST(PageTextRecord, KeysNameRuns)
{
    clsPageText t;
    EXPECT_EQ(t.getText(), "");
    EXPECT_FALSE(t.getAttributesAtOffset(0));
    t.addTextRecord(run("one"), 0, false);  // the first piece always starts a run
    t.addTextRecord(run("two"), 12, true);
    t.addTextRecord(run("three"), 30, true);
    EXPECT_EQ(t.getTextOffsetsArr(), (std::vector<qint64>{0, 12, 30}));
    // A lookup takes the run with the largest key not above the offset: 29 still belongs to the
    // run at 12, 500 to the last one, and -1 lies before the first.
    EXPECT_EQ(t.getAttributesAtOffset(12)->Text, "two");
    EXPECT_EQ(t.getAttributesAtOffset(29)->Text, "two");
    EXPECT_FALSE(t.getAttributesAtOffset(-1));
    EXPECT_EQ(t.getAttributesAtOffset(500)->Text, "three");

    clsPageText e;
    e.addTextRecord(run("a"), 0, true);
    e.addTextRecord(run(""), 5, true);
    e.addTextRecord(run("c"), 5, true);
    // Of two runs with key 5 the later one is found, yet the empty run keeps its line in the text.
    EXPECT_EQ(e.getAttributesAtOffset(5)->Text, "c");
    EXPECT_EQ(e.getText(), "a\n\nc");
}

TEST(PageTextRecord, ManyRunsStayInKeyOrder)
{
    // A page of 20,000 runs (a dense table) is built in linear time: each run is an
    // append, never a re-sort of all the runs before it.
    clsPageText t;
    constexpr int kRuns = 20000;
    for (int i = 0; i < kRuns; ++i)
        t.addTextRecord(run("w"), qint64(i) * 2, true);
    ASSERT_EQ(t.getTextOffsetsArr().size(), size_t(kRuns));
    EXPECT_TRUE(std::is_sorted(t.getTextOffsetsArr().begin(), t.getTextOffsetsArr().end()));
    EXPECT_EQ(t.getAttributesAtOffset(2 * kRuns - 1), t.getAttributesAtOffset(2 * kRuns - 2));

    // A key below the last still lands in order, after the runs of an equal key.
    clsPageText o;
    o.addTextRecord(run("a"), 0, true);
    o.addTextRecord(run("c"), 10, true);
    o.addTextRecord(run("b1"), 5, true);
    o.addTextRecord(run("b2"), 5, true);
    o.addTextRecord(run("b2 more"), 99, false);  // merges into the last run that came
    // The merged piece brings no key, so 99 is missing. Its text joins c, the run with the highest
    // key, though b2 was added after c.
    EXPECT_EQ(o.getTextOffsetsArr(), (std::vector<qint64>{0, 5, 5, 10}));
    EXPECT_EQ(o.getText(), "a\nb1\nb2\nc b2 more");
}

TEST(PageTextRecord, MergingGrowsTheBoxAndJoinsWithOneSpace)
{
    clsPDFTextAttributes a("ab", 10, 110, 40, 100, "Helv");
    a.appendObj(clsPDFTextAttributes(" cd", 45, 120, 80, 100, "Other"));
    // The joining space is added whatever the text holds, so the piece's own leading space makes
    // two.
    EXPECT_EQ(a.Text, "ab  cd");
    EXPECT_EQ(a.X1, 10);
    EXPECT_EQ(a.X2, 80);
    EXPECT_EQ(a.Y1, 110);
    EXPECT_EQ(a.Y2, 100);
    EXPECT_EQ(a.FontName(), "Helv");
    a.appendObj(clsPDFTextAttributes("", 0, 200, 0, 0, "x"));
    EXPECT_EQ(a.Text, "ab  cd ");
}

TEST(PageTextGeometry, PointOnLineAndDirections)
{
    // The distance must be strictly below 2 units. This reaches past the ends of the line as well,
    // so x = -1.9 is on it and -2 is not.
    EXPECT_TRUE(TextExtraction::IsPointOnLine(5, 1.9, 0, 0, 10, 0));
    EXPECT_FALSE(TextExtraction::IsPointOnLine(5, 2.0, 0, 0, 10, 0));
    EXPECT_FALSE(TextExtraction::IsPointOnLine(-2, 0, 0, 0, 10, 0));
    EXPECT_TRUE(TextExtraction::IsPointOnLine(-1.9, 0, 0, 0, 10, 0));
    // The vector follows the height of the letters, not the baseline, so one pointing to +x means
    // text that runs down the page.
    EXPECT_EQ(TextExtraction::directionOf(0, 0, 0, 10), TextExtraction::tdUpright);
    EXPECT_EQ(TextExtraction::directionOf(0, 0, 0, -10), TextExtraction::tdUpsideDown);
    EXPECT_EQ(TextExtraction::directionOf(0, 0, 10, 0), TextExtraction::tdDown);
    EXPECT_EQ(TextExtraction::directionOf(0, 0, -10, 0), TextExtraction::tdUp);
    // The second matrix acts first: its offset 1, 1 is moved by 5, 7 to 6, 8. Swapping the
    // arguments would give 11, 15.
    const PdfMatrix m = TextExtraction::MulMatrix(PdfMatrix{1, 0, 0, 1, 5, 7}, PdfMatrix{2, 0, 0, 2, 1, 1});
    EXPECT_EQ(m, (PdfMatrix{2, 0, 0, 2, 6, 8}));
}

TEST(PageTextGeometry, Cleaning)
{
    EXPECT_EQ(TextExtraction::cleanText("a\tb\rc\nd", false), QString::fromUtf8("a\u2326b c d"));
    // Pairs of spaces are halved in one pass, not collapsed fully: three become two, and so do
    // four.
    EXPECT_EQ(TextExtraction::cleanText("x   y    z", false), "x  y  z");
    EXPECT_EQ(TextExtraction::cleanText("  \r\nx ", true), "x");
    EXPECT_EQ(TextExtraction::cleanText(" x ", false), " x ");
}

class PageTextExtraction : public PdfWrapperTest {
protected:
    // The record is used after the document and the extractor have gone, so it must not depend on
    // either.
    clsPageTextPtr extract(const std::vector<Page> &pages, bool crop = false)
    {
        writeFixture(path("t.pdf"), pages);
        auto doc = openPage(path("t.pdf"));
        TextExtraction x(*doc, crop);
        x.ParsePage();
        return x.getPageText();
    }
};

TEST_F(PageTextExtraction, LinesFontsSizesAndPositions)
{
    Page p;
    p.texts.push_back(Text("Helvetica", 24, 120, 700, "Hello"));
    p.texts.push_back(Text("Helvetica", 24, 250, 700, "world"));  // same line, same font
    p.texts.push_back(Text("Times-Roman", 18, 120, 650, "Second line"));
    p.texts.push_back(Text("Courier", 18, 300, 650, "mono"));       // same line, other font
    p.texts.push_back(Text("Helvetica", 10, 120, 600, "  three   and  two  "));
    const auto text = extract({p});
    // A font change starts a new run even on the same baseline, which puts mono on its own line.
    EXPECT_EQ(text->getText(), "Hello world\nSecond line\nmono\nthree  and two");
    const auto keys = text->getTextOffsetsArr();
    ASSERT_EQ(keys.size(), 4u);
    const auto first = text->getAttributesAtOffset(keys[0]);
    EXPECT_EQ(first->FontName(), "Helvetica");
    EXPECT_EQ(first->X1, 120);
    EXPECT_EQ(first->Y2, 700);
    EXPECT_EQ(first->Y1, 724);
    // The box covers both merged pieces: world starts at 250 and is about 57 wide at 24 points,
    // ending near 307.
    EXPECT_GT(first->X2, 300);
    EXPECT_LT(first->X2, 320);
    EXPECT_EQ(text->getAttributesAtOffset(keys[1])->FontName(), "Times-Roman");
    EXPECT_EQ(text->getAttributesAtOffset(keys[1])->Y1, 668);
    EXPECT_EQ(text->getAttributesAtOffset(keys[2])->FontName(), "Courier");
}

TEST_F(PageTextExtraction, CropLimitAndEmptyPage)
{
    Page p;
    p.crop = PdfRect(100, 700, 500, 100);
    p.texts.push_back(Text("Helvetica", 12, 150, 690, "inside"));
    p.texts.push_back(Text("Helvetica", 12, 150, 695, "top inside"));   // baseline in, top out
    p.texts.push_back(Text("Helvetica", 12, 150, 95, "top only"));      // baseline out, top in
    p.texts.push_back(Text("Helvetica", 12, 150, 40, "outside"));
    const auto limited = extract({p}, true);
    // A piece stays when either its baseline or its top is within the crop box: 695 + 12 = 707 is
    // above the edge at 700 but 695 is not, and 95 + 12 = 107 is above the edge at 100.
    EXPECT_EQ(limited->getText(), "inside\ntop inside\ntop only");
    EXPECT_EQ(extract({p}, false)->getTextOffsetsArr().size(), 4u);
    EXPECT_EQ(extract({Page{}})->getText(), "");
}

TEST_F(PageTextExtraction, TextInFormsComesAlong)
{
    Page p;
    Form f;
    f.matrix = PdfMatrix{1, 0, 0, 1, 100, 100};
    f.texts.push_back(Text("Helvetica", 12, 0, 0, "in a form"));
    p.forms.push_back(f);
    p.texts.push_back(Text("Helvetica", 12, 100, 300, "on the page"));
    const auto text = extract({p});
    EXPECT_EQ(text->getText(), "on the page\nin a form");
    // The form's matrix moves its baseline from 0 to 100.
    EXPECT_EQ(text->getAttributesAtOffset(text->getTextOffsetsArr()[1])->Y2, 100);
}
