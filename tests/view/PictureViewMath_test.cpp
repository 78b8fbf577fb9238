// The picture view's arithmetic against the worked values: zoom steps, extents,
// scroll steps, re-centring, fitting, conversions and overlay placement.
#include "view/PictureViewMath.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace modPictureViewMath;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(PictureViewMath, ZoomStepsWalkStrictlyAboveAndBelow)
{
    struct Case {
        double current;
        std::optional<double> higher, lower;
    };
    const Case cases[] = {
        {0.9, 1.0, 0.75}, {1.0, 1.25, 0.75}, {10.0, std::nullopt, 8.0}, {0.25, 0.5, std::nullopt},
        {12.0, std::nullopt, 10.0}, {0.1, 0.25, std::nullopt}, {2.5, 3.0, 2.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nextHigherStep(kZoomSteps.data(), kZoomSteps.size(), c.current), c.higher) << c.current;
        EXPECT_EQ(nextLowerStep(kZoomSteps.data(), kZoomSteps.size(), c.current), c.lower) << c.current;
    }
    EXPECT_EQ(nextHigherStep(kZoomSteps.data(), 0, 1.0), std::nullopt);
    EXPECT_EQ(nextLowerStep(kZoomSteps.data(), 0, 1.0), std::nullopt);
}

TEST(PictureViewMath, ExtentIsTheZoomedPictureTruncatedPlusItsMargin)
{
    struct Case {
        qint64 w, h;
        double s, r;
        Extent expected;
    };
    const Case cases[] = {
        {1001, 777, 1.25, 1.5, {858, 671}},  // truncated, not rounded
        {1224, 1584, 1.5, 2, {942, 1212}},
        {0, 0, 1, 1, {24, 24}},                // an empty picture is its margin
        {40000, 40000, 10, 1, {400024, 400024}},
        {612, 792, 1, 0, {636, 816}},           // a resolution factor of 0 counts as 1
        {612, 792, 1, kNaN, {636, 816}},
        {612, 792, -2, 1, {636, 816}},          // so does an unusable zoom
        {40000, 40000, 10, 1e-6, {kMaxExtent, kMaxExtent}},  // past 32 bits: held
        {-5, 10, 1, 1, {24, 34}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrollExtent(c.w, c.h, c.s, c.r), c.expected) << c.w << "x" << c.h << " @" << c.s << "/" << c.r;
}

TEST(PictureViewMath, ScrollStepsFromTheVisibleCanvas)
{
    EXPECT_EQ(scrollSteps(684, 593), (ScrollSteps{608, 27, 533, 23}));
    EXPECT_EQ(scrollSteps(0, 0), (ScrollSteps{0, 0, 0, 0}));
    EXPECT_EQ(scrollSteps(-10, 24), (ScrollSteps{0, 0, 21, 0}));
}

TEST(PictureViewMath, RecentringKeepsTheMousePointOrTheCentre)
{
    // The mouse strictly inside the canvas is the point kept.
    EXPECT_EQ(pointOfInterest(200, 150, 800, 600), (IntPoint{200, 150}));
    for (const IntPoint &outside : {IntPoint{0, 150}, IntPoint{200, 0}, IntPoint{800, 150}, IntPoint{200, 600},
                                    IntPoint{-5, -5}})
        EXPECT_EQ(pointOfInterest(outside.x, outside.y, 800, 600), (IntPoint{400, 300}));
    EXPECT_EQ(pointOfInterest(0, 0, 801, 601), (IntPoint{400, 300}));

    // Factor 1 to 2, scrolled to (100, 50).
    EXPECT_EQ(recentredScroll(800, 600, 2.0, 200, 150, -100, -50), (IntPoint{200, 100}));
    EXPECT_EQ(recentredScroll(800, 600, 2.0, 400, 300, -100, -50), (IntPoint{600, 400}));
    // Truncation toward zero, also below 0 (the host's scrolling clamps).
    EXPECT_EQ(recentredScroll(801, 601, 0.5, 1, 1, 0, 0), (IntPoint{-400, -300}));
}

TEST(PictureViewMath, ConversionsAreEachOthersInverseWithTruncation)
{
    EXPECT_EQ(screenToReal(300, 160, -100, -40, 2.0), (RealPoint{200, 100}));
    EXPECT_EQ(realToScreen(200, 100, -100, -40, 2.0), (IntPoint{300, 160}));
    EXPECT_EQ(realToScreen(10.9, -0.4, 0, 0, 1.0), (IntPoint{10, 0}));
    EXPECT_EQ(realToScreen(-1.6, 0, 0, 0, 1.0).x, -1);
    // Far outside any range: held at the end, never undefined.
    EXPECT_EQ(realToScreen(1e300, -1e300, 0, 0, 1.0),
              (IntPoint{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}));
    EXPECT_EQ(realToScreen(kNaN, 0, 0, 0, 1.0).x, 0);
}

TEST(PictureViewMath, FitsARectangleUpToTenTimes)
{
    // Canvas 815 x 615 at factor 1: the visible area measures 800 x 600 points.
    EXPECT_EQ(fitFactor(800, 600, 200, 100, 1.0), 4.0);
    // Scrolled at factor 2 the area measures 400 x 300 and gives the same zoom.
    EXPECT_EQ(fitFactor(400, 300, 200, 100, 2.0), 4.0);
    EXPECT_EQ(fitFactor(800, 600, 20, 10, 1.0), 10.0);
    // A side of 0 leaves the other to decide; both 0 give the limit.
    EXPECT_EQ(fitFactor(800, 600, 0, 100, 1.0), 6.0);
    EXPECT_EQ(fitFactor(800, 600, 200, 0, 1.0), 4.0);
    EXPECT_EQ(fitFactor(800, 600, 0, 0, 1.0), 10.0);
    // A reversed rectangle fits as the same one.
    EXPECT_EQ(fitFactor(800, 600, -200, -100, 1.0), 4.0);
    // A canvas too small for the margins gives no zoom, nor does a broken size.
    EXPECT_EQ(fitFactor(-5, 600, 200, 100, 1.0), std::nullopt);
    EXPECT_EQ(fitFactor(kNaN, 600, 200, 100, 1.0), std::nullopt);
}

TEST(PictureViewMath, AnnotationZoomIsHeldBetweenAQuarterAndTen)
{
    EXPECT_EQ(annotationZoomFactor(860, 679, 10, 10), 10.0);
    EXPECT_DOUBLE_EQ(annotationZoomFactor(860, 679, 600, 800), 679.0 / 800.0 * 0.9);
    EXPECT_EQ(annotationZoomFactor(860, 679, 100000, 100000), 0.25);
    EXPECT_EQ(annotationZoomFactor(860, 679, 0, 0), 10.0);
    EXPECT_DOUBLE_EQ(annotationZoomFactor(860, 679, 0, 100), 679.0 / 100.0 * 0.9);
    EXPECT_DOUBLE_EQ(annotationZoomFactor(860, 679, 600, -800), 679.0 / 800.0 * 0.9);
    EXPECT_EQ(annotationZoomFactor(0, 0, 0, 0), 10.0);
}

TEST(PictureViewMath, DocumentOverlayPlacementAndHighlightScale)
{
    EXPECT_EQ(documentOverlayPlacement(2, 1.5, -20, 10), (Placement{3, -60, 30}));
    EXPECT_EQ(documentOverlayPlacement(1, 1, 0, 0), (Placement{1, 0, 0}));
    EXPECT_DOUBLE_EQ(highlightScale(40, 1.5, 2), 30);
    EXPECT_DOUBLE_EQ(highlightScale(40, 1.5, 0), 60);  // a broken factor counts as 1
}

TEST(PictureViewMath, MarqueeCoversPressToDragInAnyDirection)
{
    const Marquee m = marquee(100, 80, 40, 200);
    EXPECT_EQ(m.width, -60.0f);
    EXPECT_EQ(m.height, 120.0f);
    EXPECT_EQ(m.centreX, 70.0);
    EXPECT_EQ(m.centreY, 140.0);
}

TEST(PictureViewMath, UsableFactors)
{
    for (const double bad : {0.0, -1.0, kNaN, kInf, -kInf})
        EXPECT_FALSE(isUsableFactor(bad)) << bad;
    EXPECT_TRUE(isUsableFactor(1e-9));
    EXPECT_EQ(usableRasterizeFactor(0), 1.0);
    EXPECT_EQ(usableRasterizeFactor(300.0 / 72), 300.0 / 72);
}
