// The private runtime folder set up before the application object when the session
// has none.
#include "app/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test lays out folders under a scratch directory, constructs a RuntimeFolder from the four
// candidate places and checks what it chose, the XDG_RUNTIME_DIR it left in the environment and
// the permission bits on disk. SetUp unsets that variable first, because a RuntimeFolder that
// finds it set chooses nothing. Where removal matters, the object sits in an inner block, so its
// destructor has run before the last checks.
class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        // An unset and an empty variable both read back as empty bytes, so whether it was set is
        // kept separately for TearDown.
        hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        places.runUser = path("run-user");
        places.cacheHome = path("cache");
        places.home = path("home");
        places.tempRoot = path("tmp");
        for (const char *folder : {"run-user", "cache", "home", "tmp"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path(folder))));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left here would reach later
        // tests in the same binary.
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    std::string path(const char *name) const { return QDir(scratch.path()).filePath(name).toStdString(); }
    static int mode(const std::string &p)
    {
        struct stat info {};
        // lstat looks at a link itself, not its target. The mask drops the file type bits, and -1
        // stands for a path that cannot be examined, which the tests read as removed.
        return ::lstat(p.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    static std::string runtimeVariable() { return qgetenv("XDG_RUNTIME_DIR").toStdString(); }

    QTemporaryDir scratch;
    RuntimeFolder::Places places;
    QByteArray saved;
    bool hadRuntime = false;
    const uid_t me = ::geteuid();
};

TEST_F(RuntimeFolderTest, AFolderAlreadySetIsLeftAlone)
{
    qputenv("XDG_RUNTIME_DIR", "/somewhere/else");
    const RuntimeFolder folder(places);
    EXPECT_TRUE(folder.chosen().empty());
    EXPECT_EQ(runtimeVariable(), "/somewhere/else");
}

TEST_F(RuntimeFolderTest, TheSessionsOwnFolderComesFirst)
{
    // The session's folder is named by the numeric user id, so user 1000 gets run-user/1000.
    const std::string session = places.runUser + "/" + std::to_string(me);
    ASSERT_EQ(::mkdir(session.c_str(), 0700), 0);
    const RuntimeFolder folder(places);
    EXPECT_EQ(folder.chosen(), session);
    EXPECT_EQ(runtimeVariable(), session);
}

TEST_F(RuntimeFolderTest, AnOpenSessionFolderIsPassedOverForOneInTheUsersCache)
{
    const std::string session = places.runUser + "/" + std::to_string(me);
    ASSERT_EQ(::mkdir(session.c_str(), 0700), 0);
    // mkdir's mode is filtered by the umask, chmod's is not: under umask 077 a requested 0755
    // would become 0700 and the folder would count as private.
    ASSERT_EQ(::chmod(session.c_str(), 0755), 0);
    const RuntimeFolder folder(places);
    EXPECT_EQ(folder.chosen(), places.cacheHome + "/quorvel-runtime");
    EXPECT_EQ(runtimeVariable(), folder.chosen());
    EXPECT_EQ(mode(folder.chosen()), 0700);
    EXPECT_EQ(mode(session), 0755) << "the session's folder is not ours to change";
}

TEST_F(RuntimeFolderTest, WithoutACacheHomeTheHomesCacheIsUsedAndAnOpenModeTightened)
{
    places.cacheHome = "relative/cache";  // not absolute: ignored, as the XDG rules say
    const std::string own = places.home + "/.cache/quorvel-runtime";
    // Made beforehand, so that an existing folder has to be tightened from 0777 to 0700.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(own)));
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    const RuntimeFolder folder(places);
    EXPECT_EQ(folder.chosen(), own);
    EXPECT_EQ(mode(own), 0700);
}

TEST_F(RuntimeFolderTest, ALinkOrAFileInTheCacheIsNotTrusted)
{
    const std::string target = path("elsewhere");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    const std::string own = places.cacheHome + "/quorvel-runtime";
    for (const bool link : {true, false}) {
        // The unlink clears the link left by the first pass; otherwise opening the file for
        // writing would follow it to a directory and fail.
        SCOPED_TRACE(link ? "a link" : "a file");
        ::unlink(own.c_str());
        if (link) {
            ASSERT_EQ(::symlink(target.c_str(), own.c_str()), 0);
        } else {
            QFile file(QString::fromStdString(own));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A value still set from the previous pass would make the constructor choose nothing.
        qunsetenv("XDG_RUNTIME_DIR");
        std::string chosen;
        {
            const RuntimeFolder folder(places);
            chosen = folder.chosen();
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test; the rest of the name is left open.
            EXPECT_EQ(chosen.rfind(places.tempRoot + "/quorvel-runtime-" + std::to_string(me) + "-", 0), 0u) << chosen;
            EXPECT_TRUE(RuntimeFolder::isPrivate(chosen, me));
            EXPECT_EQ(runtimeVariable(), chosen);
        }
        EXPECT_EQ(mode(chosen), -1) << "the folder made for one run is removed at its end";
        EXPECT_EQ(mode(target), 0755) << "a link's target is never changed";
    }
}

TEST_F(RuntimeFolderTest, WithNoHomeAFreshFolderIsMadeForTheRunAndRemovedAfter)
{
    places.cacheHome.clear();
    // A home of "/" counts as none. With no cache home and no session folder either, only the
    // temporary root remains.
    places.home = "/";
    std::string chosen;
    {
        const RuntimeFolder folder(places);
        chosen = folder.chosen();
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(mode(chosen), 0700);
        // A file inside makes a plain rmdir fail, so the removal has to take the contents too. It
        // is declared after the folder object and therefore closed before that is destroyed.
        QFile leftover(QString::fromStdString(chosen + "/socket"));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(mode(chosen), -1);
}

TEST_F(RuntimeFolderTest, AnotherUsersFolderIsNeverTaken)
{
    if (me != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const uid_t other = 65534;
    const std::string own = places.cacheHome + "/quorvel-runtime";
    ASSERT_EQ(::mkdir(own.c_str(), 0777), 0);
    ASSERT_EQ(::chown(own.c_str(), other, other), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    // Root could change this folder's mode without error, so the refusal has to come from
    // comparing the owner with the given user.
    EXPECT_FALSE(RuntimeFolder::makePrivate(own, me));
    EXPECT_EQ(mode(own), 0777) << "another user's folder is left as it is";
    EXPECT_FALSE(RuntimeFolder::isPrivate(own, me));
    const RuntimeFolder folder(places);
    EXPECT_NE(folder.chosen(), own);
    // Checked while the object is alive, since a folder made for one run goes with it.
    EXPECT_TRUE(RuntimeFolder::isPrivate(folder.chosen(), me));
}

}  // namespace
