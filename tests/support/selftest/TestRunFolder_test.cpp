// A test run's temporary folder: this run's is the temporary folder of what it makes,
// and a run clears the folders of runs that are over (a time-out killed them) while
// another live run's folder, and everything of another shape, stays.
#include "TestRunFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestRunFolder;

namespace {

// The names in a folder, sorted, in words a failure shows.
std::string everythingIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names.join(' ').toStdString();
}
std::string sorted(QStringList names)
{
    names.sort();
    return names.join(' ').toStdString();
}

// What a run leaves when it is killed: its folder, its lock file, what it made, and
// no process that holds the lock.
void leaveEndedRun(const QDir &base, const QString &name)
{
    ASSERT_TRUE(base.mkpath(name + "/QuorvelTests-a1b2c3/inner"));
    for (const QString &file : {name + "/.lock", name + "/QuorvelTests-a1b2c3/inner/page.pdf"}) {
        QFile f(base.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
}

}  // namespace

TEST(TestRunFolder, ThisRunsTemporaryFilesLieInItsOwnFolder)
{
    const QString folder = QDir::tempPath();
    EXPECT_TRUE(QDir(folder).dirName().startsWith(QString::fromLatin1(TestRunFolder::kPrefix))) << folder.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/.lock"));
    QTemporaryDir made;
    EXPECT_TRUE(made.path().startsWith(folder + "/")) << made.path().toStdString();
}

TEST(TestRunFolder, ARunClearsTheFoldersOfEndedRunsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir base(dir.path());
    const QString prefix = QString::fromLatin1(TestRunFolder::kPrefix);
    leaveEndedRun(base, prefix + "ended1");
    leaveEndedRun(base, prefix + "ended2");
    // Kept: another run that lives, one made in an older way, one without a lock,
    // a link to a folder elsewhere, a file.
    std::optional<TestRunFolder> live(std::in_place, dir.path().toStdString());
    ASSERT_FALSE(live->path().empty());
    const QString liveName = QDir(QString::fromStdString(live->path())).dirName();
    EXPECT_EQ(everythingIn(dir.path()), liveName.toStdString()) << "made after clearing the ended ones";
    leaveEndedRun(base, prefix + "ended3");
    ASSERT_TRUE(base.mkpath("QuorvelTests-x1y2z3"));
    ASSERT_TRUE(base.mkpath(prefix + "unlocked"));
    QTemporaryDir elsewhere;
    leaveEndedRun(QDir(elsewhere.path()), prefix + "target");
    ASSERT_TRUE(QFile::link(elsewhere.filePath(prefix + "target"), base.filePath(prefix + "link")));
    {
        QFile f(base.filePath(prefix + "file"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList kept = {"QuorvelTests-x1y2z3", prefix + "file", prefix + "link", prefix + "unlocked", liveName};

    // A second run, beside the live one.
    {
        const TestRunFolder second(dir.path().toStdString());
        ASSERT_FALSE(second.path().empty());
        QStringList during = kept;
        during << QDir(QString::fromStdString(second.path())).dirName();
        EXPECT_EQ(everythingIn(dir.path()), sorted(during));
    }
    EXPECT_EQ(everythingIn(dir.path()), sorted(kept)) << "a run's own folder goes at its end";
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(prefix + "target/QuorvelTests-a1b2c3/inner/page.pdf")))
        << "a link is never followed";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(live->path()) + "/.lock"));

    EXPECT_EQ(TestRunFolder::clearEnded(dir.path().toStdString()), 0);
    live.reset();
    EXPECT_EQ(everythingIn(dir.path()), sorted(kept.mid(0, 4)));

    // A run killed: its process ends without ending its folder, and the lock goes with
    // the process.
    const pid_t child = ::fork();
    if (child == 0) {
        new TestRunFolder(dir.path().toStdString());  // never ended
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5) << "the killed run's folder";
    EXPECT_EQ(TestRunFolder::clearEnded(dir.path().toStdString()), 1);
    EXPECT_EQ(everythingIn(dir.path()), sorted(kept.mid(0, 4)));
}
