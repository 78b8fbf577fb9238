#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>
#include <vector>

#include "engine/geometry/RasterParamsInputs.h"
#include "engine/geometry/RasterRect.h"
#include "model/clsVirtualPage.h"
#include "GeometryTestSupport.h"

using namespace modAlignmentGeometry;

namespace {

struct Case {
    const char *name;
    DocumentGeometry pdf1;
    DocumentGeometry pdf2;
    RasterRectSettings settings;
    PdfRect want1;
    PdfRect want2;
};

RasterRectSettings anchorSettings(std::int64_t anchor)
{
    RasterRectSettings s;
    s.Align2Anchor = anchor;
    return s;
}

DocumentGeometry rightHalf(const PdfRect &spread)
{
    DocumentGeometry d = docWithMedia(spread);
    d.sideOfSpread = clsVirtualPage::kRightHalf;
    return d;
}

void expectCase(const Case &c)
{
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameRect(getRasterRectForPDF(1, c.pdf1, c.pdf2, c.settings), c.want1));
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, c.pdf1, c.pdf2, c.settings), c.want2));
}

} // namespace

// The alignment examples every implementation has to reproduce.
TEST(RasterRect, WorkedExamples)
{
    RasterRectSettings byPoints;
    byPoints.Align2Box = kAlignByReferencePoints;
    byPoints.PDF1RefPt1 = {100, 200};
    byPoints.PDF2RefPt1 = {110, 190};
    RasterRectSettings halfSize;
    halfSize.PDF2Scale = 2;

    const std::vector<Case> cases = {
        {"identical Letter pages", docWithMedia(kLetter), docWithMedia(kLetter), anchorSettings(0), kLetter, kLetter},
        {"Letter and A4, top left", docWithMedia(kLetter), docWithMedia(kA4), anchorSettings(0), kLetter,
         LBRT(0, 50, 612, 842)},
        {"Letter and A4, centre", docWithMedia(kLetter), docWithMedia(kA4), anchorSettings(4), kLetter,
         LBRT(-8.5, 25, 603.5, 817)},
        {"Letter and A4, bottom right", docWithMedia(kLetter), docWithMedia(kA4), anchorSettings(8), kLetter,
         LBRT(-17, 0, 595, 792)},
        {"media box not at the origin", docWithMedia(kLetter), docWithMedia(LBRT(10, 20, 622, 812)), anchorSettings(4),
         kLetter, LBRT(10, 20, 622, 812)},
        {"half-size copy at scale 2", docWithMedia(kLetter), docWithMedia(LBRT(0, 0, 306, 396)), halfSize, kLetter,
         LBRT(0, 0, 306, 396)},
        {"right half of a spread", docWithMedia(kLetter), rightHalf(LBRT(0, 0, 1224, 792)), anchorSettings(0), kLetter,
         LBRT(612, 0, 1224, 792)},
        {"first reference points", docWithMedia(kLetter), docWithMedia(kLetter), byPoints, kLetter,
         LBRT(10, -10, 622, 782)},
    };
    for (const Case &c : cases)
        expectCase(c);
}

// Letter as the reference, A4 lined up on each of the nine anchors; codes outside 0..8 do not move it.
TEST(RasterRect, EveryAnchor)
{
    const double dxByColumn[] = {0, -8.5, -17};
    const double dyByRow[] = {50, 25, 0};
    for (std::int64_t anchor = 0; anchor <= 8; ++anchor) {
        SCOPED_TRACE(anchor);
        const double dx = dxByColumn[anchor % 3], dy = dyByRow[anchor / 3];
        EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(kA4), anchorSettings(anchor)),
                             LBRT(dx, dy, 612 + dx, 792 + dy)));
    }
    RasterRectSettings s = anchorSettings(9);
    s.PDF1Scale = 2;
    s.PDF2Scale = 4;
    for (const std::int64_t anchor : {9, -1}) {
        s.Align2Anchor = anchor;
        // No shift: the reference box at PDF 1's scale, brought to PDF 2's scale.
        EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(kA4), s),
                             LBRT(0, 0, 306, 396)));
    }
}

// Box codes 1..5 take PDF 1's box as the reference, 11..15 PDF 2's.
TEST(RasterRect, EveryBoxAndReferenceDocument)
{
    DocumentGeometry p1 = docWithMedia(kLetter);
    p1.boxes.setBBox(kBoxBleed, LBRT(4, 4, 608, 788));
    p1.boxes.setBBox(kBoxCrop, LBRT(10, 12, 600, 780));
    p1.boxes.setBBox(kBoxTrim, LBRT(18, 18, 594, 774));
    p1.customRenderingRect = LBRT(100, 100, 300, 400);
    DocumentGeometry p2 = docWithMedia(kA4);
    p2.boxes.setBBox(kBoxBleed, LBRT(5, 5, 590, 837));
    p2.boxes.setBBox(kBoxCrop, LBRT(20, 30, 580, 800));
    p2.boxes.setBBox(kBoxTrim, LBRT(14, 14, 581, 828));
    p2.customRenderingRect = LBRT(50, 60, 250, 360);

    auto moved = [](const PdfRect &r, double dy) { return LBRT(r.Left, r.Bottom + dy, r.Right, r.Top + dy); };
    const PdfRect own1[] = {*p1.boxes.BBox(1), *p1.boxes.BBox(2), *p1.boxes.BBox(3), kLetter, *p1.customRenderingRect};
    const PdfRect own2[] = {*p2.boxes.BBox(1), *p2.boxes.BBox(2), *p2.boxes.BBox(3), kA4, *p2.customRenderingRect};
    for (std::int64_t b = 1; b <= 5; ++b) {
        SCOPED_TRACE(b);
        RasterRectSettings s = anchorSettings(0);
        s.pdfBox2Rasterize = b;
        // Aligned on the media boxes' top-left corners, 50 points apart in height.
        expectCase({"PDF 1 box", p1, p2, s, own1[b - 1], moved(own1[b - 1], 50)});
        s.pdfBox2Rasterize = 10 + b;
        expectCase({"PDF 2 box", p1, p2, s, moved(own2[b - 1], -50), own2[b - 1]});
    }
}

TEST(RasterRect, MissingAndUnusableBoxesFallBackToTheMediaBox)
{
    RasterRectSettings crop = anchorSettings(0);
    crop.pdfBox2Rasterize = kBoxCrop;
    // No crop box on PDF 1: its media box, and PDF 2 lined up to it.
    expectCase({"no crop box", docWithMedia(kLetter), docWithMedia(kA4), crop, kLetter, LBRT(0, 50, 612, 842)});

    DocumentGeometry right = rightHalf(LBRT(0, 0, 1224, 792));
    expectCase({"no crop box on a right half", right, docWithMedia(kLetter), crop, LBRT(612, 0, 1224, 792), kLetter});

    DocumentGeometry degenerate = docWithMedia(kLetter);
    degenerate.boxes.setBBox(kBoxCrop, LBRT(10, 10, 10, 500));
    expectCase({"zero-width crop box", degenerate, docWithMedia(kA4), crop, kLetter, LBRT(0, 50, 612, 842)});
    DocumentGeometry nan = docWithMedia(kLetter);
    nan.boxes.setBBox(kBoxCrop, LBRT(std::nan(""), 0, 600, 700));
    expectCase({"crop box with NaN", nan, docWithMedia(kA4), crop, kLetter, LBRT(0, 50, 612, 842)});

    RasterRectSettings custom = anchorSettings(0);
    custom.pdfBox2Rasterize = kBoxCustom;
    DocumentGeometry noCustom = docWithMedia(kLetter);
    expectCase({"no custom rectangle", noCustom, docWithMedia(kA4), custom, kLetter, LBRT(0, 50, 612, 842)});
    noCustom.customRenderingRect = LBRT(100, 100, 100, 400);
    expectCase({"flat custom rectangle", noCustom, docWithMedia(kA4), custom, kLetter, LBRT(0, 50, 612, 842)});

    // Aligning by crop boxes where only PDF 2 has one: PDF 1 contributes its media box.
    DocumentGeometry withCrop = docWithMedia(kLetter);
    withCrop.boxes.setBBox(kBoxCrop, LBRT(100, 100, 500, 700));
    RasterRectSettings alignCrop = anchorSettings(0);
    alignCrop.Align2Box = kBoxCrop;
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), withCrop, alignCrop),
                         LBRT(100, -92, 712, 700)));
}

// Both pages turned alike: Letter as the reference, A4 lined up on one corner in the turned view.
TEST(RasterRect, Rotations)
{
    struct Turned {
        std::int64_t rot;
        std::int64_t anchor;
        PdfRect want2;
    };
    const Turned cases[] = {
        {90, 0, LBRT(0, 0, 612, 792)},       // shown top left is the page's bottom left
        {90, 8, LBRT(-17, 50, 595, 842)},    // shown bottom right is the page's top right
        {180, 0, LBRT(-17, 0, 595, 792)},    // shown top left is the page's bottom right
        {270, 0, LBRT(-17, 50, 595, 842)},   // shown top left is the page's top right
        {-90, 0, LBRT(-17, 50, 595, 842)},   // -90 is 270
        {450, 0, LBRT(0, 0, 612, 792)},      // 450 is 90
    };
    for (const Turned &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rot << " degrees, anchor " << c.anchor);
        RasterRectSettings s = anchorSettings(c.anchor);
        s.PDF1RotAngle = c.rot;
        s.PDF2RotAngle = c.rot;
        expectCase({"", docWithMedia(kLetter), docWithMedia(kA4), s, kLetter, c.want2});
    }

    // Only PDF 2 turned a quarter: it shows 612 wide and 792 high, which is 792 by 612 of its page.
    RasterRectSettings s = anchorSettings(0);
    s.PDF2RotAngle = 90;
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(kLetter), s),
                         LBRT(0, 0, 792, 612)));
    // Turned and at scale 2, a half-size copy covers its whole page again.
    s.PDF1RotAngle = 90;
    s.PDF2Scale = 2;
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(LBRT(0, 0, 306, 396)), s),
                         LBRT(0, 0, 306, 396)));
}

namespace {
// The display turn written out per quarter (clockwise as the page shows), independent
// of the matrix helpers.
PdfRect shownRect(const PdfRect &r, std::int64_t rot, double s)
{
    auto turn = [&](double x, double y) -> std::pair<double, double> {
        switch (rot) {
        case 90: return {s * y, -s * x};
        case 180: return {-s * x, -s * y};
        case 270: return {-s * y, s * x};
        default: return {s * x, s * y};
        }
    };
    const auto [x1, y1] = turn(r.Left, r.Bottom);
    const auto [x2, y2] = turn(r.Right, r.Top);
    return LBRT(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}
} // namespace

// What makes the pictures line up: each document's rectangle, shown turned and
// scaled, has the same size, and the anchor of each page's media box lies at the
// same place relative to the shown top-left corner, so at the same pixel.
TEST(RasterRect, AlignmentHoldsForEveryTurnScaleAndAnchor)
{
    const PdfRect media1 = LBRT(30, -20, 642, 772);
    const PdfRect media2 = LBRT(-5, 7, 590, 849);
    const DocumentGeometry p1 = docWithMedia(media1);
    const DocumentGeometry p2 = docWithMedia(media2);
    for (const std::int64_t box : {4, 14})
        for (const std::int64_t rot1 : {0, 90, 180, 270})
            for (const std::int64_t rot2 : {0, 90, 180, 270})
                for (const double scale2 : {1.0, 0.75, 2.5})
                    for (std::int64_t anchor = 0; anchor <= 8; ++anchor) {
                        SCOPED_TRACE(testing::Message() << "box " << box << ", " << rot1 << "/" << rot2 << " scale "
                                                        << scale2 << " anchor " << anchor);
                        RasterRectSettings s = anchorSettings(anchor);
                        s.pdfBox2Rasterize = box;
                        s.PDF1RotAngle = rot1;
                        s.PDF2RotAngle = rot2;
                        s.PDF1Scale = 1.5;
                        s.PDF2Scale = scale2;
                        const std::optional<PdfRect> r1 = getRasterRectForPDF(1, p1, p2, s);
                        const std::optional<PdfRect> r2 = getRasterRectForPDF(2, p1, p2, s);
                        ASSERT_TRUE(r1 && r2);
                        const PdfRect shown1 = shownRect(*r1, rot1, 1.5);
                        const PdfRect shown2 = shownRect(*r2, rot2, scale2);
                        EXPECT_NEAR(shown1.Width(), shown2.Width(), 1e-3);
                        EXPECT_NEAR(shown1.Height(), shown2.Height(), 1e-3);
                        const AnchorPoint a1 = anchorPointOf(shownRect(media1, rot1, 1.5), anchor);
                        const AnchorPoint a2 = anchorPointOf(shownRect(media2, rot2, scale2), anchor);
                        EXPECT_NEAR(a1.x - shown1.Left, a2.x - shown2.Left, 1e-3);
                        EXPECT_NEAR(shown1.Top - a1.y, shown2.Top - a2.y, 1e-3);
                    }
}

// Picked points carry their media box's left edge in X (the picker adds it), which the
// alignment takes off again; Y is used as it stands.
TEST(RasterRect, ReferencePointsFollowMediaOriginAndScale)
{
    RasterRectSettings s;
    s.Align2Box = kAlignByReferencePoints;
    s.PDF1RefPt1 = {100, 200};
    s.PDF2RefPt1 = {50, 100};
    s.PDF2Scale = 2;
    // PDF 2 at scale 2: its point lands on (100, 200), no shift in the display; back at 1/2.
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(LBRT(0, 0, 306, 396)), s),
                         LBRT(0, 0, 306, 396)));
    s.PDF2Scale = 1;
    s.PDF2RefPt1 = {100, 200};
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(LBRT(10, 20, 622, 812)), s),
                         LBRT(-10, 0, 602, 792)));
}

TEST(RasterRect, DocumentNumbersOtherThanOneMeanPDF2)
{
    const RasterRectSettings s = anchorSettings(0);
    for (const std::int64_t n : {0, 2, 3, -1})
        EXPECT_TRUE(sameRect(getRasterRectForPDF(n, docWithMedia(kLetter), docWithMedia(kA4), s), LBRT(0, 50, 612, 842)));
}

TEST(RasterRect, BadInputIsRefusedOrDefaulted)
{
    LogCollector log;
    const double inf = std::numeric_limits<double>::infinity();
    // Unusable scales act as 1.
    for (const double bad : {0.0, -2.0, std::nan(""), inf, 1e300}) {
        SCOPED_TRACE(bad);
        RasterRectSettings s = anchorSettings(4);
        s.PDF1Scale = bad;
        s.PDF2Scale = bad;
        expectCase({"bad scale", docWithMedia(kLetter), docWithMedia(kA4), s, kLetter, LBRT(-8.5, 25, 603.5, 817)});
        EXPECT_TRUE(log.contains("clsRasterizationManager.getRasterRectForPDF - scale"));
        log.clear();
    }
    const RasterRectSettings s = anchorSettings(0);
    // No media box, a flat one or one out of range: no rectangle for either document.
    const DocumentGeometry noMedia;
    const DocumentGeometry flat = docWithMedia(LBRT(0, 0, 612, 0));
    const DocumentGeometry huge = docWithMedia(LBRT(0, 0, 1e300, 1e300));
    const DocumentGeometry infinite = docWithMedia(LBRT(0, 0, inf, 792));
    for (const DocumentGeometry *bad : {&noMedia, &flat, &huge, &infinite})
        for (const std::int64_t n : {1, 2}) {
            EXPECT_FALSE(getRasterRectForPDF(n, *bad, docWithMedia(kLetter), s));
            EXPECT_FALSE(getRasterRectForPDF(n, docWithMedia(kLetter), *bad, s));
            EXPECT_TRUE(log.contains("has no usable media box"));
            log.clear();
        }
    // Reference points that are not numbers give no rectangle rather than NaN edges.
    RasterRectSettings nanPoints;
    nanPoints.Align2Box = kAlignByReferencePoints;
    nanPoints.PDF1RefPt1 = {std::nan(""), 0};
    EXPECT_FALSE(getRasterRectForPDF(2, docWithMedia(kLetter), docWithMedia(kLetter), nanPoints));
    EXPECT_TRUE(log.contains("out of range"));
    // Coordinates large but in range still work.
    const PdfRect big = LBRT(-1e8, -1e8, 1e8, 1e8);
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, docWithMedia(big), docWithMedia(big), s), big));
    // Odd codes and angles give a rectangle, never a crash.
    RasterRectSettings odd = anchorSettings(0);
    for (const std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                 std::int64_t{45}, std::int64_t{-361}}) {
        odd.pdfBox2Rasterize = v;
        odd.Align2Box = v;
        odd.PDF1RotAngle = v;
        odd.PDF2RotAngle = v;
        for (const std::int64_t n : {1, 2}) {
            const std::optional<PdfRect> r = getRasterRectForPDF(n, docWithMedia(kLetter), docWithMedia(kA4), odd);
            ASSERT_TRUE(r);
            EXPECT_TRUE(std::isfinite(r->Left) && std::isfinite(r->Right) && std::isfinite(r->Top)
                        && std::isfinite(r->Bottom));
        }
    }
}

TEST(RasterRect, SplitOffsetOnlyForUnturnedPages)
{
    // A turned page is shown whole, so a right-half status must not push it a page width aside.
    RasterRectSettings s = anchorSettings(0);
    s.PDF1RotAngle = 90;
    s.PDF2RotAngle = 90;
    const DocumentGeometry spread = docWithMedia(LBRT(0, 0, 1224, 792));
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, spread, rightHalf(LBRT(0, 0, 1224, 792)), s), LBRT(0, 0, 1224, 792)));
}

TEST(RasterRect, AnchorPointOfTheShownPage)
{
    PdfPageBoxes page = pageWithMedia(LBRT(10, 20, 610, 820));
    page.setBBox(kBoxCrop, LBRT(50, 60, 550, 760));
    struct A {
        int orientation;
        std::int64_t box, anchor;
        double x, y;
    };
    const A cases[] = {
        {0, kBoxMedia, 0, 10, 820}, {0, kBoxMedia, 1, 310, 820}, {0, kBoxMedia, 8, 610, 20},
        {0, kBoxCrop, 4, 300, 410}, {0, kBoxTrim, 0, 10, 820},  // no trim box: the media box
        {90, kBoxMedia, 0, 10, 20},   {180, kBoxMedia, 0, 610, 20}, {270, kBoxMedia, 0, 610, 820},
        {90, kBoxCrop, 8, 550, 760},  {0, kBoxMedia, 9, 0, 0},
    };
    for (const A &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " box " << c.box << " anchor " << c.anchor);
        page.orientation = c.orientation;
        const std::optional<AnchorPoint> p = getRasterRectCoordinatesFromPageAlignToAndAnchor(page, c.box, c.anchor);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.x, 1e-9);
        EXPECT_NEAR(p->y, c.y, 1e-9);
    }
    EXPECT_FALSE(getRasterRectCoordinatesFromPageAlignToAndAnchor(PdfPageBoxes{}, kBoxMedia, 0));
}

TEST(RasterRect, SettingsFromTheRasterRecord)
{
    clsPDFRasterParams p;
    p.setPdfBox2Rasterize(12);
    p.setPDF1RefPt1({1, 2});
    p.setPDF2RefPt1({3, 4});
    p.setPDF1RefPt2({99, 99});  // the second points play no part
    p.setPDF1Scale(1.25);
    p.setPDF2Scale(0.5);
    p.setPDF1RotAngle(90);
    p.setPDF2RotAngle(-90);
    p.setAlign2Box(100);
    p.setAlign2Anchor(7);
    const RasterRectSettings s = rasterRectSettingsFrom(p);
    EXPECT_EQ(s.pdfBox2Rasterize, 12);
    EXPECT_EQ(s.PDF1RefPt1, (modV4Globals::vhPoint{1, 2}));
    EXPECT_EQ(s.PDF2RefPt1, (modV4Globals::vhPoint{3, 4}));
    EXPECT_EQ(s.PDF1Scale, 1.25);
    EXPECT_EQ(s.PDF2Scale, 0.5);
    EXPECT_EQ(s.PDF1RotAngle, 90);
    EXPECT_EQ(s.PDF2RotAngle, -90);
    EXPECT_EQ(s.Align2Box, 100);
    EXPECT_EQ(s.Align2Anchor, 7);
    // The defaults of a new record give the defaults of the settings.
    const RasterRectSettings d = rasterRectSettingsFrom(clsPDFRasterParams());
    EXPECT_EQ(d.pdfBox2Rasterize, kBoxMedia);
    EXPECT_EQ(d.Align2Box, kBoxMedia);
    EXPECT_EQ(d.Align2Anchor, 0);
    EXPECT_EQ(d.PDF1Scale, 1);
}
