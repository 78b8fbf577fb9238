// The help window in the real program: Help > "Quorvel Help..." from the control
// window's menu bar, with no help server set, tells that no online help server is set
// and shows the local index, the switch on "Local" and both directions closed; under
// a window manager it opens at its form's size, wholly on the screen, clear of the
// control window and of the viewer's bars.
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

class HelpViewerE2e : public e2e::ProgramWindowsE2e {};

// The screen where openbox, left to itself, put the help window in the bottom right
// corner, running off the screen.
class WideScreenHelpViewerE2e : public e2e::ProgramWindowsE2e {
protected:
    QSize screenSize() const override { return {1600, 1000}; }
};

TEST_F(HelpViewerE2e, HelpMenuShowsTheLocalIndexWhenNoServerIsSet)
{
    ASSERT_TRUE(startProgram({"--debug"}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1000, 0}));
    ASSERT_TRUE(key(*control, "alt+h"));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Return"));

    std::optional<e2e::Window> help = waitForWindow("Quorvel Help [LOCAL]", 15000);
    ASSERT_TRUE(help) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*help, {0, 0}));
    ASSERT_TRUE(raiseWindow(*help));
    help = refreshed(*help);
    ASSERT_TRUE(help);
    const int bar = help->rect.height() - 380;
    ASSERT_GE(bar, 0) << help->rect.height();

    const auto blue = [](QRgb c) { return e2e::isNear(c, qRgb(0x17, 0x7D, 0xF2), 40); };
    // The switch slides to "Local" while the page comes up.
    const QRect sw(112, bar + 14, 95, 16);
    const QImage shot = waitForPicture(*help, "local-index", [&](const QImage &s) {
        return e2e::countPixels(s, QRect(0, bar + 48, s.width(), 60), blue) > 40 && e2e::countPixels(s, sw, blue) == 0;
    });
    ASSERT_FALSE(shot.isNull());
    // The alert before it, in the debug log (tests log alerts instead of showing them).
    QFile log(QDir(program().home()).filePath("Desktop/QuorvelLog.txt"));
    if (!log.exists())
        log.setFileName(QDir(program().home()).filePath("QuorvelLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << qPrintable(log.fileName());
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(logged.count("Sorry. Online documentation is not available."), 1);
    EXPECT_EQ(logged.count("No online help server is set."), 1) << qPrintable(logged.right(2000));
    // The page: its blue heading and dark body text below the band of 48.
    const QRect page(0, bar + 48, shot.width(), shot.height() - bar - 48);
    EXPECT_GT(e2e::countPixels(shot, page, [](QRgb c) { return e2e::isDark(c, 80); }), 500);
    // The switch shows its "Local" side: light grey.
    EXPECT_GT(e2e::countPixels(shot, sw, [](QRgb c) { return e2e::isNear(c, qRgb(0xEE, 0xEE, 0xEE), 6); }), 300);
    // "Back" and "Forward" are grey: none of their ink is black.
    for (const QRect &label : {QRect(63, bar + 30, 27, 20), QRect(216, bar + 30, 42, 20)}) {
        EXPECT_GT(e2e::countPixels(shot, label, [](QRgb c) { return qGray(c) < 200; }), 10);
        EXPECT_EQ(e2e::countPixels(shot, label, [](QRgb c) { return qGray(c) < 100; }), 0);
    }
    // "Source" under the switch is black.
    EXPECT_GT(e2e::countPixels(shot, QRect(112, bar + 30, 95, 20), [](QRgb c) { return qGray(c) < 60; }), 10);

    // The Edit menu's Select All and Copy reach the page that has the focus.
    ASSERT_TRUE(click(*help, {400, bar + 300}));
    ASSERT_TRUE(key(*help, "ctrl+a"));
    ASSERT_TRUE(key(*help, "ctrl+c"));
    EXPECT_TRUE(waitUntil([&] { return clipboardText().contains("Quorvel compares two PDF documents"); }, 5000))
        << qPrintable(clipboardText());
}

TEST_F(WideScreenHelpViewerE2e, UnderAWindowManagerHelpOpensWholeAndClearOfTheControlWindow)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    QThread::msleep(300);
    const QImage before = screenshot("control-window");
    ASSERT_TRUE(key(*control, "alt+h"));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Return"));
    std::optional<e2e::Window> help = waitForWindow("Quorvel Help [LOCAL]", 15000);
    ASSERT_TRUE(help) << qPrintable(program().output());
    // The page is up: its dark text in the window's lower part, on the screen.
    const QImage shot = waitForScreen("help-opened", [&](const QImage &s) {
        const std::optional<e2e::Window> now = refreshed(*help);
        return now && e2e::countPixels(s, now->rect.adjusted(0, now->rect.height() / 2, 0, 0),
                                       [](QRgb c) { return e2e::isDark(c, 80); }) > 300;
    });
    ASSERT_FALSE(shot.isNull());
    help = refreshed(*help);
    control = refreshed(*control);
    ASSERT_TRUE(help && control);
    const QRect screen(QPoint(0, 0), screenSize());
    const QRect helpFrame = frameRect(*help), controlFrame = frameRect(*control);
    EXPECT_TRUE(screen.contains(helpFrame)) << helpFrame.x() << "," << helpFrame.y() << " " << helpFrame.width()
                                            << "x" << helpFrame.height();
    EXPECT_FALSE(helpFrame.intersects(controlFrame)) << helpFrame.x() << "," << helpFrame.y();
    // Placed by the program, not wherever the window manager finds a corner: beside the
    // control window, over the picture of the empty viewer that start-up opens beside it,
    // tops aligned with it, so below that one's title bar, menu bar and status line (a
    // menu bar as high as the control window's, 25 more).
    EXPECT_GT(helpFrame.left(), controlFrame.right()) << helpFrame.x();
    EXPECT_GE(helpFrame.top(), control->rect.top() + menuBarHeight(*control) + 25)
        << helpFrame.x() << "," << helpFrame.y();
    EXPECT_LT(helpFrame.left(), controlFrame.right() + 200) << helpFrame.x();
    // Not squeezed: the form's 668 wide, 380 below the menu bar.
    EXPECT_EQ(help->rect.width(), 668);
    EXPECT_GE(help->rect.height(), 380);
    // On the screen as the user sees it: the control window's content is as it was
    // (nothing lies over it; only what shows focus may change), and the help window's
    // page shows where the window is.
    const QImage was = before.copy(control->rect), is = shot.copy(control->rect);
    qint64 changed = 0;
    for (int y = 0; y < was.height(); ++y)
        for (int x = 0; x < was.width(); ++x)
            changed += was.pixel(x, y) != is.pixel(x, y);
    EXPECT_LT(changed, qint64(was.width()) * was.height() / 50) << changed;
    EXPECT_GT(e2e::countPixels(shot, help->rect, [](QRgb c) { return e2e::isDark(c, 80); }), 500);
}

}  // namespace
