// The menus in the real program: New View twice from the keyboard gives three
// viewers, and the View menu then lists one entry more than with two; "View PDF 2"
// from the keyboard, and the viewer's place and display choice back after a restart.
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

namespace {

class MenusE2e : public e2e::ProgramWindowsE2e {
protected:
    void writeDocuments() { e2e::writeMovedSquarePair(scratchPath("a.pdf"), scratchPath("b.pdf")); }

    // The height of what the open View menu adds to the screen. A viewer just opened or
    // raised paints in its own time, and so does the menu: the screen is taken once it
    // holds still (the same twice in a row, the viewer's part painted light), and the
    // open menu once its height holds.
    int viewMenuHeight(const e2e::Window &viewer, const QString &name)
    {
        const std::optional<e2e::Window> now = refreshed(viewer);
        if (!now)
            return -1;
        const QRect area = now->rect.intersected(QRect(QPoint(0, 0), screenSize()));
        QImage previous;
        const QImage closed = waitForScreen(name + "-closed", [&](const QImage &s) {
            const bool settled = s == previous && e2e::countPixels(s, area, [](QRgb c) { return qGray(c) > 200; }) >
                                                      qint64(area.width()) * area.height() / 2;
            previous = s;
            return settled;
        });
        // The menu drops from the bar over the viewer's page: its lowest changed row,
        // counted from the viewer's top, in the columns below the View menu's title
        // (wherever the placement put the viewer).
        const int top = std::max(0, now->rect.top()) + 30;
        const int left = std::max(0, now->rect.left() + 100), right = now->rect.left() + 500;
        const auto height = [&](const QImage &open) {
            int bottom = -1;
            for (int y = top; y < open.height(); ++y)
                for (int x = left; x < std::min(open.width(), right); ++x)
                    if (open.pixel(x, y) != closed.pixel(x, y)) {
                        bottom = y;
                        break;
                    }
            return bottom < 0 ? 0 : bottom - top + 1;
        };
        EXPECT_TRUE(key(viewer, "alt+v"));
        int last = -1;
        const QImage open = closed.isNull() ? QImage() : waitForScreen(name, [&](const QImage &s) {
            if (s.size() != closed.size())
                return false;
            const int h = height(s);
            const bool settled = h > 0 && h == last;
            last = h;
            return settled;
        });
        EXPECT_TRUE(key(viewer, "Escape"));
        if (closed.isNull() || open.isNull() || closed.size() != open.size())
            return -1;
        return height(open);
    }
};

TEST_F(MenusE2e, NewViewTwiceAndTheViewMenuListsEachViewer)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const QString title = "a / b @ 100 %";
    std::optional<e2e::Window> viewer = waitForWindow(title, 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+n"));
    ASSERT_TRUE(waitUntil([&] { return viewerWindows(title).size() == 2; }, 10000)) << qPrintable(program().output());
    viewer = viewerWindows(title).back();
    ASSERT_TRUE(key(*viewer, "ctrl+n"));
    ASSERT_TRUE(waitUntil([&] { return viewerWindows(title).size() == 3; }, 10000)) << qPrintable(program().output());
    viewer = viewerWindows(title).back();
    ASSERT_TRUE(raiseWindow(*viewer));
    const int three = viewMenuHeight(*viewer, "view-menu-three-viewers");

    // Close View closes one; the menu is one entry shorter.
    ASSERT_TRUE(key(*viewer, "ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return viewerWindows(title).size() == 2; }, 10000)) << qPrintable(program().output());
    viewer = viewerWindows(title).back();
    ASSERT_TRUE(raiseWindow(*viewer));
    const int two = viewMenuHeight(*viewer, "view-menu-two-viewers");
    EXPECT_GT(three, 300) << three;
    EXPECT_GT(three - two, 12) << three << " " << two;
    EXPECT_LT(three - two, 50) << three << " " << two;
}

// The square of PDF 2 lies 40 pt right of PDF 1's: the column of its left edge.
int leftmostBlueColumn(const QImage &shot, const QRect &area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb c = shot.pixel(x, y);
            if (qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110)
                return x;
        }
    return -1;
}

TEST_F(MenusE2e, ViewPdf2FromTheKeyboardAndTheViewerComesBackAfterARestart)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const QString title = "a / b @ 100 %";
    std::optional<e2e::Window> viewer = waitForWindow(title, 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    const QRect picture(40, 80, 600, 560);
    QImage shot = waitForPicture(*viewer, "pdf1", [&](const QImage &s) { return leftmostBlueColumn(s, picture) >= 0; });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    const int pdf1Left = leftmostBlueColumn(shot, picture);
    const auto showsPdf2 = [&](const QImage &s) {
        const int left = leftmostBlueColumn(s, picture);
        return left >= pdf1Left + 36 && left <= pdf1Left + 44;
    };

    // "View PDF 2" (Ctrl+Alt+2): the square moves 40 pt right at the view's 100 %.
    ASSERT_TRUE(key(*viewer, "ctrl+alt+2"));
    ASSERT_TRUE(raiseWindow(*viewer));
    shot = waitForPicture(*viewer, "pdf2", showsPdf2);
    ASSERT_FALSE(shot.isNull()) << pdf1Left << qPrintable(program().output());
    // A choice made from the menu is stored with the viewer's next move. The viewer is
    // made smaller first: a place is restored only where the whole window fits the
    // 1280 x 800 screen below its top 50.
    ASSERT_TRUE(xdotool({"windowsize", viewer->id, "900", "700"}).ok);
    ASSERT_TRUE(moveWindow(*viewer, QPoint(300, 70)));
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);

    // Quit and start again: the viewer opens where it was, showing PDF 2.
    ASSERT_TRUE(key(*viewer, "ctrl+q"));
    ASSERT_TRUE(program().waitForExit(15000)) << qPrintable(program().output());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> again = waitForWindow(title, 15000);
    ASSERT_TRUE(again) << qPrintable(program().output());
    const QRect was = viewer->rect;
    EXPECT_TRUE(waitUntil([&] {
        again = refreshed(*again);
        return again && std::abs(again->rect.left() - was.left()) <= 2 && std::abs(again->rect.top() - was.top()) <= 30;
    }, 5000)) << (again ? again->rect.left() : -1) << " " << (again ? again->rect.top() : -1) << " " << was.left() << " "
              << was.top();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rect.size(), was.size());
    ASSERT_TRUE(raiseWindow(*again));
    EXPECT_FALSE(waitForPicture(*again, "pdf2-after-restart", showsPdf2).isNull()) << qPrintable(program().output());
}

}  // namespace
