// The colour well's swatch, the "Set" pictures and the brackets, at the pixel.
#include "foundation/modV4WindowPlacement.h"
#include "windows/controller/settings/SettingsPictures.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace modSettingsPictures;

TEST(SettingsPictures, SwatchIsTheWellLessTwelveAndSplitsOnTheDiagonal)
{
    const QImage one = wellSwatch(QSize(28, 28), QColor(0x12, 0x34, 0x56));
    ASSERT_EQ(one.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(one.pixel(x, y), qRgb(0x12, 0x34, 0x56)) << x << "," << y;

    const QImage two = wellSwatch(QSize(28, 28), Qt::red, Qt::blue);
    ASSERT_EQ(two.size(), QSize(16, 16));
    EXPECT_EQ(two.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(two.pixel(2, 10), qRgb(255, 0, 0));   // above the diagonal
    EXPECT_EQ(two.pixel(10, 12), qRgb(0, 0, 255));  // below it
    const QImage same = wellSwatch(QSize(28, 28), Qt::green, Qt::green);
    EXPECT_EQ(same, wellSwatch(QSize(28, 28), Qt::green));
    EXPECT_EQ(wellSwatch(QSize(5, 5), Qt::red).size(), QSize(1, 1));  // never empty
}

TEST(SettingsPictures, SetPicturesAreEightWiderThanTheButton)
{
    const SetButtonPictures pics = createBBPics(QSize(32, 20), modV4Globals::smallSystemFont());
    ASSERT_EQ(pics.red.size(), QSize(40, 20));
    ASSERT_EQ(pics.gray.size(), QSize(40, 20));
    // The red ground is a faint &h990000, the letters solid; the grey ground is clear.
    EXPECT_EQ(qAlpha(pics.red.pixel(0, 0)), 0x33);
    EXPECT_EQ(qAlpha(pics.gray.pixel(0, 0)), 0);
    int solidRed = 0, grey = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            if (pics.red.pixel(x, y) == qRgb(0x99, 0, 0))
                ++solidRed;
            if (pics.gray.pixel(x, y) == qRgb(0x77, 0x77, 0x77))
                ++grey;
        }
    EXPECT_GT(solidRed, 10);
    EXPECT_GT(grey, 10);
}

TEST(SettingsPictures, BracketsOnTheFormsCanvases)
{
    QImage left(20, 26, QImage::Format_ARGB32_Premultiplied), right(20, 26, QImage::Format_ARGB32_Premultiplied);
    left.fill(Qt::transparent);
    right.fill(Qt::transparent);
    {
        QPainter p(&left);
        paintBracketToButton(p, 20, 26);
        QPainter q(&right);
        paintBracketFromButton(q, 20, 26);
    }
    const QRgb grey = qRgb(0x66, 0x66, 0x66);
    // Canvas2: the stroke at x = 8 from y = 0 to 25, the short strokes back to x = 0,
    // the stem out to the right edge at mid-height.
    for (int y = 0; y <= 25; ++y)
        EXPECT_EQ(left.pixel(8, y), grey) << y;
    EXPECT_EQ(left.pixel(0, 0), grey);
    EXPECT_EQ(left.pixel(0, 25), grey);
    EXPECT_EQ(left.pixel(19, 12) == grey || left.pixel(19, 13) == grey, true);
    EXPECT_EQ(qAlpha(left.pixel(4, 12)), 0);
    // Canvas3, mirrored: the stroke at x = 12, the stem to the left edge.
    for (int y = 0; y <= 25; ++y)
        EXPECT_EQ(right.pixel(12, y), grey) << y;
    EXPECT_EQ(right.pixel(19, 0), grey);
    EXPECT_EQ(right.pixel(0, 12) == grey || right.pixel(0, 13) == grey, true);
    EXPECT_EQ(qAlpha(right.pixel(16, 12)), 0);
}
