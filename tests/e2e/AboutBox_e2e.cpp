// The About window in the real program: at a real start-up it is the splash (the
// icon, the three version lines, a turning wheel and "Initializing..."), which keys
// and clicks leave up until its time is over; later the Help menu's "About Quorvel 4"
// shows it again as the About box, with OK in place of the wheel.
#include "ProgramWindowsE2e.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class AboutBoxE2e : public e2e::ProgramWindowsE2e {
protected:
    static bool isInk(QRgb c) { return qGray(c) < 100; }
    // The icon's blue frame, its white page and the red mark on the page.
    static bool isIconBlue(QRgb c) { return qBlue(c) > 120 && qRed(c) < 80; }
    static bool isWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
    static bool isRed(QRgb c) { return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90; }
    // The OK button's face, lighter than the window's grey.
    static bool isButtonFace(QRgb c) { return qGray(c) > 246; }

    static constexpr QRect kIcon{20, 26, 128, 128};
    static constexpr QRect kVersion{160, 26, 220, 105};
    static constexpr QRect kWheel{226, 197, 16, 16};
    // The upper half of "Initializing...", above the OK button's place.
    static constexpr QRect kInitializingTop{251, 195, 60, 10};
    static constexpr QRect kOk{232, 205, 80, 22};

    // The rows of text in an area: runs of rows that hold ink.
    static int textLines(const QImage &shot, const QRect &area)
    {
        int lines = 0;
        bool inLine = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const bool ink = e2e::countPixels(shot, QRect(area.left(), y, area.width(), 1), isInk) > 0;
            lines += ink && !inLine ? 1 : 0;
            inLine = ink;
        }
        return lines;
    }

    static bool showsIconAndVersion(const QImage &shot)
    {
        return e2e::countPixels(shot, kIcon, isIconBlue) > 5000 && e2e::countPixels(shot, kIcon, isWhite) > 2000 &&
               e2e::countPixels(shot, kIcon, isRed) > 40 && textLines(shot, kVersion) == 3 &&
               e2e::countPixels(shot, kVersion, isInk) > 150;
    }

    void expectIconAndVersion(const QImage &shot)
    {
        EXPECT_GT(e2e::countPixels(shot, kIcon, isIconBlue), 5000);
        EXPECT_GT(e2e::countPixels(shot, kIcon, isWhite), 2000);
        EXPECT_GT(e2e::countPixels(shot, kIcon, isRed), 40);
        EXPECT_EQ(textLines(shot, kVersion), 3) << "Quorvel 4, the version and the build date";
        EXPECT_GT(e2e::countPixels(shot, kVersion, isInk), 150);
    }
};

TEST_F(AboutBoxE2e, TheSplashAtStartUpThenTheAboutBoxFromTheHelpMenu)
{
    // The real start-up, with its splash wait.
    QElapsedTimer launched;
    launched.start();
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    const std::optional<e2e::Window> splash = waitForWindow("Welcome to Quorvel 4", 10000);
    ASSERT_TRUE(splash) << qPrintable(program().output());
    QElapsedTimer up;
    up.start();
    EXPECT_EQ(splash->rect.size(), QSize(400, 250));
    // The whole splash: a window not painted yet is black, which passes for the wheel.
    const QImage first = waitForPicture(*splash, "splash", [](const QImage &s) {
        return showsIconAndVersion(s) && e2e::countPixels(s, kWheel, isInk) > 5 &&
               e2e::countPixels(s, kInitializingTop, isInk) > 5;
    });
    ASSERT_FALSE(first.isNull());
    expectIconAndVersion(first);
    EXPECT_GT(e2e::countPixels(first, kInitializingTop, isInk), 5) << "Initializing...";
    EXPECT_EQ(e2e::countPixels(first, kOk, isButtonFace), 0) << "no OK button";

    // The wheel turns.
    const QImage later = waitForPicture(*splash, "splash-turning", [&first](const QImage &s) {
        return s.copy(kWheel) != first.copy(kWheel);
    });
    EXPECT_FALSE(later.isNull()) << "the wheel does not turn";
    // Keys and a click leave the splash up, unless its time is over meanwhile.
    ASSERT_TRUE(key(*splash, "x Escape Return"));
    ASSERT_TRUE(click(*splash, {300, 80}));
    QThread::msleep(200);
    // Its 2.5 s timer fires no earlier than 5 % short of that after the launch: gone before
    // then, a key or a click closed it.
    const bool stillUp = !findWindows("Welcome to Quorvel 4").empty();
    const qint64 sinceLaunch = launched.elapsed();
    EXPECT_TRUE(stillUp || sinceLaunch >= 2500 * 95 / 100) << "closed by a key or a click, " << sinceLaunch
                                                           << " ms after the launch";
    ASSERT_TRUE(waitForWindowGone(*splash, 6000));
    EXPECT_GT(up.elapsed(), 1000) << "the splash went before its time";

    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    ASSERT_TRUE(raiseWindow(*control));
    QThread::msleep(300);

    // Help > About Quorvel 4, its last item.
    ASSERT_TRUE(key(*control, "alt+h"));
    QThread::msleep(400);
    ASSERT_TRUE(key(*control, "Up Return"));
    const std::optional<e2e::Window> about = waitForWindow("About Quorvel", 10000);
    ASSERT_TRUE(about) << qPrintable(program().output());
    EXPECT_EQ(about->rect.size(), QSize(400, 250));
    // Under load it paints late, and the control window may still cover it: the whole
    // box is waited for, brought to the front until it shows.
    const QImage box = waitForPicture(*about, "about-box", [&](const QImage &s) {
        const bool whole = showsIconAndVersion(s) && s.copy(kVersion) == first.copy(kVersion) &&
                           e2e::countPixels(s, kInitializingTop, isInk) == 0 &&
                           e2e::countPixels(s, QRect(226, 197, 5, 8), isInk) == 0 &&
                           e2e::countPixels(s, kOk, isInk) > 10 && e2e::countPixels(s, kOk, isButtonFace) > 150;
        if (!whole)
            (void)raiseWindow(*about);
        return whole;
    });
    ASSERT_FALSE(box.isNull());
    expectIconAndVersion(box);
    EXPECT_EQ(box.copy(kVersion), first.copy(kVersion)) << "the same version lines as the splash";
    EXPECT_EQ(e2e::countPixels(box, kInitializingTop, isInk), 0) << "no Initializing...";
    EXPECT_EQ(e2e::countPixels(box, QRect(226, 197, 5, 8), isInk), 0) << "no wheel";
    EXPECT_GT(e2e::countPixels(box, kOk, isInk), 10) << "the OK caption";
    EXPECT_GT(e2e::countPixels(box, kOk, isButtonFace), 150) << "the button's face";

    // OK closes it.
    ASSERT_TRUE(click(*about, kOk.center()));
    ASSERT_TRUE(waitForWindowGone(*about, 5000));
    ASSERT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

}  // namespace
