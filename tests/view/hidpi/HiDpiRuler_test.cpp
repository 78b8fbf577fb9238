// The rulers as a high-density screen shows them: the offscreen platform at scale
// factor 2, as a user's 2x screen. The canvas is made and reset as the picture view
// does it, and judged on what it paints.
#include "view/GraphicRuler.h"
#include "view/QJRulerStyles.h"
#include "view/RulerCanvas.h"

#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Before the application is made (the test main makes it); the scale factor is
// read only then.
const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

bool isInk(QRgb c) { return qGray(c) <= 8; }
bool isLight(QRgb c) { return qGray(c) >= 200; }

// A top ruler in inches, 3D, as the picture view opens it, shown.
struct ShownRuler {
    RulerCanvas canvas;
    ShownRuler()
    {
        canvas.resize(300, 20);
        canvas.ruler = std::make_shared<GraphicRuler>(canvas.width(), canvas.height(), 1);
        canvas.Set3D(true);
        canvas.Reset(rulerStyleForUnit(2), 3, 1);
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }
    QImage painted() { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Aligned 2 x 2 blocks of one colour throughout: what a picture of logical pixels
// shows when it is enlarged for the screen.
int blocksWithDetail(const QImage &shot, const QRect &area)
{
    int detailed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            if (shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c || shot.pixel(x + 1, y + 1) != c)
                ++detailed;
        }
    return detailed;
}

}  // namespace

TEST(HiDpiRuler, ThePictureHoldsTheScreensDevicePixels)
{
    ASSERT_TRUE(kScaledScreen);
    ShownRuler r;
    ASSERT_EQ(r.canvas.devicePixelRatioF(), 2.0) << "the platform ignored QT_SCALE_FACTOR";
    const QImage &pic = *r.canvas.ruler->rulerPic;
    EXPECT_EQ(pic.size(), QSize(600, 40));
    EXPECT_EQ(pic.devicePixelRatio(), 2.0);

    const QImage shot = r.painted();
    ASSERT_EQ(shot.size(), QSize(600, 40));
    // Each tick on the row above the bottom border is a column of whole device pixels:
    // ink, with fully light pixels beside it, never a half-lit one. The inch (logical 72,
    // the zero at 0) stands on device columns 144 and 145.
    const int row = 37;
    int ticks = 0;
    for (int x = 1; x < shot.width(); ++x) {
        const QRgb c = shot.pixel(x, row);
        if (c == qRgb(0xFF, 0x44, 0x44))
            continue;  // the mouse marker (Set3D places it at the pointer)
        EXPECT_TRUE(isInk(c) || isLight(c)) << "half-lit at " << x << ": " << std::hex << c;
        if (isInk(c) && !isInk(shot.pixel(x - 1, row)))
            ++ticks;
    }
    EXPECT_GT(ticks, 20);
    EXPECT_TRUE(isInk(shot.pixel(144, 10)) && isInk(shot.pixel(145, 10)));
    EXPECT_TRUE(isLight(shot.pixel(143, 10)) && isLight(shot.pixel(146, 10)));
    // The label "1" just past the inch tick: drawn at the device pixels' size, so its
    // edges are not doubled pixels.
    const QRect label(148, 0, 16, 24);
    EXPECT_GT(blocksWithDetail(shot, label), 4);
}

TEST(HiDpiRuler, AWindowMovedToAScreenOfAnotherDensityRedrawsItsRulers)
{
    ShownRuler r;
    // As if the window had been on a standard screen until now.
    ASSERT_TRUE(r.canvas.ruler->ChangePixelRatio(1));
    ASSERT_EQ(r.canvas.ruler->rulerPic->size(), QSize(300, 20));
    r.canvas.mDoBlit = false;
    QEvent moved(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&r.canvas, &moved);
    EXPECT_EQ(r.canvas.ruler->pixelRatio(), 2.0);
    EXPECT_EQ(r.canvas.ruler->rulerPic->size(), QSize(600, 40));
    EXPECT_EQ(r.canvas.mRulerPic, r.canvas.ruler->rulerPic);
    EXPECT_TRUE(r.canvas.mDoBlit);
    const QImage shot = r.painted();
    EXPECT_GT(blocksWithDetail(shot, QRect(148, 0, 16, 24)), 4);
    // The backing scale a host reports finds the picture right and leaves it.
    const auto pic = r.canvas.ruler->rulerPic;
    r.canvas.refreshForScale(200);
    EXPECT_EQ(r.canvas.ruler->rulerPic, pic);
}
