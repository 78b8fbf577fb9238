// Two pages' regions said to draw a band of rows alike (the all-pages check then
// neither draws nor compares it) must have the same pixels there, and bands away from
// what differs are found alike. Each variant of the page below differs from it in
// one thing a band could miss: a glyph of the same width, the same letters in
// another font program of the same widths, another colour, a clip cutting one line,
// the whole page moved by a fraction of a point, a line blended otherwise; and on a
// page with a knockout group, whose objects reach past their bounds, no band is alike.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <cstring>
#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RegionDrawing;
using pdflib::RenderRequest;

namespace {

struct Change {
    int line = -1;            // the line written otherwise (-1: none)
    std::string text;         // its text
    std::string before;       // operators before that line
    std::string after;        // after it
    std::string whole;        // around the whole page (a cm), closed at its end
    std::string first;        // drawn before the rest
};

// Forty lines of text in Helvetica and Courier down a page, with rules and a filled
// box along the grid among them.
std::string pageContent(const Change &change)
{
    std::string content = (change.whole.empty() ? "" : "q " + change.whole + "\n") + change.first;
    content += "0 0 0 rg 0.5 w 40 400 m 570 400 l S 0.2 0.4 0.8 rg 300 120 200 50 re f 0 0 0 rg\n";
    for (int line = 0; line < 40; ++line) {
        const bool changed = line == change.line;
        const std::string font = line % 2 ? "/F2" : "/F1";
        const std::string text = changed ? change.text : "line " + std::to_string(line) + " fill the quick brown fox";
        if (changed)
            content += change.before;
        content += "BT " + font + " 11 Tf 50 " + std::to_string(760 - line * 18) + " Td (" + text + ") Tj ET\n";
        if (changed)
            content += change.after;
    }
    if (!change.whole.empty())
        content += "Q\n";
    return content;
}

void writePage(const QString &path, const Change &change, const char *courier = "Courier")
{
    writeRaw(path, {
                       "<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                       "/F1 5 0 R /F2 6 0 R >> /ExtGState << /M 7 0 R >> /XObject << /K 8 0 R >> >> >>",
                       rawStream(pageContent(change)),
                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                       "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(courier) + " >>",
                       "<< /Type /ExtGState /BM /Screen >>",  // black on white screens to white
                       rawStream("BT /F1 11 Tf 150 100 Td (a knockout group) Tj ET",
                                 "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
                                 ">> >> /Group << /S /Transparency /K true >>"),
                   });
}

RenderRequest wholePage()
{
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 2.0;  // 1224 x 1584: recorded, and alike in bands
    return r;
}

bool rowsAlike(const QImage &a, const QImage &b, int top, int rows)
{
    for (int y = top; y < std::min(top + rows, a.height()); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

}  // namespace

class RowsDrawnAlikeTest : public FixtureDirTest {};

TEST_F(RowsDrawnAlikeTest, BandsSaidAlikeHaveTheSamePixelsAndThoseAwayFromAChangeAreFound)
{
    const std::string line7 = "line 7 fill the quick brown fox";
    const struct {
        const char *name;
        Change change;
        const char *courier;
        bool away;   // bands away from the change are found alike
        bool shows;  // some pixels differ
        bool never = false;  // no band is alike
        Change base = {};    // the page it is compared with
    } cases[] = {
        {"the same page", {}, "Courier", true, false},
        {"a glyph of the same width", {7, "line 7 fiil the quick brown fox"}, "Courier", true, true},
        {"a word changed", {20, "line 20 fill the quick brown cat"}, "Courier", true, true},
        {"another font program of the same widths", {}, "Courier-Bold", false, true},
        {"another colour", {7, line7, "0 0 0.3 rg ", "0 0 0 rg "}, "Courier", true, true},
        {"a clip cutting one line", {7, line7, "q 0 0 612 637 re W n ", "Q "}, "Courier", false, true},
        {"blended otherwise", {8, "line 8 fill the quick brown fox", "q /M gs ", "Q "}, "Courier", false, true},
        {"moved by a fraction of a point", {-1, "", "", "", "1 0 0 1 0.3 0 cm"}, "Courier", false, true},
        {"a word changed on a page with a knockout group",
         {20, "line 20 fill the quick brown cat", "", "", "", "/K Do "},
         "Courier",
         false,
         true,
         true,
         {-1, "", "", "", "", "/K Do "}},
    };
    const RenderRequest r = wholePage();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writePage(path("base.pdf"), c.base);
        const Document base = Document::open(path("base.pdf").toStdString());
        const QImage basePicture = base.renderRegion(0, r);
        ASSERT_FALSE(basePicture.isNull());
        const RegionDrawing baseDrawing(base, 0, r);
        ASSERT_TRUE(baseDrawing.alikeInBands());
        const QString file = path("variant.pdf");
        writePage(file, c.change, c.courier);
        const Document doc = Document::open(file.toStdString());
        const QImage picture = doc.renderRegion(0, r);
        ASSERT_EQ(picture.size(), basePicture.size());
        const RegionDrawing drawing(doc, 0, r);
        ASSERT_TRUE(drawing.alikeInBands());
        for (const int rows : {7, 64, 300}) {
            SCOPED_TRACE(rows);
            int bands = 0, alike = 0, differing = 0;
            for (int top = 0; top < picture.height(); top += rows) {
                ++bands;
                const bool same = rowsAlike(basePicture, picture, top, rows);
                differing += same ? 0 : 1;
                if (drawing.drawsRowsAs(baseDrawing, top, top + rows)) {
                    ++alike;
                    EXPECT_TRUE(same) << "rows " << top << "-" << top + rows << " said alike, and differ";
                }
            }
            EXPECT_EQ(differing > 0, c.shows);
            if (c.never)
                EXPECT_EQ(alike, 0);
            if (c.away) {
                // Only the bands a changed line's glyphs reach (its font's tallest, and
                // the margins) are drawn: 30 rows, five of the thinnest bands.
                EXPECT_GE(alike, bands - (rows == 7 ? 6 : 2));
            }
        }
    }
}

// A region is alike only with a region of its own size, and a region not alike in
// bands with none.
TEST_F(RowsDrawnAlikeTest, RegionsOfOtherSizesOrNotAlikeInBandsAreNeverAlike)
{
    writePage(path("base.pdf"), Change{});
    const Document doc = Document::open(path("base.pdf").toStdString());
    const RegionDrawing whole(doc, 0, wholePage());
    RenderRequest shorter = wholePage();
    shorter.clip = PdfRect(0, 792, 612, 10);
    EXPECT_TRUE(whole.drawsRowsAs(RegionDrawing(doc, 0, wholePage()), 0, 100));
    EXPECT_FALSE(whole.drawsRowsAs(RegionDrawing(doc, 0, shorter), 0, 100));

    writePage(path("curve.pdf"), Change{3, "a curve beside", "0 0 1 rg 100 100 m 200 300 300 300 400 100 c f ", ""});
    const Document curve = Document::open(path("curve.pdf").toStdString());
    const RegionDrawing curved(curve, 0, wholePage());
    ASSERT_FALSE(curved.alikeInBands());
    EXPECT_FALSE(curved.drawsRowsAs(curved, 1500, 1584));
}
