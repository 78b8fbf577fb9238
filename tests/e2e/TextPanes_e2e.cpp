// The text panes in a window of their own (tests/platform/widgets/testwindow): the
// page texts of two fixture PDFs, from a coordinator, marked by the diff engine on
// the panes' definition, on a real X server; then Tab moves between the panes.
#include "TestWindowE2e.h"

namespace {

class TextPanesE2e : public e2e::TestWindowE2e {};

constexpr QRgb kTint = 0xFAFA00;
constexpr QRgb kChange = 0xFF7777;

// The window's places: panes at x 10 and 370, y 30, 340 x 380.
const QRect kLeft(10, 30, 340, 380);
const QRect kRight(370, 30, 340, 380);

TEST_F(TextPanesE2e, PageTextsMarkedByTheEngine)
{
    ASSERT_TRUE(startWindow("text_panes_window", false));
    const auto window = waitForWindow("Quorvel text panes");
    ASSERT_TRUE(window) << mWindow.readAll().constData();
    // Marked once both passes have run, and coloured (no red text left).
    const auto marked = [](const QImage &shot) {
        return e2e::countPixels(shot, kLeft, [](QRgb c) { return e2e::isNear(c, kChange, 2); }) > 50 &&
               e2e::countPixels(shot, kRight, [](QRgb c) { return e2e::isNear(c, kChange, 2); }) > 50 &&
               e2e::countPixels(shot, [](QRgb c) { return e2e::isNear(c, 0xB70E20, 30); }) == 0;
    };
    const QImage shot = waitForPicture(*window, "marked", marked);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(720, 420));

    auto tint = [](QRgb c) { return e2e::isNear(c, kTint, 2); };
    // Both sides tint their changed lines: lines 2 and 3 and one more on each side.
    EXPECT_GT(e2e::countPixels(shot, kLeft, tint), 3 * 12 * 200);
    EXPECT_GT(e2e::countPixels(shot, kRight, tint), 3 * 12 * 200);
    // The right pane's tinted rows lie where the left pane's do, but for the moved block.
    const int x = 330;  // right of every text, inside both panes
    int leftRows = 0, rightRows = 0, bothRows = 0;
    for (int y = kLeft.top(); y < kLeft.bottom(); ++y) {
        const bool l = tint(shot.pixel(x, y)), r = tint(shot.pixel(x + 360, y));
        leftRows += l;
        rightRows += r;
        bothRows += l && r;
    }
    EXPECT_GT(bothRows, 2 * 12);      // the two changed lines
    EXPECT_GT(leftRows, bothRows + 10);  // the line only PDF 1 has, and the bar
    EXPECT_GT(rightRows, bothRows + 10);
    // Black text on white, line numbers in grey in their column.
    EXPECT_GT(e2e::countPixels(shot, kLeft.adjusted(40, 0, 0, 0), [](QRgb c) { return e2e::isDark(c, 40); }), 500);
    EXPECT_GT(e2e::countPixels(shot, QRect(12, 32, 30, 160), [](QRgb c) { return e2e::isNear(c, 0x888888, 40); }),
              30);

    // Tab moves the focus to the other pane and back; the text stays.
    ASSERT_TRUE(click(*window, QPoint(200, 300)));
    ASSERT_TRUE(key(*window, "Tab"));
    ASSERT_TRUE(key(*window, "x"));
    const QImage after = screenshot(*window, "after-tab");
    // The left pane lost its caret, the right one shows it before its first character.
    EXPECT_EQ(after.copy(kLeft.adjusted(40, 0, -1, -100)), shot.copy(kLeft.adjusted(40, 0, -1, -100)));
    EXPECT_NE(after.copy(kRight.left() + 38, kRight.top() + 1, 12, 16), shot.copy(kRight.left() + 38, kRight.top() + 1, 12, 16));
}

}  // namespace
