// The picture view's tools in the real program, on the view of the viewer window
// showing the difference of the current page: a click zooms in about the clicked point, a
// marquee zooms to what it encloses, a drag with the space bar held pans, Ctrl with
// "=" and "-" zooms about the middle and a Shift-click zooms out. Each step is checked
// on the changed block's red.
#include "fixtures/PdfFixtures.h"
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QThread>

namespace {

using e2e::isRed;
using e2e::solidRedArea;

class PictureViewToolsE2e : public e2e::ProgramWindowsE2e {
protected:
    void writeDocuments() { e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf")); }

    // The block once the view has settled on it after an action: two screenshots in a
    // row that agree, the last kept under name.
    QRect settledBlock(const e2e::Window &window, const QString &name, const std::function<bool(const QRect &)> &test)
    {
        QRect last;
        QRect found;
        const bool settled = waitUntil(
            [&] {
                const QImage shot = withoutSidePanel(screenshot(window, name));
                const QRect block = shot.isNull() ? QRect() : solidRedArea(shot);
                const bool same = !block.isNull() && block == last && test(block);
                last = block;
                if (same)
                    found = block;
                return same;
            },
            10000, 150);
        EXPECT_TRUE(settled) << qPrintable(name) << ": the block is at " << last.x() << "," << last.y() << " "
                             << last.width() << "x" << last.height();
        return found;
    }
};

TEST_F(PictureViewToolsE2e, ClickMarqueeSpaceDragAndKeysZoomAndPanTheView)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> window = viewerOnTheDifference(*control, "a / b @ 100 %");
    ASSERT_TRUE(window) << qPrintable(program().output());
    const e2e::Window &w = *window;

    const QRect fitted = settledBlock(w, "fitted", [](const QRect &b) { return b.width() > 20; });
    ASSERT_FALSE(fitted.isNull()) << qPrintable(program().output());

    // A click on the block zooms one step in about it.
    ASSERT_TRUE(click(w, fitted.center()));
    const QRect clicked = settledBlock(w, "clicked", [&](const QRect &b) { return b.width() > fitted.width() * 1.05; });
    ASSERT_FALSE(clicked.isNull());
    EXPECT_NEAR(double(clicked.width()) / clicked.height(), 2.0, 0.1);

    // A marquee around the block zooms so that it fills the canvas: the block stays
    // whole, with the page's white on every side.
    const QPoint from = clicked.topLeft() - QPoint(10, 10), to = clicked.bottomRight() + QPoint(10, 10);
    ASSERT_TRUE(drag(w, from, to));
    const QRect marqueed = settledBlock(w, "marquee", [&](const QRect &b) { return b.width() > clicked.width() * 1.5; });
    ASSERT_FALSE(marqueed.isNull());
    {
        const QImage shot = screenshot(w, "marquee-sides");
        const QRect around = marqueed.adjusted(-6, -6, 6, 6);
        for (const QPoint p : {QPoint(around.left(), marqueed.center().y()), QPoint(around.right(), marqueed.center().y()),
                               QPoint(marqueed.center().x(), around.top()), QPoint(marqueed.center().x(), around.bottom())})
            EXPECT_TRUE(e2e::isNear(shot.pixel(p), qRgb(255, 255, 255), 2)) << p.x() << "," << p.y();
    }

    // Ctrl with "-" zooms out a step about the middle.
    ASSERT_TRUE(key(w, "ctrl+minus"));
    const QRect smaller = settledBlock(w, "ctrl-minus", [&](const QRect &b) { return b.width() < marqueed.width() * 0.97; });
    ASSERT_FALSE(smaller.isNull());

    // With the space bar held a drag pans: the block follows the pointer.
    ASSERT_TRUE(xdotool({"keydown", "space"}).ok);
    QThread::msleep(100);
    const QPoint grab = smaller.center();
    ASSERT_TRUE(drag(w, grab, grab + QPoint(-40, -30)));
    ASSERT_TRUE(xdotool({"keyup", "space"}).ok);
    const QRect panned = settledBlock(w, "panned", [&](const QRect &b) { return b.topLeft() != smaller.topLeft(); });
    ASSERT_FALSE(panned.isNull());
    EXPECT_EQ(panned.size(), smaller.size()) << "a pan does not zoom";
    EXPECT_NEAR(panned.left() - smaller.left(), -40, 2);
    EXPECT_NEAR(panned.top() - smaller.top(), -30, 2);

    // Ctrl with "=" zooms in a step again.
    ASSERT_TRUE(key(w, "ctrl+equal"));
    const QRect larger = settledBlock(w, "ctrl-equal", [&](const QRect &b) { return b.width() > panned.width() * 1.03; });
    ASSERT_FALSE(larger.isNull());

    // Shift-click zooms out a step (window managers take Alt-clicks for themselves).
    ASSERT_TRUE(xdotool({"keydown", "shift"}).ok);
    ASSERT_TRUE(click(w, larger.center()));
    ASSERT_TRUE(xdotool({"keyup", "shift"}).ok);
    const QRect shiftClicked = settledBlock(w, "shift-click", [&](const QRect &b) { return b.width() < larger.width() * 0.97; });
    EXPECT_FALSE(shiftClicked.isNull());

    EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

}  // namespace
