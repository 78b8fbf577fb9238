// The in-place update, end to end: a copy of the built program (with its plug-ins and
// resources) runs from a folder of its own while a "new version" copy waits unpacked;
// the replacement script waits for the running copy to quit, swaps the files and starts
// the new copy, whose control window comes up. When a move fails the old copy is put
// back whole and started again.
#include "ProgramWindowsE2e.h"

#include "update/replace/LinuxReplacementScript.h"
#include "update/replace/ScriptFile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files the program needs beside it; quorvel itself comes separately.
const QStringList kCompanions = {"libqv_pdflib.so", "libOstrel.so", "libVeskin.so"};

ino_t inodeOf(const QString &path)
{
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

// A hard link where it can (the same disk as the build), else a copy.
bool place(const QString &from, const QString &to, bool copy)
{
    if (!copy && ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from));
}

bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(QFileInfo(from).canonicalFilePath());
    QDirIterator it(source.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (QFileInfo(path).isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

class UpdateReplacementE2e : public e2e::ProgramWindowsE2e {
protected:
    void SetUp() override
    {
        ProgramWindowsE2e::SetUp();
        mInstalled = scratchPath("installed copy/bin");
        mNew = scratchPath("download/unpacked");
        mTemp = scratchPath("updates/update-e2e");
        const QString built = QCoreApplication::applicationDirPath();
        for (const QString &folder : {mInstalled, mNew, mTemp})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The new copy's program is a file of its own, to tell the two apart by inode.
        ASSERT_TRUE(place(built + "/quorvel", mInstalled + "/quorvel", false));
        ASSERT_TRUE(place(built + "/quorvel", mNew + "/quorvel", true));
        for (const QString &name : kCompanions) {
            ASSERT_TRUE(place(built + "/" + name, mInstalled + "/" + name, false)) << name.toStdString();
            ASSERT_TRUE(place(built + "/" + name, mNew + "/" + name, false)) << name.toStdString();
        }
        ASSERT_TRUE(copyFolder(built + "/resources", mInstalled + "/resources"));
        ASSERT_TRUE(copyFolder(built + "/resources", mNew + "/resources"));
        QFile note(mNew + "/NEW-VERSION.txt");
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("the new version\n");
        note.close();
        mNewProgram = inodeOf(mNew + "/quorvel");
        mOldProgram = inodeOf(mInstalled + "/quorvel");
    }

    void TearDown() override
    {
        // The copy the script started is not the harness's to stop.
        if (mStarted > 0) {
            ::kill(pid_t(mStarted), SIGKILL);
            waitUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(mStarted)); }, 5000);
        }
        ProgramWindowsE2e::TearDown();
    }

    // The installed copy on screen, the script written for it and started beside it.
    bool startInstalledAndScript(const std::function<void()> &afterWriting = {})
    {
        program().setExecutable(mInstalled + "/quorvel");
        if (!startProgram({}))
            return false;
        const std::optional<e2e::Window> control = waitForControlWindow();
        if (!control)
            return false;
        mPidFile = scratchPath("updates/running.pid");
        QFile pid(mPidFile);
        if (!pid.open(QIODevice::WriteOnly))
            return false;
        pid.write(QByteArray::number(program().processId()) + "\n");
        pid.close();

        Diri::LinuxReplacement r;
        r.appExecutable = mInstalled + "/quorvel";
        r.appPid = program().processId();
        r.appVersion = "4.0";
        r.newFolder = mNew;
        r.newExecutableName = "quorvel";
        r.tempFolder = mTemp;
        r.pidFile = mPidFile;
        r.waitSeconds = 20;
        const std::optional<QString> script = Diri::WriteLinuxScript(r);
        if (!script)
            return false;
        Diri::MakeExecutable(*script);
        if (afterWriting)
            afterWriting();
        Diri::StartLinuxScript(*script, program().environment());
        // As the initiator does once the script runs; the script still waits for the process.
        QFile::remove(mPidFile);
        if (!waitUntil([&] { return log().contains("Checking to see if process"); }, 5000))
            return false;
        return quitFrom(*control);
    }

    QString log() const
    {
        QFile f(scratchPath("updates/diri_updater.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The control window of the copy the script started, and that copy's program file.
    std::optional<e2e::Window> restartedControl(ino_t &program)
    {
        std::optional<e2e::Window> control = waitForControlWindow(20000);
        if (!control)
            return control;
        const e2e::ToolResult pid = xdotool({"getwindowpid", control->id});
        mStarted = pid.out.trimmed().toLongLong();
        program = inodeOf(QString("/proc/%1/exe").arg(mStarted));
        return control;
    }

    // Drawn as a control window: mostly the light window colour, with dark ink on it and
    // its red difference colour well. (Without its resources the program would not start.)
    static bool drawnAsControlWindow(const QImage &s)
    {
        const qint64 all = qint64(s.width()) * s.height();
        return e2e::countPixels(s, [](QRgb c) { return qGray(c) > 200; }) > all / 2 &&
               e2e::countPixels(s, [](QRgb c) { return e2e::isDark(c); }) > 300 &&
               e2e::countPixels(s, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }) > 100;
    }

    void expectControlWindowDrawn(const e2e::Window &control, const QString &name)
    {
        // Out from under the viewer window that start-up opens at the top left.
        if (!moveWindow(control, {900, 0}) || !raiseWindow(control))
            ADD_FAILURE() << "cannot bring the control window into the open";
        const std::optional<e2e::Window> placed = refreshed(control);
        ASSERT_TRUE(placed);
        // The viewer is the start-up's last window and may open over the control window
        // after it was raised, and its light face with dark ink would pass for the
        // control window's: wait for the red well too, raising the control window again
        // each time something else is seen in its place.
        const QImage shot = waitForPicture(*placed, name, [&](const QImage &s) {
            if (drawnAsControlWindow(s))
                return true;
            (void)raiseWindow(*placed);
            return false;
        });
        EXPECT_FALSE(shot.isNull()) << "the control window was never seen drawn";
    }

    QString mInstalled, mNew, mTemp, mPidFile;
    ino_t mNewProgram = 0, mOldProgram = 0;
    qint64 mStarted = 0;
};

TEST_F(UpdateReplacementE2e, WaitsForTheRunningCopyThenStartsTheNewOne)
{
    ASSERT_TRUE(startInstalledAndScript()) << qPrintable(program().output() + log());
    ino_t running = 0;
    const std::optional<e2e::Window> control = restartedControl(running);
    ASSERT_TRUE(control) << qPrintable(log());
    expectControlWindowDrawn(*control, "new-copy");

    EXPECT_EQ(running, mNewProgram) << "the started copy is not the new version";
    EXPECT_EQ(inodeOf(mInstalled + "/quorvel"), mNewProgram);
    EXPECT_TRUE(QFileInfo::exists(mInstalled + "/NEW-VERSION.txt"));
    EXPECT_TRUE(QFileInfo::exists(mInstalled + "/resources/ButtonPDFs"));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(mTemp); }, 5000)) << "the temporary folder stayed";
    // Nothing of the old copy is left aside.
    const QStringList left = QDir(mInstalled).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), kCompanions.size() + 3) << qPrintable(left.join(' '));
    EXPECT_TRUE(QDir(mNew).isEmpty());
    EXPECT_TRUE(log().contains("Starting new application at " + mInstalled + "/quorvel")) << qPrintable(log());
}

TEST_F(UpdateReplacementE2e, AFailedMoveLeavesTheOldCopyWorking)
{
    // The unpacked version loses its resources once the script is written: moving them
    // in fails after the program and its libraries have moved.
    ASSERT_TRUE(startInstalledAndScript([&] { QDir(mNew + "/resources").removeRecursively(); }))
        << qPrintable(program().output() + log());
    ino_t running = 0;
    const std::optional<e2e::Window> control = restartedControl(running);
    ASSERT_TRUE(control) << qPrintable(log());
    expectControlWindowDrawn(*control, "old-copy-again");

    EXPECT_EQ(running, mOldProgram) << "the started copy is not the old one";
    EXPECT_EQ(inodeOf(mInstalled + "/quorvel"), mOldProgram);
    EXPECT_EQ(inodeOf(mNew + "/quorvel"), mNewProgram);
    EXPECT_FALSE(QFileInfo::exists(mInstalled + "/NEW-VERSION.txt"));
    EXPECT_EQ(QDir(mInstalled).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), kCompanions.size() + 2);
    EXPECT_TRUE(QFileInfo::exists(mTemp + "/diri_updater.sh"));
    EXPECT_TRUE(log().contains("Could not move in new item resources")) << qPrintable(log());
}

}  // namespace
