#include "printers.h"
#include "textdiff/WexDiffCanvas.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>

using namespace WexDiff;

namespace {

const QColor background(0xFF, 0xFF, 0xFF);
const QColor both(0xFF, 0x3B, 0x05);
const QColor onlyLeft(0x00, 0xAC, 0xDE);
const QColor onlyRight(0x6F, 0xBA, 0x78);

struct CanvasFixture : ::testing::Test {
    CanvasFixture()
    {
        canvas.resize(64, 100);
        canvas.BackgroundColor = background;
        canvas.MarkerColorBothSides = both;
        canvas.MarkerColorOnlyLeft = onlyLeft;
        canvas.MarkerColorOnlyRight = onlyRight;
        // Lines of 10 pixels; the right pane is scrolled by `rightShift` pixels.
        canvas.VerticalOffset = [this](WexDiffCanvas &, Side side, int64_t line, bool top) {
            log += (side == Side::Left ? "L" : "R") + std::to_string(line) + (top ? "t " : "b ");
            const int64_t y = line * 10 - (side == Side::Right ? rightShift : 0);
            return top ? y : y + 9;
        };
        canvas.PaintMarker = [this](WexDiffCanvas &, QPainter &, const Difference &d, int64_t lt, int64_t lb,
                                    int64_t rt, int64_t rb) {
            log += "M" + std::to_string(d.LeftStart()) + "(" + std::to_string(lt) + "," + std::to_string(lb) + "," +
                   std::to_string(rt) + "," + std::to_string(rb) + ") ";
        };
    }
    QColor at(int x, int y) { return canvas.grab().toImage().pixelColor(x, y); }

    WexDiffCanvas canvas;
    std::string log;
    int64_t rightShift = 0;
};

Differences listOf(std::initializer_list<Difference> diffs)
{
    Differences list;
    for (const Difference &d : diffs)
        list.Append(d);
    return list;
}

}  // namespace

TEST_F(CanvasFixture, PaintsOneConnectorPerDifferenceInItsColour)
{
    // Lines 1..2 on the left against line 4 on the right: a band from 10..29 to 40..49.
    // A block only on the right at line 7 (after left line 5): a wedge from y 50 to 70..79.
    // A block only on the left, lines 8..8, before right line 9: a wedge to y 90.
    const Differences list =
        listOf({Difference(1, 2, 4, 4), Difference(5, -1, 7, 7), Difference(8, 8, 9, -1)});
    canvas.UpdateLineDiffs(&list);
    EXPECT_EQ(log, "L1t L2b R4t R4b M1(10,29,40,49) L5t R7t R7b M5(50,50,70,79) L8t L8b R9t M8(80,89,90,90) ");

    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 20), both);       // left edge inside 10..29
    EXPECT_EQ(shown.pixelColor(62, 45), both);      // right edge inside 40..49
    EXPECT_EQ(shown.pixelColor(1, 35), background);  // left edge below the band
    EXPECT_EQ(shown.pixelColor(62, 75), onlyLeft);  // closed on the left: the left colour
    EXPECT_EQ(shown.pixelColor(2, 60), background);
    EXPECT_EQ(shown.pixelColor(1, 85), onlyRight);  // closed on the right
    EXPECT_EQ(shown.pixelColor(62, 80), background);
    EXPECT_EQ(shown.pixelColor(32, 2), background);
}

TEST_F(CanvasFixture, DrawsWhatCrossesTheCanvasAndSkipsWhatLiesOutside)
{
    // Lines 20..30 lie below the canvas on both sides; -9..-5 above it; the third
    // starts above and ends below on both sides, so it crosses the whole canvas.
    const Differences list =
        listOf({Difference(20, 30, 20, 30), Difference(-9, -5, -9, -5), Difference(-3, 40, -2, 50)});
    canvas.UpdateLineDiffs(&list);
    EXPECT_EQ(log.find("M20"), std::string::npos);
    EXPECT_EQ(log.find("M-9"), std::string::npos);
    EXPECT_NE(log.find("M-3"), std::string::npos);
    EXPECT_EQ(at(32, 50), both);

    // A corner exactly on the bottom edge counts as visible.
    log.clear();
    const Differences edge = listOf({Difference(10, -1, 10, 12)});
    canvas.UpdateLineDiffs(&edge);
    EXPECT_NE(log.find("M10(100,100,100,129)"), std::string::npos);
}

TEST_F(CanvasFixture, FollowsTheScrollPositionOnEachUpdate)
{
    const Differences list = listOf({Difference(1, 1, 1, 1)});
    canvas.UpdateLineDiffs(&list);
    EXPECT_EQ(at(62, 15), both);
    rightShift = 30;  // the right pane scrolled by three lines
    EXPECT_EQ(at(62, 15), both);  // nothing moves until the next update
    canvas.UpdateLineDiffs(&list);
    EXPECT_EQ(at(62, 15), background);
    EXPECT_EQ(at(1, 15), both);
}

TEST_F(CanvasFixture, WithoutAListShowsTheBackgroundAndAsksNothing)
{
    const Differences list = listOf({Difference(1, 2, 1, 2)});
    canvas.UpdateLineDiffs(&list);
    log.clear();
    canvas.UpdateLineDiffs(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(at(1, 15), background);
    const Differences empty;
    canvas.UpdateLineDiffs(&empty);
    EXPECT_TRUE(log.empty());
}

TEST(WexDiffCanvas, WithoutAHandlerAsksThePanesOrPutsEverythingAtZero)
{
    WexDiffCanvas canvas;
    canvas.resize(40, 80);
    canvas.BackgroundColor = Qt::white;
    canvas.MarkerColorBothSides = Qt::red;
    canvas.MarkerColorOnlyLeft = Qt::blue;
    int markers = 0;
    canvas.PaintMarker = [&](WexDiffCanvas &, QPainter &, const Difference &, int64_t lt, int64_t lb, int64_t rt,
                             int64_t rb) {
        ++markers;
        EXPECT_EQ(lt + lb + rt + rb, 0);
    };
    const Differences list = [] {
        Differences l;
        l.Append(Difference(2, 3, 2, 3));
        l.Append(Difference(5, 6, 5, 6));
        return l;
    }();
    canvas.UpdateLineDiffs(&list);
    EXPECT_EQ(markers, 2);  // flat at the top edge

    struct Pane : ifDiffPaneGeometry {
        int64_t first = 0;
        int64_t lineCount() const override { return 6; }
        int64_t firstVisibleLine() const override { return first; }
        int64_t lineHeight() const override { return 12; }
    } left, right;
    right.first = 1;
    canvas.PaintMarker = nullptr;
    canvas.setPane(Side::Left, &left);
    canvas.setPane(Side::Right, &right);
    canvas.UpdateLineDiffs(&list);
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 30), QColor(Qt::red));   // left lines 2..3: 24..47
    EXPECT_EQ(shown.pixelColor(38, 20), QColor(Qt::red));  // right lines 2..3 scrolled by one: 12..35
    EXPECT_EQ(shown.pixelColor(38, 40), QColor(Qt::white));

    EXPECT_EQ(paneVerticalOffset(left, 2, true), 24);
    EXPECT_EQ(paneVerticalOffset(left, 2, false), 35);
    EXPECT_EQ(paneVerticalOffset(left, 6, false), 72);  // past the last line: just below it
    EXPECT_EQ(paneVerticalOffset(left, -1, true), 0);
}
