/*
 * Checks the step that hands a finished download over to the replacement script when the program
 * ends. A run is armed by setting the folder of the new version; Run then makes a temporary folder
 * and a PID file, calls the script writer and removes the PID file again. The tests put in a
 * writer that records or throws, except for one that uses the built-in Linux writer. Alerts are
 * caught in a list, and HOME points to a scratch folder, so the user's own update folder is not
 * touched.
 */
#include "update/replace/UpdateFolders.h"
#include "update/replace/UpdateInitiater.h"

#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Diri;

namespace {

// Gives each test its own home, a list of the alerts shown and a writer that records its call.
// SetUp must change HOME before it asks for the base folder, because that path is derived from it;
// TearDown puts the old value back.
class Initiater : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A home of its own: the cache location, and so the update folder, lies below
        // it, and runs of these tests side by side must not share one.
        mSavedHome = qgetenv("HOME");
        ASSERT_TRUE(mHome.isValid());
        qputenv("HOME", QFile::encodeName(mHome.path()));
        // Stands in for the dialog: it notes the message and answers at once, so no test waits for
        // a click.
        mAlerts.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            mShown << r.message;
            return 0;
        }));
        mBase = UpdatesBaseFolder();
        // Stops a test before its body if the folder lies elsewhere, since one of the tests
        // deletes it with all its content.
        ASSERT_TRUE(mBase.startsWith(mHome.path())) << mBase.toStdString();
    }
    void TearDown() override { qputenv("HOME", mSavedHome); }
    QStringList baseEntries() const { return QDir(mBase).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // A writer that records its arguments and whether the PID file held this process.
    UpdateInitiater::ScriptWriter recording()
    {
        return [this](const QString &temporaryFolder, const QString &pidFile) {
            ++mWrites;
            mTemporaryFolder = temporaryFolder;
            mPidFile = pidFile;
            // Read during the call, because Run removes the file once the writer is done.
            QFile f(pidFile);
            if (f.open(QIODevice::ReadOnly))
                mPidText = f.readAll().trimmed();
        };
    }

    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> mAlerts;
    QStringList mShown;
    QString mBase, mTemporaryFolder, mPidFile;
    QByteArray mPidText;
    int mWrites = 0;
    QTemporaryDir mHome, mScratch;
    QByteArray mSavedHome;
};

}  // namespace

TEST_F(Initiater, RecordsTheRunningExecutable)
{
    const UpdateInitiater initiater;
    // Name and parent must join to the full path again, since the replacement finds the running
    // program by these two.
    EXPECT_EQ(QDir(initiater.appExecutableParent()).filePath(initiater.appExecutableName()),
              QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());
    EXPECT_TRUE(mShown.isEmpty());
}

TEST_F(Initiater, UnarmedCancelledOrGoneDoesNothing)
{
    const QString gone = mScratch.filePath("gone");
    // Never armed, cancelled once, cancelled twice, and armed with a folder that does not exist.
    const std::vector<std::function<void(UpdateInitiater &)>> cases = {
        [](UpdateInitiater &) {},
        [&](UpdateInitiater &i) {
            i.ReplacementAppFolder = mScratch.path();
            i.ReplacementExecutableName = "prog";
            i.Cancel();
        },
        [&](UpdateInitiater &i) {
            i.ReplacementAppFolder = mScratch.path();
            i.Cancel();
            i.Cancel();
        },
        [&](UpdateInitiater &i) { i.ReplacementAppFolder = gone; },
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        UpdateInitiater initiater;
        initiater.setScriptWriter(recording());
        cases[c](initiater);
        initiater.Run();
        // Nobody cancels in the last case, so there the run itself has to clear the folder that is
        // gone.
        EXPECT_TRUE(initiater.ReplacementAppFolder.isEmpty()) << c;
        EXPECT_EQ(mWrites, 0) << c;
        // Nothing may be prepared either: a run without work leaves no temporary folder behind.
        EXPECT_TRUE(baseEntries().isEmpty()) << c;
        EXPECT_TRUE(mShown.isEmpty()) << c;
    }
}

TEST_F(Initiater, AnArmedRunHandsOverOnceAndRemovesThePidFile)
{
    UpdateInitiater initiater;
    initiater.setScriptWriter(recording());
    initiater.ReplacementAppFolder = mScratch.path();
    initiater.Run();
    // The folder is still set at this point, so it is not the missing folder that keeps the second
    // run from writing again.
    initiater.Run();
    EXPECT_EQ(mWrites, 1);
    // The PID in the file must be this process's own, as the script waits for that process to end.
    EXPECT_EQ(mPidText, QByteArray::number(QCoreApplication::applicationPid()));
    EXPECT_FALSE(QFileInfo::exists(mPidFile));
    EXPECT_EQ(QFileInfo(mTemporaryFolder).absolutePath(), mBase);
    EXPECT_TRUE(QFileInfo(mTemporaryFolder).isDir());
    // The temporary folder stays, since the script is to run from it after the program has ended;
    // the PID file is gone from beside it.
    EXPECT_EQ(baseEntries(), QStringList{QFileInfo(mTemporaryFolder).fileName()});
    EXPECT_EQ(initiater.ReplacementAppFolder, mScratch.path());
    EXPECT_TRUE(mShown.isEmpty());
    // This user's alone.
    EXPECT_EQ(QFile::permissions(mBase) & 0x0077, QFileDevice::Permissions());
    // Qt's flags use one hexadecimal digit for each class of user, so the mask 0x0077 covers group
    // and others.
    EXPECT_EQ(QFile::permissions(mTemporaryFolder) & 0x0077, QFileDevice::Permissions());
}

TEST_F(Initiater, AWriterFailureIsShownOnceAndGoesNoFurther)
{
    UpdateInitiater initiater;
    initiater.setScriptWriter([this](const QString &, const QString &pidFile) {
        // The path is noted before the throw, so that the test can look for the file afterwards.
        mPidFile = pidFile;
        throw std::runtime_error("the disk is full");
    });
    initiater.ReplacementAppFolder = mScratch.path();
    // Run is called while the program is ending, so a failure has to become an alert and must not
    // leave the call.
    EXPECT_NO_THROW(initiater.Run());
    EXPECT_EQ(mShown, QStringList{"Could not complete update - the disk is full"});
    // The PID file goes on this path too, or it would stay behind as a sign of a running program.
    EXPECT_FALSE(QFileInfo::exists(mPidFile));
    EXPECT_EQ(initiater.ReplacementAppFolder, mScratch.path());
}

TEST_F(Initiater, TheLinuxWriterRefusesAFolderWithoutTheNewProgram)
{
    UpdateInitiater initiater;
    // No writer is set, so the built-in one runs. The scratch folder is empty and thus lacks the
    // program named next.
    initiater.ReplacementAppFolder = mScratch.path();
    initiater.ReplacementExecutableName = "quorvel";
    initiater.Run();
    ASSERT_EQ(mShown.size(), 1);
    EXPECT_EQ(mShown.first(), "Could not complete update - the new version holds no program quorvel");
    const QStringList left = baseEntries();
    ASSERT_EQ(left.size(), 1);  // the temporary folder stays, empty; the PID file went
    EXPECT_TRUE(QDir(QDir(mBase).filePath(left.first())).isEmpty());
}

TEST_F(Initiater, ABaseFolderThatIsALinkIsRefused)
{
    ASSERT_TRUE(QDir(mBase).removeRecursively());
    // The link leads to an existing folder that can be written, so the refusal must come from its
    // being a link.
    ASSERT_TRUE(QFile::link(mScratch.path(), mBase));
    UpdateInitiater initiater;
    initiater.setScriptWriter(recording());
    initiater.ReplacementAppFolder = mScratch.path();
    initiater.Run();
    EXPECT_EQ(mWrites, 0);
    ASSERT_EQ(mShown.size(), 1);
    EXPECT_TRUE(mShown.first().startsWith("Could not complete update - the update folder")) << mShown.first().toStdString();
    // Nothing may have been created behind the link before the refusal.
    EXPECT_TRUE(QDir(mScratch.path()).isEmpty());
    QFile::remove(mBase);
}
