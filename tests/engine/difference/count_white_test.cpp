#include "DiffTestSupport.h"
#include "engine/difference/DiffKit.h"
#include "engine/difference/WhiteLines.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "platform/rawbitmap/BlockCache.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace difftest;
namespace kit = modDifference::kit;

namespace {

struct Change {
    int x, y, w, h;
    QRgb colour;
};

// A page picture over the block cache's memory, as the render threads make them.
kit::Bitmap pagePicture(int w, int h, const std::vector<Change> &changes,
                        qv::RawBitmapFormat format = qv::RawBitmapFormat::PageBGRA32, int64_t rowBytes = 0)
{
    std::string why;
    auto b = qv::RawBitmap::create(w, h, format, rowBytes, &why, qv::RawBitmap::Init::Uninitialised);
    if (!b)
        throw std::runtime_error(why);
    const int pb = b->PixelBytes();
    for (int64_t y = 0; y < h; ++y)
        std::memset(b->row(y), 0xFF, size_t(b->rowPixelBytes()));
    for (const Change &c : changes)
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
                std::memcpy(b->row(y) + int64_t(x) * pb, &c.colour, size_t(pb));
    return b;
}

bool allWhite(const qv::RawBitmap &b)
{
    for (int64_t y = 0; y < b.Height(); ++y)
        for (int64_t i = 0; i < b.rowPixelBytes(); ++i)
            if (b.row(y)[i] != 0xFF)
                return false;
    return true;
}

}  // namespace

// The count that leaves the pictures white counts every pair as the plain count
// does: changes in the first and last rows, across the steps it whitens, under
// and over the tolerance, on rows that do not start on a cache line.
TEST(CountLeavingWhite, CountsAsThePlainCountAndLeavesBothPicturesWhite)
{
    struct Case {
        const char *name;
        int w, h;
        std::vector<Change> a, b;
        int64_t tolerance;
        qv::RawBitmapFormat format = qv::RawBitmapFormat::PageBGRA32;
    };
    const std::vector<Case> cases = {
        {"equal", 1240, 1754, {{90, 100, 400, 20, 0xFF000000}}, {{90, 100, 400, 20, 0xFF000000}}, 0},
        {"first and last rows", 1240, 1754, {}, {{0, 0, 1240, 1, 0xFF000000}, {1239, 1753, 1, 1, 0xFF102030}}, 0},
        {"across the steps", 1240, 1754, {{300, 5, 3, 1700, 0xFF000000}}, {{301, 5, 3, 1700, 0xFF000000}}, 0},
        {"under and over the tolerance", 1240, 1754, {}, {{10, 10, 50, 50, 0xFFF0F0F0}, {10, 900, 5, 5, 0xFF000000}}, 52},
        {"narrow rows", 37, 300, {{3, 3, 10, 10, 0xFF000000}}, {{4, 3, 10, 10, 0xFF000000}, {36, 299, 1, 1, 0xFF00FF00}}, 0},
        {"three-byte pixels", 1240, 300, {{0, 0, 1240, 300, 0xFFE0E0E0}}, {{0, 0, 1240, 300, 0xFFE0E0E0}, {500, 10, 1, 200, 0xFFE0E0D0}}, 8,
         qv::RawBitmapFormat::RGB24},
        // One channel 53 apart is at the tolerance's threshold (53^2), 52 apart under it.
        {"under, at and over the tolerance, three-byte pixels on odd rows", 1241, 1000, {},
         {{10, 10, 50, 50, 0xFFF0F0F0}, {10, 900, 5, 5, 0xFF000000}, {600, 500, 1, 1, 0xFFFFCAFF},
          {601, 500, 1, 1, 0xFFFFCBFF}, {1240, 999, 1, 1, 0xFF303030}},
         52, qv::RawBitmapFormat::RGB24},
    };
    // Three-byte rows without gaps between them, as the check's bands are.
    const auto rowBytesOf = [](const Case &c) { return c.format == qv::RawBitmapFormat::RGB24 ? c.w * 3 : 0; };
    for (const Case &c : cases) {
        const auto a = pagePicture(c.w, c.h, c.a, c.format, rowBytesOf(c));
        const auto b = pagePicture(c.w, c.h, c.b, c.format, rowBytesOf(c));
        const int64_t expected = kit::countChanged(*a, *b, c.tolerance);
        EXPECT_EQ(kit::countChangedLeavingWhite(*a, *b, c.tolerance), expected) << c.name;
        EXPECT_TRUE(allWhite(*a) && allWhite(*b)) << c.name;
    }
    // Sanity of the table: the changes are seen.
    const auto a = pagePicture(37, 300, cases[4].a), b = pagePicture(37, 300, cases[4].b);
    EXPECT_EQ(kit::countChangedLeavingWhite(*a, *b, 0), 21);
    const Case &near = cases.back();
    const auto na = pagePicture(near.w, near.h, near.a, near.format, rowBytesOf(near));
    const auto nb = pagePicture(near.w, near.h, near.b, near.format, rowBytesOf(near));
    EXPECT_EQ(kit::countChangedLeavingWhite(*na, *nb, near.tolerance), 25 + 1 + 1);
}

TEST(CountLeavingWhite, TheBlocksGoBackWhiteForTheNextPictures)
{
    size_t bytes = 0;
    {
        const auto a = pagePicture(1240, 1754, {{90, 100, 400, 20, 0xFF000000}});
        const auto b = pagePicture(1240, 1754, {});
        bytes = size_t(a->RowBytes() * a->Height());
        EXPECT_EQ(kit::countChangedLeavingWhite(*a, *b, 0), 400 * 20);
    }
    size_t size[2] = {0, 0}, white[2] = {0, 0};
    uint8_t *again[2];
    for (int i = 0; i < 2; ++i)  // both pictures' blocks, the newest first
        again[i] = qv::blockcache::takeOrAllocate(bytes, size_t(2) << 20, &size[i], &white[i]);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(again[i], nullptr);
        EXPECT_GE(white[i], bytes);
        qv::blockcache::give(again[i], size[i]);
    }
}

// The all-pages check's job whitens only the pictures it was told it may, and
// only when it counts on the pictures themselves (not a grey copy).
TEST(CountLeavingWhite, TheJobLeavesWhiteOnlyWhatItWasGiven)
{
    QImage a = picture(200, 100), b = picture(200, 100);
    fillRect(a, 10, 10, 30, 10, 0xFF000000);
    struct Run {
        bool leaveWhite;
        qint64 mode;
        bool whiteAfter;
    };
    for (const Run &run : {Run{false, 1, false}, Run{true, 1, true}, Run{true, 0, false}}) {
        QImage pa = a.copy(), pb = b.copy();
        clsPDFDifferenceParams p;
        p.setComparisonMode(run.mode);
        p.setToleranceValue(0);
        auto job = std::make_shared<clsRenderDifferenceThread>(QStringLiteral("1"));
        job->setProps(pa, pb, p);
        job->setCountOnly(true);
        job->setLeavePicturesWhite(run.leaveWhite);
        EXPECT_EQ(job->Event_Run().mNumBad, 300) << run.leaveWhite << " " << run.mode;
        EXPECT_EQ(countNotWhite(pa) == 0, run.whiteAfter) << run.leaveWhite << " " << run.mode;
    }
}

// Alike pixels go white in both, whole lines at a time where a line is alike (three
// lines at a time of three-byte pixels, so that a block holds whole pixels), one at a
// time at the ends; pixels that differ, and the lines holding them, keep their bytes.
// From any start, on or off a cache line.
TEST(CountLeavingWhite, OnlyAlikeLinesAndEndPixelsAreMadeWhite)
{
    constexpr size_t kPixels = 700;
    for (const size_t bytes : {size_t(4), size_t(3)}) {
        for (const size_t offset : {size_t(0), bytes, size_t(40), size_t(61)}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes a pixel from " + std::to_string(offset));
            alignas(64) std::uint8_t a[kPixels * 4 + 64], b[kPixels * 4 + 64];
            for (size_t i = 0; i < sizeof a; ++i)
                a[i] = b[i] = std::uint8_t(i * 7 + 3);  // not white
            const std::vector<size_t> changed = {0, 1, 130, 131, 699};  // pixels from the start
            for (size_t p : changed)
                b[offset + p * bytes + (p % bytes)] ^= 0x55;
            const std::vector<std::uint8_t> a0(a, a + sizeof a), b0(b, b + sizeof b);
            EXPECT_TRUE(modDifference::white::whitenEqual(a + offset, b + offset, kPixels * bytes, bytes));
            for (size_t p = 0; p < kPixels; ++p) {
                const size_t at = offset + p * bytes;
                const bool same = std::memcmp(&a0[at], &b0[at], bytes) == 0;
                const bool whiteA = std::memcmp(&a[at], "\xFF\xFF\xFF\xFF", bytes) == 0;
                const bool keptA = std::memcmp(&a[at], &a0[at], bytes) == 0;
                const bool keptB = std::memcmp(&b[at], &b0[at], bytes) == 0;
                if (!same)
                    EXPECT_TRUE(keptA && keptB) << p;
                else if (p >= 300 && p < 600)  // lines far from any change
                    EXPECT_TRUE(whiteA) << p;
                else
                    EXPECT_TRUE((whiteA && std::memcmp(&b[at], &a[at], bytes) == 0) || (keptA && keptB)) << p;
            }
            // Before and after the run nothing is touched; alike runs leave nothing but white.
            EXPECT_TRUE(std::equal(a, a + offset, a0.begin()));
            const size_t past = offset + kPixels * bytes;
            EXPECT_TRUE(std::equal(a + past, a + sizeof a, a0.begin() + std::ptrdiff_t(past)));
            std::uint8_t c[1024], d[1024];
            std::memset(c, 0x11, sizeof c);
            std::memcpy(d, c, sizeof d);
            const size_t run = 128 * bytes;
            EXPECT_FALSE(modDifference::white::whitenEqual(c + offset % 64, d + offset % 64, run, bytes));
            EXPECT_TRUE(std::all_of(c + offset % 64, c + offset % 64 + run, [](std::uint8_t v) { return v == 0xFF; }));
        }
    }
}

// Bands where only some columns of each row may be other than white count as the
// plain count does and come out white: changes on the columns' first and last
// pixels, columns from the row's start and to its end, columns that widen and narrow
// from row to row within a step, rows with none between others, inked rows of more
// than a step, rows whose starts lie off the cache lines (three-byte rows of an odd
// width), and columns told past the band's edge.
TEST(CountLeavingWhite, BandsInkedInSomeColumnsCountAsThePlainCount)
{
    using Columns = kit::Columns;
    struct Case {
        const char *name;
        int w, h;
        std::function<Columns(int)> inked;  // of a row
        qv::RawBitmapFormat format = qv::RawBitmapFormat::RGB24;
        int onlyRow = -1;  // else the one change: the last inked pixel of this row
    };
    const std::vector<Case> cases = {
        {"a text column", 1241, 140, [](int y) { return y % 25 < 20 ? Columns{150, 1090} : Columns{}; }},
        {"from the start and to the end", 1241, 140,
         [](int y) { return y < 40 ? Columns{0, 300} : y < 80 ? Columns{700, 1241} : Columns{0, 1241}; }},
        {"widening and narrowing", 1241, 140, [](int y) { return Columns{100 + (y * 37) % 300, 600 + (y * 53) % 641}; }},
        {"narrow columns", 1241, 140, [](int y) { return Columns{5 + y, 7 + y}; }},
        {"taller than a step", 997, 400, [](int) { return Columns{20, 980}; }},
        {"past the edges", 500, 60, [](int y) { return Columns{-40 + y, 520}; }},
        {"four-byte pixels", 613, 140, [](int y) { return y % 9 < 6 ? Columns{3 + y % 17, 590 - y % 13} : Columns{}; },
         qv::RawBitmapFormat::PageBGRA32},
        {"one change at a column's end", 1241, 140, [](int y) { return Columns{331 + y, 1001 - y}; },
         qv::RawBitmapFormat::RGB24, 77},
        {"one change at a column's start", 1241, 140, [](int y) { return Columns{331 + y, 1001 - y}; },
         qv::RawBitmapFormat::RGB24, -77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Columns> inked(size_t(c.h));
        std::vector<Change> same, changed;  // within the columns
        for (int y = 0; y < c.h; ++y) {
            inked[size_t(y)] = c.inked(y);
            const int x0 = std::max(0, inked[size_t(y)].x0), x1 = std::min(c.w, inked[size_t(y)].x1);
            if (x0 >= x1)
                continue;
            same.push_back({x0, y, x1 - x0, 1, 0xFF202020});
            changed.push_back(same.back());
            if (c.onlyRow != -1) {
                if (y == std::abs(c.onlyRow))
                    changed.push_back({c.onlyRow > 0 ? x1 - 1 : x0, y, 1, 1, 0xFF000000});
                continue;
            }
            if (y % 3 == 0)
                changed.push_back({x0, y, 1, 1, 0xFF000000});
            if (y % 4 == 1)
                changed.push_back({x1 - 1, y, 1, 1, 0xFF102030});
        }
        const int64_t pixelBytes = c.format == qv::RawBitmapFormat::RGB24 ? 3 : 4;
        const auto a = pagePicture(c.w, c.h, same, c.format, c.w * pixelBytes);
        const auto b = pagePicture(c.w, c.h, changed, c.format, c.w * pixelBytes);
        const int64_t expected = kit::countChanged(*a, *b, 0);
        EXPECT_EQ(expected > c.h / 3, c.onlyRow == -1) << expected;
        EXPECT_GT(expected, 0);
        EXPECT_EQ(kit::countBandLeavingWhite(*a, *b, 0, inked), expected);
        EXPECT_TRUE(allWhite(*a) && allWhite(*b));
    }
}
