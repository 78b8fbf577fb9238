/*
 * Drives the program's start-up and checks what it leaves behind: the calls FakeShell recorded,
 * the modV4Globals values and the preferences. A test first prepares stored keys, a failing step
 * or a hook, then builds an App and calls Event_Open, which runs the start-up steps at once. The
 * control window comes later from a timer, so tests that look at it run the event loop until
 * startupFinished. The globals are shared by the whole process, so the fixture resets several of
 * them around each test. The last tests need no open event.
 */
#include "FakeShell.h"
#include "app/App.h"
#include "app/AppMenuCommands.h"
#include "app/clsShowControlWindowTimer.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/tqXMLPrefs.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AppOpenTest : public ::testing::Test {
protected:
    // These globals outlive a test. Some starting values are the opposite of what a test expects
    // start-up to write: gIsCocoa begins false and must become true, gMaintainOneOpenWindow begins
    // true and a stored false must replace it.
    void SetUp() override
    {
        modV4Globals::gMaintainOneOpenWindow = true;
        modV4Globals::gLastUsedSourceFolder1.clear();
        modV4Globals::gLastUsedExportFolder.clear();
        modV4Globals::gDarkModeOn = false;
        modV4Globals::gIsCocoa = false;
    }
    void TearDown() override
    {
        // A test that switches debugging on would otherwise leave the flag set for the next one,
        // which may expect it off.
        modDebug::removeFileLogger();
        modDebug::gDebuggingON = false;
    }

    // Runs the event loop until start-up has shown the control window.
    bool runUntilStartupFinished(App &app)
    {
        bool finished = false;
        // Connected before the loop turns, because a signal emitted earlier would be missed and
        // the wait would run to its limit.
        QObject::connect(&app, &App::startupFinished, [&] { finished = true; });
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 60000)  // only a hang is this slow
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // False means the time ran out, so callers assert on it before looking at the calls.
        return finished;
    }

    FakeShell env;
};

TEST_F(AppOpenTest, FirstRunShowsTheControlWindowAndAViewerAfterTheOpenEvent)
{
    QFile::remove(env.prefsFile());
    App app;
    app.Event_Open();
    // The control window is shown by the start-up timer, never during the open event.
    EXPECT_FALSE(env.calls.contains("showControlWindow"));
    EXPECT_TRUE(modV4Globals::gIsCocoa);
    EXPECT_TRUE(modV4Globals::gCrossCursor.has_value());
    EXPECT_EQ(modV4Globals::gCrossCursor->hotSpot(), QPoint(8, 8));
    EXPECT_EQ(modV4Globals::gCropCursor->hotSpot(), QPoint(4, 13));
    EXPECT_FALSE(app.PrefFolder().isEmpty());
    EXPECT_TRUE(QDir(app.PrefFolder()).exists());
    EXPECT_TRUE(app.PrefFolder().endsWith("/QRVL4_Updater"));
    EXPECT_EQ(app.PlatformDecimalSep().size(), 1);

    ASSERT_TRUE(runUntilStartupFinished(app));
    // Drops the steps recorded before the control window, so the comparison covers only what the
    // timer caused and its order.
    const QStringList tail = env.calls.mid(env.calls.indexOf("showControlWindow"));
    // The viewer follows because SetUp left gMaintainOneOpenWindow true and no stored key changes
    // it.
    EXPECT_EQ(tail, (QStringList{"showControlWindow", "makeNewViewerWindow"}));
    EXPECT_FALSE(app.mControlWindowTimer()->isActive());
}

// The choice to show text differences is stored with the comparison's settings; at
// the next start the window comes back with it, never the tick alone.
TEST_F(AppOpenTest, TextDifferencesShownAtQuitComeBackWithTheirWindow)
{
    const auto coordinator = modSingletonInstances::thePDFManager();
    ASSERT_TRUE(coordinator);
    // Each round stores the choice first and then starts a new App, as a quit and a restart would.
    // The false round shows that the window does not come by itself.
    for (const bool shown : {false, true}) {
        clsPDFRasterParams params = coordinator->getRasterParamsClone();
        params.setShowTextDiffs(shown);
        coordinator->setRasterParams(params, false);
        // Without this the second round would find the first round's showControlWindow and cut the
        // list there.
        env.calls.clear();
        App app;
        app.Event_Open();
        ASSERT_TRUE(runUntilStartupFinished(app)) << shown;
        const QStringList tail = env.calls.mid(env.calls.indexOf("showControlWindow"));
        EXPECT_EQ(tail.contains("showTextDiffsWindow again"), shown) << qPrintable(tail.join(", "));
    }
    // The coordinator is shared beyond this test, so a choice left at true would bring the text
    // window into later start-ups.
    clsPDFRasterParams params = coordinator->getRasterParamsClone();
    params.setShowTextDiffs(false);
    coordinator->setRasterParams(params, false);
}

TEST_F(AppOpenTest, StepsRunInOrder)
{
    App app;
    app.Event_Open();
    // The whole list is compared, so an added, missing or swapped call fails the test. Event_Open
    // has returned but the event loop has not run, hence no showControlWindow here.
    const QStringList order{"createWindowManager", "setWindowsSynched false", "menuItemNamed MoveNext",
                            "menuItemNamed MovePrevious", "menuItemNamed MoveLast", "menuItemNamed MoveFirst",
                            "installMainMenuBar", "aboutBoxDoStartup"};
    EXPECT_EQ(env.calls, order);
    EXPECT_TRUE(modV4Globals::gThePrefs);
    EXPECT_EQ(env.item("MoveNext")->shortcut(), QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(env.item("MoveFirst")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
}

TEST_F(AppOpenTest, StoredKeysAreRestored)
{
    QTemporaryDir dir;
    // Keys must be stored before Event_Open, which reads them. Both flags are stored as the
    // opposite of their values in a start without stored keys.
    env.presetPref("windowsSynched", true);
    env.presetPref("maintainOneViewerWindow", false);
    env.presetPref("lastUsedSourceFolder", modV4Globals::getStringFromFolderItem(dir.path()));
    // Text that leads to no folder must leave the remembered folder empty and not stop the
    // start-up.
    env.presetPref("lastUsedExportFolder", "not base64 of anything that exists");
    App app;
    app.Event_Open();
    EXPECT_TRUE(env.synched);
    EXPECT_FALSE(modV4Globals::gMaintainOneOpenWindow);
    EXPECT_EQ(QDir(modV4Globals::gLastUsedSourceFolder1), QDir(dir.path()));
    EXPECT_TRUE(modV4Globals::gLastUsedExportFolder.isEmpty());

    // With the keep-one-viewer preference off only the control window comes.
    ASSERT_TRUE(runUntilStartupFinished(app));
    EXPECT_TRUE(env.calls.contains("showControlWindow"));
    EXPECT_FALSE(env.calls.contains("makeNewViewerWindow"));
}

// Nothing may keep the control window from appearing.
TEST_F(AppOpenTest, FailingStepsAreReportedAndTheControlWindowStillAppears)
{
    for (const char *step : {"aboutBoxDoStartup", "menuItemNamed", "createWindowManager", "installMainMenuBar"}) {
        // A new shell for each step keeps one round's error reports and calls out of the next
        // round's checks.
        FakeShell failing;
        failing.failing = {step};
        App app;
        app.Event_Open();
        EXPECT_FALSE(failing.callsStartingWith("errorReport").isEmpty()) << step;
        // Start-up went on to its last step.
        EXPECT_TRUE(failing.calls.contains("aboutBoxDoStartup")) << step;
        ASSERT_TRUE(runUntilStartupFinished(app)) << step;
        EXPECT_TRUE(failing.calls.contains("showControlWindow")) << step;
    }
}

// Preferences that cannot be read are no crash: the older copy is read, the user
// hears once that nothing will be saved, and the quit says no more.
TEST_F(AppOpenTest, UnreadablePreferencesReadTheOlderCopyAndAreToldOnce)
{
    env.makePrefsFileUnreadable();
    const QString older = QDir(tqXMLPrefs::olderPrefsFolder()).filePath(tqXMLPrefs::kDefaultBaseName + ".plist");
    {
        tqDictionary d;
        // SetUp left the global true, so finding false after the open event proves the value came
        // from this older copy.
        d.setValue("maintainOneViewerWindow", false);
        ASSERT_TRUE(tqXMLDictionary::SaveXML(d, older, true));
    }
    App app;
    app.Event_Open();
    EXPECT_TRUE(env.callsStartingWith("errorReport").isEmpty()) << qPrintable(env.calls.join('\n'));
    ASSERT_TRUE(modV4Globals::gThePrefs);
    EXPECT_FALSE(modV4Globals::gMaintainOneOpenWindow) << "the older copy was read";
    const QStringList told = env.callsStartingWith("alert");
    ASSERT_EQ(told.size(), 1) << qPrintable(env.calls.join('\n'));
    EXPECT_TRUE(told[0].startsWith("alert The preferences cannot be saved.|")) << qPrintable(told[0]);
    ASSERT_TRUE(runUntilStartupFinished(app));
    app.Event_Close();
    // Counts both kinds of message over start-up and quit together: the one alert from the start
    // must still be the only one.
    EXPECT_EQ(env.callsStartingWith("alert").size() + env.callsStartingWith("messageBox").size(), 1)
        << qPrintable(env.calls.join('\n'));
    // A directory stands where the preferences file belongs, and the quit must not have replaced
    // it.
    EXPECT_TRUE(QFileInfo(env.prefsFile()).isDir());
    QFile::remove(older);
}

// The splash step runs inside Event_Open and here calls startupComplete itself. Event_Open must
// then keep that timer: the same pointer afterwards and a single showControlWindow show it.
TEST_F(AppOpenTest, SplashThatArmsTheTimerItselfIsNotArmedTwice)
{
    App app;
    clsShowControlWindowTimer *armedBySplash = nullptr;
    env.onAboutBoxDoStartup = [&] {
        app.startupComplete();
        armedBySplash = app.mControlWindowTimer();
    };
    app.Event_Open();
    EXPECT_EQ(app.mControlWindowTimer(), armedBySplash);
    ASSERT_TRUE(runUntilStartupFinished(app));
    EXPECT_EQ(env.callsStartingWith("showControlWindow").size(), 1);
}

TEST_F(AppOpenTest, DebugModeWritesTheStartupLinesToTheLogFile)
{
    // The log goes to the Desktop (or the home folder): point both at a scratch folder.
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    App app;
    app.setDebugRequested(true);
    app.Event_Open();
    // Asked for while HOME still points at the scratch folder, since the path depends on it.
    const QString logPath = modDebug::defaultLogFilePath();
    // Detached before the file is read, so nothing more is logged to it in the meantime.
    modDebug::removeFileLogger();
    qputenv("HOME", realHome);

    EXPECT_TRUE(modDebug::gDebuggingON);
    EXPECT_TRUE(env.calls.contains("showDebugWindow"));
    EXPECT_TRUE(logPath.startsWith(home.path())) << qPrintable(logPath);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << qPrintable(logPath);
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("DynaPDF Version")) << qPrintable(text);
    EXPECT_TRUE(text.contains(": DISPLAYS:"));
    EXPECT_TRUE(text.contains(":   DISPLAY 0"));
    EXPECT_TRUE(text.contains("    AVAIL WIDTH"));
}

TEST_F(AppOpenTest, WithoutTheSwitchDebugModeStaysOff)
{
    App app;
    app.Event_Open();
    EXPECT_FALSE(modDebug::gDebuggingON);
    EXPECT_FALSE(env.calls.contains("showDebugWindow"));
}

TEST(AppVersionTest, VersionRecord)
{
    EXPECT_EQ(App::getShortVersion(), "4.0.47.0");
    EXPECT_EQ(App::getStageCode(), 3);
    EXPECT_EQ(App::getMajorVersion(), 4);
    EXPECT_EQ(App::getBugVersion(), 47);
    // The build's own moment (BuildMoment_test.cpp), never a date fixed in the code.
    EXPECT_NE(App::BuildDate(), QDateTime(QDate(2023, 3, 30), QTime(9, 38, 26)));
}

TEST(AppMenuCommandsTest, AllThirtyThreeNamesAreBoundAndMatchedWithoutCase)
{
    FakeShell env;
    App app;
    app.bindMenuCommands();
    ASSERT_EQ(AppMenuCommands::names().size(), 33);
    for (const QString &name : AppMenuCommands::names())
        EXPECT_TRUE(app.menuCommands().hasHandler(name)) << qPrintable(name);
    // Two bound names in a different case from the table's must still be found, while an unbound
    // name has no handler and run answers false.
    EXPECT_TRUE(app.menuCommands().hasHandler("filloadsettings"));
    EXPECT_TRUE(app.menuCommands().hasHandler("ViewShowDropWIndow"));
    EXPECT_FALSE(app.menuCommands().hasHandler("FileQuit"));
    EXPECT_FALSE(app.menuCommands().run("FileQuit"));
}

TEST(AppMenuCommandsTest, FailingHandlerAnswersFalseAndIsReported)
{
    FakeShell env;
    App app;
    // Handlers are added directly, without bindMenuCommands, so the table holds just these two.
    // The exception must stop inside run, which answers false and reports it once; the second
    // handler shows that the table still works afterwards.
    app.menuCommands().AddMenuHandler("ViewLarger", []() -> bool { throw std::runtime_error("boom"); });
    app.menuCommands().AddMenuHandler("ViewSmaller", [] { return true; });
    EXPECT_FALSE(app.menuCommands().run("viewlarger"));
    EXPECT_EQ(env.callsStartingWith("errorReport").size(), 1);
    EXPECT_TRUE(app.menuCommands().run("ViewSmaller"));
}

}  // namespace
