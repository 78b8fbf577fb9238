// The picker's mapping between view pixels and page points, the regions it renders,
// the Fit enlargement and the shift of the points it hands back.
#include "windows/pickers/PickerGeometry.h"

#include <gtest/gtest.h>

using namespace modPickerGeometry;

namespace {

PageFrame page600x800(qint64 rotation, const PdfRect &media = PdfRect(0, 800, 600, 0))
{
    return PageFrame{media, rotation};
}

// The 1e-9 default is tight enough that an expected value such as -73.3333 matches only a result
// already rounded to four places. A rounding error of up to 0.00005 point grows to 0.0005 pixel at
// ten times, so the round trip below passes 1e-3 instead.
void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

}  // namespace

TEST(PickerGeometry, FitOnAPageAtTheOriginShowsTheWholePage)
{
    const PageFrame page = page600x800(0);
    const double e = *fitEnlargement(page.media, page.media);
    // The longest side, 800 points, fills the 300 pixels of the view: 300 / 800.
    EXPECT_DOUBLE_EQ(e, 0.375);
    const PdfMatrix m = masterMatrix(e, 0, page.centreTopDown());
    // The view spans 300 / 0.375 = 800 points each way, so the 600 point width leaves 100 points
    // free on either side. Page Y grows upwards, which puts 800 at the top.
    expectNear(viewToPage(m, page, {0, 0}), {-100, 800});
    expectNear(viewToPage(m, page, {300, 300}), {700, 0});
    expectNear(viewToPage(m, page, {150, 150}), {300, 400});
    // 10 / 0.375 = 26.6667 points in from the left edge at -100.
    expectNear(viewToPage(m, page, {10, 150}), {-73.3333, 400});
    expectNear(pageToViewOffset(m, page, {300, 400}), {0, 0});
    // Offsets count from the view's centre: (0 - 300) * 0.375 = -112.5, and the top edge lies 400
    // * 0.375 = 150 pixels above.
    expectNear(pageToViewOffset(m, page, {0, 800}), {-112.5, -150});
    EXPECT_EQ(regionRect(m, page), PdfRect(-100, 800, 700, 0));

    // At 90 the view's X follows page Y and its Y follows page X, so the page's top left corner
    // appears at the top right.
    const PdfMatrix turned = masterMatrix(e, 90, page.centreTopDown());
    expectNear(viewToPage(turned, page, {0, 0}), {-100, 0});
    expectNear(viewToPage(turned, page, {300, 300}), {700, 800});
    expectNear(pageToViewOffset(turned, page, {0, 800}), {150, -112.5});
    expectNear(pageToViewOffset(turned, page, {600, 800}), {150, 112.5});
}

TEST(PickerGeometry, TenTimesAtEachRotation)
{
    // The picked point (100, 700): a click 10 pixels right of the centre, and back.
    const struct {
        qint64 rotation;
        // The page point under view pixel (160, 150). Ten pixels are one point here, and the
        // rotation decides which axis and sign it moves along.
        QPointF click;
        // Where page point (101, 700), one point right of the picked one, lands from the view's
        // centre.
        QPointF offset;
    } cases[] = {{0, {101, 700}, {10, 0}}, {90, {100, 701}, {0, 10}}, {180, {99, 700}, {-10, 0}},
                 {270, {100, 699}, {0, -10}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const PageFrame page = page600x800(c.rotation);
        const PdfMatrix m = masterMatrix(10, c.rotation, page.topDown({100, 700}));
        expectNear(viewToPage(m, page, {160, 150}), c.click);
        expectNear(pageToViewOffset(m, page, {101, 700}), c.offset);
        expectNear(viewToPage(m, page, {150, 150}), {100, 700});
        // 300 / 10 = 30 points, 15 to each side of the picked point, the same at each quarter turn
        // because the view is square.
        EXPECT_EQ(regionRect(m, page), PdfRect(85, 715, 115, 685));
        // Back and forth: a pixel's page point lies at that pixel's offset.
        for (const QPointF pixel : {QPointF(0, 0), QPointF(37, 211), QPointF(300, 300)})
            expectNear(pageToViewOffset(m, page, viewToPage(m, page, pixel)), pixel - QPointF(150, 150), 1e-3);
    }
}

TEST(PickerGeometry, AMediaBoxAwayFromTheOriginIsMappedInItsOwnPlace)
{
    // The page's own frame: Fit centres on the box's middle and the region covers it.
    const PageFrame page = page600x800(0, PdfRect(100, 1000, 700, 200));
    const double e = *fitEnlargement(page.media, page.media);
    const PdfMatrix m = masterMatrix(e, 0, page.centreTopDown());
    // The middle of the box: (100 + 700) / 2 and (1000 + 200) / 2.
    expectNear(viewToPage(m, page, {150, 150}), {400, 600});
    EXPECT_EQ(regionRect(m, page), PdfRect(0, 1000, 800, 200));
    for (qint64 rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const PageFrame turned = page600x800(rotation, PdfRect(100, 1000, 700, 200));
        const PdfMatrix z = masterMatrix(10, rotation, turned.topDown({310, 610}));
        EXPECT_EQ(regionRect(z, turned), PdfRect(295, 625, 325, 595));
    }
}

TEST(PickerGeometry, FitEnlargementFromTheLongestSideOfBothPages)
{
    EXPECT_DOUBLE_EQ(*fitEnlargement(PdfRect(0, 792, 612, 0), PdfRect(0, 792, 612, 0)), 300.0 / 792);
    EXPECT_DOUBLE_EQ(*fitEnlargement(PdfRect(0, 792, 612, 0), PdfRect(0, 612, 792, 0)), 300.0 / 792);
    // The longest side may come from either page; here 842 outweighs 792.
    EXPECT_DOUBLE_EQ(*fitEnlargement(PdfRect(0, 842, 595, 0), PdfRect(0, 792, 612, 0)), 300.0 / 842);
    EXPECT_DOUBLE_EQ(*fitEnlargement(PdfRect(0, 60, 40, 0), PdfRect(0, 50, 50, 0)), 5.0);
    // A page without extent has no Fit.
    EXPECT_FALSE(fitEnlargement(PdfRect(0, 792, 0, 0), PdfRect(0, 792, 612, 0)));
    // One page without extent is enough to get no value, whichever argument it is.
    EXPECT_FALSE(fitEnlargement(PdfRect(0, 792, 612, 0), PdfRect(5, 5, 5, 5)));
}

TEST(PickerGeometry, HandBackShiftByRotation)
{
    // The picked point (100, 200) on a page whose media box starts at x = 10.
    const struct {
        qint64 rotation;
        // Empty where no shift exists: -90 is not taken as 270.
        std::optional<QPointF> handedBack;
    } cases[] = {{0, QPointF(110, 200)}, {90, QPointF(100, 210)}, {180, QPointF(90, 200)},
                 {270, QPointF(100, 190)}, {45, std::nullopt}, {-90, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto shift = handBackShift(c.rotation, 10);
        // Stops the test on a mismatch, so an empty expected point is never dereferenced below.
        ASSERT_EQ(shift.has_value(), c.handedBack.has_value());
        if (shift)
            expectNear(QPointF(100, 200) + *shift, *c.handedBack);
    }
}

TEST(PickerGeometry, NormalisedOrdersTheEdges)
{
    // Both pairs arrive reversed, left 712 with right 100 and top 200 with bottom 992, and each is
    // swapped.
    EXPECT_EQ(normalised(PdfRect(712, 200, 100, 992)), PdfRect(100, 992, 712, 200));
}
