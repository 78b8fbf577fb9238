// The comparison-rectangle picker in the real program: two documents that differ only
// in a block on the right half of the page. The user presses "Cust. Crop", drags the
// rectangle's right edge to the middle of the page and presses "Crop": the viewer then
// shows and compares only the left half, where nothing differs.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>
#include <climits>

namespace {

class ComparisonRectPickerE2e : public e2e::ProgramWindowsE2e {
protected:
    // Pages of 400 x 300 pt; both have the block on the left, only a.pdf the one on
    // the right.
    void writePair()
    {
        const auto page = [](bool right) {
            PdfFixture::Page p;
            p.media = PdfRect(0, 300, 400, 0);
            p.rects.push_back({PdfRect(60, 200, 100, 160)});
            if (right)
                p.rects.push_back({PdfRect(300, 200, 340, 160)});
            return p;
        };
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page(true)});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page(false)});
    }
    // The rectangle's green outline in a screenshot of the dialog.
    static std::optional<QRect> outline(const QImage &shot)
    {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                if (qGreen(c) > qRed(c) + 20 && qGreen(c) > qBlue(c) + 20) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
        if (right < 0)
            return std::nullopt;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

TEST_F(ComparisonRectPickerE2e, CropToTheLeftHalfComparesOnlyThatHalf)
{
    writePair();
    const std::optional<ComparedPairWindows> pair = openDifferingPair();
    ASSERT_TRUE(pair);
    std::optional<e2e::Window> control = pair->control, viewer = pair->viewer;
    QString status;
    // The page's top-left corner is at (63, 85) of the viewer, 1 pixel a point.
    const auto dark = [](QRgb c) { return qGray(c) < 60; };
    const auto white = [](QRgb c) { return c == qRgb(255, 255, 255); };
    const QRect leftBlock(63 + 50, 85 + 90, 60, 60), rightBlock(63 + 290, 85 + 90, 60, 60);
    const QRect rightTop(63 + 210, 85 + 10, 180, 80);
    // The status line comes before the page may be painted: the page is waited for.
    const QImage before = waitForPicture(*viewer, "before", [&](const QImage &s) {
        const bool shown = e2e::countPixels(s, rightBlock, dark) > 1000 &&
                           e2e::countPixels(s, rightTop, white) > 180 * 80 * 9 / 10;
        if (!shown)
            (void)raiseWindow(*viewer);
        return shown;
    });
    ASSERT_FALSE(before.isNull());

    // "Cust. Crop" (261, 567 in the control window's content, 70 x 22).
    ASSERT_TRUE(clickControl(*control, {261 + 35, 567 + 11}));
    std::optional<e2e::Window> picker = waitForWindow("Drag a Comparison Rectangle");
    ASSERT_TRUE(picker) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*picker, {0, 0}));
    ASSERT_TRUE(raiseWindow(*picker));
    picker = refreshed(*picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->rect.size(), QSize(900, 760));

    // The whole page with the rectangle around it; its bottom-right handle dragged to
    // the middle of the bottom edge.
    const QImage shown = waitForPicture(*picker, "opened", [](const QImage &s) {
        const auto o = outline(s);
        return o && o->width() > 390 && o->width() < 410;
    });
    ASSERT_FALSE(shown.isNull()) << qPrintable(program().output());
    const QRect o = *outline(shown);
    ASSERT_TRUE(drag(*picker, o.bottomRight(), QPoint(o.left() + 200, o.bottom())));
    const QImage dragged = waitForPicture(*picker, "dragged", [](const QImage &s) {
        const auto r = outline(s);
        return r && r->width() > 190 && r->width() < 210;
    });
    ASSERT_FALSE(dragged.isNull()) << qPrintable(program().output());

    // "Crop", the right button of the pair that ends at x = 880.
    ASSERT_TRUE(click(*picker, {880 - 30, 713 + 11}));
    ASSERT_TRUE(waitForWindowGone(*picker)) << qPrintable(program().output());
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "No differences detected", status, 20000)) << qPrintable(status);
    // The left block is shown, the right one is cut away with the right half of the
    // page; the status line may come before the cropped page is painted.
    const QImage after = waitForPicture(*viewer, "cropped", [&](const QImage &s) {
        const bool cropped = e2e::countPixels(s, leftBlock, dark) > 1000 &&
                             e2e::countPixels(s, rightBlock, dark) == 0 && e2e::countPixels(s, rightTop, white) == 0;
        if (!cropped)
            (void)raiseWindow(*viewer);
        return cropped;
    });
    ASSERT_FALSE(after.isNull()) << qPrintable(program().output());
    EXPECT_GT(e2e::countPixels(before, rightBlock, dark), 1000);
    EXPECT_GT(e2e::countPixels(after, leftBlock, dark), 1000);
    EXPECT_EQ(e2e::countPixels(after, rightBlock, dark), 0);
    EXPECT_GT(e2e::countPixels(before, rightTop, white), 180 * 80 * 9 / 10);
    EXPECT_EQ(e2e::countPixels(after, rightTop, white), 0);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
