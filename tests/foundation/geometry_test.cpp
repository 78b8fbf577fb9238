/*
 * Checks page geometry by worked numbers: folding angles, turning and scaling rectangles, the
 * matrices for that, and the boxes of a turned page. Positive angles turn clockwise, so at 90
 * degrees a point (x, y) goes to (y, -x); page boxes are also shifted back onto the turned page.
 * PdfRect is built as left, top, right, bottom, while expectRect and the tables list left, bottom,
 * right, top, so numbers cannot be copied from one to the other in order.
 */
#include "foundation/modV4Geometry.h"

#include <gtest/gtest.h>

using namespace modV4Globals;
using namespace modV4ClassExtenders;

namespace {

void expectRect(const PdfRect &r, double l, double b, double rt, double t)
{
    EXPECT_DOUBLE_EQ(r.Left, l);
    EXPECT_DOUBLE_EQ(r.Bottom, b);
    EXPECT_DOUBLE_EQ(r.Right, rt);
    EXPECT_DOUBLE_EQ(r.Top, t);
}

PdfPageBoxes pageWith(const PdfRect &media, std::optional<PdfRect> crop, int orientation)
{
    PdfPageBoxes p;
    p.setBBox(kBoxMedia, media);
    p.setBBox(kBoxCrop, crop);
    p.orientation = orientation;
    return p;
}

}  // namespace

TEST(Geometry, FoldsAnglesIntoOneTurn)
{
    // A negative angle gets one turn added at most: -90 gives 270, but -450 gives -90. Callers
    // cannot count on a result of zero or more.
    const std::pair<int64_t, int64_t> table[] = {{0, 0},     {359, 359}, {360, 0},   {450, 90},
                                                 {-90, 270}, {-360, 0},  {-361, -1}, {-450, -90}};
    for (const auto &[in, out] : table)
        EXPECT_EQ(standardizePDFRotationAngle(in), out) << in;
}

TEST(Geometry, DegreeFactorIsTheTruncatedOne)
{
    // Half of pi is nearer 1.5707963267949. The difference of about 3e-13 is far more than
    // EXPECT_DOUBLE_EQ forgives, so a full-precision pi would fail here.
    EXPECT_DOUBLE_EQ(degreesToRadians(90), 1.5707963267946);
    EXPECT_DOUBLE_EQ(radiansToDegrees(degreesToRadians(90)), 90);
    for (double d : {0.0, 90.0, 180.0, 270.0})
        EXPECT_EQ(radiansToDegrees(degreesToRadians(d)), d);
}

TEST(Geometry, RoundsToPlaces)
{
    EXPECT_DOUBLE_EQ(roundToNearest(2.123456, 4), 2.1235);
    EXPECT_DOUBLE_EQ(roundToNearest(-2.123449, 4), -2.1234);
    EXPECT_DOUBLE_EQ(roundToNearest(2.6, 0), 3);
}

TEST(Geometry, RotateAndScaleRectAtQuarterTurns)
{
    const PdfRect page(0, 800, 600, 0);
    struct Case { int64_t angle; double l, b, r, t; };
    const Case table[] = {{0, 0, 0, 600, 800},
                          {90, 0, -600, 800, 0},
                          {180, -600, -800, 0, 0},
                          {270, -800, 0, 0, 600},
                          {450, 0, -600, 800, 0},
                          {-270, 0, -600, 800, 0}};
    for (const Case &c : table) {
        double x = 0, y = 0;
        SCOPED_TRACE(c.angle);
        expectRect(rotateAndScaleRect(page, x, y, c.angle, 1), c.l, c.b, c.r, c.t);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    double x = 0, y = 0;
    expectRect(rotateAndScaleRect(PdfRect(10, 700, 500, 20), x, y, 90, 2), 40, -1000, 1400, -20);
}

TEST(Geometry, RotateAndScaleRectMovesTheTranslationPoint)
{
    double x = 10, y = 0;
    expectRect(rotateAndScaleRect(PdfRect(0, 800, 600, 0), x, y, 90, 1), 10, -600, 810, 0);
    // The point passed by reference is turned along with the rectangle: (10, 0) goes to (0, -10),
    // then x moves by the old 10. The cosine is not quite zero, which leaves x a hair below 10.
    EXPECT_LT(x, 10);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_DOUBLE_EQ(y, -10);
}

TEST(Geometry, MatricesOfEquivalentAngles)
{
    EXPECT_EQ(getMatrixForRotateAndScale(0, 0, -90, 1), getMatrixForRotateAndScale(0, 0, 270, 1));
    const PdfMatrix m = getMatrixForRotateAndScale(0, 0, 90, 2);
    EXPECT_NEAR(m.a, 0, 1e-11);
    EXPECT_DOUBLE_EQ(m.b, -2);
    EXPECT_DOUBLE_EQ(m.c, 2);
}

TEST(Geometry, ApplyMatrixMapsTwoCornersOnly)
{
    const PdfMatrix m = getMatrixForRotateAndScale(0, 0, 45, 1);
    // Only (0, 0) and (600, 800) are mapped: x is (600 + 800) * 0.7071 and y is (800 - 600) *
    // 0.7071. The corner (600, 0) would land at y = -424, so the result is no bounding box at this
    // angle.
    expectRect(applyMatrix(PdfRect(0, 800, 600, 0), m), 0, 0, 989.9495, 141.4214);
    // The edges come in swapped and go out in order, rounded to four places.
    expectRect(applyMatrix(PdfRect(600, 0.123456, 0, 800), PdfMatrix::Identity()), 0, 0.1235, 600, 800);
}

TEST(Geometry, InverseUndoesTheTurnAtQuarterTurns)
{
    const PdfRect r(10, 700, 500, 20);
    for (int64_t angle : {0, 90, 180, 270}) {
        const PdfRect turned = applyMatrix(r, getMatrixForRotateAndScale(0, 0, angle, 1.5));
        const PdfRect back = applyMatrix(turned, getInverseMatrixForRotateAndScale(0, 0, angle, 1.5));
        EXPECT_TRUE(isEqualTo(back, r)) << angle;
    }
}

TEST(Geometry, RotatedPageBoxWorkedExample)
{
    const PdfRect media(0, 800, 600, 0);
    const PdfRect crop(10, 700, 500, 20);
    struct Case { int orientation; double l, b, r, t; };
    // At 90 degrees the crop's x range 10 to 500 becomes y from 600 - 500 to 600 - 10, which is
    // 100 to 590, and its y range 20 to 700 becomes x unchanged.
    const Case cropTable[] = {{0, 10, 20, 500, 700}, {90, 20, 100, 700, 590}, {180, 100, 100, 590, 780},
                              {270, 100, 10, 780, 500}};
    for (const Case &c : cropTable) {
        SCOPED_TRACE(c.orientation);
        const auto box = getRotatedPDFPageBox(std::nullopt, pageWith(media, crop, c.orientation), kBoxCrop);
        ASSERT_TRUE(box);
        expectRect(*box, c.l, c.b, c.r, c.t);
    }
    for (int o : {90, 270}) {
        expectRect(*getRotatedPDFPageBox(std::nullopt, pageWith(media, crop, o), kBoxMedia), 0, 0, 800, 600);
        // A media box away from the origin has its lower left corner swapped by the turn: (50, 30)
        // becomes (30, 50).
        expectRect(*getRotatedPDFPageBox(std::nullopt, pageWith(PdfRect(50, 830, 650, 30), crop, o), kBoxMedia),
                   30, 50, 830, 650);
    }
}

TEST(Geometry, RotatedPageBoxFallbacks)
{
    const PdfRect media(0, 800, 600, 0);
    // No trim box: the media box, turned as the page is.
    expectRect(*getRotatedPDFPageBox(std::nullopt, pageWith(media, std::nullopt, 90), kBoxTrim), 0, 0, 800, 600);
    // The custom rectangle for codes 5 and 15; absent means the media box.
    const PdfRect custom(100, 400, 300, 200);
    expectRect(*getRotatedPDFPageBox(custom, pageWith(media, std::nullopt, 0), 15), 100, 200, 300, 400);
    expectRect(*getRotatedPDFPageBox(std::nullopt, pageWith(media, std::nullopt, 0), 5), 0, 0, 600, 800);
    // Unfolded orientations and a page without a media box give nothing.
    EXPECT_FALSE(getRotatedPDFPageBox(std::nullopt, pageWith(media, std::nullopt, 360), kBoxMedia));
    // Unlike the matrix functions, the page box does not fold angles: -90 is refused although it
    // means the same turn as 270.
    EXPECT_FALSE(getRotatedPDFPageBox(std::nullopt, pageWith(media, std::nullopt, -90), kBoxMedia));
    EXPECT_FALSE(getRotatedPDFPageBox(std::nullopt, PdfPageBoxes{}, kBoxCrop));
}

TEST(Geometry, ExactEqualityAndDistance)
{
    const PdfRect r(1, 4, 3, 2);
    EXPECT_TRUE(isEqualTo(r, PdfRect(r.Left, r.Top, r.Right, r.Bottom)));
    EXPECT_FALSE(isEqualTo(r, PdfRect(1, 4, 3, 2.0001)));
    EXPECT_DOUBLE_EQ(calculateDistanceFromPair({0, 0}, {3, 4}), 5);
}
