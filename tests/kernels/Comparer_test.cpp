/*
 * Checks the comparison of two bitmaps: which pixels count as changed at a tolerance, the result
 * picture drawn in a found and a not-found colour, and which input is refused. Hand-worked cases
 * fix the rules, and qv::reference::referenceCompare then gives the expected count and picture for
 * random and page-like input. ImageComparerRaw keeps the mask, the last count, the difference kind
 * and the error between calls, so tests that reuse one object also check what a later call leaves
 * or replaces. One test bypasses it and calls the plug-in's function table.
 */
#include "KernelTestSupport.h"
#include "kernels/loader/ImageComparerRaw.h"
#include "platform/rawbitmap/RawBitmapMask.h"
#include "platform/rawbitmap/reference/ReferenceComparer.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <cmath>
#include <future>
#include <initializer_list>

using kernels::ImageComparerRaw;
using qv::RawBitmap;
using qv::RawBitmapFormat;

namespace {

std::unique_ptr<RawBitmap> pixel(RawBitmapFormat f, std::initializer_list<int> bytes)
{
    // The values are stored in memory order, whatever the format, so the caller gives one value
    // for each byte of the pixel: one for Gray8, three for RGB24, four for CMYK32.
    auto b = RawBitmap::create(1, 1, f);
    int i = 0;
    for (int v : bytes)
        b->data()[i++] = uint8_t(v);
    return b;
}

// BGRA of the page format.
std::unique_ptr<RawBitmap> page(int r, int g, int b, int a = 255)
{
    // Callers give red first but the page format stores blue first: page(1, 2, 3) becomes the
    // bytes 3, 2, 1, 255.
    return pixel(RawBitmapFormat::PageBGRA32, {b, g, r, a});
}

}  // namespace

TEST(Comparer, ToleranceTable)
{
    struct Case {
        std::unique_ptr<RawBitmap> a, b;
        int tolerance;
        bool changed;
        const char *what;
    };
    // A pixel is changed when the root of the summed squared channel distances, cut to a whole
    // number, is above the tolerance. Black against white sums to 3 x 255 x 255 = 195075 with the
    // root 441.67, cut to 441: changed at 440 but not at 441. Grey counts as three equal channels,
    // so a distance of 3 sums to 27 and is cut to 5. Tolerance 0 is exact, and there a difference
    // in alpha alone counts too.
    Case cases[] = {
        {page(10, 20, 30), page(10, 20, 30), 0, false, "identical"},
        {page(255, 255, 255, 255), page(255, 255, 255, 254), 0, true, "alpha differs, exact"},
        {page(255, 255, 255, 255), page(255, 255, 255, 254), 1, false, "alpha differs, premultiplied 255 vs 254"},
        {page(200, 0, 0), page(202, 0, 0), 1, true, "red distance 2 at 1"},
        {page(200, 0, 0), page(202, 0, 0), 2, false, "red distance 2 at 2"},
        {page(100, 100, 100), page(101, 101, 101), 0, true, "all off by one, exact"},
        {page(100, 100, 100), page(101, 101, 101), 1, false, "all off by one: sqrt 3 truncates to 1"},
        {page(0, 0, 0), page(255, 255, 255), 440, true, "black and white at 440"},
        {page(0, 0, 0), page(255, 255, 255), 441, false, "black and white at 441"},
        {page(0, 0, 0), page(255, 255, 255), 442, false, "black and white at 442"},
        {pixel(RawBitmapFormat::Gray8, {10}), pixel(RawBitmapFormat::Gray8, {13}), 5, false, "grey: 3 x 3^2 = 27"},
        {pixel(RawBitmapFormat::Gray8, {10}), pixel(RawBitmapFormat::Gray8, {13}), 4, true, "grey: sqrt 27 = 5"},
        {pixel(RawBitmapFormat::CMYK32, {0, 0, 0, 0}), pixel(RawBitmapFormat::CMYK32, {0, 0, 0, 255}), 440, true,
         "CMYK white and black"},
        {pixel(RawBitmapFormat::RGB24, {1, 2, 3}), page(1, 2, 3), 0, false, "two layouts of one colour"},
        // Two formats of one pixel size: the same bytes are other colours, and other
        // bytes may be the same colour.
        {pixel(RawBitmapFormat::RGB24, {10, 20, 30}), pixel(RawBitmapFormat::BGR24, {10, 20, 30}), 0, true,
         "same bytes, red and blue swapped, exact"},
        {pixel(RawBitmapFormat::RGB24, {10, 20, 30}), pixel(RawBitmapFormat::BGR24, {10, 20, 30}), 27, true,
         "same bytes, red and blue swapped: sqrt 800 = 28"},
        {pixel(RawBitmapFormat::RGB24, {10, 20, 30}), pixel(RawBitmapFormat::BGR24, {30, 20, 10}), 0, false,
         "other bytes, one colour"},
    };
    for (auto &c : cases) {
        // A new comparer for each case keeps the count and difference of one case from passing for
        // those of the next.
        ImageComparerRaw comparer(testPlugins());
        comparer.setMultiprocessingHint(1);
        auto result = comparer.Compare(c.a.get(), c.b.get(), c.tolerance, 3, 0xFF0000, 0xFFFFFF);
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(comparer.ChangedPixelCount(), c.changed ? 1 : 0) << c.what;
        EXPECT_EQ(comparer.Difference(), c.changed ? ImageComparerRaw::PIXELS : ImageComparerRaw::NONE) << c.what;
        const uint8_t *px = result->row(0);
        // Red (0xFF0000) and white (0xFFFFFF) share the first byte, so it is 255 either way; the
        // next two bytes tell changed from unchanged.
        EXPECT_EQ(px[0], 255) << c.what;
        EXPECT_EQ(px[1], c.changed ? 0 : 255) << c.what;
        EXPECT_EQ(px[2], c.changed ? 0 : 255) << c.what;
        // A second object shows that CountChanged works out its answer itself and does not repeat
        // the count kept by Compare.
        ImageComparerRaw counting(testPlugins());
        counting.setMultiprocessingHint(1);
        EXPECT_EQ(counting.CountChanged(c.a.get(), c.b.get(), c.tolerance), c.changed ? 1 : 0) << c.what;
    }
}

TEST(Comparer, RefusalsLeaveTheLastCount)
{
    ImageComparerRaw comparer(testPlugins());
    auto a = RawBitmap::create(100, 100, RawBitmapFormat::PageBGRA32);
    auto b = RawBitmap::create(100, 100, RawBitmapFormat::PageBGRA32);
    // Byte 12 is the first byte of the pixel at x = 3, as a pixel takes 4 bytes. It is the one
    // place where the bitmaps differ, which gives the count of 1 that the refusals below must
    // leave alone.
    b->row(7)[12] = 9;
    ASSERT_NE(comparer.Compare(a.get(), b.get(), 0, 3, 0xFF0000, 0xFFFFFF), nullptr);
    ASSERT_EQ(comparer.ChangedPixelCount(), 1);

    auto taller = RawBitmap::create(100, 101, RawBitmapFormat::PageBGRA32);
    auto grey = RawBitmap::create(100, 100, RawBitmapFormat::Gray8);
    auto wide = RawBitmap::create(100, 100, RawBitmapFormat::RGBA64);
    // The pointers do not own their bitmaps; those are held by the variables above, which outlive
    // the table. Wrong arguments (no bitmap, a tolerance outside 0 to 442, a result format other
    // than 0, 3 or 4) give ERROR with code 4. Two valid bitmaps that do not fit together give the
    // kind of mismatch with code 0, so a caller has to look at Difference() as well as
    // ErrorCode().
    struct Case {
        const RawBitmap *p1, *p2;
        int tolerance, format;
        ImageComparerRaw::DifferenceValue difference;
        int errorCode;
    } cases[] = {
        {a.get(), nullptr, 0, 3, ImageComparerRaw::ERROR, 4},
        {a.get(), b.get(), -1, 3, ImageComparerRaw::ERROR, 4},
        {a.get(), b.get(), 443, 3, ImageComparerRaw::ERROR, 4},
        {a.get(), b.get(), 0, 1, ImageComparerRaw::ERROR, 4},
        {a.get(), b.get(), 0, 2, ImageComparerRaw::ERROR, 4},
        {a.get(), b.get(), 0, 5, ImageComparerRaw::ERROR, 4},
        {a.get(), grey.get(), 0, 3, ImageComparerRaw::COLORSPACE, 0},
        {a.get(), wide.get(), 0, 3, ImageComparerRaw::PIXELDEPTH, 0},
        {a.get(), taller.get(), 0, 3, ImageComparerRaw::SIZE, 0},
    };
    for (const auto &c : cases) {
        // The new object shows the difference and error of this refusal alone, while comparer,
        // with its successful run behind it, shows that the count of 1 survives.
        ImageComparerRaw fresh(testPlugins());
        EXPECT_EQ(fresh.Compare(c.p1, c.p2, c.tolerance, c.format, 0, 0xFFFFFF), nullptr);
        EXPECT_EQ(fresh.Difference(), c.difference);
        EXPECT_EQ(fresh.ErrorCode(), c.errorCode);
        EXPECT_FALSE(fresh.errorText().isEmpty());
        EXPECT_EQ(comparer.Compare(c.p1, c.p2, c.tolerance, c.format, 0, 0xFFFFFF), nullptr);
        EXPECT_EQ(comparer.ChangedPixelCount(), 1);
        // CountChanged takes no result format, so the rows that are wrong only in their format
        // would be counted normally and are left out here.
        if (c.format == 3) {
            // Counting only refuses what comparing refuses, the same way.
            ImageComparerRaw counting(testPlugins());
            // -1 marks a refusal, as 0 is the valid answer for equal bitmaps.
            EXPECT_EQ(counting.CountChanged(c.p1, c.p2, c.tolerance), -1);
            EXPECT_EQ(counting.Difference(), c.difference);
            EXPECT_EQ(counting.ErrorCode(), c.errorCode);
            EXPECT_EQ(comparer.CountChanged(c.p1, c.p2, c.tolerance), -1);
            EXPECT_EQ(comparer.ChangedPixelCount(), 1);
        }
    }
}

TEST(Comparer, BadLayoutsAtThePluginBoundaryAreRefusedUnread)
{
    const QvComparerApi *api = testPlugins().comparerApi();
    ASSERT_NE(api, nullptr);
    QvComparer *self = api->create();
    std::vector<uint8_t> memory(64 * 64 * 4);
    // This valid image is 8 pixels wide and high with rows of 8 x 4 = 32 bytes. Each case below
    // changes one field of it, so a refusal can be put down to that field.
    const QvRawImage good{8, 8, 32, 5, 0, memory.data(), nullptr, 0, 0, 0};
    // The two cases with INT64_MAX are about multiplication: INT64_MAX / 8 rows of 32 bytes come
    // to about four times what int64_t holds. A size check that simply multiplied would overflow
    // and might let the image through.
    struct Case {
        QvRawImage image;
        const char *what;
    } cases[] = {
        {{8, 8, 31, 5, 0, memory.data(), nullptr, 0, 0, 0}, "row bytes below width x 4"},
        {{-8, 8, 32, 5, 0, memory.data(), nullptr, 0, 0, 0}, "negative width"},
        {{8, 0, 32, 5, 0, memory.data(), nullptr, 0, 0, 0}, "zero height"},
        {{8, 8, 32, 99, 0, memory.data(), nullptr, 0, 0, 0}, "unknown format"},
        {{8, INT64_MAX / 8, 32, 5, 0, memory.data(), nullptr, 0, 0, 0}, "height x row bytes overflows"},
        {{8, 8, INT64_MAX, 5, 0, memory.data(), nullptr, 0, 0, 0}, "absurd row bytes"},
        {{8, 8, 32, 5, 0, nullptr, nullptr, 0, 0, 0}, "no pixels"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(api->compare(self, &good, &c.image, 0, 3, 0, 0xFFFFFF), nullptr) << c.what;
        EXPECT_EQ(api->difference(self), -1) << c.what;
        EXPECT_EQ(api->errorCode(self), 4) << c.what;
        EXPECT_NE(std::string(api->errorText(self)), "") << c.what;
        // The bad image comes first here and second in compare above, so both positions are
        // checked.
        EXPECT_EQ(api->anyDifference(self, &c.image, &good), 0) << c.what;
    }
    // The same handle must still work after the refusals, and a success clears the error text they
    // left.
    QvRawImage *ok = api->compare(self, &good, &good, 0, 3, 0, 0xFFFFFF);
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(api->errorText(self), "");
    // The result is the caller's to release, and it goes back through the plug-in's own freeImage.
    api->freeImage(ok);
    api->destroy(self);
}

TEST(Comparer, GreyResultAndFourByteResult)
{
    ImageComparerRaw comparer(testPlugins());
    auto a = page(0, 0, 0), b = page(255, 0, 0);
    // Result format 0 asks for one grey byte per pixel.
    auto grey = comparer.Compare(a.get(), b.get(), 0, 0, 0xFF0000, 0xFFFFFF);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->Format(), RawBitmapFormat::Gray8);
    // The found colour becomes grey as the plain mean of its channels: (255 + 0 + 0) / 3 = 85. A
    // brightness weighting would give another number.
    EXPECT_EQ(grey->row(0)[0], 85);
    // Comparing a bitmap with itself draws the not-found colour. Its three bytes land in the order
    // red, green, blue, and the fourth byte is filled with 255, which the colour argument does not
    // supply.
    auto rgba = comparer.Compare(a.get(), a.get(), 0, 4, 0xFF0000, 0x102030);
    ASSERT_NE(rgba, nullptr);
    const uint8_t *px = rgba->row(0);
    EXPECT_EQ(px[0], 0x10);
    EXPECT_EQ(px[1], 0x20);
    EXPECT_EQ(px[2], 0x30);
    EXPECT_EQ(px[3], 255);
}

TEST(Comparer, MasksLeavePixelsOut)
{
    std::mt19937 rng(3);
    auto a = qv::synthetic::randomBitmap(rng, 40, 30, RawBitmapFormat::PageBGRA32, 4);
    auto b = qv::synthetic::randomBitmap(rng, 40, 30, RawBitmapFormat::PageBGRA32, 4);
    auto full = RawBitmap::create(40, 30, RawBitmapFormat::Gray8);
    // A mask value of 255 takes a pixel out of the comparison, so this mask excludes the whole
    // bitmap.
    std::memset(full->data(), 255, size_t(full->RowBytes() * 30));
    auto everything = qv::RawBitmapMask::create(*full, false, 0);
    ImageComparerRaw comparer(testPlugins());
    ASSERT_TRUE(comparer.setMask(everything.get()));
    auto result = comparer.Compare(a.get(), b.get(), 0, 3, 0xFF0000, 0xFFFFFF);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(comparer.ChangedPixelCount(), 0);
    EXPECT_EQ(comparer.Difference(), ImageComparerRaw::NONE);
    // Excluded pixels are drawn in the not-found colour, here white: 40 pixels of 3 bytes make the
    // 120 bytes of a row.
    for (int64_t y = 0; y < 30; ++y)
        for (int64_t i = 0; i < 120; ++i)
            ASSERT_EQ(result->row(y)[i], 255);
    // The short form of Compare only answers whether anything differs, and it obeys the mask as
    // well.
    EXPECT_FALSE(comparer.Compare(a.get(), b.get()));
    // Inverted, nothing is left out; a mask of the wrong size is refused.
    ASSERT_TRUE(comparer.setMask(qv::RawBitmapMask::create(*full, true, 0).get()));
    ASSERT_NE(comparer.Compare(a.get(), b.get(), 0, 3, 0xFF0000, 0xFFFFFF), nullptr);
    // There are 40 x 30 = 1200 pixels; the bound leaves room for some that happen to be alike in
    // two random bitmaps.
    EXPECT_GT(comparer.ChangedPixelCount(), 1100);
    auto small = RawBitmap::create(10, 10, RawBitmapFormat::Gray8);
    // setMask accepts the small mask, as its size can only be judged against the bitmaps. The
    // refusal comes from Compare.
    ASSERT_TRUE(comparer.setMask(qv::RawBitmapMask::create(*small, false, 0).get()));
    EXPECT_EQ(comparer.Compare(a.get(), b.get(), 0, 3, 0xFF0000, 0xFFFFFF), nullptr);
    EXPECT_EQ(comparer.ErrorCode(), 4);
}

TEST(Comparer, SquareRootThresholdEqualsTruncatedRoot)
{
    // The comparer tests sum >= (t + 1)^2 instead of trunc(sqrt(sum)) > t; the
    // two agree exactly when the truncated root is the integer root.
    for (int64_t s = 0; s <= 3 * 255 * 255; ++s) {
        // The largest sum for 8-bit channels, 195075, is below 2^24, so float holds each of these
        // sums exactly and only the root is rounded. For s = 15 the root 3.87 is cut to 3, and 9
        // <= 15 < 16 holds. A root rounded up to 4 would break the agreement.
        const auto root = int64_t(std::sqrt(float(s)));
        ASSERT_TRUE(root * root <= s && (root + 1) * (root + 1) > s) << s;
    }
    // The largest sum for 16-bit channels is 3 x 65535^2, whose root is just under 113510, so the
    // loop runs a little past it. Only the ends of each stretch need testing: a larger sum never
    // gets a smaller root, so if k^2 and (k + 1)^2 - 1 both give k, the sums between them do too.
    for (int64_t k = 1; k <= 113512; ++k) {  // the 16-bit sums, near every square
        for (int64_t s : {k * k - 1, k * k}) {
            const auto root = int64_t(std::sqrt(double(s)));
            ASSERT_TRUE(root * root <= s && (root + 1) * (root + 1) > s) << s;
        }
    }
}

namespace {
// Formats that can be compared with one another: same kind of colour, same depth. The random test
// pairs members of a family freely and expects a result, so a format that does not fit the others
// would make it fail.
struct Family {
    std::vector<RawBitmapFormat> formats;
};
const Family kFamilies[] = {
    {{RawBitmapFormat::BGR24, RawBitmapFormat::RGB24, RawBitmapFormat::RGBA32, RawBitmapFormat::PageBGRA32}},
    {{RawBitmapFormat::Gray8, RawBitmapFormat::GrayAlpha8}},
    {{RawBitmapFormat::RGB48, RawBitmapFormat::RGBA64}},
    {{RawBitmapFormat::Gray16}},
    {{RawBitmapFormat::CMYK32}},
};
}  // namespace

TEST(Comparer, MatchesReferenceOnRandomInputs)
{
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int64_t> side(1, 90), pad(0, 7);
    // 0 is listed twice so that exact comparison is drawn more often than the other values.
    const int tolerances[] = {0, 0, 1, 2, 5, 30, 200, 441, 442};
    // One comparer serves all 300 cases, so anything left over from one case, such as its mask or
    // count, would show up as a mismatch in a later one.
    ImageComparerRaw comparer(testPlugins());
    for (int i = 0; i < 300; ++i) {
        const Family &fam = kFamilies[rng() % std::size(kFamilies)];
        const RawBitmapFormat f1 = fam.formats[rng() % fam.formats.size()];
        // About half the cases keep the format of the first bitmap; the rest draw again from the
        // family and may land on the same one.
        const RawBitmapFormat f2 = rng() % 2 ? f1 : fam.formats[rng() % fam.formats.size()];
        const int64_t w = side(rng), h = side(rng);
        auto a = qv::synthetic::randomBitmap(rng, w, h, f1, pad(rng));
        auto similar = qv::synthetic::perturbed(rng, *a, 1 + int(rng() % 6), int(rng() % 40));
        // For two formats the changed copy is converted, so the pair still holds nearly the same
        // picture and the tolerance has something to decide. Two unrelated bitmaps would differ
        // almost everywhere.
        auto b = f2 == f1 ? std::move(similar) : similar->Convert(f2);
        // Each tenth case takes its tolerance from the whole valid range, 0 to 442.
        const int tolerance = i % 10 == 9 ? int(rng() % 443) : tolerances[rng() % std::size(tolerances)];
        // Each of the three result formats gets about a third of the cases.
        const int format = int(rng() % 3) == 0 ? 0 : (rng() % 2 ? 3 : 4);
        // The colours are full 32-bit random numbers, so the bits above the three colour bytes are
        // set in many cases and must be treated as the reference treats them.
        const uint32_t found = rng(), notFound = rng();
        std::shared_ptr<qv::RawBitmapMask> mask;
        if (i % 4 == 0) {
            // The mask has the depth of the bitmaps: Gray8 for 8-bit channels, Gray16 for 16-bit
            // ones. Filling a value with bytes of 255 gives the maximum in both, 255 or 65535.
            const auto values = qv::synthetic::randomBitmap(
                rng, w, h, qv::formatInfo(f1)->depth == 8 ? RawBitmapFormat::Gray8 : RawBitmapFormat::Gray16);
            for (int64_t y = 0; y < h; ++y)  // plenty of fully masked values
                for (int64_t x = 0; x < w; ++x)
                    if (rng() % 2)
                        std::memset(values->row(y) + x * values->PixelBytes(), 255, size_t(values->PixelBytes()));
            mask = qv::RawBitmapMask::create(*values, false, 0);
        }
        // In three cases of four this passes null, which removes the mask of an earlier case.
        ASSERT_TRUE(comparer.setMask(mask.get()));
        // The mask follows i % 4 and the core limit i % 3, so any 12 cases in a row run each core
        // setting both with and without a mask.
        comparer.setMaximumCPUCores(i % 3 == 0 ? 1 : 0);
        const auto want = qv::reference::referenceCompare(a.get(), b.get(), tolerance, format, found, notFound, mask.get());
        auto got = comparer.Compare(a.get(), b.get(), tolerance, format, found, notFound);
        const std::string what = "case " + std::to_string(i) + ": " + std::to_string(int(f1)) + " vs " +
                                 std::to_string(int(f2)) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                 " tolerance " + std::to_string(tolerance) + " result " + std::to_string(format);
        ASSERT_NE(got, nullptr) << what;
        ASSERT_NE(want.mask, nullptr) << what;
        ASSERT_EQ(comparer.ChangedPixelCount(), want.changed) << what;
        ASSERT_EQ(int(comparer.Difference()), want.difference) << what;
        ASSERT_TRUE(got->samePixels(*want.mask)) << what;
        ASSERT_EQ(comparer.CountChanged(a.get(), b.get(), tolerance), want.changed) << what;
        // The short form takes no tolerance and compares exactly, so its answer can only be held
        // against the reference at tolerance 0.
        if (tolerance == 0) {
            ASSERT_EQ(comparer.Compare(a.get(), b.get()), want.changed > 0) << what;
        }
    }
}

// A real page pair is mostly rows of the same bytes. Each format, each kind of
// comparison, with and without a mask: a copy with a few rows changed, one row
// changed only in its padding past the pixels (the same pixels), and one whose
// only change is a single byte of its last pixel.
TEST(Comparer, MostlyEqualRowsMatchReference)
{
    std::mt19937 rng(311);
    ImageComparerRaw comparer(testPlugins());
    // The nested loops give 10 formats x 3 tolerances x 3 result formats x 2 mask settings = 180
    // comparisons.
    for (const Family &fam : kFamilies) {
        for (const RawBitmapFormat f : fam.formats) {
            for (const int tolerance : {0, 3, 200}) {
                for (const int format : {0, 3, 4}) {
                    for (const bool masked : {false, true}) {
                        const int64_t w = 41, h = 29;
                        auto a = qv::synthetic::randomBitmap(rng, w, h, f, 6);
                        // b takes over the row size of a, so that one memcpy of RowBytes x h lines
                        // up row for row and makes the padding equal too.
                        auto b = RawBitmap::create(w, h, f, a->RowBytes());
                        ASSERT_NE(b, nullptr);
                        std::memcpy(b->data(), a->data(), size_t(a->RowBytes() * h));
                        // Each of the two rows is changed at x = 0, 5, ... 40, which is 9 pixels.
                        // The XOR value is 1 to 255 and never 0, so the byte really changes;
                        // whether the pixel counts as changed depends on the tolerance.
                        for (const int64_t y : {int64_t(2), int64_t(17)})
                            for (int64_t x = 0; x < w; x += 5)
                                b->row(y)[x * b->PixelBytes()] ^= uint8_t(1 + rng() % 255);
                        // rowPixelBytes is the index of the first byte after the pixels, and the
                        // padding of 6 asked for above makes room for it. A comparison of whole
                        // rows by RowBytes would report a difference here although no pixel has
                        // one.
                        b->row(9)[b->rowPixelBytes()] ^= 0x5A;  // padding only
                        // This flips the lowest bit of the last byte that belongs to the picture.
                        // A row check that works in blocks and drops the remainder would take the
                        // row for equal.
                        b->row(h - 1)[b->rowPixelBytes() - 1] ^= 0x01;
                        std::shared_ptr<qv::RawBitmapMask> mask;
                        if (masked) {
                            const auto values = qv::synthetic::randomBitmap(
                                rng, w, h, qv::formatInfo(f)->depth == 8 ? RawBitmapFormat::Gray8 : RawBitmapFormat::Gray16);
                            mask = qv::RawBitmapMask::create(*values, false, 0);
                        }
                        ASSERT_TRUE(comparer.setMask(mask.get()));
                        // The two colours differ in each channel and also in their mean, 96
                        // against 158, so mixed-up colours or channels show in the grey result as
                        // well.
                        const uint32_t found = 0xFF2200, notFound = 0x10EEDD;
                        const auto want = qv::reference::referenceCompare(a.get(), b.get(), tolerance, format, found,
                                                                          notFound, mask.get());
                        auto got = comparer.Compare(a.get(), b.get(), tolerance, format, found, notFound);
                        const std::string what = std::to_string(int(f)) + " tolerance " + std::to_string(tolerance) +
                                                 " result " + std::to_string(format) + (masked ? " masked" : "");
                        ASSERT_NE(got, nullptr) << what;
                        ASSERT_NE(want.mask, nullptr) << what;
                        EXPECT_EQ(comparer.ChangedPixelCount(), want.changed) << what;
                        EXPECT_TRUE(got->samePixels(*want.mask)) << what;
                        // Counting only skips the equal rows and makes no mask: the same count.
                        EXPECT_EQ(comparer.CountChanged(a.get(), b.get(), tolerance), want.changed) << what;
                        // CountChanged must also leave its count readable through
                        // ChangedPixelCount, as Compare does.
                        EXPECT_EQ(comparer.ChangedPixelCount(), want.changed) << what;
                    }
                }
            }
        }
    }
    ASSERT_TRUE(comparer.setMask(nullptr));
}

TEST(Comparer, LargePagesAcrossAllCoresMatchReference)
{
    auto a = qv::synthetic::pagePicture(700, 990, 1, 12);
    auto b = qv::synthetic::pagePicture(700, 990, 2, 0);
    ImageComparerRaw comparer(testPlugins());
    // No mask and no core limit is set here, so the large page runs with the comparer's own
    // defaults.
    for (int tolerance : {0, 1, 52}) {
        const auto want = qv::reference::referenceCompare(a.get(), b.get(), tolerance, 3, 0xFF0000, 0xFFFFFF);
        auto got = comparer.Compare(a.get(), b.get(), tolerance, 3, 0xFF0000, 0xFFFFFF);
        ASSERT_NE(got, nullptr);
        // Makes sure that the two pages really differ; otherwise the checks below could pass on an
        // empty result.
        EXPECT_GT(want.changed, 0);
        EXPECT_EQ(comparer.ChangedPixelCount(), want.changed);
        EXPECT_TRUE(got->samePixels(*want.mask));
    }
}

TEST(Comparer, AsynchronousComparisonGivesTheSameResult)
{
    std::mt19937 rng(5);
    std::shared_ptr<const RawBitmap> a = qv::synthetic::randomBitmap(rng, 300, 200, RawBitmapFormat::PageBGRA32);
    std::shared_ptr<const RawBitmap> b = qv::synthetic::perturbed(rng, *a, 3, 9);
    // Made before the comparer, so that a call back after a failed wait finds it.
    std::promise<std::unique_ptr<RawBitmap>> done;
    auto future = done.get_future();
    ImageComparerRaw comparer(testPlugins());
    // The direct comparison runs first and supplies the expected picture and count for the
    // background one.
    auto sync = comparer.Compare(a.get(), b.get(), 4, 3, 0xFF0000, 0xFFFFFF);
    const int64_t count = comparer.ChangedPixelCount();
    // The callback takes over the result and hands it to the waiting test through the promise. It
    // holds done by reference, so done has to live until the call has been made.
    ASSERT_TRUE(comparer.CompareAsync(a, b, 4, 3, 0xFF0000, 0xFFFFFF,
                                      [&](std::unique_ptr<RawBitmap> r) { done.set_value(std::move(r)); }));
    // The wait has a limit because future.get() alone would block for good if the callback did not
    // come.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(15)), std::future_status::ready) << "never called back";
    auto async = future.get();
    ASSERT_NE(async, nullptr);
    EXPECT_TRUE(async->samePixels(*sync));
    EXPECT_EQ(comparer.ChangedPixelCount(), count);
    // A refused background comparison never calls back.
    bool called = false;
    // The refusal is reported by the return value. A separate flag is used since the promise has
    // been fulfilled, and a second set_value would throw.
    EXPECT_FALSE(comparer.CompareAsync(a, nullptr, 0, 3, 0, 0, [&](std::unique_ptr<RawBitmap>) { called = true; }));
    EXPECT_FALSE(called);
}
