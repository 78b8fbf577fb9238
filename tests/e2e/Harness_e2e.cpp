// The harness's own input and pictures, on the control window: what later runs build on.
#include "ProgramWindowsE2e.h"

namespace {

class HarnessE2e : public e2e::ProgramWindowsE2e {};

TEST_F(HarnessE2e, MovesAWindowWaitsForItsPixelsAndCopiesWithTheKeyboard)
{
    ASSERT_TRUE(startProgram({}));
    const std::optional<e2e::Window> window = waitForControlWindow();
    ASSERT_TRUE(window);
    // Start-up also opens a viewer window, untitled while no documents are loaded, in
    // the middle of the screen: it is moved off the screen, out of this run's way.
    bool viewerMoved = false;
    EXPECT_TRUE(waitUntil([&] {
        const e2e::ToolResult untitled = xdotool({"search", "--onlyvisible", "--name", "^$"});
        for (const QByteArray &id : untitled.out.split('\n'))
            if (const auto w = refreshed(e2e::Window{QString::fromLatin1(id.trimmed()), {}});
                w && !id.trimmed().isEmpty() && w->rect.width() < 1280)
                viewerMoved = moveWindow(*w, {1280, 0});
        return viewerMoved;
    }));

    ASSERT_TRUE(moveWindow(*window, {300, 30}));
    ASSERT_TRUE(raiseWindow(*window));
    const std::optional<e2e::Window> moved = refreshed(*window);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->rect.topLeft(), QPoint(300, 30));
    EXPECT_EQ(moved->rect.size(), window->rect.size());

    const QImage drawn = waitForPicture(*moved, "text-drawn", [](const QImage &shot) {
        return e2e::countPixels(shot, [](QRgb c) { return e2e::isDark(c); }) > 50;
    });
    ASSERT_FALSE(drawn.isNull());
    // The screen around the window is the server's black background.
    const QImage screen = screenshot("screen");
    ASSERT_EQ(screen.size(), QSize(1280, 800));
    EXPECT_TRUE(e2e::isNear(screen.pixel(290, 20), qRgb(0, 0, 0)));
    EXPECT_TRUE(e2e::isNear(screen.pixel(301, 31), drawn.pixel(1, 1)));

    // A click puts the keyboard focus in the PDF 1 scale field (at 103, 597 of the
    // content); select all and copy.
    ASSERT_TRUE(clickControl(*moved, {103 + 24, 597 + 10}));
    ASSERT_TRUE(key(*moved, "ctrl+a ctrl+c"));
    QString copied;
    EXPECT_TRUE(waitUntil([&] { return (copied = clipboardText()) == "100.00"; }, 3000)) << qPrintable(copied);
}

}  // namespace
