#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace modV4Globals;
using namespace modV4ClassExtenders;

namespace {

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDisplayAreasForTesting(QList<QRect>{QRect(0, 25, 1440, 875), QRect(1440, 0, 1920, 1080)});
        gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "placement");
        window.setMinimumSize(200, 100);
        window.resize(300, 200);
    }
    void TearDown() override
    {
        gThePrefs.reset();
        setDisplayAreasForTesting(std::nullopt);
        windowRestoreInProcess = false;
    }
    void store(int top, int left, int width, int height)
    {
        gThePrefs->putIntegerPref("winTestTop", top);
        gThePrefs->putIntegerPref("winTestLeft", left);
        gThePrefs->putIntegerPref("winTestWidth", width);
        gThePrefs->putIntegerPref("winTestHeight", height);
    }
    QTemporaryDir dir;
    QWidget window;
};

}  // namespace

TEST_F(PlacementTest, DisplayTests)
{
    EXPECT_TRUE(isPointOnAnyMonitor(1440, 900));   // right and bottom edges count
    EXPECT_TRUE(isPointOnAnyMonitor(3360, 1080));
    EXPECT_FALSE(isPointOnAnyMonitor(100, 10));    // above the main display's available area
    EXPECT_FALSE(isPointOnAnyMonitor(-1, 100));
    // Top-left corner off, top-edge middle and bottom-right on: passes.
    EXPECT_TRUE(areWindowCoordsOnCurrentDisplays(-100, 100, 400, 300));
    // All three top-edge points off: fails however much of the rest shows.
    EXPECT_FALSE(areWindowCoordsOnCurrentDisplays(0, 5, 1400, 800));
    // Bottom-right corner off: fails.
    EXPECT_FALSE(areWindowCoordsOnCurrentDisplays(100, 100, 400, 2000));
}

TEST_F(PlacementTest, RestoreClampsTheTopAndTheMinimumSize)
{
    const std::pair<int, int> tops[] = {{0, 50}, {30, 50}, {50, 50}, {51, 51}};
    for (const auto &[stored, placed] : tops) {
        store(stored, 100, 150, 50);
        restoreWindowSizeAndPos(&window, "winTest", false);
        EXPECT_EQ(window.y(), placed) << stored;
        EXPECT_EQ(window.x(), 100);
        EXPECT_EQ(window.width(), 200);   // minimum width
        EXPECT_EQ(window.height(), 100);  // minimum height
    }
    EXPECT_FALSE(windowRestoreInProcess);
}

TEST_F(PlacementTest, UnknownKeyAndNegativeTop)
{
    restoreWindowSizeAndPos(&window, "neverSaved", true);
    EXPECT_EQ(window.pos(), QPoint(0, 50));
    EXPECT_EQ(window.size(), QSize(300, 200));  // position only: the current size
    setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1440, 900), QRect(0, -900, 1440, 900)});
    store(-300, 10, 400, 250);
    restoreWindowSizeAndPos(&window, "winTest", false);
    EXPECT_EQ(window.pos(), QPoint(10, -300));
}

TEST_F(PlacementTest, OffDisplayFallsBackToTheMainDisplay)
{
    // The window is not framed yet: a usual frame (a title bar of 30, a bottom edge of 8,
    // side borders of 4 that may pass the display's edges) is kept on the display.
    store(5000, 5000, 1600, 1000);
    restoreWindowSizeAndPos(&window, "winTest", false);
    EXPECT_EQ(window.pos(), QPoint(0, 55));
    EXPECT_EQ(window.size(), QSize(1440, 837));
    window.resize(1600, 1000);
    restoreWindowSizeAndPos(&window, "winTest", true);  // shrinks with position only too
    EXPECT_EQ(window.size(), QSize(1440, 837));
}

// A place that no longer fits moves the least onto the display holding most of it, its
// title bar on the display, and keeps its size where that fits.
TEST_F(PlacementTest, APlaceThatNoLongerFitsMovesOntoItsDisplay)
{
    const struct {
        const char *what;
        QRect stored, placed;
        QSize minimum = {200, 100};
    } cases[] = {
        // Grown to its minimum width 200 past the second display's right edge.
        {"past the right edge", QRect(3250, 400, 150, 300), QRect(3160, 400, 200, 300)},
        {"past the bottom", QRect(300, 800, 400, 300), QRect(300, 592, 400, 300)},
        {"mostly on the second display, past its right", QRect(3200, 500, 400, 300), QRect(2960, 500, 400, 300)},
        {"title bar above the second display", QRect(2000, -5, 400, 300), QRect(2000, 30, 400, 300)},
        {"higher than the display", QRect(100, 300, 400, 1200), QRect(100, 55, 400, 837)},
        // Wider than the display even at its minimum: it starts at the display's left
        // edge, where its title bar and close box can be reached.
        {"wider than the display at its minimum", QRect(-204, 300, 1700, 800), QRect(0, 92, 1700, 800), {1700, 100}},
    };
    for (const auto &c : cases) {
        window.setMinimumSize(c.minimum);
        store(c.stored.top(), c.stored.left(), c.stored.width(), c.stored.height());
        restoreWindowSizeAndPos(&window, "winTest", false);
        EXPECT_EQ(window.geometry(), c.placed) << c.what;
    }
}

TEST_F(PlacementTest, SaveIsSkippedWhileARestoreRuns)
{
    window.move(120, 140);
    windowRestoreInProcess = true;
    saveWindowSizeAndPos(&window, "winSave");
    EXPECT_FALSE(gThePrefs->hasPref("winSaveTop"));
    windowRestoreInProcess = false;
    saveWindowSizeAndPos(&window, "winSave");
    EXPECT_EQ(gThePrefs->getPref("winSaveTop").toLongLong(), window.y());
    EXPECT_EQ(gThePrefs->getPref("winSaveLeft").toLongLong(), window.x());
    EXPECT_EQ(gThePrefs->getPref("winSaveWidth").toLongLong(), 300);
    EXPECT_EQ(gThePrefs->getPref("winSaveHeight").toLongLong(), 200);
    gThePrefs.reset();
    saveWindowSizeAndPos(&window, "winSave");  // no store: nothing, no crash
    restoreWindowSizeAndPos(&window, "winSave", false);
}

TEST_F(PlacementTest, ControlHelpers)
{
    QWidget parent;
    QPushButton button(&parent);
    button.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(bottom(&button), 60);
    EXPECT_EQ(right(&button), 40);
    EXPECT_EQ(getBackingScaleFactorPercent(&window), 100);
    setControlSize(&button, Small);
    EXPECT_LT(button.font().pointSizeF(), systemFont().pointSizeF());
    setControlSize(&button, Regular);
    EXPECT_EQ(button.font().pointSizeF(), systemFont().pointSizeF());
    xSmoothResize(&window, 420, 310);
    EXPECT_EQ(window.size(), QSize(420, 310));
}

TEST_F(PlacementTest, PopupSelectionByRowTag)
{
    struct Button {
        QList<QVariant> tags;
        int64_t selected = -2;
        qsizetype itemCount() const { return tags.size() + 1; }  // one item without a tag
        QVariant getRowTag(int64_t i) const { return i < tags.size() ? tags[i] : QVariant(); }
        void setListIndex(int64_t i) { selected = i; }
    } b;
    b.tags = {QVariant(), QVariant(5), QVariant(QString("x")), QVariant(5)};
    setPopupFromRowTag(b, QVariant(5));
    EXPECT_EQ(b.selected, 1);
    setPopupFromRowTag(b, QVariant(QString("x")));
    EXPECT_EQ(b.selected, 2);
    setPopupFromRowTag(b, QVariant(99));
    EXPECT_EQ(b.selected, 0);
    setPopupFromRowTag(b, QVariant());  // nil tags never match
    EXPECT_EQ(b.selected, 0);
}
