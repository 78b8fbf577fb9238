/*
 * Compares blurred bitmaps with hand-worked pixels and, pixel for pixel, with
 * qv::reference::referenceBlur. Most tests go through GaussianBlurEffectRaw, and the refusal test
 * also calls the plug-in's function table directly. Some tests use one effect object for several
 * calls, where a radius or mask stays in force until it is set again.
 */
#include "KernelTestSupport.h"
#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "platform/rawbitmap/RawBitmapMask.h"
#include "platform/rawbitmap/reference/ReferenceBlur.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

using kernels::GaussianBlurEffectRaw;
using qv::RawBitmap;
using qv::RawBitmapFormat;

namespace {
std::unique_ptr<RawBitmap> uniform(int64_t w, int64_t h, RawBitmapFormat f, uint8_t value)
{
    auto b = RawBitmap::create(w, h, f);
    // RowBytes includes any padding, so the padding gets the value too.
    std::memset(b->data(), value, size_t(b->RowBytes() * h));
    return b;
}
}  // namespace

TEST(Blur, RadiusIsClamped)
{
    // Each pair is the radius asked for and the radius kept: the limits are 1 and 248, and the
    // constructor and setRadius must both apply them.
    const std::pair<int64_t, int64_t> cases[] = {{0, 1}, {-5, 1}, {-1, 1}, {1, 1}, {20, 20}, {248, 248}, {500, 248}};
    for (const auto &[asked, got] : cases) {
        GaussianBlurEffectRaw blur(asked, testPlugins());
        EXPECT_EQ(blur.Radius(), got) << asked;
        blur.setRadius(asked);
        EXPECT_EQ(blur.Radius(), got) << asked;
    }
}

TEST(Blur, SinglePixelSpreadsAsTheSquaredTriangle)
{
    auto dot = uniform(5, 5, RawBitmapFormat::Gray8, 0);
    dot->row(2)[2] = 255;
    GaussianBlurEffectRaw blur(1, testPlugins());
    auto out = blur.Apply(dot.get());
    ASSERT_NE(out, nullptr);
    // At radius 1 the triangle 1, 2, 1 squares to the weights 1, 4, 1 with the sum 6, so in two
    // directions the divisor is 36. The centre gets 255 x 16 / 36 = 113, a side 255 x 4 / 36 = 28
    // and a corner 255 / 36 = 7, fractions dropped.
    const int want[3][3] = {{7, 28, 7}, {28, 113, 28}, {7, 28, 7}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out->row(1 + y)[1 + x], want[y][x]) << x << "," << y;
    // This corner is two pixels from the dot, one more than the radius reaches.
    EXPECT_EQ(out->row(0)[0], 0);
}

TEST(Blur, UniformBitmapsStayUniformUpToTheEdges)
{
    GaussianBlurEffectRaw blur(7, testPlugins());
    auto colour = RawBitmap::create(23, 11, RawBitmapFormat::PageBGRA32);
    for (int64_t y = 0; y < 11; ++y)
        for (int64_t x = 0; x < 23; ++x) {
            const uint8_t px[4] = {17, 99, 201, 255};
            std::memcpy(colour->row(y) + 4 * x, px, 4);
        }
    EXPECT_TRUE(blur.Apply(colour.get())->samePixels(*colour));
    blur.setRadius(4);
    // With a single pixel nearly the whole window lies outside the bitmap. Counting what is
    // outside as black would darken the result.
    auto tiny = uniform(1, 1, RawBitmapFormat::RGB24, 123);
    EXPECT_TRUE(blur.Apply(tiny.get())->samePixels(*tiny));
    blur.setRadius(248);
    // A window at radius 248 is 2 x 248 + 1 = 497 pixels wide, so 520 x 510 has both pixels with a
    // full window and pixels whose window is cut by an edge. White also gives the largest sums an
    // 8-bit channel can reach.
    auto white = uniform(520, 510, RawBitmapFormat::Gray8, 255);
    EXPECT_TRUE(blur.Apply(white.get())->samePixels(*white));
}

TEST(Blur, AlphaIsCopiedAndMasksMixTheSourceBackIn)
{
    std::mt19937 rng(8);
    GaussianBlurEffectRaw blur(3, testPlugins());
    for (auto f : {RawBitmapFormat::GrayAlpha8, RawBitmapFormat::PageBGRA32, RawBitmapFormat::RGBA32}) {
        auto src = qv::synthetic::randomBitmap(rng, 30, 20, f, 3);
        auto out = blur.Apply(src.get());
        ASSERT_NE(out, nullptr);
        // info.alpha is the place of the alpha byte within a pixel, which lets one loop serve
        // formats of two and four bytes.
        const auto &info = src->info();
        for (int64_t y = 0; y < 20; ++y)
            for (int64_t x = 0; x < 30; ++x)
                ASSERT_EQ(out->row(y)[x * info.pixelBytes + info.alpha], src->row(y)[x * info.pixelBytes + info.alpha]);
    }
    // A mask of 255 everywhere keeps the source as x 255 / 256; 0 everywhere blurs fully.
    auto src = qv::synthetic::randomBitmap(rng, 30, 20, RawBitmapFormat::RGB24, 1);
    auto full = uniform(30, 20, RawBitmapFormat::Gray8, 255);
    ASSERT_TRUE(blur.setMask(qv::RawBitmapMask::create(*full, false, 0).get()));
    auto kept = blur.Apply(src.get());
    // The product is shifted, not rounded: a source byte of 200 gives 51000 >> 8 = 199, and 255
    // gives 254. So even a full mask does not return the source unchanged.
    for (int64_t y = 0; y < 20; ++y)
        for (int64_t i = 0; i < 90; ++i)
            ASSERT_EQ(kept->row(y)[i], (src->row(y)[i] * 255) >> 8);
    // Inverting turns the 255s into 0s, so the result must equal a blur that has no mask at all.
    ASSERT_TRUE(blur.setMask(qv::RawBitmapMask::create(*full, true, 0).get()));
    auto plain = blur.Apply(src.get());
    ASSERT_TRUE(plain->samePixels(*qv::reference::referenceBlur(*src, 3)));
}

TEST(Blur, MatchesReferenceOnRandomInputs)
{
    // The fixed seed repeats the generator's numbers on each run. How
    // std::uniform_int_distribution maps them is left to the standard library, so a case number in
    // a failure message stands for the same input only with the same library.
    std::mt19937 rng(99);
    const RawBitmapFormat formats[] = {RawBitmapFormat::Gray8,  RawBitmapFormat::GrayAlpha8, RawBitmapFormat::BGR24,
                                       RawBitmapFormat::RGB24,  RawBitmapFormat::RGBA32,     RawBitmapFormat::PageBGRA32,
                                       RawBitmapFormat::CMYK32};
    const int64_t radii[] = {1, 2, 3, 4, 7, 20, 45, 46, 60};
    std::uniform_int_distribution<int64_t> side(1, 70), pad(0, 6);
    for (int i = 0; i < 120; ++i) {
        const RawBitmapFormat f = formats[rng() % std::size(formats)];
        const int64_t w = side(rng), h = side(rng);
        // Radii from 232 up need 64-bit sums, from 46 up integer division: cover both on small bitmaps.
        const int64_t r = i % 20 == 19 ? 232 + int64_t(rng() % 17) : radii[rng() % std::size(radii)];
        auto src = qv::synthetic::randomBitmap(rng, w, h, f, pad(rng));
        std::shared_ptr<qv::RawBitmapMask> mask;
        if (i % 3 == 0)
            mask = qv::RawBitmapMask::create(*qv::synthetic::randomBitmap(rng, w, h, RawBitmapFormat::Gray8), false, 0);
        GaussianBlurEffectRaw blur(r, testPlugins());
        ASSERT_TRUE(blur.setMask(mask.get()));
        auto got = blur.Apply(src.get());
        auto want = qv::reference::referenceBlur(*src, r, mask.get());
        const std::string what = "case " + std::to_string(i) + ": format " + std::to_string(int(f)) + " " +
                                 std::to_string(w) + "x" + std::to_string(h) + " radius " + std::to_string(r);
        ASSERT_NE(got, nullptr) << what;
        ASSERT_TRUE(got->samePixels(*want)) << what;
        // ApplyInPlace overwrites its argument, so it works on a clone and must give the same
        // pixels as Apply.
        auto inPlace = src->clone();
        ASSERT_TRUE(blur.ApplyInPlace(inPlace.get())) << what;
        ASSERT_TRUE(inPlace->samePixels(*want)) << what;
    }
}

TEST(Blur, PageAtRadiusFourAndTwentyMatchesReference)
{
    // Unlike the small random bitmaps, this page has room for many full windows, which are 9 and
    // 41 pixels wide at these radii.
    auto pageBitmap = qv::synthetic::pagePicture(620, 877, 3, 8);
    for (int64_t r : {4, 20}) {
        GaussianBlurEffectRaw blur(r, testPlugins());
        auto got = blur.Apply(pageBitmap.get());
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(got->samePixels(*qv::reference::referenceBlur(*pageBitmap, r))) << r;
    }
}

TEST(Blur, RefusesWhatItCannotBlur)
{
    GaussianBlurEffectRaw blur(2, testPlugins());
    EXPECT_EQ(blur.Apply(nullptr), nullptr);
    auto wide = RawBitmap::create(4, 4, RawBitmapFormat::RGB48);
    EXPECT_EQ(blur.Apply(wide.get()), nullptr);
    EXPECT_EQ(blur.ErrorCode(), 4);
    EXPECT_FALSE(blur.errorText().isEmpty());
    EXPECT_FALSE(blur.ApplyInPlace(wide.get()));

    const QvBlurApi *api = testPlugins().blurApi();
    QvBlur *self = api->create(2);
    std::vector<uint8_t> memory(256);
    // The 256 bytes are enough for 8 rows of 32, so the stated row size of 16 is the one thing
    // wrong with this image.
    const QvRawImage bad{8, 8, 16, 5, 0, memory.data(), nullptr, 0, 0, 0};  // rows of 32 bytes needed
    EXPECT_EQ(api->apply(self, &bad), nullptr);
    // Wrapping the text in std::string compares its characters; comparing the bare pointer with ""
    // would compare addresses.
    EXPECT_NE(std::string(api->errorText(self)), "");
    api->destroy(self);
}
