// The About box and start-up splash on the real window: its form, the two uses,
// what closes each, the control window brought forward by OK, and the start-up
// sequence around the splash (the update check, then the start-up completion).
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "windows/about/ProgressWheel.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/about/winAbout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The shell around the window, recording what the window asks of it in order.
class Shell : public ifApplicationRole,
              public ifUpdateRole,
              public ifControlWindowRole,
              public ifWindowRegistryRole,
              public ifDebugReceiver {
public:
    Shell()
    {
        // Registers this object by raw pointer, so the destructor has to take it off the list
        // again before the object goes.
        modDebug::subscribe(this);
    }
    ~Shell() override { modDebug::unSubscribe(this); }

    // The requests in the order they came. The tests compare the whole list, so an extra, missing
    // or misplaced request fails them.
    QStringList calls;
    qint64 stage = 3;
    qint64 viewers = 0;
    bool checkThrows = false;

    QString appShortVersion() override { return QStringLiteral("4.0.47.0"); }
    QDateTime appBuildDate() override { return QDateTime(QDate(2023, 3, 30), QTime(9, 38, 26)); }
    qint64 appStageCode() override { return stage; }
    void showHideFloaters(bool show) override { calls << (show ? "showFloaters" : "hideFloaters"); }
    void startupComplete() override { calls << "startupComplete"; }
    void checkForUpdatesIfNecessary() override
    {
        // Noted before the throw, so a failing check still appears in the list.
        calls << "checkForUpdates";
        if (checkThrows)
            throw std::runtime_error("Diri_Preferences is not valid JSON");
    }
    void showControlWindow() override { calls << "showControlWindow"; }
    void hideControlWindow() override { calls << "hideControlWindow"; }
    qint64 getViewerWindowCount() override { return viewers; }

    void handleMessage(const QString &message) override
    {
        // The lock lets messages arrive from a thread other than the one that reads log(), which
        // returns a copy taken under the same lock.
        const QMutexLocker lock(&mLogLock);
        mLog << message;
    }
    QStringList log()
    {
        const QMutexLocker lock(&mLogLock);
        return mLog;
    }

private:
    QMutex mLogLock;
    QStringList mLog;
};

class AboutBoxTest : public ::testing::Test {
protected:
    // A short splash keeps the runs quick. The period is a static setting that outlives the test,
    // so TearDown sets it back to 2500 ms.
    void SetUp() override { winAbout::setSplashPeriodForTesting(std::chrono::milliseconds(300)); }
    void TearDown() override
    {
        // A test that only builds the window, or fails half way, leaves it behind, and the next
        // instance() call would then hand out that old window.
        if (winAbout *left = winAbout::existing())
            left->close();
        // Deferred deletions normally wait for an event loop, and none runs between tests, so they
        // are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        winAbout::setSplashPeriodForTesting(std::chrono::milliseconds(2500));
    }

    // One object plays the four roles, so requests made through different roles end up in a single
    // ordered list. It is declared before the scoped roles, so they are destroyed first.
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    modRoles::ScopedRole<ifApplicationRole> appRole{shell};
    modRoles::ScopedRole<ifUpdateRole> updateRole{shell};
    modRoles::ScopedRole<ifControlWindowRole> controlRole{shell};
    modRoles::ScopedRole<ifWindowRegistryRole> registryRole{shell};
    clsStartupWindowsRole role;
};

// Runs step once the window is up in its modal run, from inside that run. When the
// step leaves the window open, the window is closed after a short while, so a failing
// test does not hang; `closedByTest` then tells.
struct WhenShown {
    bool ran = false;
    bool closedByTest = false;

    // Call this before the blocking doAbout() or doStartup(). The step can only run from the event
    // loop inside that call, and this object has to outlive the loop because the timers write to
    // its flags.
    void operator()(std::function<void(winAbout &)> step)
    {
        // The function sits behind a shared pointer so that it can schedule itself again. It holds
        // that pointer too, a cycle that would keep it alive for good, and setting it to null at
        // the end breaks the cycle. The timers hold their own copies, so clearing it while one
        // runs is fine.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, step, poll] {
            auto *window = dynamic_cast<winAbout *>(QApplication::activeModalWidget());
            // The modal window may not be up yet when the first timer fires, so it is looked for
            // again every 5 ms.
            if (!window || !window->isVisible()) {
                QTimer::singleShot(5, *poll);
                return;
            }
            ran = true;
            step(*window);
            // Tied to the window: it goes with it.
            QTimer::singleShot(1500, window, [this, window] {
                if (window->isVisible()) {
                    closedByTest = true;
                    // The splash is meant to ignore close(), so the dialog is ended through
                    // done(), which also ends its modal run.
                    window->done(0);
                }
            });
            *poll = nullptr;
        };
        QTimer::singleShot(0, *poll);
    }
};

// isVisibleTo() tells whether the control would show once the window does, so it also works on a
// window that has not been shown.
bool visibleIn(const QWidget *control, const QWidget *window) { return control->isVisibleTo(window); }

TEST_F(AboutBoxTest, FormAsLaidOutWithTheVersionText)
{
    winAbout &window = winAbout::instance();
    // As long as the window exists, instance() returns the same one.
    EXPECT_EQ(&winAbout::instance(), &window) << "one window";
    EXPECT_EQ(window.windowTitle(), "About Quorvel");
    EXPECT_EQ(window.size(), QSize(400, 250));
    // Equal limits are how a fixed size shows up in Qt.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_TRUE(window.isModal());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType button :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowFullscreenButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;

    EXPECT_EQ(window.StaticText1()->geometry(), QRect(160, 26, 220, 105));
    // The version and the build date come from the shell's answers above; the blank before the
    // line break is part of the expected text.
    EXPECT_EQ(window.StaticText1()->text(), "Quorvel 4\nVersion 4.0.47.0 \nBuilt: 2023-03-30 09:38:26");
    EXPECT_EQ(window.StaticText1()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(window.StaticText1()->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(window.StaticText1()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Compared with the application's font instead of a fixed size, because the default size
    // differs between platforms.
    EXPECT_LT(window.StaticText1()->font().pointSizeF(), QApplication::font().pointSizeF()) << "the small font";

    EXPECT_EQ(window.Canvas1()->geometry(), QRect(20, 26, 128, 128));
    EXPECT_EQ(window.Canvas1()->pixmap().size(), QSize(128, 128));
    EXPECT_EQ(window.Canvas1()->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(window.PushButton1()->geometry(), QRect(232, 205, 80, 22));
    EXPECT_EQ(window.PushButton1()->text(), "OK");
    EXPECT_TRUE(window.PushButton1()->isDefault());
    EXPECT_LT(window.PushButton1()->font().pointSizeF(), QApplication::font().pointSizeF()) << "made small";

    // The period from SetUp, which shows that the setting reaches a window created after it.
    EXPECT_EQ(window.Timer1()->interval(), 300);
    EXPECT_TRUE(window.Timer1()->isSingleShot());
    EXPECT_FALSE(window.Timer1()->isActive()) << "off in a new window";

    EXPECT_EQ(window.ProgressWheel1()->geometry(), QRect(226, 197, 16, 16));
    EXPECT_EQ(window.StaticText2()->text(), "Initializing...");
    EXPECT_EQ(window.StaticText2()->pos(), QPoint(251, 195));
    // The width is checked against the measured text, since font metrics vary from machine to
    // machine and a fixed number could cut the text off.
    EXPECT_GE(window.StaticText2()->width(), window.StaticText2()->fontMetrics().horizontalAdvance("Initializing..."));

    EXPECT_EQ(window.stBeta()->geometry(), QRect(1, 182, 174, 31));
    EXPECT_EQ(window.stBeta()->text(), "BETA VERSION");
    EXPECT_TRUE(window.stBeta()->font().bold());
    EXPECT_EQ(window.stBeta()->font().pointSizeF(), 18);
    EXPECT_FALSE(visibleIn(window.stBeta(), &window)) << "stage 3 is a final release";
    EXPECT_FALSE(window.doingStartup());
}

// "BETA VERSION" shows for stage 2 only, in the About box and the splash alike.
TEST_F(AboutBoxTest, BetaLabelOnlyForStageTwo)
{
    winAbout::setSplashPeriodForTesting(std::chrono::milliseconds(100));
    // The values around 2, and the negative one, show that the label depends on equality and not
    // on a threshold.
    for (const qint64 stage : {qint64(0), qint64(1), qint64(2), qint64(3), qint64(4), qint64(-1)}) {
        shell->stage = stage;
        for (const bool splash : {false, true}) {
            shell->calls.clear();
            // Empty until the step has run, which keeps "the label is hidden" apart from "the
            // window never came up".
            std::optional<bool> shown;
            WhenShown whenShown;
            whenShown([&](winAbout &w) {
                shown = visibleIn(w.stBeta(), &w);
                // The About box waits for a click, while the splash has to be left to its timer.
                if (!splash)
                    w.PushButton1()->click();
            });
            if (splash)
                winAbout::instance().doStartup();
            else
                role.doAbout();
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(*shown, stage == 2) << "stage " << stage << (splash ? " splash" : " about");
            EXPECT_FALSE(whenShown.closedByTest);
        }
    }
}

TEST_F(AboutBoxTest, AboutHidesTheWheelShowsOkAndWaitsUntilClosed)
{
    struct {
        QString title;
        // Every flag starts as the opposite of what is expected, so a step that never ran cannot
        // pass for a good result.
        bool wheel = true, initializing = true, ok = false, timer = true, spinning = true;
        bool doingStartup = true;
    } seen;
    WhenShown whenShown;
    whenShown([&](winAbout &w) {
        seen.title = w.windowTitle();
        seen.wheel = visibleIn(w.ProgressWheel1(), &w);
        seen.spinning = w.ProgressWheel1()->isSpinning();
        seen.initializing = visibleIn(w.StaticText2(), &w);
        seen.ok = w.PushButton1()->isVisible();
        seen.timer = w.Timer1()->isActive();
        seen.doingStartup = w.doingStartup();
        // The About box never closes by itself: well past the splash's period it is up.
        QTimer::singleShot(700, &w, [&w, &seen] {
            // Folds a second failure into the flag: it also turns true if the window is no longer
            // visible after 700 ms, more than twice the splash's 300.
            seen.timer = seen.timer || !w.isVisible();
            w.PushButton1()->click();
        });
    });
    // Returns only after the window has closed, so the values in seen are final from here on.
    role.doAbout();
    EXPECT_TRUE(whenShown.ran);
    EXPECT_FALSE(whenShown.closedByTest);
    EXPECT_EQ(seen.title, "About Quorvel");
    EXPECT_FALSE(seen.wheel);
    EXPECT_FALSE(seen.spinning);
    EXPECT_FALSE(seen.initializing);
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.timer);
    EXPECT_FALSE(seen.doingStartup);
    // The control window is brought forward before the floaters return, and all of it happens
    // within the one call.
    EXPECT_EQ(shell->calls, (QStringList{"hideFloaters", "hideControlWindow", "showControlWindow", "showFloaters"}));
    EXPECT_EQ(winAbout::existing(), nullptr) << "closing destroys the window";
}

// OK, Return (the default button), any other key, a click on the window and the
// window manager's close all close the About box; only the button brings the control
// window forward, and only while no viewer window is open.
TEST_F(AboutBoxTest, ClosesOnOkAKeyOrAClickAndOnlyOkBringsTheControlWindowBack)
{
    const auto clickOk = [](winAbout &w) { QTest::mouseClick(w.PushButton1(), Qt::LeftButton); };
    const auto key = [](Qt::Key k) { return [k](winAbout &w) { QTest::keyClick(&w, k); }; };
    // Takes a function that finds the widget, not the widget itself, because the window does not
    // exist yet when the table is built.
    const auto clickOn = [](QWidget *(*where)(winAbout &)) {
        // On the window itself (5, 5) falls on bare background, as the icon begins at (20, 26); on
        // the icon and the version text it is inside the control.
        return [where](winAbout &w) { QTest::mouseClick(where(w), Qt::LeftButton, {}, QPoint(5, 5)); };
    };
    // Bringing the window forward is a hide followed by a show, so both requests must appear, in
    // this order.
    const QStringList broughtBack{"hideControlWindow", "showControlWindow"};
    const struct {
        const char *way;
        // Return and Enter press the default button and so count as OK, whereas Escape and Space
        // only close the box. With viewers open, OK leaves the control window alone too.
        std::function<void(winAbout &)> step;
        qint64 viewers;
        QStringList control;
    } cases[] = {
        {"OK", clickOk, 0, broughtBack},
        {"OK with viewers", clickOk, 2, {}},
        {"Return", key(Qt::Key_Return), 0, broughtBack},
        {"Enter with a viewer", key(Qt::Key_Enter), 1, {}},
        {"a letter", key(Qt::Key_A), 0, {}},
        {"Escape", key(Qt::Key_Escape), 0, {}},
        {"Space", key(Qt::Key_Space), 0, {}},
        {"a click on the window", clickOn([](winAbout &w) -> QWidget * { return &w; }), 0, {}},
        {"a click on the icon", clickOn([](winAbout &w) -> QWidget * { return w.Canvas1(); }), 0, {}},
        {"a click on the version", clickOn([](winAbout &w) -> QWidget * { return w.StaticText1(); }), 0, {}},
        {"the window manager's close", [](winAbout &w) { w.close(); }, 0, {}},
    };
    for (const auto &c : cases) {
        shell->viewers = c.viewers;
        shell->calls.clear();
        WhenShown whenShown;
        whenShown(c.step);
        role.doAbout();
        EXPECT_TRUE(whenShown.ran) << c.way;
        EXPECT_FALSE(whenShown.closedByTest) << c.way << ": still open";
        // The floaters are hidden and shown again however the box closes. "OK with viewers", for
        // example, expects just hideFloaters and showFloaters.
        EXPECT_EQ(shell->calls, QStringList{"hideFloaters"} + c.control + QStringList{"showFloaters"}) << c.way;
    }
}

// A press alone and a modifier key leave the About box open; the release closes it.
TEST_F(AboutBoxTest, APressAloneOrAModifierLeavesItOpenTheReleaseCloses)
{
    bool openAfterPressAndShift = false;
    WhenShown whenShown;
    whenShown([&](winAbout &w) {
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(300, 100));
        QTest::keyClick(&w, Qt::Key_Shift);
        QTest::keyClick(&w, Qt::Key_Control);
        // Lets anything the press or the modifiers may have posted take effect before the
        // visibility is read; without it a pending close could go unseen.
        QApplication::processEvents();
        openAfterPressAndShift = w.isVisible();
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(300, 100));
    });
    role.doAbout();
    EXPECT_TRUE(openAfterPressAndShift);
    EXPECT_FALSE(whenShown.closedByTest);
}

// Keys, clicks, OK's Return and a close request leave the splash up; its timer
// closes it, then the update check runs once and the start-up completes.
TEST_F(AboutBoxTest, SplashIgnoresKeysAndClicksAndTheStartUpGoesOnAfterItsTimer)
{
    struct {
        QString title;
        // The opposite of the expected values again, so a step that is skipped fails the test.
        bool wheel = false, spinning = false, initializing = false, ok = true, timer = false, stillUp = false;
    } seen;
    QElapsedTimer took;
    WhenShown whenShown;
    whenShown([&](winAbout &w) {
        seen.title = w.windowTitle();
        seen.wheel = visibleIn(w.ProgressWheel1(), &w);
        seen.spinning = w.ProgressWheel1()->isSpinning();
        seen.initializing = visibleIn(w.StaticText2(), &w);
        seen.ok = w.PushButton1()->isVisible();
        seen.timer = w.Timer1()->isActive();
        // Return and Enter matter most here: they would press the default button, which is hidden
        // in the splash but still exists.
        for (const Qt::Key k : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(&w, k);
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 100));
        QTest::mouseClick(w.Canvas1(), Qt::LeftButton, {}, QPoint(5, 5));
        w.close();
        QApplication::processEvents();
        // The list must still hold only hideFloaters, so none of the input set off the control
        // window, the update check or the completion early.
        seen.stillUp = w.isVisible() && shell->calls == QStringList{"hideFloaters"};
    });
    took.start();
    winAbout::instance().doStartup();
    // 50 ms below the period, because Qt's ordinary timers may fire a little early.
    EXPECT_GE(took.elapsed(), 250) << "closed before its timer";
    EXPECT_TRUE(whenShown.ran);
    EXPECT_FALSE(whenShown.closedByTest) << "the timer did not close the splash";
    EXPECT_EQ(seen.title, "Welcome to Quorvel 4");
    // Room for the whole title in a window manager's title bar.
    EXPECT_LT(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(seen.title) + 120, 400);
    EXPECT_TRUE(seen.wheel);
    EXPECT_TRUE(seen.spinning);
    EXPECT_TRUE(seen.initializing);
    EXPECT_FALSE(seen.ok);
    EXPECT_TRUE(seen.timer);
    EXPECT_TRUE(seen.stillUp);
    // showFloaters comes before checkForUpdates, so the splash is finished before the check
    // begins.
    EXPECT_EQ(shell->calls, (QStringList{"hideFloaters", "showFloaters", "checkForUpdates", "startupComplete"}));
}

// A failing update check is logged and the start-up still completes.
TEST_F(AboutBoxTest, AFailingUpdateCheckIsLoggedAndTheStartUpCompletes)
{
    shell->checkThrows = true;
    // The switch is global, so its old value is kept and put back for the tests that follow.
    const bool wasOn = modDebug::gDebuggingON;
    modDebug::gDebuggingON = true;
    winAbout::setSplashPeriodForTesting(std::chrono::milliseconds(10));
    // The exception must not leave doStartup(), or the completion after it would be lost.
    EXPECT_NO_THROW(winAbout::instance().doStartup());
    modDebug::gDebuggingON = wasOn;
    EXPECT_EQ(shell->calls, (QStringList{"hideFloaters", "showFloaters", "checkForUpdates", "startupComplete"}));
    EXPECT_TRUE(shell->log().contains(
        "winAbout.doStartup - the update check failed: Diri_Preferences is not valid JSON"))
        << qPrintable(shell->log().join('\n'));
}

// The splash and a later About box are two windows, each built and filled anew; an
// About asked while the box is up brings that one forward and waits for nothing.
TEST_F(AboutBoxTest, EachUseIsANewWindowAndAboutWhileOpenKeepsOne)
{
    winAbout::setSplashPeriodForTesting(std::chrono::milliseconds(10));
    // A QPointer turns null when its object is destroyed, so it can be tested where a plain
    // pointer would dangle.
    QPointer<winAbout> splash(&winAbout::instance());
    splash->doStartup();
    // The test body runs outside an event loop, so the deletion that closing asked for has to be
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "the closed splash is destroyed";

    shell->calls.clear();
    // Starts at -1 so that a count that was never taken differs from a count of no windows.
    int aboutBoxes = -1;
    bool secondReturned = false;
    QString title;
    bool ok = false;
    WhenShown whenShown;
    whenShown([&](winAbout &w) {
        title = w.windowTitle();
        ok = w.PushButton1()->isVisible();
        // Asked from inside the first box's modal run. It has to return at once; a second wait
        // here would keep the step from reaching the key press that closes the box.
        role.doAbout();
        secondReturned = true;
        aboutBoxes = 0;
        // Only visible windows of this class are counted, which leaves out one that is closed but
        // not yet destroyed.
        for (QWidget *top : QApplication::topLevelWidgets())
            aboutBoxes += dynamic_cast<winAbout *>(top) && top->isVisible() ? 1 : 0;
        QTest::keyClick(&w, Qt::Key_X);
    });
    role.doAbout();
    EXPECT_TRUE(secondReturned);
    EXPECT_EQ(aboutBoxes, 1);
    EXPECT_EQ(title, "About Quorvel");
    EXPECT_TRUE(ok);
    EXPECT_FALSE(whenShown.closedByTest);
    // One hide and one show: the second request added nothing, and closing with a letter key
    // leaves the control window alone.
    EXPECT_EQ(shell->calls, (QStringList{"hideFloaters", "showFloaters"}));
}

// Under tests and the offscreen platform the start-up does not wait for a splash:
// no window, the update check, the completion.
TEST_F(AboutBoxTest, WithNobodyWatchingTheStartUpGoesStraightOn)
{
    // The rest relies on the skip, so the test stops here if the splash would be shown.
    ASSERT_TRUE(clsStartupWindowsRole::splashSkipped());
    // A wait for the splash's time runs the event loop, and a timer due at once fires in
    // any such run.
    QObject call;
    bool waited = false;
    // Tied to the local object, so a timer that has not fired is dropped with it and cannot write
    // to the flag after the test has ended.
    QTimer::singleShot(0, &call, [&waited] { waited = true; });
    role.aboutBoxDoStartup();
    EXPECT_FALSE(waited) << "the start-up waited";
    EXPECT_EQ(winAbout::existing(), nullptr);
    // No window opens, so the floaters are neither hidden nor shown, unlike on the splash's path.
    EXPECT_EQ(shell->calls, (QStringList{"checkForUpdates", "startupComplete"}));

    shell->calls.clear();
    // The path without a splash has to survive a failing check as well: no exception gets out and
    // the completion still follows.
    shell->checkThrows = true;
    EXPECT_NO_THROW(role.aboutBoxDoStartup());
    EXPECT_EQ(shell->calls, (QStringList{"checkForUpdates", "startupComplete"}));
}

TEST(ProgressWheelTest, TurnsWhileShownAndStopsWhenHidden)
{
    QWidget window;
    auto *wheel = new ProgressWheel(&window);
    wheel->setGeometry(0, 0, 16, 16);
    // A child of a window that is not shown yet is not visible itself, so the wheel must stand
    // still.
    EXPECT_FALSE(wheel->isSpinning());
    window.show();
    EXPECT_TRUE(wheel->isSpinning());
    const int first = wheel->leadingSpoke();
    // Returns as soon as the spoke changes. The two minutes are only an upper limit, so a slow
    // machine does not fail the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel->leadingSpoke() != first; }, 120000));
    // Hiding must stop the wheel at once, as the next check runs without giving the event loop a
    // turn.
    wheel->hide();
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_TRUE(wheel->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks reach the window";
}

}  // namespace
