// The common controls in a window of their own (tests/controls/testwindow): the zoom
// control, every icon, a pop-up list, the anchor chooser, a link and the OK/Cancel
// pair, light and dark, checked on screenshots and driven with real clicks.
#include "TestWindowE2e.h"

namespace {

class CommonControlsWindow : public e2e::TestWindowE2e {
protected:
    bool startWindow(bool dark) { return TestWindowE2e::startWindow("controls_window", dark); }
};

class CommonControlsE2e : public CommonControlsWindow, public ::testing::WithParamInterface<bool> {};

bool grey(QRgb c, int level, int tolerance = 6) { return e2e::isNear(c, qRgb(level, level, level), tolerance); }

// Every control drawn in the appearance, as the test below checks them one by one: the
// window paints late under load, and part-drawn it must not be taken.
bool everyControlDrawn(const QImage &shot, bool dark)
{
    if (shot.size() != QSize(480, 200))
        return false;
    const int frame = dark ? 0x33 : 0x99;
    const int face = dark ? 60 : 243;
    const auto ink = [dark](QRgb c) { return dark ? qGray(c) > 200 : qGray(c) < 90; };
    const auto iconDrawn = [&](const QRect &icon) {
        return e2e::countPixels(shot, icon, [&](QRgb c) { return grey(c, face); }) > 150 &&
               e2e::countPixels(shot, icon, ink) > 3;
    };
    if (e2e::countPixels(shot, QRect(14, 10, 200, 1), [&](QRgb c) { return grey(c, frame, 4); }) <= 150)
        return false;
    for (const int x : {12, 37, 141, 166, 191})
        if (!iconDrawn(QRect(x + 2, 13, 21, 21)))
            return false;
    for (int i = 0; i < 13; ++i)
        if (!iconDrawn(QRect(10 + 29 * i + 2, 52, 21, 21)))
            return false;
    const QRgb blue = dark ? qRgb(0x44, 0x44, 0xFF) : qRgb(0x00, 0x00, 0xC2);
    return shot.copy(10 + 29 * 13, 50, 25, 25) == shot.copy(10 + 29 * 4, 50, 25, 25) &&
           e2e::countPixels(shot, QRect(66, 14, 60, 20), ink) > 20 &&
           e2e::countPixels(shot, QRect(14, 94, 80, 16), ink) > 20 &&
           e2e::countPixels(shot, QRect(148, 100, 5, 5), [](QRgb c) { return e2e::isDark(c, 20); }) == 25 &&
           e2e::countPixels(shot, QRect(178, 100, 5, 5), [](QRgb c) { return grey(c, 0x66, 2); }) == 25 &&
           e2e::countPixels(shot, QRect(210, 94, 160, 18), [&](QRgb c) { return e2e::isNear(c, blue, 40); }) > 30 &&
           e2e::countPixels(shot, QRect(296, 160, 80, 22), ink) > 15 &&
           e2e::countPixels(shot, QRect(389, 160, 80, 22), ink) > 10;
}

TEST_P(CommonControlsE2e, EveryControlInTheAppearance)
{
    const bool dark = GetParam();
    ASSERT_TRUE(startWindow(dark));
    const auto window = waitForWindow(dark ? "Quorvel common controls (dark)" : "Quorvel common controls (light)");
    ASSERT_TRUE(window) << mWindow.readAll().constData();
    ASSERT_TRUE(waitForOutput("icons 30"));
    const QImage shot =
        waitForPicture(*window, dark ? "dark" : "light", [dark](const QImage &s) { return everyControlDrawn(s, dark); });
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(480, 200));

    // The zoom control's frame: its top edge in the appearance's colour.
    const int frame = dark ? 0x33 : 0x99;
    EXPECT_GT(e2e::countPixels(shot, QRect(14, 10, 200, 1), [&](QRgb c) { return grey(c, frame, 4); }), 150);
    // Its five icons and every icon of the row below: the face of the appearance with
    // the drawing's ink on it.
    const int face = dark ? 60 : 243;
    const auto ink = [dark](QRgb c) { return dark ? qGray(c) > 200 : qGray(c) < 90; };
    for (const int x : {12, 37, 141, 166, 191}) {
        EXPECT_GT(e2e::countPixels(shot, QRect(x + 2, 13, 21, 21), [&](QRgb c) { return grey(c, face); }), 150) << x;
        EXPECT_GT(e2e::countPixels(shot, QRect(x + 2, 13, 21, 21), ink), 3) << x;
    }
    for (int i = 0; i < 13; ++i) {
        const QRect icon(10 + 29 * i + 2, 52, 21, 21);
        EXPECT_GT(e2e::countPixels(shot, icon, [&](QRgb c) { return grey(c, face); }), 150) << i;
        EXPECT_GT(e2e::countPixels(shot, icon, ink), 3) << i;
    }
    // The disabled button looks like the normal one.
    EXPECT_EQ(shot.copy(10 + 29 * 13, 50, 25, 25), shot.copy(10 + 29 * 4, 50, 25, 25));
    // The pop-up shows its rows' percentage and its choice as text.
    EXPECT_GT(e2e::countPixels(shot, QRect(66, 14, 60, 20), ink), 20);
    EXPECT_GT(e2e::countPixels(shot, QRect(14, 94, 80, 16), ink), 20);
    // The anchor chooser: the centre cell solid black, the grey one's centre grey.
    EXPECT_EQ(e2e::countPixels(shot, QRect(148, 100, 5, 5), [](QRgb c) { return e2e::isDark(c, 20); }), 25);
    EXPECT_EQ(e2e::countPixels(shot, QRect(178, 100, 5, 5), [](QRgb c) { return grey(c, 0x66, 2); }), 25);
    // The link in the appearance's blue.
    const QRgb blue = dark ? qRgb(0x44, 0x44, 0xFF) : qRgb(0x00, 0x00, 0xC2);
    EXPECT_GT(e2e::countPixels(shot, QRect(210, 94, 160, 18), [&](QRgb c) { return e2e::isNear(c, blue, 40); }), 30);
    // The OK/Cancel pair at the bottom right: two buttons with their captions.
    EXPECT_GT(e2e::countPixels(shot, QRect(296, 160, 80, 22), ink), 15);
    EXPECT_GT(e2e::countPixels(shot, QRect(389, 160, 80, 22), ink), 10);
}

TEST_F(CommonControlsWindow, ClicksReachTheHost)
{
    ASSERT_TRUE(startWindow(false));
    const auto window = waitForWindow("Quorvel common controls (light)");
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitForOutput("icons 30"));
    ASSERT_TRUE(click(*window, {39, 23}));  // plus
    EXPECT_TRUE(waitForOutput("valChangedEvent 125"));
    ASSERT_TRUE(click(*window, {193, 23}));  // fit page: the host answers 87
    EXPECT_TRUE(waitForOutput("modeSetEvent -3"));
    EXPECT_TRUE(waitForOutput("valChangedEvent 87"));
    ASSERT_TRUE(click(*window, {157, 109}));  // the chooser's bottom right cell
    EXPECT_TRUE(waitForOutput("modeChanged 8"));
    ASSERT_TRUE(click(*window, {240, 102}));
    EXPECT_TRUE(waitForOutput("open https://example.org/quorvel"));
    ASSERT_TRUE(click(*window, {420, 170}));
    EXPECT_TRUE(waitForOutput("okPushed"));
    // The chosen cell goes black on the next paint, in the light window.
    const QImage shot = waitForPicture(*window, "after-clicks", [](const QImage &s) {
        return e2e::countPixels(s, QRect(155, 107, 5, 5), [](QRgb c) { return e2e::isDark(c, 20); }) == 25 &&
               e2e::countPixels(s, [](QRgb c) { return qGray(c) > 200; }) > s.width() * s.height() / 2;
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(e2e::countPixels(shot, QRect(155, 107, 5, 5), [](QRgb c) { return e2e::isDark(c, 20); }), 25);
}

INSTANTIATE_TEST_SUITE_P(Appearance, CommonControlsE2e, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

}  // namespace
