// The menus in the real program: New View twice from the keyboard gives three
// viewers, and the View menu then lists one entry more than with two.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

#include <QThread>

namespace {

class MenusE2e : public e2e::E2eTest {
protected:
    void writeDocuments()
    {
        for (const auto &[name, x] : {std::pair{"a.pdf", 100.0}, std::pair{"b.pdf", 140.0}}) {
            PdfFixture::Page page;
            page.texts.push_back({"Helvetica", 24, 72, 700, "Proof"});
            page.rects.push_back({PdfRect(x, 400, x + 100, 300), 0x2040C0});
            PdfFixture::writeFixture(scratchPath(name), {page});
        }
    }

    // The height of what the open View menu adds to the screen.
    int viewMenuHeight(const e2e::Window &viewer, const QString &name)
    {
        const QImage closed = screenshot(name + "-closed");
        EXPECT_TRUE(key(viewer, "alt+v"));
        QThread::msleep(600);
        const QImage open = screenshot(name);
        EXPECT_TRUE(key(viewer, "Escape"));
        QThread::msleep(300);
        if (closed.isNull() || open.isNull() || closed.size() != open.size())
            return -1;
        // The menu drops from the bar over the viewer's page: its lowest changed row.
        int bottom = -1;
        for (int y = 30; y < std::min(open.height(), 660); ++y)
            for (int x = 300; x < std::min(open.width(), 670); ++x)
                if (open.pixel(x, y) != closed.pixel(x, y)) {
                    bottom = y;
                    break;
                }
        const int top = 30;
        return bottom < 0 ? 0 : bottom - top + 1;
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
    ASSERT_TRUE(waitUntil([&] { return findWindows(title).size() == 2; }, 10000)) << qPrintable(program().output());
    viewer = findWindows(title).back();
    ASSERT_TRUE(key(*viewer, "ctrl+n"));
    ASSERT_TRUE(waitUntil([&] { return findWindows(title).size() == 3; }, 10000)) << qPrintable(program().output());
    viewer = findWindows(title).back();
    ASSERT_TRUE(raiseWindow(*viewer));
    QThread::msleep(500);
    const int three = viewMenuHeight(*viewer, "view-menu-three-viewers");

    // Close View closes one; the menu is one entry shorter.
    ASSERT_TRUE(key(*viewer, "ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return findWindows(title).size() == 2; }, 10000)) << qPrintable(program().output());
    viewer = findWindows(title).back();
    ASSERT_TRUE(raiseWindow(*viewer));
    QThread::msleep(500);
    const int two = viewMenuHeight(*viewer, "view-menu-two-viewers");
    EXPECT_GT(three, 300) << three;
    EXPECT_GT(three - two, 12) << three << " " << two;
    EXPECT_LT(three - two, 50) << three << " " << two;
}

}  // namespace
