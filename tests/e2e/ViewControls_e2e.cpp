// The view support controls in a window of their own (tests/view/testwindow): rulers in
// every unit, the coordinate read-out and the sensitivity slider, light and dark,
// checked on screenshots.
#include "TestWindowE2e.h"


namespace {

class ViewControlsE2e : public e2e::TestWindowE2e, public ::testing::WithParamInterface<bool> {
protected:
    bool startWindow(bool dark) { return TestWindowE2e::startWindow("view_controls_window", dark); }
};

bool near(QRgb c, int grey, int tolerance = 3)
{
    return std::abs(qRed(c) - grey) <= tolerance && std::abs(qGreen(c) - grey) <= tolerance &&
           std::abs(qBlue(c) - grey) <= tolerance;
}

TEST_P(ViewControlsE2e, RulersReadOutAndSliderInTheAppearance)
{
    const bool dark = GetParam();
    ASSERT_TRUE(startWindow(dark));
    const auto window = waitForWindow(dark ? "Quorvel view controls (dark)" : "Quorvel view controls (light)");
    ASSERT_TRUE(window) << mWindow.readAll().constData();
    const int grey = dark ? 100 : 210;
    const auto ink = [dark](QRgb c) { return dark ? qGray(c) > 200 : qGray(c) < 60; };
    // The window paints late under load: every part the test checks below is waited for.
    const auto whole = [&](const QImage &s) {
        if (s.size() != QSize(780, 330))
            return false;
        for (int unit = 0; unit <= 4; ++unit) {
            const QRect ruler(90, 10 + 30 * unit, 640, 22);
            if (e2e::countPixels(s, ruler, [&](QRgb c) { return near(c, grey); }) <= 640 * 22 / 2 ||
                e2e::countPixels(s, ruler.adjusted(2, 2, -2, -2), ink) <= 150 || !near(s.pixel(400, ruler.bottom()), 0))
                return false;
        }
        return s.copy(90, 100, 640, 22) == s.copy(90, 130, 640, 22) && s.copy(90, 10, 190, 22) == s.copy(90, 40, 190, 22) &&
               e2e::countPixels(s, QRect(285, 10, 10, 22),
                                [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 150 && qBlue(c) < 150; }) > 3 &&
               e2e::countPixels(s, QRect(740, 10, 22, 300), [&](QRgb c) { return near(c, grey); }) > 22 * 300 / 2 &&
               e2e::countPixels(s, QRect(90, 170, 140, 16), ink) > 40 &&
               e2e::countPixels(s, QRect(110, 172, 35, 13), ink) > 10 &&
               e2e::countPixels(s, QRect(170, 172, 35, 13), ink) > 10 &&
               e2e::countPixels(s, QRect(88, 206, 21, 20), [](QRgb c) { return qGray(c) < 120 || qGray(c) > 200; }) > 5;
    };
    const QImage shot = waitForPicture(*window, dark ? "dark" : "light", whole);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(780, 330));
    for (int unit = 0; unit <= 4; ++unit) {
        const QRect ruler(90, 10 + 30 * unit, 640, 22);
        // The 3D background, ticks and labels in the appearance's colour.
        EXPECT_GT(e2e::countPixels(shot, ruler, [&](QRgb c) { return near(c, grey); }), 640 * 22 / 2) << unit;
        EXPECT_GT(e2e::countPixels(shot, ruler.adjusted(2, 2, -2, -2), ink), 150) << unit;
        // The border along the bottom is black.
        EXPECT_TRUE(near(shot.pixel(400, ruler.bottom()), 0)) << unit;
    }
    // The millimetre and centimetre rulers count centimetres alike; points and picas too.
    EXPECT_EQ(shot.copy(90, 100, 640, 22), shot.copy(90, 130, 640, 22));
    EXPECT_EQ(shot.copy(90, 10, 190, 22), shot.copy(90, 40, 190, 22));  // left of the marker
    // The mouse marker on the points ruler.
    EXPECT_GT(e2e::countPixels(shot, QRect(285, 10, 10, 22),
                               [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 150 && qBlue(c) < 150; }),
              3);
    // The left ruler.
    EXPECT_GT(e2e::countPixels(shot, QRect(740, 10, 22, 300), [&](QRgb c) { return near(c, grey); }), 22 * 300 / 2);
    // The read-out: its unit picture and two numbers.
    EXPECT_GT(e2e::countPixels(shot, QRect(90, 170, 140, 16), ink), 40);
    EXPECT_GT(e2e::countPixels(shot, QRect(110, 172, 35, 13), ink), 10);
    EXPECT_GT(e2e::countPixels(shot, QRect(170, 172, 35, 13), ink), 10);
    // The slider and its label "85".
    EXPECT_GT(e2e::countPixels(shot, QRect(88, 206, 21, 20), [](QRgb c) { return qGray(c) < 120 || qGray(c) > 200; }),
              5);
}

INSTANTIATE_TEST_SUITE_P(Appearance, ViewControlsE2e, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

}  // namespace
