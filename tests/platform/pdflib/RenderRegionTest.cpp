#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <cstring>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::RenderRequest;

class RenderRegion : public FixtureDirTest {
protected:
    // Media box origin (100, 200), a black square at user (150..250, 250..350), and a
    // /Rotate of 90 that the render must ignore.
    Document squarePage()
    {
        Page p;
        p.media = PdfRect(100, 992, 712, 200);
        p.rotate = 90;
        p.rects.push_back(Rect(PdfRect(150, 350, 250, 250)));
        writeFixture(path("sq.pdf"), {p});
        return Document::open(path("sq.pdf").toStdString());
    }
};

TEST_F(RenderRegion, SquareLandsWhereTheRotationPutsIt)
{
    const Document doc = squarePage();
    const struct {
        int rotation;
        QRect expected;
    } cases[] = {{0, QRect(QPoint(60, 300), QPoint(259, 499))},
                 {90, QRect(QPoint(60, 60), QPoint(259, 259))},
                 {180, QRect(QPoint(300, 60), QPoint(499, 259))},
                 {270, QRect(QPoint(300, 300), QPoint(499, 499))},
                 {-90, QRect(QPoint(300, 300), QPoint(499, 499))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        RenderRequest r;
        r.clip = PdfRect(120, 500, 400, 220);  // page coords 20..300 from the media origin
        r.rotation = c.rotation;
        r.scale = 2;
        const QImage img = doc.renderRegion(0, r);
        ASSERT_EQ(img.size(), QSize(560, 560));
        EXPECT_EQ(pixelBounds(img, isDark), c.expected);
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    }
}

// Pictures that do not fit the shared cache (here one of 17 MB) are made white
// past the caches, row by row: into part of a larger picture, at an offset and a
// row length that leave the rows out of step with the 16-byte stores, every pixel
// of the region is drawn or opaque white, and not one byte beside the region changes.
TEST_F(RenderRegion, ALargeRegionIsWhiteAroundTheDrawingAndNothingBesideItChanges)
{
    const Document doc = squarePage();
    RenderRequest r;
    r.clip = PdfRect(120, 500, 400, 220);
    r.scale = 7.5;  // 2100 x 2100
    const int side = 2100, x0 = 3, y0 = 5;
    QImage target(x0 + side + 7, y0 + side + 2, QImage::Format_RGB32);
    const QRgb before = qRgb(255, 0, 0);
    target.fill(before);
    ASSERT_NE(target.bytesPerLine() % 16, 0);
    pdflib::renderRegionInto(doc, 0, r, {target.bits(), target.width(), target.height(), target.bytesPerLine()}, x0,
                             y0);
    int dark = 0, white = 0;
    QRect square;
    for (int y = 0; y < target.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(target.constScanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const bool inside = x >= x0 && y >= y0 && x < x0 + side && y < y0 + side;
            if (!inside) {
                ASSERT_EQ(row[x], before) << x << "," << y;
            } else if (row[x] == 0xFFFFFFFFu) {
                ++white;
            } else {
                ASSERT_EQ(row[x] >> 24, 0xFFu) << x << "," << y;  // opaque
                ASSERT_TRUE(isDark(row[x])) << x << "," << y;
                ++dark;
                square |= QRect(x - x0, y - y0, 1, 1);
            }
        }
    }
    EXPECT_EQ(square, QRect(QPoint(225, 1125), QPoint(974, 1874)));
    EXPECT_EQ(dark, 750 * 750);
    EXPECT_EQ(white, side * side - dark);
}

TEST_F(RenderRegion, SizeIsTruncatedAndExchangedWhenTurned)
{
    const Document doc = squarePage();
    RenderRequest r;
    r.clip = PdfRect(100, 300.9, 200.7, 200);  // 100.7 x 100.9 points
    r.scale = 1.5;                              // 151.05 x 151.35
    r.rotation = 90;
    EXPECT_EQ(doc.renderRegion(0, r).size(), QSize(151, 151));
    r.clip = PdfRect(100, 250, 300, 200);  // 200 x 50
    EXPECT_EQ(doc.renderRegion(0, r).size(), QSize(75, 300));
}

TEST_F(RenderRegion, EmptyRegionGivesNoPictureAndHugeOnesAreRefused)
{
    const Document doc = squarePage();
    RenderRequest r;
    r.clip = PdfRect(100, 200, 100, 200);
    EXPECT_TRUE(doc.renderRegion(0, r).isNull());
    r.clip = PdfRect(0, 100000, 100000, 0);
    EXPECT_THROW(doc.renderRegion(0, r), PdfError);
    r.clip = PdfRect(0, 10, 10, 0);
    r.scale = 0;
    EXPECT_THROW(doc.renderRegion(0, r), PdfError);
    r.scale = std::nan("");
    EXPECT_THROW(doc.renderRegion(0, r), PdfError);
}

TEST_F(RenderRegion, AnnotationsAreDrawnOnlyWhenAsked)
{
    Page p;
    pdflib::AnnotationSpec a;
    a.subtype = "Square";
    a.rect = PdfRect(100, 200, 200, 100);
    a.color = 0x0000FF;
    a.interiorColor = 0x0000FF;
    p.annotations.push_back(a);
    writeFixture(path("an.pdf"), {p});
    const Document doc = Document::open(path("an.pdf").toStdString());
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    EXPECT_EQ(countPixels(doc.renderRegion(0, r), isBlue), 0);
    r.annotations = true;
    EXPECT_GT(countPixels(doc.renderRegion(0, r), isBlue), 5000);
}

TEST_F(RenderRegion, ASmallPartOfAMuchEnlargedPageHasTheSamePixelsAsTheWholePage)
{
    // The small part takes the display-list way (only what lies in it is drawn), the
    // whole page the direct one.
    Page p;
    p.media = PdfRect(0, 100, 100, 0);
    p.rects.push_back(Rect(PdfRect(40, 60, 60, 40)));
    p.texts.push_back({"Helvetica", 12, 10, 45, "Text across"});
    writeFixture(path("small.pdf"), {p});
    const Document doc = Document::open(path("small.pdf").toStdString());
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        RenderRequest whole;
        whole.clip = PdfRect(0, 100, 100, 0);
        whole.scale = 20;
        whole.rotation = rotation;
        const QImage all = doc.renderRegion(0, whole);
        RenderRequest part = whole;
        part.clip = PdfRect(35, 50, 45, 40);  // the square's corner and a piece of the line
        const QImage piece = doc.renderRegion(0, part);
        ASSERT_EQ(piece.size(), QSize(200, 200));
        const QPoint at = rotation == 0 ? QPoint(35 * 20, 50 * 20) : QPoint(40 * 20, 35 * 20);
        EXPECT_EQ(piece, all.copy(QRect(at, piece.size())));
        EXPECT_GT(pixelBounds(piece, isDark).width(), 50);
    }
}

// A blue-cyan square blended over a red one by the non-separable modes, which mix the
// channels by their luminosity weights (red 0.3, green 0.59, blue 0.11): the overlap
// has the colours the PDF blend formulas give, as on a red-green-blue picture.
// Saturation and Multiply come out the same whatever the channels' order.
TEST_F(RenderRegion, NonSeparableBlendModesMixTheChannelsAsRedGreenBlue)
{
    const struct {
        const char *mode;
        QRgb overlap;
    } cases[] = {{"Color", qRgb(0, 94, 189)},       // the source's hue and saturation, red's luminosity
                 {"Hue", qRgb(0, 94, 189)},         // the source's hue, red's saturation and luminosity
                 {"Luminosity", qRgb(255, 38, 38)}, // red lightened to the source's luminosity
                 {"Saturation", qRgb(255, 0, 0)},
                 {"Multiply", qRgb(0, 0, 0)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string mode = c.mode;
        writeRaw(path("blend.pdf"),
                 {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
                  " /Resources << /ExtGState << /B << /BM /" + mode + " >> >> >> >>",
                  rawStream("1 0 0 rg 20 20 100 100 re f /B gs 0 0.5 1 rg 60 60 100 100 re f")});
        const Document doc = Document::open(path("blend.pdf").toStdString());
        RenderRequest r;
        r.clip = PdfRect(0, 200, 200, 0);
        const QImage img = doc.renderRegion(0, r);
        ASSERT_EQ(img.size(), QSize(200, 200));
        // Within the library's rounding of its blend arithmetic.
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
        };
        EXPECT_PRED2(near, img.pixel(90, 110), c.overlap);
        EXPECT_PRED2(near, img.pixel(30, 170), qRgb(255, 0, 0));    // red alone
        EXPECT_PRED2(near, img.pixel(150, 50), qRgb(0, 128, 255));  // the source alone
    }
}

// The library passes over an operator it cannot read and draws the rest: such a picture
// says so, whether it is drawn from the content or from a record of it.
TEST_F(RenderRegion, APictureDrawnPastFailedOperatorsSaysSo)
{
    const std::string square = "0 0 1 rg 100 100 50 50 re f ";
    writeRaw(path("clean.pdf"), {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                 rawStream(square + square)});
    writeRaw(path("flawed.pdf"), {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                  rawStream(square + "] 1 0 0 rg ) 300 300 50 50 re f " + square)});
    for (const double scale : {0.5, 2.0}) {  // at 2, more than a megapixel: drawn from a record
        RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        r.scale = scale;
        const pdflib::RegionSize size = pdflib::regionPixelSize(r);
        QImage picture(int(size.width), int(size.height), QImage::Format_RGB32);
        const pdflib::PixelTarget target{picture.bits(), size.width, size.height, picture.bytesPerLine()};
        const Document clean = Document::open(path("clean.pdf").toStdString());
        EXPECT_TRUE(pdflib::renderRegionInto(clean, 0, r, target, 0, 0).clean()) << "at " << scale;
        const Document flawed = Document::open(path("flawed.pdf").toStdString());
        const pdflib::DrawingFlaws flaws = pdflib::renderRegionInto(flawed, 0, r, target, 0, 0);
        EXPECT_FALSE(flaws.clean()) << "at " << scale;
        EXPECT_EQ(flaws.errors, 2) << "at " << scale << ": " << flaws.describe();
        EXPECT_GT(countPixels(picture, isRed), 0) << "the rest is drawn";
    }
}
