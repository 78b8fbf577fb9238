// The alignment preview's pixels: the tone table, the shift and the blend.
#include "windows/pickers/AlignmentPreview.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
QImage filled(QRgb c)
{
    QImage p(300, 300, QImage::Format_ARGB32);
    p.fill(c);
    return p;
}
}  // namespace

TEST(AlignmentPreview, ToneTableMapsIntoTheLightHalf)
{
    const qv::ChannelTable t = modAlignmentPreview::fiftyPercentMapping();
    const std::pair<int, int> cases[] = {{0, 128}, {1, 128}, {2, 129}, {127, 191}, {128, 192}, {254, 255}, {255, 255}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(t[size_t(in)], out) << in;
}

TEST(AlignmentPreview, BothPointsMeetAtTheCentre)
{
    const qv::ChannelTable t = modAlignmentPreview::fiftyPercentMapping();
    // A black dot at the picked point of each picture.
    QImage a = filled(qRgb(255, 255, 255)), b = filled(qRgb(255, 255, 255));
    a.setPixel(200, 120, qRgb(0, 0, 0));  // PDF 1's point 50 right of and 30 above the centre
    b.setPixel(140, 160, qRgb(0, 0, 0));  // PDF 2's 10 left of and 10 below
    const QImage preview = modAlignmentPreview::build(a, {50, -30}, b, {-10, 10}, t);
    ASSERT_EQ(preview.size(), QSize(300, 300));
    const auto grey = [&](int x, int y) { return qGray(preview.pixel(x, y)); };
    // Paper over paper is the middle grey; PDF 1's ink alone dark, PDF 2's alone light;
    // both inks on one pixel give the middle grey again.
    EXPECT_NEAR(grey(10, 100), 128, 1);
    EXPECT_NEAR(grey(150, 150), 128, 1);
    QImage onlyA = modAlignmentPreview::build(a, {50, -30}, filled(qRgb(255, 255, 255)), {0, 0}, t);
    EXPECT_NEAR(qGray(onlyA.pixel(150, 150)), 64, 1);
    QImage onlyB = modAlignmentPreview::build(filled(qRgb(255, 255, 255)), {0, 0}, b, {-10, 10}, t);
    EXPECT_NEAR(qGray(onlyB.pixel(150, 150)), 255, 1);
}

TEST(AlignmentPreview, ShiftUncoversStripsAndSizesFollowPdfOne)
{
    const qv::ChannelTable t = modAlignmentPreview::fiftyPercentMapping();
    // PDF 1 all black, moved 50 left and 30 down: its right 50 columns and top 30 rows
    // are paper.
    const QImage preview = modAlignmentPreview::build(filled(qRgb(0, 0, 0)), {50, -30}, filled(qRgb(255, 255, 255)),
                                                      {0, 0}, t);
    EXPECT_NEAR(qGray(preview.pixel(100, 100)), 64, 1);
    EXPECT_NEAR(qGray(preview.pixel(260, 100)), 128, 1);
    EXPECT_NEAR(qGray(preview.pixel(100, 10)), 128, 1);
    // A larger PDF 2 is cut to PDF 1's size.
    EXPECT_EQ(modAlignmentPreview::build(filled(qRgb(255, 255, 255)), {}, QImage(450, 450, QImage::Format_ARGB32), {}, t)
                  .size(),
              QSize(300, 300));
    // No preview without both pictures.
    EXPECT_TRUE(modAlignmentPreview::build(filled(qRgb(0, 0, 0)), {}, QImage(), {}, t).isNull());
}

// Every pair of channel values, with a tone table that is not the usual one, against
// the kit's arithmetic done plainly: PDF 2 inverted and mapped to s, multiplied by
// PDF 1 (rounded to the nearest of 255 steps) and blended at 128 of 256. The odd
// width takes in the row ends that are done one pixel at a time.
TEST(AlignmentPreview, EveryPairOfValuesBlendsAsTheKitDoes)
{
    qv::ChannelTable t{};
    for (size_t i = 0; i < 256; ++i)
        t[i] = uint8_t((i * 37 + 11) % 256);
    QImage a(259, 256, QImage::Format_RGB32), b(259, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            a.setPixel(x, y, qRgb(x & 255, y, (x + y) & 255));
            b.setPixel(x, y, qRgb(y, x & 255, (x * 7 + y) & 255));
        }
    const QImage preview = modAlignmentPreview::build(a, {}, b, {}, t);
    ASSERT_EQ(preview.size(), a.size());
    const auto kit = [&t](int pdf1, int pdf2) {
        const int s = t[size_t(255 - pdf2)];
        const int product = int(std::lround(s * pdf1 / 255.0));
        return (s * 128 + product * 128 + 128) >> 8;
    };
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            const QRgb p1 = a.pixel(x, y), p2 = b.pixel(x, y);
            const QRgb want = qRgb(kit(qRed(p1), qRed(p2)), kit(qGreen(p1), qGreen(p2)), kit(qBlue(p1), qBlue(p2)));
            wrong += preview.pixel(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}
