/*
 * Checks how sensitivity and blur amounts become whole numbers, and how a colour becomes three
 * 256-entry tables, one per channel. Expected values are written out or recomputed in integers, so
 * rounding that is off by one shows up. The table tests reuse their vectors from call to call, so
 * each call must overwrite what the last one left.
 */
#include "engine/difference/DiffTolerance.h"
#include "engine/difference/LineArtTables.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace modDifference;

TEST(DiffTolerance, SensitivityTable)
{
    struct Case { double v; std::int64_t tol; };
    // The values follow 420 * v^3 cut to a whole number: 0.5 gives 52.5, hence 52. 0.1335 and
    // 0.1336 straddle the first step, at 0.9993 and 1.0015.
    const Case cases[] = {
        {0.0, 0}, {0.1, 0}, {0.13, 0}, {0.1335, 0}, {0.1336, 1}, {0.15, 1}, {0.2, 3},
        {0.25, 6}, {0.3, 11}, {0.5, 52}, {0.75, 177}, {1.0, 420},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toleranceFromSensitivity(c.v), c.tol) << "sensitivity " << c.v;
}

TEST(DiffTolerance, ValuesTheComparerRefusesStayOutOfRange)
{
    // Above the cube root of 442/420 the comparer refuses the job.
    EXPECT_GT(toleranceFromSensitivity(1.02), 442);
    EXPECT_LT(toleranceFromSensitivity(-0.5), 0);
    // Converting NaN to an integer is undefined in C++, so it needs a definite negative result.
    EXPECT_LT(toleranceFromSensitivity(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_GT(toleranceFromSensitivity(1e300), 442);
    EXPECT_LT(toleranceFromSensitivity(-1e300), 0);
}

TEST(DiffTolerance, BlurRadiusTruncates)
{
    EXPECT_EQ(blurRadiusFromAmount(4.9), 4);
    EXPECT_EQ(blurRadiusFromAmount(0.5), 0);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(blurRadiusFromAmount(-2.7), -2);
    EXPECT_EQ(blurRadiusFromAmount(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_GT(blurRadiusFromAmount(1e300), 248);
}

TEST(LineArtTables, ColourTable)
{
    std::vector<std::uint8_t> r, g, b;
    struct Case { std::uint32_t colour; int blackR, blackG, blackB; int greyR, greyG, greyB; };
    const Case cases[] = {
        {0xFF0000, 255, 0, 0, 255, 128, 128},
        {0x0000FF, 0, 0, 255, 128, 128, 255},
        {0x000000, 0, 0, 0, 128, 128, 128},
        {0xFFFFFF, 255, 255, 255, 255, 255, 255},
    };
    for (const auto &c : cases) {
        getMappingArraysForGS2RGBConversion(c.colour, r, g, b);
        // Fatal checks, because the indexing below would run past a shorter table.
        ASSERT_EQ(r.size(), 256u);
        ASSERT_EQ(g.size(), 256u);
        ASSERT_EQ(b.size(), 256u);
        EXPECT_EQ(r[0], c.blackR);
        EXPECT_EQ(g[0], c.blackG);
        EXPECT_EQ(b[0], c.blackB);
        EXPECT_EQ(r[128], c.greyR);
        EXPECT_EQ(g[128], c.greyG);
        EXPECT_EQ(b[128], c.greyB);
        EXPECT_EQ(r[255], 255);
        EXPECT_EQ(g[255], 255);
        EXPECT_EQ(b[255], 255);
    }
}

TEST(LineArtTables, EveryEntryMatchesTheIntegerForm)
{
    std::vector<std::uint8_t> r, g, b;
    for (int c = 0; c <= 255; ++c) {
        getMappingArraysForGS2RGBConversion(std::uint32_t(c) << 16 | std::uint32_t(c) << 8 | c, r, g, b);
        for (int v = 0; v <= 255; ++v) {
            // 65025 is 255 * 255. With c = 128 and v = 128 this is (65025 - 127 * 127) / 255 =
            // 191.75, cut to 191.
            const int expected = (65025 - (255 - c) * (255 - v)) / 255;
            ASSERT_EQ(r[v], expected) << "C " << c << " v " << v;
            ASSERT_EQ(g[v], expected);
            ASSERT_EQ(b[v], expected);
        }
    }
    getMappingArraysForGS2RGBConversion(0x808080, r, g, b);
    EXPECT_EQ(r[0], 128);
    EXPECT_EQ(r[128], 191);
    EXPECT_EQ(r[255], 255);
}

TEST(LineArtTables, ResizesTablesOfAnyLength)
{
    std::vector<std::uint8_t> r(3), g(1000, 7), b;
    getMappingArraysForGS2RGBConversion(0x123456, r, g, b);
    EXPECT_EQ(r.size(), 256u);
    EXPECT_EQ(g.size(), 256u);
    EXPECT_EQ(b.size(), 256u);
    // Entry 0 equals the channel's own byte, so the old filler 7 must be gone.
    EXPECT_EQ(g[0], 0x34);
}
