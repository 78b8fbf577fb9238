// The Linux replacement script itself, run by bash against scratch folders whose paths
// hold blanks and quotes; a sleeping process stands for the running program.
#include "TreeSnapshot.h"
#include "update/replace/LinuxReplacementScript.h"
#include "update/replace/ScriptFile.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Diri;

namespace {

// Long enough for any of these scripts, whose waits are a second or two; a script
// that never gets there fails in seconds.
bool waitFor(const std::function<bool()> &test, int timeoutMs = 15000)
{
    // The condition is tried before the clock is looked at, so it runs at least once, and a
    // condition that already holds costs no sleep.
    QDeadlineTimer deadline(timeoutMs);
    while (!test()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Creates missing parent folders and replaces old content. A failed ASSERT leaves this helper
// alone; the calling test goes on with the failure recorded.
void write(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    // Closed before it can be run: this flushes the content, and Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    if (executable)
        MakeExecutable(path);
}

QByteArray read(const QString &path)
{
    // A missing file reads as empty, so a comparison with expected content fails instead of
    // stopping the test.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lays out an old copy, a new copy, a temporary folder and a live process with its PID file. A
// test may change mReplacement, then writes the script, starts it, lets the program quit and
// collects the exit code. The order matters: the script is made from the values and the files as
// they are when writeScript is called.
class LinuxScriptRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.isValid());
        const QDir root(mScratch.path());
        mOld = root.filePath("inst it's/bin");
        mNew = root.filePath("new \"ver\"/unpacked");
        mTemp = root.filePath("t e m p");
        mMarks = root.filePath("started.txt");
        QDir().mkpath(mTemp);
        // Each copy of the program appends its own word to the marks file, so that file tells
        // which copy was started and how often. The path stands in single quotes here, so it must
        // hold none itself.
        const QByteArray program = "#!/bin/sh\necho %1 >> '" + mMarks.toUtf8() + "'\n";
        write(mOld + "/prog", QByteArray(program).replace("%1", "old"), true);
        write(mOld + "/libOstrel.so", "old lib");
        write(mOld + "/resources/icon", "old icon");
        // The new version has no such file; the swap must leave it in place.
        write(mOld + "/keep.txt", "only the old copy has it");
        write(mNew + "/prog", QByteArray(program).replace("%1", "new"), true);
        write(mNew + "/libOstrel.so", "new lib");
        write(mNew + "/resources/icon", "new icon");
        write(mNew + "/it's a \"note\".txt", "kept one word");

        // The sleep outlasts the waits set in these tests, so the program ends when a test kills
        // it and not by itself.
        mRunning.start("/bin/sleep", {"60"});
        ASSERT_TRUE(mRunning.waitForStarted());
        mPidFile = root.filePath("run.pid");
        write(mPidFile, QByteArray::number(mRunning.processId()));

        mReplacement.appExecutable = mOld + "/prog";
        mReplacement.appPid = mRunning.processId();
        mReplacement.appVersion = "1.0";
        mReplacement.newFolder = mNew;
        mReplacement.newExecutableName = "prog";
        mReplacement.tempFolder = mTemp;
        mReplacement.pidFile = mPidFile;
        // Long enough for a test to see the script waiting and then end the program. Tests of the
        // timeout lower it to 1.
        mReplacement.waitSeconds = 10;
    }
    void TearDown() override
    {
        // Also reached after a failed assertion, when both processes may still be running.
        quitProgram();
        if (mScript.state() != QProcess::NotRunning) {
            mScript.kill();
            mScript.waitForFinished();
        }
    }

    QString writeScript()
    {
        // A failure here is recorded with EXPECT, as ASSERT cannot be used in a function that
        // returns a value.
        const auto script = WriteLinuxScript(mReplacement);
        EXPECT_TRUE(script);
        MakeExecutable(*script);
        return *script;
    }
    void startScript(const QString &script)
    {
        // Error output joins the normal output, so mOutput holds the messages of both in one text.
        mScript.setProcessChannelMode(QProcess::MergedChannels);
        mScript.start(script, {});
        ASSERT_TRUE(mScript.waitForStarted());
    }
    // Once the script is seen waiting, the program quits as it would.
    void quitWhenWaitedFor()
    {
        ASSERT_TRUE(waitFor([&] {
            // No event loop runs here, so this call is what lets QProcess take in new output. The
            // text is added up over the rounds, as the awaited words may arrive in pieces.
            mScript.waitForReadyRead(50);
            mOutput += mScript.readAll();
            return mOutput.contains("Checking to see if");
        })) << mOutput.toStdString();
        quitProgram();
    }
    void quitProgram()
    {
        // The script waits until the PID file and the process are both gone, so both are removed.
        // A second call, as from TearDown, finds nothing left to do.
        QFile::remove(mPidFile);
        if (mRunning.state() != QProcess::NotRunning) {
            mRunning.kill();
            // Waiting also reaps the child. A killed child that nobody has waited for keeps its
            // PID, and the script could still take it for running.
            mRunning.waitForFinished();
        }
    }
    int finish(int timeoutMs = 120000)
    {
        // Adds what was written since the last read, so mOutput is complete for the checks that
        // follow.
        EXPECT_TRUE(mScript.waitForFinished(timeoutMs));
        mOutput += mScript.readAll();
        return mScript.exitCode();
    }

    // Declared first and so destroyed last: the folder is deleted after the process objects that
    // use it are gone.
    QTemporaryDir mScratch;
    QString mOld, mNew, mTemp, mMarks, mPidFile;
    QProcess mRunning, mScript;
    QByteArray mOutput;
    LinuxReplacement mReplacement;
};

}  // namespace

TEST_F(LinuxScriptRun, WaitsForTheProgramThenSwapsAndStartsTheNewCopy)
{
    startScript(writeScript());
    quitWhenWaitedFor();
    EXPECT_EQ(finish(), 0) << mOutput.toStdString();

    EXPECT_EQ(read(mOld + "/libOstrel.so"), "new lib");
    EXPECT_EQ(read(mOld + "/resources/icon"), "new icon");
    EXPECT_TRUE(read(mOld + "/prog").contains("echo new"));
    EXPECT_EQ(read(mOld + "/keep.txt"), "only the old copy has it");
    EXPECT_EQ(read(mOld + "/it's a \"note\".txt"), "kept one word");
    // Five are the program, the library, resources, keep.txt and the note. A sixth would be an old
    // item left under its temporary new name.
    EXPECT_EQ(QDir(mOld).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5)
        << QDir(mOld).entryList().join(' ').toStdString();
    // The script lies in this folder, so it has removed itself as well.
    EXPECT_FALSE(QFileInfo::exists(mTemp));
    // The started copy runs on its own and may write its mark after the script has ended, so the
    // mark is waited for.
    EXPECT_TRUE(waitFor([&] { return read(mMarks) == "new\n"; })) << read(mMarks).toStdString();
    for (const char *line : {"STARTING UPDATE OF prog 1.0", "Renaming old item prog to prog-", "Removing temp folder"})
        EXPECT_TRUE(mOutput.contains(line)) << line << "\n" << mOutput.toStdString();
}

TEST_F(LinuxScriptRun, AProgramThatNeverEndsChangesNothing)
{
    mReplacement.waitSeconds = 1;
    const QString script = writeScript();
    // Taken after the script is written, since the script is itself a file below the scratch
    // folder.
    const auto before = snapshotOf(mScratch.path());
    startScript(script);
    // Exit code 1 means that the wait ran out before anything was moved; a failed move gives 2.
    EXPECT_EQ(finish(), 1);
    EXPECT_TRUE(mOutput.contains("ERROR: Could not update app, it never quit")) << mOutput.toStdString();
    EXPECT_EQ(snapshotOf(mScratch.path()), before);
}

TEST_F(LinuxScriptRun, APidFileGoneWhileTheProgramRunsStillWaits)
{
    mReplacement.waitSeconds = 1;
    const QString script = writeScript();
    // With the file gone and the process alive, the script must not start the swap: one sign of
    // quitting is not enough.
    QFile::remove(mPidFile);
    const auto before = snapshotOf(mScratch.path());
    startScript(script);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(snapshotOf(mScratch.path()), before);
}

TEST_F(LinuxScriptRun, TheProgramGoneButItsPidFileLeftStillWaits)
{
    mReplacement.waitSeconds = 1;
    const QString script = writeScript();
    mRunning.kill();
    // Reaped here, so the PID is really free and the file is the one sign left that holds the
    // script back.
    mRunning.waitForFinished();
    const auto before = snapshotOf(mScratch.path());
    startScript(script);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(snapshotOf(mScratch.path()), before);
}

TEST_F(LinuxScriptRun, AFailedMoveRestoresAndStartsTheOldCopy)
{
    const QString script = writeScript();
    // Taken before the script runs, to compare with the folder after the items moved so far have
    // been put back.
    const auto oldBefore = snapshotOf(mOld);
    // The new version loses an item after the script was written: its move in fails
    // once the executable and the library have moved.
    ASSERT_TRUE(QDir(mNew + "/resources").removeRecursively());
    const auto newBefore = snapshotOf(mNew);
    startScript(script);
    quitWhenWaitedFor();
    EXPECT_EQ(finish(), 2) << mOutput.toStdString();
    EXPECT_TRUE(mOutput.contains("Could not move in new item resources")) << mOutput.toStdString();
    // Both sides must be whole again: the old items back under their names, and the new items that
    // had moved in returned to the new folder.
    EXPECT_EQ(snapshotOf(mOld), oldBefore);
    EXPECT_EQ(snapshotOf(mNew), newBefore);
    // After a failure the temporary folder stays, and the script with it.
    EXPECT_TRUE(QFileInfo::exists(script));
    EXPECT_TRUE(waitFor([&] { return read(mMarks) == "old\n"; })) << read(mMarks).toStdString();
}

TEST(WriteLinuxScript, RefusesWhatItCannotReplaceSafely)
{
    QTemporaryDir scratch;
    const QDir root(scratch.path());
    write(root.filePath("old/prog"), "#!/bin/sh\n", true);
    write(root.filePath("new/prog"), "#!/bin/sh\n", true);
    write(root.filePath("new/plain"), "not a program");
    QDir().mkpath(root.filePath("temp"));
    LinuxReplacement good;
    good.appExecutable = root.filePath("old/prog");
    // No script is run in this test, so the PID just has to be a valid number.
    good.appPid = 1;
    good.newFolder = root.filePath("new");
    good.newExecutableName = "prog";
    good.tempFolder = root.filePath("temp");
    good.pidFile = root.filePath("pid");

    // Each change spoils one value of a set that is otherwise accepted. "../old/prog" does name an
    // existing executable, but one outside the new folder, so finding the file is not enough.
    const std::vector<std::function<void(LinuxReplacement &)>> bad = {
        [](LinuxReplacement &r) { r.newExecutableName = "missing"; },
        [](LinuxReplacement &r) { r.newExecutableName = "plain"; },
        [](LinuxReplacement &r) { r.newExecutableName = "../old/prog"; },
        [](LinuxReplacement &r) { r.newExecutableName = ""; },
        [&](LinuxReplacement &r) { r.newFolder = root.filePath("old"); },
        [&](LinuxReplacement &r) { r.newFolder = root.filePath("gone"); },
        [&](LinuxReplacement &r) { r.appExecutable = root.filePath("old/none"); },
        [](LinuxReplacement &r) { r.appPid = 0; },
        [](LinuxReplacement &r) { r.waitSeconds = 0; },
        [&](LinuxReplacement &r) { r.tempFolder = root.filePath("no temp"); },
        [&](LinuxReplacement &r) { r.pidFile = root.filePath("p\nid"); },
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // A fresh copy for each case, so that the changes do not add up and hide which one was
        // refused.
        LinuxReplacement r = good;
        bad[i](r);
        EXPECT_THROW(WriteLinuxScript(r), std::runtime_error) << "case " << i;
        // The refusal must come before the script file is made, or a later step could run a script
        // that was never meant to be used.
        EXPECT_FALSE(QFileInfo::exists(root.filePath("temp/diri_updater.sh"))) << "case " << i;
    }
    // Here the values are good and an item of the new version has the unusable name.
    write(root.filePath("new/line\nbreak"), "x");
    EXPECT_THROW(WriteLinuxScript(good), std::runtime_error);
    QFile::remove(root.filePath("new/line\nbreak"));
    // The unchanged values pass, which shows that the refusals above came from the one change made
    // in each case.
    EXPECT_TRUE(WriteLinuxScript(good));
}
