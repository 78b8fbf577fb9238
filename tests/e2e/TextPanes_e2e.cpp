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
    auto tint = [](QRgb c) { return e2e::isNear(c, kTint, 2); };
    // The tinted rows of the left pane, of the right one and of both.
    struct Rows {
        int left = 0, right = 0, both = 0;
    };
    const auto tintedRows = [&](const QImage &shot) {
        const int x = 330;  // right of every text, inside both panes
        Rows rows;
        for (int y = kLeft.top(); y < kLeft.bottom(); ++y) {
            const bool l = tint(shot.pixel(x, y)), r = tint(shot.pixel(x + 360, y));
            rows.left += l;
            rows.right += r;
            rows.both += l && r;
        }
        return rows;
    };
    const auto textDrawn = [](const QImage &shot) {
        return e2e::countPixels(shot, kLeft.adjusted(40, 0, 0, 0), [](QRgb c) { return e2e::isDark(c, 40); }) > 500 &&
               e2e::countPixels(shot, QRect(12, 32, 30, 160), [](QRgb c) { return e2e::isNear(c, 0x888888, 40); }) > 30;
    };
    // Marked once both passes have run, and coloured (no red text left); the whole
    // state below waited for, as the window paints it in its own time.
    const auto marked = [&](const QImage &shot) {
        if (shot.size() != QSize(720, 420))
            return false;
        const Rows rows = tintedRows(shot);
        return e2e::countPixels(shot, kLeft, [](QRgb c) { return e2e::isNear(c, kChange, 2); }) > 50 &&
               e2e::countPixels(shot, kRight, [](QRgb c) { return e2e::isNear(c, kChange, 2); }) > 50 &&
               e2e::countPixels(shot, [](QRgb c) { return e2e::isNear(c, 0xB70E20, 30); }) == 0 &&
               e2e::countPixels(shot, kLeft, tint) > 3 * 12 * 200 && e2e::countPixels(shot, kRight, tint) > 3 * 12 * 200 &&
               rows.both > 2 * 12 && rows.left > rows.both + 10 && rows.right > rows.both + 10 && textDrawn(shot);
    };
    const QImage shot = waitForPicture(*window, "marked", marked);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(720, 420));

    // Both sides tint their changed lines: lines 2 and 3 and one more on each side.
    EXPECT_GT(e2e::countPixels(shot, kLeft, tint), 3 * 12 * 200);
    EXPECT_GT(e2e::countPixels(shot, kRight, tint), 3 * 12 * 200);
    // The right pane's tinted rows lie where the left pane's do, but for the moved block.
    const Rows rows = tintedRows(shot);
    const int leftRows = rows.left, rightRows = rows.right, bothRows = rows.both;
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
    // The right pane's caret shows once the Tab is handled and painted.
    const QRect leftText = kLeft.adjusted(40, 0, -1, -100);
    const QRect rightCaret(kRight.left() + 38, kRight.top() + 1, 12, 16);
    const QImage after = waitForPicture(*window, "after-tab", [&](const QImage &s) {
        return s.copy(leftText) == shot.copy(leftText) && s.copy(rightCaret) != shot.copy(rightCaret);
    });
    ASSERT_FALSE(after.isNull());
    // The left pane lost its caret, the right one shows it before its first character.
    EXPECT_EQ(after.copy(kLeft.adjusted(40, 0, -1, -100)), shot.copy(kLeft.adjusted(40, 0, -1, -100)));
    EXPECT_NE(after.copy(kRight.left() + 38, kRight.top() + 1, 12, 16), shot.copy(kRight.left() + 38, kRight.top() + 1, 12, 16));
}

}  // namespace
