// The picture view's rulers in the real program on a screen of twice the density
// (QT_SCALE_FACTOR=2): every tick is a column of whole device pixels, ink beside fully
// light pixels, and the labels are drawn at the screen's pixels, not enlarged from
// logical ones (whose every edge would then be a step of two).
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QTransform>

namespace {

class HiDpiRulersE2e : public e2e::ProgramWindowsE2e {
protected:
    // A ruler's background in the 3D look the picture view gives it.
    static bool isRulerGrey(QRgb c) { return (c & 0xFFFFFF) == 0xD2D2D2; }
    static bool isInk(QRgb c) { return qGray(c) <= 8; }
    static bool isLight(QRgb c) { return qGray(c) >= 200; }
    static bool isMarker(QRgb c) { return e2e::isRed(c); }

    // A horizontal ruler on the shot: the rows mostly of its grey, as wide as their grey
    // goes (the vertical ruler crosses them only with its own narrow width).
    static QRect horizontalRuler(const QImage &shot)
    {
        QRect area;
        for (int y = 0; y < shot.height(); ++y) {
            if (e2e::countPixels(shot, QRect(0, y, shot.width(), 1), isRulerGrey) < 200)
                continue;
            for (int x = 0; x < shot.width(); ++x)
                if (isRulerGrey(shot.pixel(x, y)))
                    area |= QRect(x, y, 1, 1);
        }
        return area;
    }

    // Horizontal runs of one colour inside area that touch neither of its sides and
    // are an odd number of pixels long.
    static int oddRuns(const QImage &shot, const QRect &area)
    {
        int odd = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int start = area.left();
            for (int x = area.left() + 1; x <= area.right() + 1; ++x) {
                if (x <= area.right() && shot.pixel(x, y) == shot.pixel(start, y))
                    continue;
                if (start > area.left() && x <= area.right() && (x - start) % 2 == 1)
                    ++odd;
                start = x;
            }
        }
        return odd;
    }

    // The ruler's ticks stand on its bottom edge (a vertical ruler is handed over turned
    // a quarter turn, so its ticks stand there too); its labels lie along its top.
    void checkRuler(const QImage &shot, const QRect &ruler, const char *which)
    {
        SCOPED_TRACE(which);
        ASSERT_GT(ruler.width(), 300) << ruler.width() << "x" << ruler.height();
        ASSERT_EQ(ruler.height(), 38) << "20 logical pixels less the border, doubled";
        // The row above the border: ink or light, never between.
        const int row = ruler.bottom();
        int ticks = 0, halfLit = 0;
        for (int x = ruler.left(); x <= ruler.right(); ++x) {
            const QRgb c = shot.pixel(x, row);
            if (isMarker(c))
                continue;
            if (!isInk(c) && !isLight(c)) {
                ++halfLit;
                ADD_FAILURE() << "half-lit pixel at " << x << "," << row << ": " << std::hex << c;
                continue;
            }
            if (!isInk(c) || isInk(shot.pixel(x - 1, row)))
                continue;
            // A tick: its columns wholly ink down its last two logical pixels, the
            // columns beside it wholly light.
            int end = x;
            while (end + 1 <= ruler.right() && isInk(shot.pixel(end + 1, row)))
                ++end;
            ++ticks;
            for (int y = row - 3; y <= row; ++y) {
                for (int tx = x; tx <= end; ++tx)
                    EXPECT_TRUE(isInk(shot.pixel(tx, y))) << "tick at " << x << " row " << y;
                for (const int beside : {x - 1, end + 1}) {
                    const QRgb c = shot.pixel(beside, y);
                    EXPECT_TRUE(isLight(c) || isMarker(c)) << "beside the tick at " << x << ": " << beside << "," << y;
                }
            }
        }
        EXPECT_GT(ticks, 10);
        EXPECT_EQ(halfLit, 0);
        // The labels: ink whose edges have the device pixels' detail.
        const QRect labels(ruler.left(), ruler.top(), ruler.width(), 22);
        EXPECT_GT(e2e::countPixels(shot, labels, [](QRgb c) { return qGray(c) < 100; }), 40);
        EXPECT_GT(oddRuns(shot, labels), 20) << "the labels are made of 2 x 2 blocks";
    }
};

TEST_F(HiDpiRulersE2e, TicksAreWholeDevicePixelsAndLabelsAreSharp)
{
    e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, {{"QT_SCALE_FACTOR", "2"}}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    // The viewer at the top left: its rulers fill the screen's width and height.
    const std::optional<e2e::Window> viewer = viewerInTheOpen(*control);
    ASSERT_TRUE(viewer) << qPrintable(program().output());

    const QImage shot = waitForPicture(*viewer, "rulers", [](const QImage &s) {
        const QRect top = horizontalRuler(s);
        return top.width() > 300 && e2e::countPixels(s, top, [](QRgb c) { return qGray(c) < 100; }) > 200;
    });
    ASSERT_FALSE(shot.isNull());
    checkRuler(shot, horizontalRuler(shot), "top ruler");
    // The left ruler turned a quarter turn clockwise: its right edge, where the ticks
    // stand, comes to the bottom.
    const QImage turned = shot.transformed(QTransform().rotate(90));
    checkRuler(turned, horizontalRuler(turned), "left ruler");

    // With the pointer over the page each ruler shows its marker; the picture under it
    // is still copied pixel for pixel.
    ASSERT_TRUE(xdotool({"mousemove", "--window", viewer->id, "501", "401"}).ok);
    const QImage marked = waitForPicture(*viewer, "marker", [](const QImage &s) {
        return e2e::countPixels(s, horizontalRuler(s), isMarker) > 20;
    });
    ASSERT_FALSE(marked.isNull());
    checkRuler(marked, horizontalRuler(marked), "top ruler with the marker");
    const QImage markedTurned = marked.transformed(QTransform().rotate(90));
    checkRuler(markedTurned, horizontalRuler(markedTurned), "left ruler with the marker");

    EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

}  // namespace
