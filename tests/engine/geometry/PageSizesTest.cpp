/*
 * Checks which page boxes count as available, for one PDF and for a pair, and how page height,
 * width and media rectangle are read. Trim, crop and bleed count only where they differ from the
 * media box, so the flag tests rest on the exact rectangle comparison that has its own test here.
 * The size tests turn one page through four orientations, then feed in absent pages, absent media
 * boxes and extents too large for a float.
 */
#include <cmath>
#include <limits>

#include "engine/geometry/PageSizes.h"
#include "GeometryTestSupport.h"

using namespace modAlignmentGeometry;

namespace {
BoxFlags flags(bool trim, bool crop, bool bleed, bool media, bool loaded)
{
    // The fifth entry is false in every expectation, so a page that sets it fails the comparison.
    return {trim, crop, bleed, media, false, loaded};
}
} // namespace

TEST(PageBoxFlags, OneDocument)
{
    struct Case {
        const char *name;
        PdfPageBoxes page;
        BoxFlags want;
    };
    PdfPageBoxes cropEqual = pageWithMedia(kLetter);
    cropEqual.setBBox(kBoxCrop, kLetter);
    PdfPageBoxes cropNearlyEqual = pageWithMedia(kLetter);
    // Short by a millionth of a point: a double keeps the difference, while a float would round it
    // to 792 and make the boxes equal.
    cropNearlyEqual.setBBox(kBoxCrop, LBRT(0, 0, 612, 791.999999));
    PdfPageBoxes trimOnly = pageWithMedia(kLetter);
    trimOnly.setBBox(kBoxTrim, LBRT(9, 9, 603, 783));
    trimOnly.setBBox(kBoxBleed, kLetter);
    // With no media box to compare against, the bleed box counts as distinct.
    PdfPageBoxes bleedNoMedia;
    bleedNoMedia.setBBox(kBoxBleed, kLetter);
    PdfPageBoxes nanCrop = pageWithMedia(kLetter);
    nanCrop.setBBox(kBoxCrop, LBRT(0, 0, 612, std::nan("")));
    const Case cases[] = {
        {"media only", pageWithMedia(kLetter), flags(false, false, false, true, true)},
        {"crop equal to media", cropEqual, flags(false, false, false, true, true)},
        {"crop off by a hair", cropNearlyEqual, flags(false, true, false, true, true)},
        {"distinct trim, bleed equal to media", trimOnly, flags(true, false, false, true, true)},
        {"bleed without media", bleedNoMedia, flags(false, false, true, false, true)},
        {"a NaN edge equals nothing", nanCrop, flags(false, true, false, true, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getBoxBoolsForOnePDF(c.page), c.want);
    }
    // Even the last entry is false here, unlike for a page that merely lacks boxes.
    EXPECT_EQ(getBoxBoolsForOnePDF(std::nullopt), BoxFlags{});
}

TEST(PageBoxFlags, BothDocumentsAreAndedPositionByPosition)
{
    PdfPageBoxes withBleed = pageWithMedia(kLetter);
    withBleed.setBBox(kBoxBleed, LBRT(-9, -9, 621, 801));
    withBleed.setBBox(kBoxCrop, LBRT(1, 1, 611, 791));
    PdfPageBoxes cropOnly = pageWithMedia(kA4);
    cropOnly.setBBox(kBoxCrop, LBRT(1, 1, 594, 841));
    // The crops differ in size, but only flags are combined: crop is set in both and stays, bleed
    // is set in one and drops out.
    const BoxFlags f1 = getBoxBoolsForOnePDF(withBleed);
    const BoxFlags f2 = getBoxBoolsForOnePDF(cropOnly);
    EXPECT_TRUE(f1[kFlagBleed]);
    EXPECT_EQ(getBoxBoolsForBothPDFs(f1, f2), flags(false, true, false, true, true));
    // One document missing: nothing is available, not even the custom entries.
    EXPECT_EQ(getBoxBoolsForBothPDFs(f1, getBoxBoolsForOnePDF(std::nullopt)), BoxFlags{});
}

TEST(PageBoxFlags, RectEquality)
{
    EXPECT_TRUE(areRectsEqual(kLetter, LBRT(0, 0, 612, 792)));
    EXPECT_FALSE(areRectsEqual(kLetter, LBRT(0, 0.0001, 612, 792)));
    EXPECT_FALSE(areRectsEqual(kLetter, std::nullopt));
    EXPECT_FALSE(areRectsEqual(std::nullopt, std::nullopt));
    // NaN is unequal to itself, so a rectangle holding one does not even equal itself.
    const PdfRect n = LBRT(std::nan(""), 0, 1, 1);
    EXPECT_FALSE(areRectsEqual(n, n));
}

// At 90 and 270 degrees the height is the media box's 612 across, and the width is 612 as well.
TEST(PageSizes, HeightFollowsTheTurnWidthDoesNot)
{
    PdfPageBoxes letter = pageWithMedia(kLetter);
    struct Case {
        int orientation;
        float height, width;
    };
    for (const Case c : {Case{0, 792, 612}, Case{90, 612, 612}, Case{180, 792, 612}, Case{270, 612, 612}}) {
        SCOPED_TRACE(c.orientation);
        letter.orientation = c.orientation;
        EXPECT_EQ(getCurrentPageHeight(letter), c.height);
        EXPECT_EQ(getCurrentPageWidth(letter), c.width);
        EXPECT_EQ(getCurrentPageMediaRect(letter), kLetter);
    }
    // A media box given upside down keeps its sign unturned and is measured at a quarter turn.
    PdfPageBoxes reversed = pageWithMedia(PdfRect(612, 0, 0, 792));
    // PdfRect takes left, top, right, bottom: the height is 0 - 792, the width 0 - 612.
    EXPECT_EQ(getCurrentPageHeight(reversed), -792.0f);
    EXPECT_EQ(getCurrentPageWidth(reversed), -612.0f);
    reversed.orientation = 90;
    EXPECT_EQ(getCurrentPageHeight(reversed), 612.0f);
    EXPECT_EQ(getCurrentPageMediaRect(reversed), PdfRect(612, 0, 0, 792));
}

TEST(PageSizes, NoPageOrUnusableMediaGivesZero)
{
    EXPECT_EQ(getCurrentPageHeight(std::nullopt), 0.0f);
    EXPECT_EQ(getCurrentPageWidth(std::nullopt), 0.0f);
    EXPECT_FALSE(getCurrentPageMediaRect(std::nullopt));
    const PdfPageBoxes noMedia;
    EXPECT_EQ(getCurrentPageHeight(noMedia), 0.0f);
    EXPECT_EQ(getCurrentPageWidth(noMedia), 0.0f);
    // Sizes a float cannot hold never come back as infinity.
    const PdfPageBoxes huge = pageWithMedia(LBRT(-1e300, 0, 1e300, 1e300));
    // 1e300 and 2e300 are finite as doubles but far above the largest float, about 3.4e38.
    EXPECT_EQ(getCurrentPageHeight(huge), 0.0f);
    EXPECT_EQ(getCurrentPageWidth(huge), 0.0f);
    const PdfPageBoxes inf = pageWithMedia(LBRT(0, 0, std::numeric_limits<double>::infinity(), 792));
    EXPECT_EQ(getCurrentPageWidth(inf), 0.0f);
}
