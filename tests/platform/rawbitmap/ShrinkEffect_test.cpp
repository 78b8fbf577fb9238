// The screen's shrink: the area means of the exact scale effect, within one step per
// channel, read straight from a shared picture and written into another's memory.
#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/RawBitmapConverter.h"
#include "platform/rawbitmap/ShrinkEffect.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace qv;

namespace {

// The largest difference of any channel of two bitmaps of one size and format.
int largestDifference(const RawBitmap &a, const RawBitmap &b)
{
    int most = 0;
    for (int64_t y = 0; y < a.Height(); ++y)
        for (int64_t v = 0; v < a.rowPixelBytes(); ++v)
            most = std::max(most, std::abs(int(a.row(y)[v]) - int(b.row(y)[v])));
    return most;
}

}  // namespace

TEST(ShrinkEffect, GivesTheAreaMeansWithinOneStep)
{
    std::mt19937 rng(38);
    // Sizes of a page at 300 ppi shrunk for the screen: barely, by half, far, to one
    // pixel, along one axis only, and not at all (the same pixels).
    struct Case {
        int64_t w, h, tw, th;
    };
    const Case cases[] = {{613, 411, 590, 396}, {613, 411, 306, 205}, {613, 411, 147, 99},
                          {613, 411, 1, 1},     {613, 411, 613, 40},  {97, 61, 97, 61}};
    for (const RawBitmapFormat format : {RawBitmapFormat::PageBGRA32, RawBitmapFormat::RGBA32}) {
        for (const Case &c : cases) {
            auto source = synthetic::randomBitmap(rng, c.w, c.h, format, 3);
            auto target = RawBitmap::create(c.tw, c.th, format, 0, nullptr, RawBitmap::Init::Uninitialised);
            ASSERT_TRUE(ShrinkEffectRaw::ApplyInto(*source, *target));
            const auto exact = ScaleEffectRaw::BilinearScale(source.get(), c.tw, c.th);
            EXPECT_LE(largestDifference(*target, *exact), 1) << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th;
            if (c.tw == c.w && c.th == c.h) {
                EXPECT_TRUE(target->samePixels(*source));
            }
        }
    }
    // White stays white and black black, whatever the weights.
    QImage white(301, 203, QImage::Format_RGB32), black(301, 203, QImage::Format_RGB32);
    white.fill(Qt::white);
    black.fill(Qt::black);
    for (const QImage *plain : {&white, &black}) {
        QImage small(77, 52, QImage::Format_RGB32);
        ASSERT_TRUE(ShrinkEffectRaw::ApplyInto(*RawBitmapConverter::View(*plain), *RawBitmapConverter::Borrow(small)));
        EXPECT_EQ(small, plain->scaled(small.size()));
    }
}

TEST(ShrinkEffect, ReadsASharedPictureInPlaceAndRefusesWhatItCannotDo)
{
    QImage picture(120, 90, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    const QImage shared = picture;
    const qint64 key = shared.cacheKey();
    const auto view = RawBitmapConverter::View(shared);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->data(), shared.constBits());
    QImage small(30, 20, QImage::Format_RGB32);
    ASSERT_TRUE(ShrinkEffectRaw::ApplyInto(*view, *RawBitmapConverter::Borrow(small)));
    EXPECT_EQ(small.pixel(15, 10), qRgb(10, 200, 30));
    EXPECT_EQ(shared.cacheKey(), key);
    EXPECT_EQ(shared.constBits(), picture.constBits());
    EXPECT_EQ(RawBitmapConverter::View(QImage(4, 4, QImage::Format_Grayscale8)), nullptr);

    std::string why;
    auto grey = RawBitmap::create(10, 10, RawBitmapFormat::Gray8);
    EXPECT_FALSE(ShrinkEffectRaw::ApplyInto(*view, *grey, &why));
    EXPECT_FALSE(why.empty());
    auto larger = RawBitmap::create(121, 90, RawBitmapFormat::PageBGRA32);
    EXPECT_FALSE(ShrinkEffectRaw::ApplyInto(*view, *larger, &why));
    auto rgb = RawBitmap::create(120, 90, RawBitmapFormat::RGB24);
    EXPECT_FALSE(ShrinkEffectRaw::ApplyInto(*rgb, *RawBitmap::create(60, 45, RawBitmapFormat::RGB24), &why));
}
