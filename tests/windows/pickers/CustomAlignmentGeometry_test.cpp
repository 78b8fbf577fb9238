// Which corner of a matched rectangle becomes the reference point, and the scale of
// PDF 2 from two lengths.
#include "windows/pickers/CustomAlignmentGeometry.h"

#include "foundation/modDebug.h"

#include <QStringList>
#include <cmath>
#include <mutex>
#include <gtest/gtest.h>
#include <limits>

using namespace modCustomAlignment;
using modV4Globals::vhPoint;

namespace {
const PdfRect kRect1(72, 150, 172, 100);
const PdfRect kRect2(80, 140, 180, 90);
}  // namespace

TEST(ReferenceCorner, TheCornerAtTheTopLeftOfTheTurnedPageCarryingTheMediaEdge)
{
    struct Row {
        PdfRect rect;
        int64_t rotation;
        double mediaLeft;
        vhPoint corner, opposite;
    };
    const Row rows[] = {
        {kRect1, 0, 0, {72, 150}, {172, 100}},
        {kRect2, 0, 0, {80, 140}, {180, 90}},
        {kRect1, 90, 0, {72, 100}, {172, 150}},
        {kRect2, 90, 0, {80, 90}, {180, 140}},
        {kRect1, 180, 0, {172, 100}, {72, 150}},
        {kRect2, 180, 0, {180, 90}, {80, 140}},
        {kRect1, 270, 0, {172, 150}, {72, 100}},
        {kRect2, 270, 0, {180, 140}, {80, 90}},
        // A media box from x = 20: added to X at 0, to Y at 90, taken off X at 180 and
        // Y at 270.
        {kRect1, 0, 20, {92, 150}, {192, 100}},
        {kRect1, 90, 20, {72, 120}, {172, 170}},
        {kRect1, 180, 20, {152, 100}, {52, 150}},
        {kRect1, 270, 20, {172, 130}, {72, 80}},
        // Rounded to four places before the edge is added; the sum is not rounded.
        {PdfRect(72.123456, 150.000049, 172, 100), 0, 0.000001, {72.1235 + 0.000001, 150}, {172.000001, 100}},
        {PdfRect(72.123456, 150, 172, 99.99996), 90, 0.33, {72.1235, 100 + 0.33}, {172, 150.33}},
        // Rotations other than exactly 0, 90, 180 and 270.
        {kRect1, 45, 20, {0, 0}, {0, 0}},
        {kRect1, -90, 20, {0, 0}, {0, 0}},
        {kRect1, 360, 20, {0, 0}, {0, 0}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "rotation " << r.rotation << ", media from " << r.mediaLeft << ", rect "
                                        << r.rect.Left << " " << r.rect.Top);
        const vhPoint c = referenceCorner(r.rect, r.rotation, r.mediaLeft);
        EXPECT_DOUBLE_EQ(c.X, r.corner.X);
        EXPECT_DOUBLE_EQ(c.Y, r.corner.Y);
        const vhPoint o = oppositeCorner(r.rect, r.rotation, r.mediaLeft);
        EXPECT_DOUBLE_EQ(o.X, r.opposite.X);
        EXPECT_DOUBLE_EQ(o.Y, r.opposite.Y);
    }
}

TEST(ReferenceCorner, ARotationOffTheFourIsLogged)
{
    struct Lines : ifDebugReceiver {
        std::mutex lock;
        QStringList lines;
        void handleMessage(const QString &m) override
        {
            const std::lock_guard<std::mutex> hold(lock);
            lines << m;
        }
    } log;
    const bool wasOn = modDebug::gDebuggingON.exchange(true);
    modDebug::subscribe(&log);
    referenceCorner(kRect1, 90, 20);
    referenceCorner(kRect1, 45, 20);
    modDebug::unSubscribe(&log);
    modDebug::gDebuggingON = wasOn;
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains("rotation 45")) << qPrintable(log.lines[0]);
}

TEST(ReferenceCorner, TheSumWithTheEdgeIsNotRoundedAgain)
{
    // 72.00004 rounds to 72; with the edge 0.00004 the sum keeps its fifth place.
    const vhPoint c = referenceCorner(PdfRect(72.00004, 150, 172, 100), 0, 0.00004);
    EXPECT_DOUBLE_EQ(c.X, 72 + 0.00004);
}

TEST(RectangleScale, DiagonalsOfTheRectanglesGivePDF2sScale)
{
    struct Row {
        PdfRect rect1, rect2;
        double pdf1Scale;
        bool asks;
        double scale;
    };
    const auto sized = [](double w, double h) { return PdfRect(10, 10 + h, 10 + w, 10); };
    const Row rows[] = {
        // Both of ratio 2 and the same size: equal diagonals.
        {kRect1, kRect2, 1, false, 1},
        {sized(30, 40), sized(60, 80), 1, false, 0.5},
        {sized(30, 40), sized(5, 12), 1, true, 50.0 / 13},
        {sized(30, 40), sized(5, 12), 0.5, true, 25.0 / 13},
        // Ratios 2 and 2.004: within the tolerance.
        {sized(200, 100), sized(200.4, 100), 1, false, 0.9984},
        {sized(200, 100), sized(201, 100), 1, true, 0.9960},
        {sized(30, 40), sized(60, 80), 2, false, 1},
        // No height on either: no shape to compare, no question; the diagonals decide.
        {sized(30, 0), sized(60, 0), 1, false, 0.5},
        // One without height, one without width: no question either.
        {sized(30, 0), sized(60, 80), 1, false, 0.3},
        {sized(0, 40), sized(60, 80), 1, false, 0.4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.rect1.Width() << " x " << r.rect1.Height() << " vs " << r.rect2.Width()
                                        << " x " << r.rect2.Height());
        EXPECT_EQ(aspectRatiosDiffer(r.rect1, r.rect2), r.asks);
        EXPECT_NEAR(scaleOfPDF2(roundedDiagonal(r.rect1), roundedDiagonal(r.rect2), r.pdf1Scale), r.scale, 1e-4);
    }
}

TEST(RectangleScale, DiagonalsAreTakenFromRoundedCornersAndRounded)
{
    EXPECT_DOUBLE_EQ(roundedDiagonal(PdfRect(0, 40, 30, 0)), 50);
    // sqrt(2) = 1.41421356...
    EXPECT_DOUBLE_EQ(roundedDiagonal(PdfRect(0, 1, 1, 0)), 1.4142);
    // 0.00004 of extent rounds away.
    EXPECT_DOUBLE_EQ(roundedDiagonal(PdfRect(5, 5.00004, 5.00004, 5)), 0);
}

TEST(PointScale, DistancesOfTheTwoPointsGivePDF2sScale)
{
    // (100, 100)-(400, 500) is 500 long, (50, 50)-(200, 250) 250.
    EXPECT_DOUBLE_EQ(scaleOfPDF2(500, 250, 1), 2);
    EXPECT_DOUBLE_EQ(scaleOfPDF2(500, 250, 0.5), 1);
}

TEST(PointScale, OnlyAFiniteScaleAboveZeroIsUsable)
{
    EXPECT_TRUE(isUsableScale(2));
    EXPECT_TRUE(isUsableScale(1e-6));
    EXPECT_FALSE(isUsableScale(scaleOfPDF2(500, 0, 1)));  // PDF 2's points coincide
    EXPECT_FALSE(isUsableScale(scaleOfPDF2(0, 250, 1)));  // PDF 1's
    EXPECT_FALSE(isUsableScale(scaleOfPDF2(0, 0, 1)));
    EXPECT_FALSE(isUsableScale(-1));
    EXPECT_FALSE(isUsableScale(std::numeric_limits<double>::quiet_NaN()));
}
