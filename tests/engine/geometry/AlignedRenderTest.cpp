// Rendered pictures line up: pages that differ only in where their boxes sit in
// user space give identical pictures when each renders the rectangle computed for it.
#include <QImage>
#include <QTemporaryDir>

#include "engine/geometry/RasterRect.h"
#include "fixtures/PdfFixtures.h"
#include "GeometryTestSupport.h"
#include "platform/pdflib/PdfDocument.h"

using namespace modAlignmentGeometry;

namespace {

// The same drawing (a few filled rectangles and a line of text), moved by (dx, dy)
// in user space and scaled by k about the origin.
PdfFixture::Page drawing(const PdfRect &media, double dx, double dy, double k = 1)
{
    PdfFixture::Page p;
    p.media = media;
    auto r = [&](double l, double b, double rt, double t, uint32_t fill) {
        return PdfFixture::Rect(LBRT(l * k + dx, b * k + dy, rt * k + dx, t * k + dy), fill);
    };
    p.rects = {r(10, 10, 60, 40, 0x000000), r(100, 120, 180, 190, 0xFF0000), r(250, 20, 290, 150, 0x0000FF),
               r(0, 196, 300, 200, 0x00AA00)};
    p.texts.push_back({"Helvetica", 18 * k, 40 * k + dx, 80 * k + dy, "Aligned"});
    return p;
}

std::int64_t differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    std::int64_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

std::int64_t darkPixels(const QImage &a)
{
    std::int64_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += qGray(a.pixel(x, y)) < 128;
    return n;
}

class AlignedRender : public ::testing::Test {
protected:
    void load(const PdfFixture::Page &p1, const PdfFixture::Page &p2)
    {
        ASSERT_TRUE(mDir.isValid());
        PdfFixture::writeFixture(mDir.filePath("1.pdf"), {p1});
        PdfFixture::writeFixture(mDir.filePath("2.pdf"), {p2});
        mPdf1.emplace(pdflib::Document::open(mDir.filePath("1.pdf").toStdString()));
        mPdf2.emplace(pdflib::Document::open(mDir.filePath("2.pdf").toStdString()));
        mGeo1.boxes = mPdf1->pageBoxes(0);
        mGeo2.boxes = mPdf2->pageBoxes(0);
    }

    // Renders each document's computed rectangle with its own turn and scale.
    std::pair<QImage, QImage> render(const RasterRectSettings &s, double factor = 1)
    {
        const std::optional<PdfRect> r1 = getRasterRectForPDF(1, mGeo1, mGeo2, s);
        const std::optional<PdfRect> r2 = getRasterRectForPDF(2, mGeo1, mGeo2, s);
        if (!r1 || !r2)
            return {};
        pdflib::RenderRequest q1{*r1, static_cast<int>(s.PDF1RotAngle), factor * s.PDF1Scale, false};
        pdflib::RenderRequest q2{*r2, static_cast<int>(s.PDF2RotAngle), factor * s.PDF2Scale, false};
        return {mPdf1->renderRegion(0, q1), mPdf2->renderRegion(0, q2)};
    }

    void expectIdentical(const RasterRectSettings &s, double factor = 1)
    {
        const auto [a, b] = render(s, factor);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        EXPECT_GT(darkPixels(a), 100) << "the drawing must be in the picture";
        EXPECT_EQ(a.size(), b.size());
        EXPECT_EQ(differingPixels(a, b), 0);
    }

    QTemporaryDir mDir;
    std::optional<pdflib::Document> mPdf1, mPdf2;
    DocumentGeometry mGeo1, mGeo2;
};

} // namespace

TEST_F(AlignedRender, ShiftedMediaBoxLinesUpByTheMediaBox)
{
    load(drawing(LBRT(0, 0, 300, 200), 0, 0), drawing(LBRT(50, 30, 350, 230), 50, 30));
    for (const std::int64_t rot : {0, 90, 180, 270})
        for (const std::int64_t anchor : {0, 4, 8}) {
            SCOPED_TRACE(testing::Message() << rot << " degrees, anchor " << anchor);
            RasterRectSettings s;
            s.Align2Anchor = anchor;
            s.PDF1RotAngle = rot;
            s.PDF2RotAngle = rot;
            expectIdentical(s, 2);
        }
}

TEST_F(AlignedRender, ShiftedCropBoxesLineUpByTheCropBox)
{
    PdfFixture::Page p1 = drawing(LBRT(0, 0, 300, 200), 0, 0);
    p1.crop = LBRT(5, 5, 295, 195);
    // A larger page with the same drawing and crop box elsewhere in it.
    PdfFixture::Page p2 = drawing(LBRT(-40, -20, 500, 400), 120, 70);
    p2.crop = LBRT(125, 75, 415, 265);
    load(p1, p2);
    for (const std::int64_t box : {std::int64_t{kBoxCrop}, std::int64_t{10 + kBoxCrop}}) {
        SCOPED_TRACE(box);
        RasterRectSettings s;
        s.pdfBox2Rasterize = box;
        s.Align2Box = kBoxCrop;
        s.Align2Anchor = 4;
        expectIdentical(s);
    }
    // Lined up by the media boxes instead, the drawings land apart.
    RasterRectSettings byMedia;
    byMedia.pdfBox2Rasterize = kBoxCrop;
    const auto [a, b] = render(byMedia);
    EXPECT_GT(differingPixels(a, b), 100);
}

TEST_F(AlignedRender, HalfSizeCopyAtScaleTwo)
{
    load(drawing(LBRT(0, 0, 300, 200), 0, 0), drawing(LBRT(0, 0, 150, 100), 0, 0, 0.5));
    RasterRectSettings s;
    s.PDF2Scale = 2;
    // Text is drawn at another size, so only the rectangles are compared pixel for pixel.
    const auto [a, b] = render(s);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    for (const QPoint p : {QPoint(35, 175), QPoint(140, 45), QPoint(270, 115), QPoint(150, 2), QPoint(200, 100)})
        EXPECT_EQ(a.pixel(p), b.pixel(p)) << p.x() << "," << p.y();
}

TEST_F(AlignedRender, ReferencePointsMeetOnOnePixel)
{
    load(drawing(LBRT(0, 0, 300, 200), 0, 0), drawing(LBRT(0, 0, 300, 200), 17, -9));
    RasterRectSettings s;
    s.Align2Box = kAlignByReferencePoints;
    s.PDF1RefPt1 = {100, 120};      // the red rectangle's lower-left corner on PDF 1
    s.PDF2RefPt1 = {117, 111};      // and on PDF 2
    const auto [a, b] = render(s);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // The drawings coincide except where PDF 2's moved content leaves or enters the page.
    const QRect inner(20, 12, 260, 176);
    std::int64_t n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(n, 0);
}
