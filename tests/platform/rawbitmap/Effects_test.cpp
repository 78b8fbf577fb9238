/*
 * Runs the gray, blend, map, invert and scale effects on raw bitmaps and compares their results
 * pixel for pixel with reference implementations given the same input. The random tests draw
 * sizes, formats and row padding from a generator with a fixed seed, so a case that fails comes up
 * again at the same place on the next run. Small bitmaps with known bytes pin down exact values,
 * and bad arguments have to give a null or false result. The last two tests use larger bitmaps to
 * reach the paths that split work into bands, and then run several effects from four threads at
 * once.
 */
#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/PixelWords.h"
#include "platform/rawbitmap/reference/ReferenceEffects.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qv;

namespace {

// CMYK32 has to stay last: randomCase leaves it out by ending its index range one entry earlier.
const RawBitmapFormat kEightBit[] = {RawBitmapFormat::Gray8,  RawBitmapFormat::GrayAlpha8, RawBitmapFormat::BGR24,
                                     RawBitmapFormat::RGB24,  RawBitmapFormat::RGBA32,     RawBitmapFormat::PageBGRA32,
                                     RawBitmapFormat::CMYK32};

struct RandomCase {
    int64_t w, h, padding;
    RawBitmapFormat format;
};

// Both distributions include their upper bound, so with seven formats the index runs from 0 to 6,
// or from 0 to 5 when CMYK is not allowed. Sides start at 1, so no case is empty. The braces of
// the return value evaluate left to right, which fixes the order of the draws: width, height,
// padding, format. As function arguments they could be drawn in another order.
RandomCase randomCase(std::mt19937 &rng, bool cmykAllowed = true)
{
    std::uniform_int_distribution<int64_t> side(1, 97), pad(0, 9);
    std::uniform_int_distribution<size_t> fmt(0, std::size(kEightBit) - (cmykAllowed ? 1 : 2));
    return {side(rng), side(rng), pad(rng), kEightBit[fmt(rng)]};
}

ChannelTable randomTable(std::mt19937 &rng)
{
    ChannelTable t;
    // Each draw gives 32 bits and the cast keeps the lowest eight, so a table may repeat values or
    // skip some; it need not be reversible.
    for (auto &v : t)
        v = uint8_t(rng());
    return t;
}

}  // namespace

TEST(EffectArithmetic, Div255RoundsExactly)
{
    // The range takes in 255 * 255 = 65025, the largest product of two bytes. Adding 127 before
    // dividing rounds to nearest: 127 gives 254 / 255 = 0 and 128 gives 255 / 255 = 1. As 255 is
    // odd, no value lies exactly halfway.
    for (uint32_t v = 0; v <= 65535; ++v)
        ASSERT_EQ(div255(v), (v + 127) / 255) << v;
}

TEST(GrayscaleEffect, MatchesReferenceAndKeepsWhite)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 60; ++i) {
        const auto c = randomCase(rng);
        auto src = synthetic::randomBitmap(rng, c.w, c.h, c.format, c.padding);
        for (int method : {0, 3}) {
            auto got = GrayscaleEffectRaw::Apply(src.get(), method);
            auto want = reference::referenceGray(*src, method);
            ASSERT_NE(got, nullptr);
            ASSERT_TRUE(got->samePixels(*want)) << int(c.format) << " " << c.w << "x" << c.h << " method " << method;
        }
    }
    auto white = RawBitmap::create(5, 3, RawBitmapFormat::PageBGRA32);
    std::memset(white->data(), 255, size_t(white->RowBytes() * 3));
    auto grey = GrayscaleEffectRaw::Apply(white.get(), 3);
    EXPECT_EQ(grey->Format(), RawBitmapFormat::GrayAlpha8);
    // A GrayAlpha8 pixel takes two bytes with gray first, so 2 * x steps over the alpha.
    for (int64_t x = 0; x < 5; ++x)
        EXPECT_EQ(grey->row(2)[2 * x], 255);
    std::string why;
    // Method 7 is refused with a null result and a reason in the string. The reason is optional:
    // the null source below is refused without a string to write to.
    EXPECT_EQ(GrayscaleEffectRaw::Apply(white.get(), 7, &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(GrayscaleEffectRaw::Apply(nullptr, 3), nullptr);
}

TEST(BlendEffect, MatchesReferenceForModesOpacitiesPlacesAndMasks)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> opacity(0.0, 1.0), offset(-40.0, 60.0);
    for (int i = 0; i < 80; ++i) {
        const auto cs = randomCase(rng, false);
        const auto cf = randomCase(rng, false);
        auto src = synthetic::randomBitmap(rng, cs.w, cs.h, cs.format, cs.padding);
        auto fill = synthetic::randomBitmap(rng, cf.w, cf.h, cf.format, cf.padding);
        std::shared_ptr<RawBitmapMask> mask;
        // The mask is made as large as the fill, not as the source. The different divisors of i
        // mix the options: case 0 has a mask, normal mode, full opacity and no offset, while case
        // 1 has no mask, multiply, and a random opacity and place.
        if (i % 3 == 0)
            mask = RawBitmapMask::create(*synthetic::randomBitmap(rng, cf.w, cf.h, RawBitmapFormat::Gray8), i % 2, 0);
        BlendEffectRaw blend;
        blend.BlendMode = i % 4 == 0 ? BlendEffectRaw::Normal : BlendEffectRaw::Multiply;
        blend.Opacity = i % 5 == 0 ? 1.0 : opacity(rng);
        // The blend takes plain pointers, so the fill and mask must be held by their shared
        // pointers until both Apply and the reference have run.
        blend.FillBitmap = fill.get();
        blend.FillMask = mask.get();
        blend.Location = i % 6 == 0 ? PointF{} : PointF{offset(rng), offset(rng)};
        auto got = blend.Apply(src.get());
        auto want = reference::referenceBlend(*src, blend);
        ASSERT_NE(got, nullptr);
        ASSERT_TRUE(got->samePixels(*want)) << "case " << i;
    }
}

// The one-pass ghost must give the bytes of its two blends over a white bitmap,
// whatever the fills' formats and whether they are smaller or larger than it.
TEST(BlendEffect, TwoFillsOverWhiteInOnePassEqualTheBlendsInTurn)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> opacity(0.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        auto target = randomCase(rng, false);
        const auto c1 = randomCase(rng, false);
        const auto c2 = randomCase(rng, false);
        // Every other case is paper with a few marks, some pages wider than a run
        // of white the one-pass blend copies.
        const int64_t wide = i % 4 == 2 ? 600 : 0;
        // With wide at 600 the first fill and the target are 601 to 697 pixels wide but the second
        // fill is at most 97 + 300 = 397, so the right part of the target lies beyond the second
        // fill.
        auto first = synthetic::randomBitmap(rng, c1.w + wide, c1.h, c1.format, c1.padding);
        auto second = synthetic::randomBitmap(rng, c2.w + wide / 2, c2.h, c2.format, c2.padding);
        if (i % 2 == 0) {
            for (RawBitmap *page : {first.get(), second.get()}) {
                std::memset(page->data(), 0xFF, size_t(page->RowBytes() * page->Height()));
                // The column is used as a byte index below the width, which stays inside the row
                // in every format. One mark therefore changes a single byte of a pixel, not the
                // whole pixel.
                for (int k = 0; k < 5; ++k)
                    page->row(int64_t(rng() % uint64_t(page->Height())))[rng() % uint64_t(page->Width())] = 0x40;
            }
        }
        target.w += wide;
        const double o = i % 4 == 0 ? 0.25 : opacity(rng);
        auto white = RawBitmap::create(target.w, target.h, RawBitmapFormat::PageBGRA32);
        std::memset(white->data(), 0xFF, size_t(white->RowBytes() * target.h));
        BlendEffectRaw blend;
        blend.Opacity = o;
        blend.FillBitmap = first.get();
        // The expected ghost is built in two steps, the second blend taking the first one's result
        // as its source. Opacity and mode carry over in the same object; only the fill changes.
        auto between = blend.Apply(white.get());
        blend.FillBitmap = second.get();
        auto want = blend.Apply(between.get());
        auto got = BlendEffectRaw::MultiplyTwoOverWhite(target.w, target.h, *first, *second, o);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->Format(), RawBitmapFormat::PageBGRA32);
        ASSERT_TRUE(got->samePixels(*want)) << "case " << i << ": formats " << int(c1.format) << ", "
                                            << int(c2.format) << ", " << target.w << "x" << target.h;
        // Multiplied over a source of any size and format without the ghost made.
        const auto cs = randomCase(rng, false);
        auto source = synthetic::randomBitmap(rng, cs.w + wide, cs.h, cs.format, cs.padding);
        BlendEffectRaw over;
        over.Opacity = 1.0;
        // The ghost was just shown equal to the two separate blends, so it can serve as the fill
        // here. Multiplying it over the source at full opacity must equal the call that takes both
        // fills directly.
        over.FillBitmap = got.get();
        auto wantOver = over.Apply(source.get());
        auto gotOver = BlendEffectRaw::MultiplyByTwoOverWhite(*source, target.w, target.h, *first, *second, o);
        ASSERT_NE(gotOver, nullptr);
        ASSERT_TRUE(gotOver->samePixels(*wantOver)) << "case " << i << ": source format " << int(cs.format) << ", "
                                                    << cs.w << "x" << cs.h;
    }
}

TEST(BlendEffect, WhiteFillLeavesTheSourceAndDarkFillDarkens)
{
    std::mt19937 rng(13);
    auto src = synthetic::randomBitmap(rng, 20, 10, RawBitmapFormat::PageBGRA32);
    auto white = RawBitmap::create(20, 10, RawBitmapFormat::PageBGRA32);
    std::memset(white->data(), 255, size_t(white->RowBytes() * 10));
    BlendEffectRaw blend;
    blend.FillBitmap = white.get();
    blend.Opacity = 0.25;
    // This holds for multiply, the mode the blend has when none is set: a white factor leaves a
    // colour as it is at any opacity, whereas a normal blend would lighten it.
    EXPECT_TRUE(blend.Apply(src.get())->samePixels(*src));
    // White source at full opacity shows the fill.
    blend.FillBitmap = src.get();
    blend.Opacity = 1.0;
    auto shown = blend.Apply(white.get());
    // Three bytes of each four-byte pixel are compared, so alpha is left out. White times fill
    // gives 255 * f / 255 = f.
    for (int64_t x = 0; x < 20; ++x)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shown->row(4)[4 * x + k], src->row(4)[4 * x + k]);
    std::string why;
    blend.FillBitmap = nullptr;
    EXPECT_EQ(blend.Apply(src.get(), &why), nullptr);
    EXPECT_FALSE(why.empty());
}

TEST(MapAndInvertEffects, MatchReference)
{
    std::mt19937 rng(14);
    for (int i = 0; i < 60; ++i) {
        const auto c = randomCase(rng);
        auto src = synthetic::randomBitmap(rng, c.w, c.h, c.format, c.padding);
        const auto r = randomTable(rng), g = randomTable(rng), b = randomTable(rng);
        auto mapped = MapEffectRaw::Apply(src.get(), r, g, b);
        ASSERT_TRUE(mapped->samePixels(*reference::referenceMap(*src, r, g, b))) << int(c.format);
        // The copy is mapped in place so that src keeps its bytes for the invert check below.
        auto inPlace = src->clone();
        ASSERT_TRUE(MapEffectRaw::ApplyInPlace(inPlace.get(), r, g, b));
        ASSERT_TRUE(inPlace->samePixels(*mapped));
        auto inverted = InvertEffectRaw::Apply(src.get());
        ASSERT_TRUE(inverted->samePixels(*reference::referenceInvert(*src))) << int(c.format);
    }
    // 16-bit bitmaps invert too (map refuses them).
    auto wide = synthetic::randomBitmap(rng, 9, 4, RawBitmapFormat::RGBA64, 2);
    ASSERT_TRUE(InvertEffectRaw::Apply(wide.get())->samePixels(*reference::referenceInvert(*wide)));
    // An identity table would change nothing, so the refusal can come only from the 16-bit format.
    ChannelTable id;
    for (int v = 0; v < 256; ++v)
        id[size_t(v)] = uint8_t(v);
    EXPECT_FALSE(MapEffectRaw::ApplyInPlace(wide.get(), id, id, id));
}

TEST(ScaleEffect, MatchesReferenceWhenShrinkingEnlargingAndMixed)
{
    std::mt19937 rng(15);
    std::uniform_int_distribution<int64_t> side(1, 70);
    for (int i = 0; i < 80; ++i) {
        const auto c = randomCase(rng);
        auto src = synthetic::randomBitmap(rng, c.w, c.h, c.format, c.padding);
        // Width and height are drawn apart, so one side may shrink while the other grows.
        const int64_t tw = side(rng), th = side(rng);
        auto got = ScaleEffectRaw::BilinearScale(src.get(), tw, th);
        auto want = reference::referenceScale(*src, tw, th);
        ASSERT_NE(got, nullptr);
        ASSERT_TRUE(got->samePixels(*want)) << c.w << "x" << c.h << " -> " << tw << "x" << th;
    }
}

TEST(ScaleEffect, ShrinkAveragesBlocksAndZeroSidesGiveNothing)
{
    auto src = RawBitmap::create(4, 2, RawBitmapFormat::Gray8);
    // Row 0 is 0, 10, 100, 101 and row 1 is 20, 31, 200, 200, so halving both sides averages
    // blocks of two by two. Both averages end in .25, where rounding down and rounding to nearest
    // agree.
    const uint8_t values[8] = {0, 10, 100, 101, 20, 31, 200, 200};
    for (int i = 0; i < 8; ++i)
        src->row(i / 4)[i % 4] = values[i];
    auto half = ScaleEffectRaw::BilinearScale(src.get(), 2, 1);
    EXPECT_EQ(half->row(0)[0], 15);   // (0 + 10 + 20 + 31) / 4 = 15.25
    EXPECT_EQ(half->row(0)[1], 150);  // (100 + 101 + 200 + 200) / 4 = 150.25
    auto same = ScaleEffectRaw::BilinearScale(src.get(), 4, 2);
    EXPECT_TRUE(same->samePixels(*src));
    std::string why;
    EXPECT_EQ(ScaleEffectRaw::BilinearScale(src.get(), 0, 5, &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ScaleEffectRaw::BilinearScale(src.get(), 3, -1), nullptr);
}

TEST(Effects, BitmapsLargeEnoughForEveryCoreMatchReference)
{
    // The random cases above are small enough to run on one thread; these take
    // the banded paths, with the fixed-layout loops of the four-byte formats.
    std::mt19937 rng(16);
    const ChannelTable r = randomTable(rng), g = randomTable(rng), b = randomTable(rng);
    for (auto format : {RawBitmapFormat::PageBGRA32, RawBitmapFormat::RGBA32, RawBitmapFormat::CMYK32,
                        RawBitmapFormat::RGB24, RawBitmapFormat::GrayAlpha8}) {
        auto src = synthetic::randomBitmap(rng, 613, 411, format, 5);
        const std::string what = "format " + std::to_string(int(format));
        for (int method : {0, 3}) {
            auto grey = GrayscaleEffectRaw::Apply(src.get(), method);
            ASSERT_TRUE(grey->samePixels(*reference::referenceGray(*src, method))) << what;
        }
        ASSERT_TRUE(MapEffectRaw::Apply(src.get(), r, g, b)->samePixels(*reference::referenceMap(*src, r, g, b)))
            << what;
        auto inPlace = src->clone();
        ASSERT_TRUE(MapEffectRaw::ApplyInPlace(inPlace.get(), r, g, b));
        ASSERT_TRUE(inPlace->samePixels(*reference::referenceMap(*src, r, g, b))) << what;
        if (format != RawBitmapFormat::CMYK32) {
            auto fill = synthetic::randomBitmap(rng, 600, 400, RawBitmapFormat::PageBGRA32);
            BlendEffectRaw blend;
            blend.Opacity = 0.4;
            blend.FillBitmap = fill.get();
            blend.Location = PointF{7.5, -3.0};
            ASSERT_TRUE(blend.Apply(src.get())->samePixels(*reference::referenceBlend(*src, blend))) << what;
        }
        // Shrinking to cells, to one pixel (the largest sums), to half, and mixed.
        for (auto [tw, th] : std::vector<std::pair<int64_t, int64_t>>{{29, 42}, {1, 1}, {306, 205}, {1000, 17}}) {
            auto got = ScaleEffectRaw::BilinearScale(src.get(), tw, th);
            ASSERT_TRUE(got->samePixels(*reference::referenceScale(*src, tw, th))) << what << " " << tw << "x" << th;
        }
        auto small = synthetic::randomBitmap(rng, 150, 97, format, 3);
        auto enlarged = ScaleEffectRaw::BilinearScale(small.get(), 613, 411);
        ASSERT_TRUE(enlarged->samePixels(*reference::referenceScale(*small, 613, 411))) << what;
    }
}

TEST(Effects, SeveralThreadsAtOnceShareTheRunnerAndTheBlocks)
{
    // Page-sized bitmaps (their memory is kept for reuse) made and dropped by
    // several threads at once, as two difference jobs side by side do.
    std::mt19937 rng(17);
    auto src = synthetic::randomBitmap(rng, 1100, 1000, RawBitmapFormat::PageBGRA32);
    const ChannelTable r = randomTable(rng), g = randomTable(rng), b = randomTable(rng);
    // The expected bitmaps are made before any thread starts and are only read afterwards, so the
    // threads share them without a lock.
    const auto wantGrey = reference::referenceGray(*src, 3);
    const auto wantMap = reference::referenceMap(*src, r, g, b);
    const auto wantScale = reference::referenceScale(*src, 29, 42);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                // The results are temporaries that live until the whole expression ends, so a
                // thread holds up to four bitmaps at once before dropping them. A mismatch skips
                // the remaining effects of that round.
                const bool ok = GrayscaleEffectRaw::Apply(src.get(), 3)->samePixels(*wantGrey) &&
                                MapEffectRaw::Apply(src.get(), r, g, b)->samePixels(*wantMap) &&
                                ScaleEffectRaw::BilinearScale(src.get(), 29, 42)->samePixels(*wantScale) &&
                                src->clone()->samePixels(*src);
                if (ok)
                    good++;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // Four threads of three rounds give 12 when every round matched; joining first makes the count
    // final.
    EXPECT_EQ(good.load(), 12);
}
