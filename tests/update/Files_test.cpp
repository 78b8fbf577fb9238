// The digest a download is checked by, and the removal of temporary items.
#include "update/DiriFiles.h"
#include "update/clsDiriUpdateManager.h"
#include "foundation/modRoles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Diri;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed when f goes out of scope, so the bytes are written out before the caller
    // reads them. A failed ASSERT leaves only this helper, not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(HashOfFile, DigestsAsUpperCaseHex)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty");
    writeFile(empty, {});
    // This is the MD5 of no bytes at all: an empty file has a digest, unlike a file that cannot be
    // read, which gives the empty text.
    EXPECT_EQ(HashOfFile(empty), "D41D8CD98F00B204E9800998ECF8427E");
    const QString abc = dir.filePath("abc");
    writeFile(abc, "abc");
    EXPECT_EQ(HashOfFile(abc), "900150983CD24FB0D6963F7D28E17F72");

    // Across chunk boundaries: one byte more than two chunks.
    QByteArray big(2 * kHashChunkBytes + 1, '\0');
    // The i / 1000 part shifts the pattern along the file, so a chunk that is skipped, repeated or
    // read out of order is unlikely to give the same digest.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 1000);
    const QString bigFile = dir.filePath("big");
    writeFile(bigFile, big);
    EXPECT_EQ(HashOfFile(bigFile), QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex().toUpper()));
}

TEST(HashOfFile, NothingReadableGivesTheEmptyText)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    writeFile(locked, "secret");
    // Mode 0 shuts out the owner but not root, so the locked row needs the test to run as an
    // ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // An empty path, a missing file, a folder and an unreadable file all give the same answer, so
    // a caller cannot tell them apart.
    for (const QString &path : {QString(), dir.filePath("missing"), dir.path(), locked})
        EXPECT_EQ(HashOfFile(path), QString()) << path.toStdString();
}

TEST(DeleteRecursive, KeepsWhatIsProtectedAndFollowsNoLink)
{
    QTemporaryDir outside;
    writeFile(outside.filePath("target.txt"), "keep me");
    QDir(outside.path()).mkdir("targetFolder");
    writeFile(outside.filePath("targetFolder/inner.txt"), "keep me too");

    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top + "/sub/deeper");
    writeFile(top + "/a.txt", "a");
    writeFile(top + "/.hidden", "h");
    writeFile(top + "/sub/deeper/b.txt", "b");
    QDir().mkpath(top + "/protected");
    writeFile(top + "/protected/c.txt", "c");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("target.txt")).constData(),
                        QFile::encodeName(top + "/link.txt").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("targetFolder")).constData(),
                        QFile::encodeName(top + "/linkFolder").constData()), 0);
    // Without write permission on the folder its entries cannot be removed, so c.txt has to
    // survive although the file itself is writable.
    ASSERT_EQ(::chmod(QFile::encodeName(top + "/protected").constData(), 0555), 0);

    DeleteRecursive(top);

    EXPECT_TRUE(QFileInfo::exists(top + "/protected/c.txt")) << "a write-protected folder is left alone";
    EXPECT_TRUE(QFileInfo::exists(top)) << "so the folder holding it stays";
    // Hidden files and system entries are listed too; otherwise a .hidden left behind would go
    // unnoticed.
    const QStringList left = QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList{"protected"});
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("target.txt"))) << "links are removed, never followed";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("targetFolder/inner.txt")));

    ::chmod(QFile::encodeName(top + "/protected").constData(), 0755);
    // With the permission back, a second call finishes what the first one had to leave.
    DeleteRecursive(top);
    EXPECT_FALSE(QFileInfo::exists(top));

    // A link given itself goes; its target stays. Missing and empty paths change nothing.
    const QString lonely = dir.filePath("lonely");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("targetFolder")).constData(), QFile::encodeName(lonely).constData()), 0);
    DeleteRecursive(lonely);
    // Asks about the link itself, since exists() would answer for the target behind it.
    EXPECT_FALSE(QFileInfo(lonely).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("targetFolder/inner.txt")));
    DeleteRecursive(dir.filePath("missing"));
    DeleteRecursive(QString());

    const QString readOnlyFile = dir.filePath("ro.txt");
    writeFile(readOnlyFile, "r");
    ::chmod(QFile::encodeName(readOnlyFile).constData(), 0444);
    DeleteRecursive(readOnlyFile);
    // POSIX lets a read-only file be deleted when its folder is writable, so the file stays
    // because DeleteRecursive heeds the file's own permission.
    EXPECT_TRUE(QFileInfo::exists(readOnlyFile));
}

// Counts the calls, so the test can tell one cancellation from two.
class FakePending : public ifPendingUpdate {
public:
    int cancels = 0;
    void Cancel() override { ++cancels; }
};

TEST(CancelUpdate, CancelsAndDropsTheHeldUpdateOnly)
{
    CancelUpdate();  // no manager installed: nothing
    auto manager = std::make_shared<clsDiriUpdateManager>();
    modRoles::ScopedRole<ifUpdateRole> role(manager);
    CancelUpdate();  // none held: nothing
    auto pending = std::make_shared<FakePending>();
    // The test keeps its own pointer as well, so the count can still be read after the manager has
    // dropped the update.
    manager->UpdateInitiater = pending;
    CancelUpdate();
    EXPECT_EQ(pending->cancels, 1);
    EXPECT_EQ(manager->UpdateInitiater, nullptr);
    CancelUpdate();
    // The count stays at 1 because the first cancellation cleared the manager's pointer and left
    // nothing to cancel again.
    EXPECT_EQ(pending->cancels, 1);
}

}  // namespace
