// The picture view in the real program (the viewer window shows the difference of the
// current page in one): two documents on the command line, and the changed block shows
// where it lies on the page, at the view's zoom, light and dark.
#include "fixtures/PdfFixtures.h"
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

namespace {

class PictureViewE2e : public e2e::ProgramWindowsE2e, public ::testing::WithParamInterface<bool> {
protected:
    void writeDocuments() { e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf")); }
};

using e2e::isRed;
using e2e::solidRedArea;

TEST_P(PictureViewE2e, TheChangedBlockLiesWhereItIsOnThePage)
{
    const bool dark = GetParam();
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, {{"QUORVEL_DARK", dark ? "1" : "0"}}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> window = viewerOnTheDifference(*control, "a / b @ 100 %");
    ASSERT_TRUE(window) << qPrintable(program().output());

    // The view once it has settled on the zoomed page: the block shown, and the same
    // picture twice in a row (the zoom steps paint in their own time).
    QImage previous;
    const QImage settled = waitForPicture(*window, dark ? "dark" : "light", [&](const QImage &s) {
        const QImage now = withoutSidePanel(s);
        const bool same = now == previous && solidRedArea(now).width() > 20;
        previous = now;
        return same;
    });
    ASSERT_FALSE(settled.isNull()) << qPrintable(program().output());
    const QImage shot = withoutSidePanel(settled);

    // The changed block, and around it the white page it lies on: the run of white
    // through the block's middle row gives the page's sides, the column just inside its
    // left edge its top and bottom (the rulers' marks lie outside it).
    const QRect block = solidRedArea(shot);
    ASSERT_FALSE(block.isNull());
    const auto white = [&](int x, int y) { return e2e::isNear(shot.pixel(x, y), qRgb(255, 255, 255), 2); };
    const int row = block.center().y();
    int left = block.left() - 1, right = block.right() + 1;
    while (left > 0 && (white(left - 1, row) || isRed(shot.pixel(left - 1, row))))
        --left;
    while (right < shot.width() - 1 && white(right + 1, row))
        ++right;
    const int column = left + 3;
    int top = row, bottom = row;
    while (top > 0 && white(column, top - 1))
        --top;
    while (bottom < shot.height() - 1 && white(column, bottom + 1))
        ++bottom;
    const QRect page(QPoint(left, top), QPoint(right, bottom));
    EXPECT_NEAR(double(page.width()) / page.height(), 612.0 / 792.0, 0.02) << page.width() << "x" << page.height();

    // In proportion to the page as in the document.
    const double zoom = page.width() / 612.0;
    EXPECT_NEAR(block.left() - page.left(), 300 * zoom, 3);
    EXPECT_NEAR(block.top() - page.top(), 392 * zoom, 3);
    EXPECT_NEAR(block.width(), 100 * zoom, 3);
    EXPECT_NEAR(block.height(), 50 * zoom, 3);

    // Beside the page the canvas shows its background, behind the rulers the backdrop.
    const QRgb background = shot.pixel(page.right() + 20, page.center().y());
    EXPECT_TRUE(e2e::isNear(background, dark ? qRgb(166, 166, 166) : qRgb(239, 239, 239), 3))
        << std::hex << background;
    // The rulers sit on the page's top and left edges, ticks dark on light (or the
    // reverse in the dark appearance).
    const QRect topRuler(page.left(), page.top() - 20, page.width(), 20);
    const auto ink = [dark](QRgb c) { return dark ? qGray(c) > 200 : qGray(c) < 60; };
    EXPECT_GT(e2e::countPixels(shot, topRuler, ink), 40);

    EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

INSTANTIATE_TEST_SUITE_P(Appearance, PictureViewE2e, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

}  // namespace
