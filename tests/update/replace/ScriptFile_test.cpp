/*
 * Checks the file side of the update script: saving its text, giving it execute rights and listing
 * the items of a new version. The tests work on real files in temporary folders. Two kinds of
 * failure are kept apart: a folder that does not exist throws, while a failed write shows an alert
 * and returns an empty result.
 */
#include "update/replace/ScriptFile.h"

#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Diri;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that is empty, which the first
    // test below relies on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void touch(const QString &path)
{
    // Opening for writing is enough to create the file; nothing is written to it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(SaveScript, WritesTheTextUnchanged)
{
    QTemporaryDir dir;
    const auto empty = SaveScript("", dir.path());
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, dir.filePath("diri_updater.sh"));
    EXPECT_EQ(bytesOf(*empty), QByteArray());

    // The longer text goes first: if the second save did not cut the file, the tail of this one
    // would remain.
    ASSERT_TRUE(SaveScript("a much longer first text\n", dir.path()));
    const auto second = SaveScript(QString::fromUtf8("l\u00e9ne\nzwei\n"), dir.path());
    ASSERT_TRUE(second);
    // The text is stored as UTF-8, where the accented letter takes two bytes.
    EXPECT_EQ(bytesOf(*second), QByteArray("l\xc3\xa9ne\nzwei\n"));
}

TEST(SaveScript, AFolderThatIsNotThereThrows)
{
    QTemporaryDir dir;
    EXPECT_THROW(SaveScript("x", dir.filePath("missing")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/diri_updater.sh")));
}

TEST(SaveScript, AFailedWriteIsToldAndGivesNothing)
{
    QTemporaryDir dir;
    // Writing to /dev/full fails on Linux as if the disk were full, and the link sends the
    // script's write there.
    ASSERT_TRUE(QFile::link("/dev/full", dir.filePath("diri_updater.sh")));
    QStringList shown;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alerts(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &r) {
            shown << r.message;
            return 0;
        }));
    EXPECT_FALSE(SaveScript(QString(70000, 'x'), dir.path()));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Error writing script file: ")) << shown.first().toStdString();
    // Some text must follow the prefix, so that the user is told the reason.
    EXPECT_GT(shown.first().size(), QString("Error writing script file: ").size());
}

TEST(MakeExecutable, AddsTheThreeExecuteRightsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sh");
    touch(path);
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto x = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto r = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, rw | r));  // 644
    MakeExecutable(path);
    // The mask leaves out the rights of the current user, which Qt reports as further flags of
    // their own.
    EXPECT_EQ(QFile::permissions(path) & (rw | r | x | QFileDevice::WriteGroup | QFileDevice::WriteOther), rw | r | x);
    // From 600 the result is 711: group and others may execute but gain no right to read.
    ASSERT_TRUE(QFile::setPermissions(path, rw));  // 600
    MakeExecutable(path);
    EXPECT_EQ(QFile::permissions(path) & (rw | r | x | QFileDevice::WriteGroup | QFileDevice::WriteOther), rw | x);
}

TEST(GetManifest, LeavesOutTheExecutableAndDsStoreWithoutCase)
{
    QTemporaryDir dir;
    for (const char *name : {"MyApp", ".DS_Store", "lib", "README", ".hidden"})
        touch(dir.filePath(name));
    // Upper case sorts before lower case, so README comes before lib.
    EXPECT_EQ(GetManifest(dir.path(), "MyApp"), QStringList({".hidden", "README", "lib"}));
    EXPECT_EQ(GetManifest(dir.path(), "myapp"), QStringList({".hidden", "README", "lib"}));
    // An empty name leaves out no program, but .DS_Store still goes.
    EXPECT_EQ(GetManifest(dir.path(), ""), QStringList({".hidden", "MyApp", "README", "lib"}));

    QTemporaryDir other;
    touch(other.filePath(".ds_store"));
    EXPECT_EQ(GetManifest(other.path(), "x"), QStringList());
    QTemporaryDir empty;
    EXPECT_EQ(GetManifest(empty.path(), "x"), QStringList());
    EXPECT_THROW(GetManifest(empty.filePath("gone"), "x"), std::runtime_error);
}
