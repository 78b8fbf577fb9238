#include "FakeShell.h"
#include "app/App.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AppQuitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QString *folder : {&modV4Globals::gLastUsedSourceFolder1, &modV4Globals::gLastUsedSourceFolder2,
                                &modV4Globals::gLastUsedSaveFolder, &modV4Globals::gLastUsedExportFolder,
                                &modV4Globals::gLastUsedPackageFolder})
            folder->clear();
        modV4Globals::gMaintainOneOpenWindow = true;
    }

    FakeShell env;
    App app;
};

TEST_F(AppQuitTest, WritesEveryOwnersKeysAndTheFile)
{
    QTemporaryDir dir;
    modV4Globals::gLastUsedSaveFolder = dir.path();
    env.synched = true;
    app.Event_Close();

    EXPECT_FALSE(app.IsQuiting());
    EXPECT_EQ(env.calls, (QStringList{"windowsSynched", "updateManagerSavePrefs"}));
    const QString folderText = modV4Globals::getStringFromFolderItem(dir.path());
    EXPECT_EQ(env.storedPref("windowsSynched"), QVariant(true));
    EXPECT_EQ(env.storedPref("lastUsedSaveFolder").toString(), folderText);
    EXPECT_EQ(env.storedPref("maintainOneViewerWindow"), QVariant(true));
    // The coordinator's records wrote their keys too.
    EXPECT_GT(modV4Globals::gThePrefs->prefsDict().count(), 3);
}

TEST_F(AppQuitTest, WithoutAStoreNothingIsWrittenOrShown)
{
    modV4Globals::gThePrefs.reset();
    app.Event_Close();
    EXPECT_TRUE(env.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(env.prefsFile()));
}

// The file is written twice at quit; a failing disk is told once, with its reason.
TEST_F(AppQuitTest, FailingDiskIsToldOnceAndTheQuitGoesOn)
{
    env.makePrefsFileUnwritable();
    app.Event_Close();
    const QStringList told = env.callsStartingWith("messageBox") + env.callsStartingWith("alert");
    ASSERT_EQ(told.size(), 1) << qPrintable(env.calls.join('\n'));
    EXPECT_TRUE(told[0].startsWith("alert Could not save prefs|")) << qPrintable(told[0]);
    EXPECT_TRUE(told[0].contains(env.prefsFile())) << qPrintable(told[0]);
    EXPECT_TRUE(env.callsStartingWith("errorReport").isEmpty());
}

// One owner failing must not cost the user the rest of the run's preferences.
TEST_F(AppQuitTest, FailingOwnerIsReportedAndTheFileIsStillWritten)
{
    for (const char *step : {"updateManagerSavePrefs", "windowsSynched"}) {
        env.calls.clear();
        QFile::remove(env.prefsFile());
        env.failing = {step};
        app.Event_Close();
        EXPECT_EQ(env.callsStartingWith("errorReport").size(), 1) << step;
        EXPECT_EQ(env.storedPref("maintainOneViewerWindow"), QVariant(true)) << step;
    }
}

TEST_F(AppQuitTest, RememberedFolderThatWasNotRestoredKeepsItsStoredText)
{
    env.presetPref("lastUsedSourceFolder", "b2xkIHRleHQ=");
    app.Event_Close();
    EXPECT_EQ(env.storedPref("lastUsedSourceFolder").toString(), "b2xkIHRleHQ=");
}

TEST_F(AppQuitTest, CancelCloseNeverRefuses)
{
    EXPECT_FALSE(app.Event_CancelClose());
}

// Another program in front (a file manager to drag a file from) leaves both floaters
// on screen, a document window of ours on screen or not; coming back shows the open ones.
TEST_F(AppQuitTest, DeactivationLeavesTheFloatersShownAndActivationShowsTheOpenOnes)
{
    QMainWindow documentWindow;
    documentWindow.show();
    app.setFloaterShowing(ifApplicationRole::Floater::ControlWindow, true);
    app.setFloaterShowing(ifApplicationRole::Floater::AutocheckWindow, true);
    app.Event_Deactivate();
    documentWindow.hide();
    app.Event_Deactivate();
    EXPECT_TRUE(env.calls.isEmpty()) << qPrintable(env.calls.join(", "));
    app.Event_Activate();
    EXPECT_EQ(env.calls, (QStringList{"showControlWindow", "showAutoCheckWindow again"}));

    env.calls.clear();
    app.setFloaterShowing(ifApplicationRole::Floater::ControlWindow, false);
    app.Event_Activate();
    EXPECT_EQ(env.calls, (QStringList{"showAutoCheckWindow again"}));
}

TEST_F(AppQuitTest, AppearanceChangeNotifiesOnlyRealChangesAfterSettingTheFlag)
{
    struct Responder : ifDarkmodeResponder {
        QList<bool> flagWhenTold;
        void refreshForDarkMode() override { flagWhenTold.append(modV4Globals::gDarkModeOn); }
    } responder;
    modV4Globals::registerDarkModeResponder(&responder);
    const auto cleanUp = qScopeGuard([&] {
        modV4Globals::unRegisterDarkModeResponder(&responder);
        modV4Globals::gDarkModeOn = false;
        qunsetenv("QUORVEL_DARK");
    });
    modV4Globals::gDarkModeOn = false;
    qputenv("QUORVEL_DARK", "0");
    app.Event_AppearanceChanged();
    EXPECT_TRUE(responder.flagWhenTold.isEmpty());

    qputenv("QUORVEL_DARK", "1");
    app.Event_AppearanceChanged();
    app.Event_AppearanceChanged();
    EXPECT_TRUE(modV4Globals::gDarkModeOn);
    EXPECT_EQ(responder.flagWhenTold, QList<bool>{true});
}

// The quit a window asks for (the installer's launch, Cancel of a required update)
// is File > Quit's: the event loop ends with exit code 0 and the quit sequence follows.
TEST_F(AppQuitTest, QuitApplicationEndsTheEventLoopWithExitCodeZero)
{
    // The application's own loop: an exit also ends every event loop started after it
    // until the application's loop has run again, which would end the next tests'
    // dialogs at once.
    QTimer quit, giveUp;
    quit.setSingleShot(true);
    giveUp.setSingleShot(true);
    QObject::connect(&quit, &QTimer::timeout, [this] { static_cast<ifApplicationRole &>(app).quitApplication(); });
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    quit.start(0);
    giveUp.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace
