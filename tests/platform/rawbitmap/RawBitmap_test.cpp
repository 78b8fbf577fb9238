/*
 * Checks which memory layouts a bitmap accepts and who frees its memory, then that conversions,
 * the exchange with QImage and banded row work lose nothing. Bitmaps come from wrap, over memory
 * the test holds, or from create, which allocates; both answer a bad layout with null. Pixel tests
 * fill a source, send it through another format or a picture and back, and compare with the start.
 * The RowRunner tests count in atomics, since bands may run at the same time.
 */
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapConverter.h"
#include "platform/rawbitmap/RowRunner.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace qv;

TEST(RawBitmapLayout, RefusesBadLayoutsBeforeTouchingMemory)
{
    // Sizes are 64-bit so that the extremes can be written down. One million rows of 2^40 bytes
    // come to about 1.1e18, which still fits int64_t and must be refused by a limit; INT64_MAX / 2
    // rows of 16 bytes would overflow if simply multiplied.
    struct Case {
        int64_t w, h, rowBytes;
        int32_t format;
        const char *what;
    } cases[] = {
        {0, 10, 40, 5, "zero width"},
        {10, 0, 40, 5, "zero height"},
        {-4, 10, 40, 5, "negative width"},
        {10, -1, 40, 5, "negative height"},
        {10, 10, 39, 5, "row bytes below width x 4"},
        {10, 10, -40, 5, "negative row bytes"},
        {10, 10, 40, 10, "unknown format"},
        {10, 10, 40, -1, "negative format"},
        {int64_t(1) << 21, 1, int64_t(1) << 23, 5, "side too large"},
        {1000, 1000000, int64_t(1) << 40, 0, "height x row bytes overflows the limit"},
        {4, INT64_MAX / 2, 16, 5, "height beyond any buffer"},
    };
    // wrap is told no buffer size, and 10 rows of 40 bytes already exceed these 64, so a refusal
    // has to come from the numbers alone.
    uint8_t memory[64] = {};
    for (const auto &c : cases) {
        std::string why;
        EXPECT_EQ(RawBitmap::wrap(memory, c.w, c.h, c.rowBytes, RawBitmapFormat(c.format), &why), nullptr) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // create takes row bytes of 0 as leave to choose its own, which would hide a bad value, so
        // a 0 in the table would go in as 1.
        EXPECT_EQ(RawBitmap::create(c.w, c.h, RawBitmapFormat(c.format), c.rowBytes == 0 ? 1 : c.rowBytes), nullptr)
            << c.what;
    }
    std::string why;
    EXPECT_EQ(RawBitmap::wrap(nullptr, 1, 1, 4, RawBitmapFormat::PageBGRA32, &why), nullptr);
    EXPECT_FALSE(why.empty());
    // Padded and odd row bytes are fine.
    auto padded = RawBitmap::wrap(memory, 3, 2, 13, RawBitmapFormat::PageBGRA32);
    ASSERT_NE(padded, nullptr);
    // Three pixels need 12 bytes; the row step must stay the given 13 and not be rounded to a
    // multiple of 4.
    EXPECT_EQ(padded->row(1), memory + 13);
}

TEST(RawBitmapLayout, OwnMemoryIsZeroedAndReleasedOnce)
{
    auto b = RawBitmap::create(7, 5, RawBitmapFormat::RGB24);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->RowBytes(), 24);  // 21 rounded up to 4
    // Runs over RowBytes and not the pixel bytes, so the 3 padding bytes of each row must be zero
    // too: 24 x 5 = 120 bytes.
    for (int64_t i = 0; i < b->RowBytes() * b->Height(); ++i)
        ASSERT_EQ(b->data()[i], 0);
    int released = 0;
    std::vector<uint8_t> mem(16);
    {
        // The callback is how borrowed memory is given back. It writes to a local by reference, so
        // the counter has to outlive the bitmap.
        auto w = RawBitmap::wrap(mem.data(), 2, 2, 8, RawBitmapFormat::RGBA32, nullptr, [&] { ++released; });
    }
    EXPECT_EQ(released, 1);
}

TEST(RawBitmapConvert, RoundTripsKeepPixels)
{
    std::mt19937 rng(7);
    // Grey through the page format and back; 8-bit through 16-bit and back.
    const std::pair<RawBitmapFormat, RawBitmapFormat> trips[] = {
        {RawBitmapFormat::Gray8, RawBitmapFormat::PageBGRA32},
        {RawBitmapFormat::RGB24, RawBitmapFormat::PageBGRA32},
        {RawBitmapFormat::BGR24, RawBitmapFormat::RGB48},
        {RawBitmapFormat::RGBA32, RawBitmapFormat::RGBA64},
        {RawBitmapFormat::PageBGRA32, RawBitmapFormat::RGBA32},
        {RawBitmapFormat::GrayAlpha8, RawBitmapFormat::RGBA32},
    };
    // Each middle format can hold every value of the first, so the way back must be exact. Grey
    // spreads to three equal channels, whose weighted mean is that same grey.
    for (const auto &[from, via] : trips) {
        auto a = synthetic::randomBitmap(rng, 13, 9, from, 3);
        auto b = a->Convert(via);
        ASSERT_NE(b, nullptr);
        auto back = b->Convert(from);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->samePixels(*a)) << int(from) << " via " << int(via);
    }
    // Colour to grey uses Rec. 601 luma; white stays white.
    auto white = RawBitmap::create(2, 1, RawBitmapFormat::RGB24);
    std::memset(white->data(), 255, 6);
    auto grey = white->Convert(RawBitmapFormat::Gray8);
    // Guards the rounding of the luma weights: a sum slightly short of one, cut down to an
    // integer, would give 254.
    EXPECT_EQ(grey->row(0)[0], 255);
    EXPECT_EQ(grey->row(0)[1], 255);
}

TEST(RawBitmapConverter, PictureRoundTripKeepsPixelsProfileAndResolution)
{
    QImage picture(31, 17, QImage::Format_ARGB32);
    // Alpha runs from 200 to 230 and is never 255, so a conversion that drops or fills it shows
    // up.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 8, y * 15, (x * y) & 255, 200 + (x % 50)));
    picture.setColorSpace(QColorSpace::SRgb);
    // 11811 dots per metre is 300 dpi.
    picture.setDotsPerMeterX(11811);
    picture.setDotsPerMeterY(11811);
    auto raw = RawBitmapConverter::FromPicture(picture);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->Format(), RawBitmapFormat::PageBGRA32);
    EXPECT_FALSE(raw->iccProfile().empty());
    // The page format is QImage's ARGB32 in memory.
    const QRgb p = picture.pixel(5, 3);
    // Pixel (5, 3) holds red 40, green 45, blue 15 and alpha 205, four different values, so any
    // swapped channels fail. The bytes lie in the order blue, green, red, alpha.
    const uint8_t *px = raw->row(3) + 5 * 4;
    EXPECT_EQ(px[2], qRed(p));
    EXPECT_EQ(px[1], qGreen(p));
    EXPECT_EQ(px[0], qBlue(p));
    EXPECT_EQ(px[3], qAlpha(p));
    const QImage back = RawBitmapConverter::ToPicture(*raw, false);
    EXPECT_EQ(back.format(), QImage::Format_ARGB32);
    EXPECT_EQ(back, picture);
    EXPECT_TRUE(back.colorSpace().isValid());
    EXPECT_EQ(back.dotsPerMeterX(), 11811);

    // Copies share nothing; a borrowed bitmap is the picture's own memory.
    raw->row(0)[0] ^= 0xFF;
    // The flip above hit the blue byte of pixel (0, 0); if one of the two pictures shared raw's
    // memory, they would now differ.
    EXPECT_EQ(picture.pixel(0, 0), back.pixel(0, 0));
    auto borrowed = RawBitmapConverter::Borrow(picture);
    ASSERT_NE(borrowed, nullptr);
    // constBits never detaches a picture, so the address compared is the one it really uses.
    EXPECT_EQ(borrowed->data(), picture.constBits());

    // A bitmap without alpha becomes an opaque RGB32 picture; a null picture gives none.
    auto rgb = RawBitmap::create(3, 2, RawBitmapFormat::RGB24);
    EXPECT_EQ(RawBitmapConverter::ToPicture(*rgb).format(), QImage::Format_RGB32);
    // qRgb carries alpha 255, so the zeroed bitmap has to come back as opaque black and not as
    // transparent.
    EXPECT_EQ(RawBitmapConverter::ToPicture(*rgb).pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(RawBitmapConverter::FromPicture(QImage()), nullptr);
}

TEST(RowRunner, EveryRowOnceInContiguousBands)
{
    for (int64_t rows : {1, 2, 15, 16, 17, 1000, 4099}) {
        std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
        runBanded(rows, 1 << 20, [&](int64_t first, int64_t end) {
            // ASSERT leaves just this band, not the test; the rows it skipped are then reported by
            // the count below.
            ASSERT_LT(first, end);
            for (int64_t y = first; y < end; ++y)
                seen[size_t(y)]++;
        });
        for (int64_t y = 0; y < rows; ++y)
            ASSERT_EQ(seen[size_t(y)].load(), 1) << rows << " rows, row " << y;
    }
}

TEST(RowRunner, AFailingBandReachesTheCallerAfterAllBandsEnd)
{
    std::atomic<int> bands{0};
    EXPECT_THROW(runBanded(64, 1 << 20,
                           [&](int64_t first, int64_t) {
                               // Counted before the throw, so the failing band is included. Only
                               // one band can start at row 0, hence a single failure.
                               bands++;
                               if (first == 0)
                                   throw std::runtime_error("band failed");
                           }),
                 std::runtime_error);
    EXPECT_GT(bands.load(), 1);
}

TEST(RawBitmap, PageSizedMemoryIsReusedAndZeroedWhenAsked)
{
    // A page's memory given back is taken by the next page of about its size,
    // which then must not show the old pixels where it asked for zeros.
    auto first = RawBitmap::create(1200, 1000, RawBitmapFormat::PageBGRA32, 0, nullptr, RawBitmap::Init::Uninitialised);
    ASSERT_NE(first, nullptr);
    // A pattern other than zero makes leftovers visible if the block is handed on without
    // clearing.
    std::memset(first->data(), 0xAB, size_t(first->RowBytes() * first->Height()));
    const uint8_t *memory = first->data();
    first.reset();
    // 1100 x 1000 x 4 is 4.4 MB and fits the 4.8 MB block just released. No Init is given here,
    // and the default has to clear.
    auto second = RawBitmap::create(1100, 1000, RawBitmapFormat::PageBGRA32);
    ASSERT_NE(second, nullptr);
    // The old address serves for comparison only; it is not read through after the release.
    EXPECT_EQ(second->data(), memory);
    for (int64_t y = 0; y < second->Height(); ++y)
        for (int64_t i = 0; i < second->rowPixelBytes(); ++i)
            ASSERT_EQ(second->row(y)[i], 0) << y << " " << i;
    // A small bitmap never takes a page's block.
    const uint8_t *pageMemory = second->data();
    second.reset();
    // 40,000 bytes, asked for while the page's block is free again, so a pool that ignored size
    // would hand it out.
    auto small = RawBitmap::create(100, 100, RawBitmapFormat::PageBGRA32);
    EXPECT_NE(small->data(), pageMemory);
}
