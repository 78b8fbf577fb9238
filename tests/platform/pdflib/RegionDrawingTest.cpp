// A large region drawn a band at a time, as the all-pages check draws its pairs where
// the bands come out as the whole region does: text, fills and strokes along the
// pixel grid, a blend and a rectangular clip under nested transforms, at three turns; and the
// content the library draws a shade off in bands, which must be found.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <cstring>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RegionDrawing;
using pdflib::RenderRequest;

namespace {

// A page of text and rectangles, and whatever `more` adds to it, under nested
// transforms that leave nothing on whole points.
void writePage(const QString &path, const std::string &more)
{
    const std::string content =
        "q 0.9 0 0 0.9 31 40 cm 1.1 0 0 1.1 -3 2 cm\n"
        "BT /F1 24 Tf 72 700 Td (Bands of a page 0123456789) Tj 0 -30 Td (the quick brown fox jumps) Tj ET\n"
        "BT /F1 9 Tf 72 200 Td (small print on the same page) Tj ET\n"
        "q /G1 gs 0 0.5 0 rg 100 500 300 80 re f Q\n"
        "0.8 0.1 0.1 rg 60.3 410.7 m 300.2 410.7 l 300.2 430.1 l 60.3 430.1 l f\n"
        "q 70 90 200 60 re W n 0 0 1 rg 0 0 612 792 re f Q\n"
        "q 0.47 w 136.667 156.049 m 139.94 156.049 l S 2.3 w 2 J 80 250 m 520 250 l 520 330 l S\n"
        "0.1 w 100.3 260.2 330.4 40.7 re S Q\n" +
        more + "Q\n";
    writeRaw(path, {
                       "<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font "
                       "<< /F1 5 0 R >> /XObject << /Im1 6 0 R >> /Shading << /Sh1 7 0 R >> /ExtGState << /G1 8 0 R /M1 9 0 R "
                       ">> >> >>",
                       rawStream(content),
                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                       rawStream(imageBytes(48), "/Type /XObject /Subtype /Image /Width 48 /Height 48 /ColorSpace "
                                                 "/DeviceRGB /BitsPerComponent 8"),
                       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 0 450 0] /Function << /FunctionType 2 "
                       "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>",
                       "<< /Type /ExtGState /ca 0.5 /BM /Multiply >>",
                       "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 10 0 R >> >>",
                       rawStream("1 g 150 150 100 100 re f", "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                                                            "/Group << /S /Transparency /CS /DeviceRGB >>"),
                   });
}

RenderRequest request(double scale, int rotation)
{
    RenderRequest r;
    r.clip = PdfRect(20, 780, 600, 30);
    r.rotation = rotation;
    r.scale = scale;
    return r;
}

// Draws the region of `drawing` in bands of `rows` rows onto white and checks each
// row against the whole region's.
void expectBandsAsWhole(const RegionDrawing &drawing, const QImage &whole, int rows)
{
    SCOPED_TRACE(rows);
    std::vector<quint32> band(size_t(whole.width() * rows));
    for (int top = 0; top < whole.height(); top += rows) {
        const int height = std::min(rows, whole.height() - top);
        std::fill(band.begin(), band.end(), 0xFFFFFFFFu);
        pdflib::PixelTarget target;
        target.pixels = reinterpret_cast<unsigned char *>(band.data());
        target.width = whole.width();
        target.height = height;
        target.rowBytes = whole.width() * 4;
        target.white = true;
        drawing.drawInto(target, 0, -top);
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(std::memcmp(band.data() + y * whole.width(), whole.constScanLine(top + y),
                                  size_t(whole.width()) * 4),
                      0)
                << "row " << top + y;
    }
}

// Every pixel of the whole region other than white lies within the drawing's inked
// columns of its row; how many pixels the columns hold.
int64_t expectInkedHoldsAll(const RegionDrawing &drawing, const QImage &whole)
{
    const std::vector<pdflib::InkedColumns> &inked = drawing.inkedColumns();
    EXPECT_EQ(int64_t(inked.size()), int64_t(whole.height()));
    if (int64_t(inked.size()) != int64_t(whole.height()))
        return 0;
    int64_t held = 0;
    for (int y = 0; y < whole.height(); ++y) {
        const pdflib::InkedColumns c = inked[size_t(y)];
        held += std::max(0, c.x1 - c.x0);
        const auto *row = reinterpret_cast<const quint32 *>(whole.constScanLine(y));
        for (int x = 0; x < whole.width(); ++x)
            if (row[x] != 0xFFFFFFFFu && (x < c.x0 || x >= c.x1)) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " drawn outside columns " << c.x0 << "-" << c.x1;
                return held;
            }
    }
    return held;
}

}  // namespace

class RegionDrawingTest : public FixtureDirTest {};

// A region alike in bands says where its drawing may leave other than white, and
// never leaves out a pixel it draws: text with descenders, brackets, tiny risen and
// large type, slanted and turned lines, fills and strokes along the grid (hairlines
// too), a blended fill and a clip, at three turns; and its margins are left out.
TEST_F(RegionDrawingTest, WhatARegionDrawsLiesWithinItsInkedColumns)
{
    writePage(path("p.pdf"), "BT /F1 11 Tf 40 60 Td (gjpqy ([{|}]) /\\ fff Q) Tj /F1 4.3 Tf 0.7 Ts (tiny risen type) Tj ET\n"
                             "BT /F1 44 Tf 0.2 1 -1 0.2 560 300 Tm (Jg|) Tj ET\n"
                             "q 1 0 0 1 0.37 0.61 cm 0.05 w 0 0 1 RG 300 80 m 500 80 l S Q\n");
    const Document doc = Document::open(path("p.pdf").toStdString());
    for (const int rotation : {0, 90, 180}) {
        SCOPED_TRACE(rotation);
        const RenderRequest r = request(2.5, rotation);
        const QImage whole = doc.renderRegion(0, r);
        ASSERT_FALSE(whole.isNull());
        const RegionDrawing drawing(doc, 0, r);
        ASSERT_TRUE(drawing.alikeInBands());
        const int64_t held = expectInkedHoldsAll(drawing, whole);
        EXPECT_GT(held, countPixels(whole, [](QRgb p) { return p != 0xFFFFFFFFu; }));
        EXPECT_LT(held, int64_t(whole.width()) * whole.height() * 9 / 10);
    }
    // Not alike: nothing is said.
    writePage(path("curve.pdf"), "0 0 1 rg 100 100 m 200 300 300 300 400 100 c f\n");
    const Document curve = Document::open(path("curve.pdf").toStdString());
    EXPECT_TRUE(RegionDrawing(curve, 0, request(2.5, 0)).inkedColumns().empty());
}

// Bands of 37 rows of a target wider than the region, which lies 5 pixels in and
// reaches into each band from above, red where nothing is drawn: each band has the
// rows of the whole region, byte for byte, and nothing beside the region changes.
TEST_F(RegionDrawingTest, TextAndGridFillsComeOutOfBandsAsFromTheWholeRegion)
{
    writePage(path("p.pdf"), "");
    const Document doc = Document::open(path("p.pdf").toStdString());
    for (const int rotation : {0, 90, 180}) {
        SCOPED_TRACE(rotation);
        const RenderRequest r = request(2.5, rotation);  // 1450 x 1875
        const QImage whole = doc.renderRegion(0, r);
        ASSERT_FALSE(whole.isNull());
        EXPECT_GT(countPixels(whole, isDark), 100);  // the text is there
        const RegionDrawing drawing(doc, 0, r);
        ASSERT_TRUE(drawing.recorded());
        ASSERT_TRUE(drawing.alikeInBands());
        ASSERT_EQ(drawing.size().width, whole.width());
        ASSERT_EQ(drawing.size().height, whole.height());
        constexpr int kRows = 37, kLeft = 5;
        const int64_t width = whole.width() + kLeft + 3;
        std::vector<quint32> band(size_t(width * kRows));
        for (int top = 0; top < whole.height(); top += kRows) {
            const int rows = std::min(kRows, whole.height() - top);
            std::fill(band.begin(), band.end(), 0xFFFF0000u);
            pdflib::PixelTarget target;
            target.pixels = reinterpret_cast<unsigned char *>(band.data());
            target.width = width;
            target.height = rows;
            target.rowBytes = width * 4;
            drawing.drawInto(target, kLeft, -top);
            for (int y = 0; y < rows; ++y) {
                const quint32 *row = band.data() + y * width;
                ASSERT_EQ(std::memcmp(row + kLeft, whole.constScanLine(top + y), size_t(whole.width()) * 4), 0)
                    << "row " << top + y;
                for (int x : {0, kLeft - 1, int(width) - 1})
                    ASSERT_EQ(row[x], 0xFFFF0000u) << "beside the region, row " << top + y;
            }
        }
    }
}

// A band draws of a page's texts only the glyphs that reach into it: glyphs that
// reach far past their line (descenders, brackets, italics), tiny and large type,
// slanted and risen lines in texts that run down the page, cut into bands as thin as
// a row, still come out as the whole region.
TEST_F(RegionDrawingTest, TextsRunningAcrossBandsComeOutAsFromTheWholeRegion)
{
    std::string content = "BT /F1 11 Tf 13 TL 40 760 Td\n";
    for (int line = 0; line < 12; ++line)
        content += "(gjpqy ([{|}]) /\\ fff Q" + std::to_string(line) + ") ' ";
    content += "/F2 4.3 Tf 0.7 Ts (tiny type risen above its line) ' /F3 44 Tf -1.2 Ts 3 Tc (Jg|) '\n"
               "1 0.31 -0.22 1 300 300 Tm /F2 17 Tf 0 Ts 0 Tc (a slanted line of italics) Tj\n"
               "0 -19 Td (and another below it) Tj ET\n";
    writeRaw(path("texts.pdf"),
             {
                 "<< /Type /Catalog /Pages 2 0 R >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                 "/F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>",
                 rawStream(content),
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>",
             });
    const Document doc = Document::open(path("texts.pdf").toStdString());
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 2.0;  // 1224 x 1584: 88 pixels to the largest em
    const QImage whole = doc.renderRegion(0, r);
    ASSERT_FALSE(whole.isNull());
    EXPECT_GT(countPixels(whole, isDark), 1000);
    const RegionDrawing drawing(doc, 0, r);
    ASSERT_TRUE(drawing.recorded());
    ASSERT_TRUE(drawing.alikeInBands());
    for (const int rows : {1, 3, 41})
        expectBandsAsWhole(drawing, whole, rows);
}

// Each glyph of a text is drawn in the bands it reaches, looked for by where it lies
// alone: lines cut by band edges at every height, turned and skewed lines, one text
// of many lines whose glyphs lie bands apart, Type 3 glyphs (bounded by nothing the
// library can trust) among outline glyphs, and glyphs too large for the glyph cache.
TEST_F(RegionDrawingTest, EachGlyphOfATextIsDrawnInTheBandsItReaches)
{
    std::string lines = "BT /F1 10 Tf 12.3 TL 40 770 Td\n";
    for (int line = 0; line < 60; ++line)
        lines += "(Hxgl Tjy aeo " + std::to_string(line) + " |Q_) ' ";
    lines += "ET\n";
    std::string apart = "BT /F1 9 Tf 30 760 Td\n";
    for (int step = 0; step < 9; ++step)
        apart += "(glyphs of one text, bands apart " + std::to_string(step) + ") Tj 13 -83.7 Td\n";
    apart += "ET\n";
    std::string type3 = "BT 50 740 Td\n";
    for (int step = 0; step < 12; ++step)
        type3 += "/F1 11 Tf (among outline glyphs) Tj /F4 23 Tf (aa) Tj 0 -61.3 Td\n";
    type3 += "ET\n";
    const struct {
        const char *name;
        std::string content;
    } cases[] = {
        {"lines cut by band edges", lines},
        {"turned and skewed",
         "BT /F2 14 Tf 0.87 0.5 -0.5 0.87 60 120 Tm (a line turned up the page across many bands) Tj "
         "1 0.2 0.45 1 80 700 Tm (skewed letters: gjpqy fff) Tj 0 -1 1 0 500 760 Tm (down the page) Tj ET\n"},
        {"one text bands apart", apart},
        {"type 3 glyphs", type3},
        {"huge glyphs", "BT /F1 150 Tf 40.5 420 Td (II) Tj /F1 9 Tf 0 -60 Td (and small type below them) Tj ET\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path((QString::fromLatin1(c.name).replace(QChar(0x20), QChar(0x5F)) + ".pdf").toUtf8().constData());
        writeRaw(file, {
                           "<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
                           "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R >> >> >>",
                           rawStream(c.content),
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                           "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
                           " /CharProcs << /a 9 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97"
                           " /Widths [1000] >>",
                           rawStream("1000 0 d0 0 0 1 rg 100 -300 800 1500 re f"),
                       });
        const Document doc = Document::open(file.toStdString());
        RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        r.scale = 2.0;  // 1224 x 1584: 300 pixels to the em of the huge glyphs
        const QImage whole = doc.renderRegion(0, r);
        ASSERT_FALSE(whole.isNull());
        EXPECT_GT(countPixels(whole, isDark), 200);
        const RegionDrawing drawing(doc, 0, r);
        ASSERT_TRUE(drawing.recorded());
        for (const int rows : {7, 64})
            expectBandsAsWhole(drawing, whole, rows);
    }
}

// What the library draws a shade off in a band is found in the record; a small
// region is read from the content at each draw and never counts as alike.
TEST_F(RegionDrawingTest, ContentThatDiffersInBandsIsFound)
{
    const struct {
        const char *name;
        std::string content;
    } cases[] = {
        {"stroke", "2.7 w 0 0 1 RG 50 300 m 550 310 l s\n"},
        {"slanted hairline", "0.3 w 0 0 1 RG 50 300 m 550 301 l S\n"},
        {"round ends", "1 J 4 w 0 0 1 RG 50 300 m 550 300 l S\n"},
        {"bevelled corners", "2 j 4 w 0 0 1 RG 50 300 m 550 300 l 550 500 l S\n"},
        {"dashes", "[3 2] 0 d 1 w 50 300 m 550 300 l S\n"},
        {"slanted fill", "0.2 0.4 0.6 rg 77.3 333.7 m 401.1 350.2 l 222.2 611.9 l f\n"},
        {"curve", "0 0 1 rg 100 100 m 200 300 300 300 400 100 c f\n"},
        {"image", "q 300 0 0 220 250 380 cm /Im1 Do Q\n"},
        {"shading", "q 50 150 400 100 re W n /Sh1 sh Q\n"},
        {"turned rectangle", "q 0.98 0.17 -0.17 0.98 0 0 cm 0 1 0 rg 100 100 200 50 re f Q\n"},
        {"large glyphs", "BT /F1 300 Tf 50 100 Td (Ag) Tj ET\n"},
        {"soft mask", "q /M1 gs 0 0 1 rg 100 100 300 300 re f Q\n"},
        {"text as a clip", "BT 7 Tr /F1 40 Tf 50 100 Td (clip) Tj ET 0 0 612 792 re f\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path((QString::fromLatin1(c.name).replace(QChar(0x20), QChar(0x5F)) + ".pdf").toUtf8().constData());
        writePage(file, c.content);
        const Document doc = Document::open(file.toStdString());
        const RegionDrawing drawing(doc, 0, request(2.5, 0));
        EXPECT_TRUE(drawing.recorded());
        EXPECT_FALSE(drawing.alikeInBands());
    }
    writePage(path("small.pdf"), "");
    const Document doc = Document::open(path("small.pdf").toStdString());
    const RegionDrawing small(doc, 0, request(1.0, 0));  // 580 x 750
    EXPECT_FALSE(small.recorded());
    EXPECT_FALSE(small.alikeInBands());
}

// A record holds the page's drawing in memory: a page whose streams or forms hold
// megabytes of content is read at each draw instead, and drawn whole by the check.
TEST_F(RegionDrawingTest, APageOfMegabytesOfContentIsNotRecorded)
{
    std::string heavy = "0 0 1 rg\n";
    while (heavy.size() < size_t(RegionDrawing::kMostRecordedContentBytes) + 1000)
        heavy += "100 100 5 5 re f % the same small square once more, a line of a large drawing\n";
    const struct {
        const char *name;
        bool inForm;
    } cases[] = {{"content", false}, {"form", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path((std::string(c.name) + ".pdf").c_str());
        writeRaw(file, {
                           "<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
                           "/XObject << /Fm1 5 0 R >> >> >>",
                           rawStream(c.inForm ? "/Fm1 Do" : heavy),
                           rawStream(c.inForm ? heavy : "0 g", "/Type /XObject /Subtype /Form /BBox [0 0 612 792]"),
                       });
        const Document doc = Document::open(file.toStdString());
        const RegionDrawing drawing(doc, 0, request(2.5, 0));
        EXPECT_FALSE(drawing.recorded());
        EXPECT_FALSE(drawing.alikeInBands());
        EXPECT_GT(countPixels(doc.renderRegion(0, request(2.5, 0)), isBlue), 100);  // drawn all the same
    }
}
