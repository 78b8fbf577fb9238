#pragma once
// The fixture of every end-to-end run: a private X server, the real program on it,
// input through xdotool (real X events, as a user's), screenshots through import.
//
//   class MyWindowE2e : public e2e::E2eTest {};
//   TEST_F(MyWindowE2e, OpensFromTheMenu)
//   {
//       ASSERT_TRUE(startProgram({pdf1, pdf2}));
//       const auto win = waitForWindow("Quorvel");
//       ASSERT_TRUE(win);
//       ASSERT_TRUE(key(*win, "ctrl+o"));
//       const QImage shot = screenshot(*win, "after-open");
//       EXPECT_GT(e2e::countPixels(shot, [](QRgb c) { return e2e::isDark(c); }), 0);
//   }
//
// Screenshots are kept in <build>/e2e-artifacts/<Suite>.<Test>/ with the program's
// output, to look at after a run. Everything started is stopped in TearDown, and the
// kernel kills it should the test program itself be killed.
#include "ChildProcess.h"
#include "MapWatch.h"
#include "Pixels.h"
#include "ProgramUnderTest.h"
#include "WindowManager.h"
#include "WindowPing.h"
#include "XvfbDisplay.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace e2e {

struct Window {
    QString id;  // X window id, as xdotool prints it
    QRect rect;  // on the screen
};

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The size of the run's screen; a run that needs another one overrides it.
    virtual QSize screenSize() const { return {1280, 800}; }

    // A path in the run's scratch folder (fixtures, files the program should open).
    QString scratchPath(const QString &name) const;

    // Starts quorvel on the run's display; see ProgramUnderTest::start for environment.
    [[nodiscard]] bool startProgram(const QStringList &arguments, const QMap<QString, QString> &environment = {});
    ProgramUnderTest &program() { return *mProgram; }

    // A window manager on the run's display (runs have none unless they ask): windows
    // then get frames and title bars, and are placed by the manager as on a user's
    // desktop. Call before startProgram; false, and a failure, when it cannot start.
    [[nodiscard]] bool startWindowManager();
    // The window with its frame, as the user sees it: its client area (rect) when no
    // window manager frames it.
    QRect frameRect(const Window &window);
    // The window's frame once it has held still for stillMs: the window manager has
    // framed it and the program has had its say (a place guessed before the frame was
    // known is corrected then). On a busy machine either may come late, so a single
    // look after a fixed pause could take a place on its way. Nothing when the window
    // is gone, or when it never held still within timeoutMs.
    std::optional<QRect> settledFrame(const Window &window, int stillMs = 600, int timeoutMs = 15000);

    // Visible windows whose title is exactly title (xdotool compares without case).
    std::vector<Window> findWindows(const QString &title);
    std::optional<Window> waitForWindow(const QString &title, int timeoutMs = 10000);
    [[nodiscard]] bool waitForWindowGone(const Window &window, int timeoutMs = 5000);
    // The window's current place on the screen (it may have moved or been resized).
    std::optional<Window> refreshed(const Window &window);

    // Input, with positions relative to the window's top left corner.
    [[nodiscard]] bool click(const Window &window, QPoint at, int button = 1, int repeat = 1);
    [[nodiscard]] bool drag(const Window &window, QPoint from, QPoint to, int button = 1);
    // The wheel turned over a point of the window: notches away from the user (X button
    // 4) when positive, toward the user (button 5) when negative, with the keys held
    // (xdotool names: "ctrl", "ctrl+shift"; none when empty) down meanwhile.
    [[nodiscard]] bool wheel(const Window &window, QPoint at, int notches, const QString &held = {});
    // xdotool key names separated by spaces: "ctrl+o", "Return", "shift+Tab Down".
    [[nodiscard]] bool key(const Window &window, const QString &keys);
    [[nodiscard]] bool type(const Window &window, const QString &text);
    // What a window manager's close button does (asked of the window directly, with
    // or without a window manager).
    [[nodiscard]] bool closeWindow(const Window &window);
    // With no window manager every window opens where the program puts it, often the top
    // left corner, over the others: move a window apart before looking at its pixels.
    [[nodiscard]] bool moveWindow(const Window &window, QPoint topLeft);
    [[nodiscard]] bool raiseWindow(const Window &window);

    // The whole screen, or one window's part of it (as a user sees it, overlaps included).
    // The picture is also saved under name. A null picture (and a failure) if it failed.
    QImage screenshot(const QString &name);
    QImage screenshot(const Window &window, const QString &name);

    // Screenshots of the window until test holds (a window that draws in the background);
    // the last one is kept under name. Null, and a failure, when the time is up.
    QImage waitForPicture(const Window &window, const QString &name, const std::function<bool(const QImage &)> &test,
                          int timeoutMs = 10000);
    // The same for the whole screen (pop-up menus and tips are windows of their own).
    QImage waitForScreen(const QString &name, const std::function<bool(const QImage &)> &test, int timeoutMs = 10000);
    // A moment the program passes through on its way (a bar partly filled while a run
    // goes on): the window titled title is looked for and taken with the program held,
    // which between two looks runs on for stepMs only, so however long a look takes no
    // such moment of its work slips by. The program runs on afterwards. Nothing, and a
    // failure, when no picture passed test within timeoutMs.
    struct Caught {
        Window window;
        QImage picture;
    };
    std::optional<Caught> catchInPassing(const QString &title, const QString &name,
                                         const std::function<bool(const QImage &)> &test, int timeoutMs = 60000,
                                         int stepMs = 20);

    // The X primary selection (what the user last selected with the mouse) and the
    // clipboard (what was last copied).
    QString selectionText();
    QString clipboardText();

    // Polls until test holds or the time is up.
    static bool waitUntil(const std::function<bool()> &test, int timeoutMs = 10000, int pollMs = 100);

    // Pings the window from now until the watch goes (WindowPing.h).
    std::unique_ptr<WindowPings> watchPings(const Window &window);
    // Watches every window the server maps from now until the watch goes, and what lay
    // over it as it mapped (MapWatch.h).
    std::unique_ptr<MapWatch> watchMaps();

    // Any other xdotool command on the run's display.
    ToolResult xdotool(const QStringList &arguments, int timeoutMs = 5000);
    QProcessEnvironment clientEnvironment() const;

    QString artifactsFolder() const { return mArtifacts; }

private:
    bool focus(const Window &window);
    // The window's place as the X server has it (xwininfo), framed or not.
    std::optional<Window> placeOnScreen(const Window &window);
    // A null area: the whole screen. Kept pictures are numbered in the order taken.
    QImage grab(const QString &name, const QRect &area, bool keep = true);
    QString nextShotName(const QString &name);
    // Takes pictures until one passes `test` or the time runs out; the last is kept.
    QImage waitForGrab(const QString &name, const std::function<QImage()> &take,
                       const std::function<bool(const QImage &)> &test, int timeoutMs, const char *what);

    std::unique_ptr<QTemporaryDir> mScratch;
    std::unique_ptr<XvfbDisplay> mDisplay;
    std::unique_ptr<WindowManager> mWindowManager;
    std::unique_ptr<ProgramUnderTest> mProgram;
    QString mArtifacts;
    int mShots = 0;
};

}  // namespace e2e
