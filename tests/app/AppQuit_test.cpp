#include "FakeAppEnvironment.h"
#include "app/App.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include <QDir>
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

    // The calls from the first preference write on.
    QStringList storeCalls() const
    {
        QStringList out;
        for (const QString &c : env.calls)
            if (c.startsWith("putPref") || c.startsWith("coordinatorSavePrefs") || c.startsWith("updateManager")
                || c.startsWith("savePrefsOK") || c.startsWith("alert") || c.startsWith("messageBox"))
                out.append(c);
        return out;
    }

    FakeAppEnvironment env;
    App app{env};
};

TEST_F(AppQuitTest, WritesEveryOwnersKeysInOrderAfterStoppingTheWorkers)
{
    QTemporaryDir dir;
    modV4Globals::gLastUsedSaveFolder = dir.path();
    env.synched = true;
    app.Event_Close();

    EXPECT_FALSE(app.IsQuiting);
    EXPECT_TRUE(env.callsStartingWith("cancelAutoCheck").isEmpty());
    const QString folderText = modV4Globals::getStringFromFolderItem(dir.path());
    EXPECT_EQ(storeCalls(), (QStringList{"putPref windowsSynched=true", "coordinatorSavePrefs",
                                         "updateManagerSavePrefs", "putPref lastUsedSaveFolder=" + folderText,
                                         "putPref maintainOneViewerWindow=true", "savePrefsOK", "savePrefsOK"}));
    // Workers are stopped before any owner writes its keys.
    EXPECT_LT(env.calls.indexOf("cancelAndJoinWorkers"), env.calls.indexOf("putPref windowsSynched=true"));
}

TEST_F(AppQuitTest, RunningCheckIsCancelledWithTheClearListRequest)
{
    env.autocheckRounds = 1;
    app.Event_Close();
    EXPECT_TRUE(app.IsQuiting);
    EXPECT_EQ(env.callsStartingWith("cancelAutoCheck"), (QStringList{"cancelAutoCheck true"}));
    EXPECT_LT(env.calls.indexOf("cancelAutoCheck true"), env.calls.indexOf("cancelAndJoinWorkers"));
    EXPECT_EQ(env.callsStartingWith("savePrefsOK").size(), 2);
}

TEST_F(AppQuitTest, WithoutAStoreNothingIsWrittenOrShown)
{
    env.storeExists = false;
    app.Event_Close();
    EXPECT_TRUE(storeCalls().isEmpty());
}

TEST_F(AppQuitTest, FailingDiskGivesBothMessagesInOrderAndTheQuitGoesOn)
{
    env.saveResults = {false, false};
    app.Event_Close();
    const QStringList shown = env.callsStartingWith("messageBox") + env.callsStartingWith("alert");
    EXPECT_EQ(storeCalls().mid(storeCalls().indexOf("savePrefsOK")),
              (QStringList{"savePrefsOK", "messageBox Could not save application preferences", "savePrefsOK",
                           "alert Oops|Could not save application preferences"}));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(AppQuitTest, SecondWriteAloneFailingShowsOnlyTheOopsAlert)
{
    env.saveResults = {true, false};
    app.Event_Close();
    EXPECT_TRUE(env.callsStartingWith("messageBox").isEmpty());
    EXPECT_EQ(env.callsStartingWith("alert"), (QStringList{"alert Oops|Could not save application preferences"}));
}

// One owner failing must not cost the user the rest of the run's preferences.
TEST_F(AppQuitTest, FailingOwnerIsReportedAndTheFileIsStillWritten)
{
    for (const char *step : {"coordinatorSavePrefs", "updateManagerSavePrefs", "autocheckInProgress",
                             "cancelAndJoinWorkers"}) {
        env.calls.clear();
        env.failing = {step};
        app.Event_Close();
        EXPECT_EQ(env.callsStartingWith("errorReport").size(), 1) << step;
        EXPECT_EQ(env.callsStartingWith("savePrefsOK").size(), 2) << step;
        EXPECT_TRUE(env.calls.contains("putPref maintainOneViewerWindow=true")) << step;
    }
}

TEST_F(AppQuitTest, RememberedFolderThatWasNotRestoredKeepsItsStoredText)
{
    env.prefs.insert("lastUsedSourceFolder", "b2xkIHRleHQ=");
    app.Event_Close();
    EXPECT_TRUE(env.callsStartingWith("putPref lastUsedSourceFolder").isEmpty());
    EXPECT_EQ(env.prefs.value("lastUsedSourceFolder").toString(), "b2xkIHRleHQ=");
}

TEST_F(AppQuitTest, CancelCloseNeverRefuses)
{
    EXPECT_FALSE(app.Event_CancelClose());
}

TEST_F(AppQuitTest, ActivationShowsAndHidesOnlyTheOpenFloaters)
{
    app.mAutocheckWindowShowing = true;
    app.Event_Deactivate();
    app.Event_Activate();
    EXPECT_EQ(env.calls, (QStringList{"hideAutoCheckWindow", "showAutoCheckWindow"}));

    env.calls.clear();
    app.mControlWindowShowing = true;
    app.Event_Deactivate();
    EXPECT_EQ(env.calls, (QStringList{"hideControlWindow", "hideAutoCheckWindow"}));
    EXPECT_TRUE(app.mControlWindowShowing);  // hiding leaves the flags as they are

    // With no document window on screen the floaters stay: nothing would be
    // left to click to bring the program back.
    env.calls.clear();
    env.documentWindowVisible = false;
    app.Event_Deactivate();
    EXPECT_TRUE(env.calls.isEmpty());
}

TEST_F(AppQuitTest, AppearanceChangeNotifiesOnlyRealChangesAfterSettingTheFlag)
{
    modV4Globals::gDarkModeOn = false;
    env.dark = false;
    app.Event_AppearanceChanged();
    EXPECT_TRUE(env.calls.isEmpty());

    struct CheckingEnv : FakeAppEnvironment {
        bool flagWhenTold = false;
        void notifyDarkModeResponders() override
        {
            flagWhenTold = modV4Globals::gDarkModeOn;
            FakeAppEnvironment::notifyDarkModeResponders();
        }
    } checking;
    App other(checking);
    checking.dark = true;
    other.Event_AppearanceChanged();
    EXPECT_TRUE(modV4Globals::gDarkModeOn);
    EXPECT_TRUE(checking.flagWhenTold);
    EXPECT_EQ(checking.calls, (QStringList{"notifyDarkModeResponders"}));
    modV4Globals::gDarkModeOn = false;
}

}  // namespace
