// The alignment preview's pixels: the tone table, the shift and the blend.
#include "windows/pickers/AlignmentPreview.h"

#include <gtest/gtest.h>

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
