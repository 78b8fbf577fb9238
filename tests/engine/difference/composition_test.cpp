#include "DiffTestSupport.h"
#include "engine/difference/DifferenceComposition.h"
#include "engine/difference/DiffKit.h"
#include "engine/difference/DiffPictures.h"
#include "platform/rawbitmap/BlockCache.h"
#include "platform/shapes/Shapes.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace difftest;
using modDifference::combineDiffPicWithPDFPics;
using modDifference::getCombineDiffPicWithPDFPics;

namespace {

clsPDFDifferenceParams params(qint64 mode)
{
    clsPDFDifferenceParams p;
    p.setComparisonMode(mode);
    return p;
}

bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Two pages that share a black bar and differ in a small block; the worker's
// difference of them (red where they differ).
struct Pair {
    QImage page1 = picture(80, 60);
    QImage page2 = picture(80, 60);
    QImage diff = picture(80, 60);
    Pair()
    {
        fillRect(page1, 0, 0, 80, 10, 0xFF0000FF);  // a blue bar on both
        fillRect(page2, 0, 0, 80, 10, 0xFF0000FF);
        fillRect(page2, 40, 30, 10, 10, 0xFF000000);
        fillRect(diff, 40, 30, 10, 10, 0xFFFF0000);
    }
};

}  // namespace

TEST(DifferenceComposition, GhostLeavesWhiteAreasWhite)
{
    for (qint64 mode : {0, 1}) {
        Pair p;
        QImage shown = p.diff;
        QImage only;
        combineDiffPicWithPDFPics(p.page1, p.page2, params(mode), shown, only);
        ASSERT_EQ(shown.size(), p.diff.size());
        EXPECT_NE(shown.cacheKey(), p.diff.cacheKey());
        // Where both pages are white the difference shows unchanged.
        EXPECT_EQ(shown.pixel(10, 50) & 0xFFFFFF, 0xFFFFFFu) << "mode " << mode;
        EXPECT_EQ(shown.pixel(70, 50) & 0xFFFFFF, 0xFFFFFFu);
        // Under the change the difference keeps its colour, darkened only by the faint page.
        const QRgb changed = shown.pixel(45, 35);
        EXPECT_GT(qRed(changed), 100);
        EXPECT_LT(qGreen(changed), 10);
        // The shared bar shows faintly.
        const QRgb bar = shown.pixel(20, 5);
        EXPECT_LT(qRed(bar), 250);
        EXPECT_GT(qRed(bar), 100);
        if (mode == 0)
            EXPECT_TRUE(isGrey(bar)) << std::hex << bar;
        else
            EXPECT_GT(qBlue(bar), qRed(bar));
        // The differences alone: the worker's own picture.
        EXPECT_EQ(only.cacheKey(), p.diff.cacheKey());
    }
}

TEST(DifferenceComposition, LineArtMakesItsOwnDifferencesOnlyPicture)
{
    Pair p;
    QImage overlay = picture(80, 60, 0xFF808080);  // stands for the overlay picture
    QImage shown = overlay;
    QImage only;
    auto prm = params(2);
    prm.setDiffHilite(QColor(0x00, 0xCC, 0x00));
    prm.setToleranceValue(0.1);  // exact
    combineDiffPicWithPDFPics(p.page1, p.page2, prm, shown, only);
    ASSERT_FALSE(only.isNull());
    EXPECT_EQ(only.size(), p.page1.size());
    EXPECT_EQ(countNotWhite(only), 100);
    EXPECT_EQ(only.pixel(45, 35) & 0xFFFFFF, 0x00CC00u);
    EXPECT_NE(shown.cacheKey(), overlay.cacheKey());
}

TEST(DifferenceComposition, MissingPagePictureLeavesEverything)
{
    Pair p;
    QImage shown = p.diff;
    QImage only = picture(5, 5);
    const qint64 onlyKey = only.cacheKey();
    combineDiffPicWithPDFPics(QImage(), p.page2, params(1), shown, only);
    EXPECT_EQ(shown.cacheKey(), p.diff.cacheKey());
    EXPECT_EQ(only.cacheKey(), onlyKey);
}

TEST(DifferenceComposition, GhostIsPageOneWideAndPageTwoHigh)
{
    QImage page1 = picture(40, 50, 0xFF000000);
    QImage page2 = picture(30, 40, 0xFF000000);
    QImage diff = picture(40, 50);  // the worker pads to the larger sides
    QImage shown = diff, only;
    combineDiffPicWithPDFPics(page1, page2, params(1), shown, only);
    ASSERT_EQ(shown.size(), QSize(40, 50));
    EXPECT_LT(qRed(shown.pixel(5, 5)), 200);                  // both pages
    EXPECT_LT(qRed(shown.pixel(35, 5)), 250);                 // page 1 only
    EXPECT_GT(qRed(shown.pixel(35, 5)), qRed(shown.pixel(5, 5)));
    EXPECT_EQ(shown.pixel(5, 45) & 0xFFFFFF, 0xFFFFFFu);      // page 1 below page 2's height
}

// The shown picture comes in the 32-bit page format, whichever format the worker's
// difference has, and to the byte as the difference multiplied over the ghost: random
// pages and differences, in grey and in colour, and pages of other sizes.
TEST(DifferenceComposition, TheShownPictureIs32BitsWithTheDifferenceOverTheGhost)
{
    using namespace modDifference;
    QRandomGenerator random(41);
    const auto noise = [&](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
        return img;
    };
    // The ghost's blends at a quarter, its grey, and the difference multiplied over it.
    const auto overGhost = [](const QImage &p1, const QImage &p2, const QImage &d, bool grey) {
        QImage keep1, keep2, keepD, keepW;
        QImage white = newWhitePicture(p1.width(), p2.height());
        kit::Bitmap ghost = kit::blend(*kit::viewOf(white, keepW), *kit::viewOf(p1, keep1), 0.25);
        ghost = kit::blend(*ghost, *kit::viewOf(p2, keep2), 0.25);
        if (grey)
            ghost = kit::greyscale(*ghost);
        return kit::toPicture(kit::blend(*kit::viewOf(d, keepD), *ghost, 1.0)).convertToFormat(QImage::Format_RGB32);
    };
    const struct {
        QSize page2;
        QImage::Format diff;
        bool wide;
    } cases[] = {{{61, 47}, QImage::Format_RGB888, true},
                 {{61, 47}, QImage::Format_ARGB32, true},
                 {{50, 40}, QImage::Format_RGB888, false}};
    for (const auto &c : cases)
        for (const qint64 mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", diff format " << c.diff << ", page 2 "
                                            << c.page2.width() << " x " << c.page2.height());
            const QImage page1 = noise(61, 47), page2 = noise(c.page2.width(), c.page2.height());
            const QImage diff = noise(61, 47).convertToFormat(c.diff);
            QImage shown = diff, only;
            combineDiffPicWithPDFPics(page1, page2, params(mode), shown, only);
            ASSERT_EQ(shown.size(), diff.size());
            if (c.wide) {
                EXPECT_EQ(shown.depth(), 32);
            }
            EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), overGhost(page1, page2, diff, mode == 0));
            EXPECT_EQ(only.cacheKey(), diff.cacheKey());
        }
}

TEST(ReportComposite, WithoutFlagsItIsTheComposite)
{
    Pair p;
    QImage shown = p.diff, only;
    combineDiffPicWithPDFPics(p.page1, p.page2, params(1), shown, only);
    const QImage report = getCombineDiffPicWithPDFPics(p.page1, p.page2, p.diff, params(1), 1.0);
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(report.convertToFormat(QImage::Format_ARGB32), shown.convertToFormat(QImage::Format_ARGB32));
}

TEST(ReportComposite, FlagsAreDrawnIntoThePicture)
{
    // 100 x 100 at factor 0.5: cells of 10 pixels; one changed cell, no growth.
    QImage page = picture(100, 100);
    QImage diff = picture(100, 100);
    fillRect(diff, 40, 40, 10, 10, 0xFFFF0000);
    const QImage before = diff.copy();
    auto prm = params(1);
    prm.setDoFlagDifferences(true);
    prm.setDiffHilite(QColor(0x00, 0x00, 0xFF));
    const QImage plain = getCombineDiffPicWithPDFPics(page, page, diff, params(1), 0.5);
    const QImage flagged = getCombineDiffPicWithPDFPics(page, page, diff, prm, 0.5);
    ASSERT_FALSE(flagged.isNull());
    EXPECT_EQ(diff, before);  // the input is not drawn on
    EXPECT_NE(flagged.pixel(45, 45), plain.pixel(45, 45));
    // Neighbouring cells are not flagged here.
    EXPECT_EQ(flagged.pixel(35, 45) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(flagged.pixel(55, 55) & 0xFFFFFF, 0xFFFFFFu);
    // A translucent square: the page under it still shows through.
    const QRgb c = flagged.pixel(45, 45);
    EXPECT_GT(qRed(c), 0);
    EXPECT_GT(qBlue(c), 0);
}

TEST(ReportComposite, BlurAndGreyReachTheGhost)
{
    QImage page1 = picture(60, 60);
    fillRect(page1, 0, 0, 30, 60, 0xFF0000FF);
    QImage page2 = page1.copy();
    QImage diff = picture(60, 60);
    const QImage sharp = getCombineDiffPicWithPDFPics(page1, page2, diff, params(1), 1.0);
    auto blurred = params(1);
    blurred.setDoGaussianBlurTreatment(true);
    const QImage soft = getCombineDiffPicWithPDFPics(page1, page2, diff, blurred, 1.0);
    EXPECT_EQ(sharp.pixel(31, 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(soft.pixel(31, 30) & 0xFFFFFF, 0xFFFFFFu);  // the edge spread
    const QImage grey = getCombineDiffPicWithPDFPics(page1, page2, diff, params(0), 1.0);
    EXPECT_TRUE(isGrey(grey.pixel(10, 10)));
    EXPECT_LT(qRed(grey.pixel(10, 10)), 250);
}

TEST(ReportComposite, FailureGivesNoPicture)
{
    QImage page = picture(10, 10), diff = picture(10, 10);
    auto prm = params(1);
    prm.setDoFlagDifferences(true);
    // Smaller than one cell of 20 pixels.
    EXPECT_TRUE(getCombineDiffPicWithPDFPics(page, page, diff, prm, 1.0).isNull());
    EXPECT_TRUE(getCombineDiffPicWithPDFPics(QImage(), page, diff, params(1), 1.0).isNull());
}

// The ghost's white base is made on every page turn: a page-sized one leaves its
// memory to the bitmaps' block cache for the next, instead of to the system.
TEST(DifferenceComposition, PageSizedWhitePicturesReuseTheirMemory)
{
    size_t kept = 0;
    {
        const QImage white = modDifference::newWhitePicture(1240, 1754);
        ASSERT_FALSE(white.isNull());
        EXPECT_EQ(white.format(), QImage::Format_ARGB32);
        EXPECT_EQ(white.pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(white.pixel(1239, 1753), 0xFFFFFFFFu);
        kept = qv::blockcache::keptBlocks();
    }
    EXPECT_EQ(qv::blockcache::keptBlocks(), kept + 1);
    const QImage again = modDifference::newWhitePicture(1240, 1754);
    EXPECT_EQ(qv::blockcache::keptBlocks(), kept);
    EXPECT_EQ(again.pixel(620, 900), 0xFFFFFFFFu);
    EXPECT_TRUE(modDifference::newWhitePicture(0, 10).isNull());
}
