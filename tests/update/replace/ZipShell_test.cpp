#include "TreeSnapshot.h"
#include "ZipBytes.h"
#include "update/replace/ZipShell.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Diri;

namespace {

// Creates missing folders and replaces old content. The file is flushed and closed when f goes out
// of scope, so a tool started afterwards sees all of it.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Holds a small program folder to pack and an output folder to unpack into, both below one scratch
// folder. Because they share that parent, a single snapshot also catches files written beside the
// output folder.
class Archives : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.isValid());
        mSource = mScratch.filePath("NewVersion-2.0");
        write(mSource + "/quorvel", "program");
        write(mSource + "/resources/ButtonPDFs/a.pdf", "%PDF-1.4 icon");
        write(mSource + "/libOstrel.so", QByteArray(5000, 'x'));
        // The target is relative, so the link still works after the folder is unpacked somewhere
        // else.
        ASSERT_TRUE(QFile::link("libOstrel.so", mSource + "/libOstrel.so.1"));
        mOut = mScratch.filePath("out");
        QDir().mkpath(mOut);
        // An unpack must leave files that were in the folder before, so one is put there.
        write(mOut + "/already.txt", "there before");
    }
    // Returns the path of the finished archive. Calls without a name share "test.zip", and a later
    // one replaces the earlier archive.
    QString zipOf(const std::vector<zipbytes::Entry> &entries, const QString &name = "test.zip")
    {
        const QString path = mScratch.filePath(name);
        write(path, zipbytes::archive(entries));
        return path;
    }

    QTemporaryDir mScratch;
    QString mSource, mOut;
};

}  // namespace

TEST_F(Archives, ARoundTripGivesTheFolderBack)
{
    ZipShell shell;
    ASSERT_TRUE(shell.Compress(mSource)) << shell.ErrorMessage().toStdString();
    const QString archive = mScratch.filePath("NewVersion-2.0.zip");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // The answer is the name of the top item, here the packed folder, and not a path inside it.
    EXPECT_EQ(shell.ContentsOf(archive), "NewVersion-2.0");
    // No mode was set, so the call has waited for the tool and the shell is idle on return.
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::None);

    ASSERT_TRUE(shell.Decompress(archive, mOut)) << shell.ErrorMessage().toStdString();
    // A snapshot holds a link as its target text, so equality also means that the link came back
    // as a link and not as a copy of the library.
    EXPECT_EQ(snapshotOf(mOut + "/NewVersion-2.0"), snapshotOf(mSource));
    EXPECT_TRUE(QFileInfo(mOut + "/NewVersion-2.0/libOstrel.so.1").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(mOut + "/already.txt"));

    // Into a folder as destination; an archive there is replaced whole.
    write(mOut + "/NewVersion-2.0.zip", "an older archive");
    ASSERT_TRUE(shell.Compress(mSource, mOut));
    EXPECT_EQ(shell.ContentsOf(mOut + "/NewVersion-2.0.zip"), "NewVersion-2.0");
    // The archive is built under a hidden partial name; neither that file nor a remainder of it
    // may be left next to the result.
    EXPECT_EQ(QDir(mOut).entryList({".partial*"}, QDir::Hidden | QDir::Files), QStringList());
    // A single file as the archived item, under a name of its own.
    ASSERT_TRUE(shell.Compress(mSource + "/quorvel", mScratch.filePath("one.zip")));
    EXPECT_EQ(shell.ContentsOf(mScratch.filePath("one.zip")), "quorvel");
}

TEST_F(Archives, ContentsOfAnEmptyListingIsEmpty)
{
    ZipShell shell;
    // With two items at the top, the answer is the one that comes first, both in the archive and
    // by name.
    EXPECT_EQ(shell.ContentsOf(zipOf({{"file.txt", "x"}, {"z/", "", false, true}})), "file.txt");
    write(mScratch.filePath("not.zip"), "not an archive");
    // What cannot be listed gives an empty string, so a caller can tell it from a real name.
    EXPECT_EQ(shell.ContentsOf(mScratch.filePath("not.zip")), QString());
}

TEST_F(Archives, AsynchronousDecompressReportsArchiveAndFolder)
{
    const QString archive = zipOf({{"app/", "", false, true}, {"app/prog", "new"}});
    ZipShell shell;
    shell.setMode(ZipShell::Asynchronous);
    QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
    QSignalSpy failed(&shell, &ZipShell::Error);
    // True means just that the work has started; the result follows as one of the two signals.
    ASSERT_TRUE(shell.Decompress(archive, mOut));
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::Decompress);
    // Waiting runs the event loop, which the shell needs to hear that the tool has ended. The long
    // limit is used up only when no signal comes.
    ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(done.first().at(0).toString(), archive);
    // The signal repeats archive and folder as the caller gave them, so a receiver can tell which
    // unpack has ended.
    EXPECT_EQ(done.first().at(1).toString(), mOut);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::None);
    QFile prog(mOut + "/app/prog");
    ASSERT_TRUE(prog.open(QIODevice::ReadOnly));
    EXPECT_EQ(prog.readAll(), "new");
}

TEST_F(Archives, AFailingToolRaisesErrorOnlyAndLeavesTheShellIdle)
{
    // A stand-in zip that always fails, in a tool folder of its own.
    const QString tools = mScratch.filePath("tools");
    // It writes to the error output and ends with code 12; both must reach the caller unchanged.
    write(tools + "/zip", "#!/bin/sh\necho broken >&2\nexit 12\n");
    // A script needs the read right besides the execute right, since the shell has to read it.
    QFile::setPermissions(tools + "/zip", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ZipShell shell;
    shell.setMode(ZipShell::Asynchronous);
    shell.setToolFolder(tools);
    QSignalSpy compressed(&shell, &ZipShell::CompressCompleted);
    QSignalSpy failed(&shell, &ZipShell::Error);
    ASSERT_TRUE(shell.Compress(mSource));
    ASSERT_TRUE(failed.wait(120000));
    // A failure gives one kind of signal: the completed signal must not be sent as well.
    EXPECT_EQ(compressed.count(), 0);
    EXPECT_EQ(shell.ErrorCode(), 12);
    EXPECT_TRUE(shell.ErrorMessage().contains("broken"));
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::None);
    EXPECT_FALSE(QFileInfo::exists(mScratch.filePath("NewVersion-2.0.zip")));
    EXPECT_EQ(QDir(mScratch.path()).entryList({".partial*"}, QDir::Hidden | QDir::Files), QStringList());
}

TEST_F(Archives, HostileArchivesAreRefusedAndTheFolderStaysAsItWas)
{
    // One archive that must be refused, with a part of the message expected. Checking the reason
    // matters, since an archive refused by some other check would otherwise pass the test without
    // reaching the one it is meant for.
    struct Bad {
        const char *what;
        std::vector<zipbytes::Entry> entries;
        const char *reason;
        qint64 limit = ZipShell::kDefaultUnpackLimit;
        qint64 freeSpace = -1;  // the room read free on the folder's disk; -1: the disk's own
        // Links made in the folder for the case (name, target), removed after it.
        std::vector<std::pair<QString, QString>> onDisk = {};
    };
    const QByteArray zeros(2 << 20, '\0');
    // Zeros with a byte of noise every 2 KiB pack at about 1:400, tighter than an
    // archive of a program packs but looser than a bomb of zeros.
    QByteArray sparse(2 << 20, '\0');
    // A fixed start value makes the noise the same in each run, and so the packed size steady. One
    // byte in 2048 gives 1024 noisy bytes in the 2 MiB.
    for (qsizetype i = 0, x = 12345; i < sparse.size(); i += 2048) {
        x = (x * 1103515245 + 12345) & 0x7fffffff;
        sparse[i] = char((x >> 16) & 0xff);
    }
    const qsizetype sparsePacked = zipbytes::deflated(sparse).size();
    // Makes sure that the data still has the packing the case needs: well above the limit of 200
    // to 1, yet far from that of plain zeros. If the packer changed, the test would stop here and
    // not check something else unnoticed.
    ASSERT_GT(sparse.size() / sparsePacked, 300);
    ASSERT_LT(sparse.size() / sparsePacked, 500);
    // An empty folder already there, which a failed unpack into it must leave.
    QDir().mkpath(mOut + "/kept-empty");
    // The resolved path, so that link targets built from it lead straight to the folder and pass
    // no further link on the way.
    const QString scratch = QDir(mScratch.path()).canonicalPath();
    // Lies outside the output folder but inside the snapshot, so a file that got there would be
    // seen.
    QDir().mkpath(scratch + "/outside");
    // The link cases turn on the difference between a path's text and where it leads. As text,
    // "l2/../secret-outside.txt" stays in the folder, as ".." cancels "l2". On disk l2 is the
    // folder itself, so ".." climbs from there to the parent, and the file named lies outside.
    // Links therefore have to be followed step by step, those from the archive and those already
    // on disk alike.
    const std::vector<Bad> cases = {
        {"climbs", {{"../evil", "x"}}, "climbs out"},
        {"climbs inside", {{"a/", "", false, true}, {"a/../../evil", "x"}}, "climbs out"},
        {"absolute", {{"/tmp/evil", "x"}}, "absolute path"},
        {"quote", {{"it's", "x"}}, "not allowed"},
        {"double quote", {{"a\"b", "x"}}, "not allowed"},
        {"blank", {{"a b", "x"}}, "not allowed"},
        {"line break", {{"a\nb", "x"}}, "not allowed"},
        {"backslash", {{"a\\..\\b", "x"}}, "not allowed"},
        {"link out", {{"app/", "", false, true}, {"app/l", "../../etc", true}}, "points out"},
        {"absolute link", {{"l", "/etc/passwd", true}}, "points out"},
        // Each link is harmless alone: the file system follows l2 before it climbs.
        {"a chain of links out", {{"l2", ".", true}, {"l3", "l2/../secret-outside.txt", true}}, "points out"},
        {"a link to the folder's parent", {{"l2", ".", true}, {"l1", "l2/..", true}}, "points out"},
        {"links in a loop", {{"a", "b", true}, {"b", "a", true}}, "loop of links"},
        // Only a link already in the folder may name a place in it by its absolute path.
        {"an absolute link into the folder", {{"l", (mOut + "/already.txt").toUtf8(), true}}, "points out"},
        // The link's target is walked as written: "./" does not move the folder's name
        // along, and x on disk leads out.
        {"a link on disk naming the folder with a \"./\" in it",
         {{"d/evil", "x"}},
         "through the link",
         ZipShell::kDefaultUnpackLimit,
         -1,
         {{"x", scratch + "/outside"}, {"d", scratch + "/./out/x"}}},
        {"a link on disk climbing after a link to the folder",
         {{"d/outside/climbed", "x"}},
         "through the link",
         ZipShell::kDefaultUnpackLimit,
         -1,
         {{"here", "."}, {"d", scratch + "/out/here/.."}}},
        // unzip takes a name given after the archive that starts with "-" for a switch.
        {"a link named as a switch", {{"f", "data"}, {"-x", "/etc/passwd", true}}, "read as an option"},
        {"a link named as the folder switch", {{"f", "data"}, {"-dfolder", "/etc/passwd", true}}, "read as an option"},
        {"a file named as a switch", {{"-q", "x"}}, "read as an option"},
        // unzip matches names given to it as patterns.
        {"a star", {{"*", "/etc/passwd", true}, {"f", "data"}}, "not allowed"},
        {"a question mark", {{"?", "x"}}, "not allowed"},
        {"a bracket", {{"[a]", "x"}}, "not allowed"},
        // unzip makes a link up to the first NUL of its target.
        {"a NUL in a link's target", {{"up", QByteArray("..\0/x", 5), true}}, "NUL"},
        {"a chain of links through NULs",
         {{"a", QByteArray("..\0/x", 5), true}, {"c", QByteArray("a/secret-outside.txt\0", 21), true}},
         "NUL"},
        {"a control character in a link's target", {{"l", "lib\x01.so", true}}, "control character"},
        // A link's target is read from the archive as unzip would make it, or not at all.
        {"a link that does not match its checksum",
         {{"l", "inside", true, false, false, -1, true}},
         "the link \"l\" cannot be read: its data does not match its checksum"},
        {"a deflated link that lies about its size",
         {{"l", "../../etc", true, false, true, 20}},
         "the link \"l\" cannot be read: its data does not unpack to the size listed"},
        {"a link whose local record claims another size",
         {{"l", "inside", true, false, false, -1, false, 9}},
         "the link \"l\" cannot be read: its local record and the archive's directory disagree"},
        {"through the archive's own link",
         {{"app/", "", false, true}, {"l", "app", true}, {"l/x", "x"}},
         "through the link \"l\""},
        {"listed twice", {{"a", "x"}, {"a", "y"}}, "listed twice"},
        {"a bomb by size", {{"big", QByteArray(200000, '\0'), false, false, true}}, "more than the 100000 bytes allowed",
         100000},
        {"a bomb by ratio", {{"big", zeros, false, false, true}}, "200 times its packed size"},
        // The listing claims 1000 bytes; the data inflates to 2 MiB.
        {"a bomb that lies about its size", {{"big", zeros, false, false, true, 1000}}, "not the 1000 the archive lists"},
        {"data that does not match its checksum", {{"a", "data", false, false, false, -1, true}}, "damaged"},
        {"a packing tighter than the ratio", {{"big", sparse, false, false, true}}, "200 times its packed size"},
        {"more than the disk has free", {{"f", QByteArray(5000, 'x')}}, "the 4000 bytes free on the folder's disk",
         ZipShell::kDefaultUnpackLimit, 4000},
        // The folders the unpack made go, the deepest first; one that was there stays.
        {"a failed unpack into folders it makes", {{"new/deeper/a", "data", false, false, false, -1, true}}, "damaged"},
        {"a failed unpack into an empty folder that was there",
         {{"kept-empty/a", "data", false, false, false, -1, true}},
         "damaged"},
        // unzip makes both links and the file, then cannot make a folder where the file is.
        {"the tool refuses after making two links",
         {{"l1", "a", true}, {"l2", "b", true}, {"a", "data"}, {"a/x", "x"}},
         "damaged"},
    };
    // One shell serves all cases, so a refusal must also leave it ready for the next call.
    ZipShell shell;
    for (const Bad &bad : cases) {
        shell.setUnpackLimit(bad.limit);
        // Set anew in each round: the empty function brings back the disk's own reading, or the
        // small value of one case would carry over to the next.
        if (bad.freeSpace >= 0)
            shell.setFreeSpaceReading([free = bad.freeSpace](const QString &) { return free; });
        else
            shell.setFreeSpaceReading({});
        // Made before the first snapshot, so these links count as part of the folder that must
        // stay unchanged.
        for (const auto &[name, target] : bad.onDisk)
            ASSERT_TRUE(QFile::link(target, mOut + "/" + name)) << bad.what;
        const auto before = snapshotOf(mScratch.path());
        const QString archive = mScratch.filePath("bad.zip");
        QFile::remove(archive);
        write(archive, zipbytes::archive(bad.entries));
        // Taken with the archive in place, so the comparison after the call also shows that the
        // archive itself was neither changed nor removed.
        const auto withArchive = snapshotOf(mScratch.path());
        EXPECT_FALSE(shell.Decompress(archive, mOut)) << bad.what;
        EXPECT_TRUE(shell.ErrorMessage().contains(bad.reason)) << bad.what << ": " << shell.ErrorMessage().toStdString();
        EXPECT_EQ(snapshotOf(mScratch.path()), withArchive) << bad.what;
        QFile::remove(archive);
        // With the archive gone, the scratch folder must be what it was at the start of the case;
        // nothing carries over.
        EXPECT_EQ(snapshotOf(mScratch.path()), before) << bad.what;
        // QFile::remove takes away the link and not what it points to, so the outside folder stays
        // for the cases that follow.
        for (const auto &link : bad.onDisk)
            QFile::remove(mOut + "/" + link.first);
    }
    shell.setFreeSpaceReading({});
    // A link already in the folder does not lead an entry out of it.
    const QString outside = mScratch.filePath("outside");
    QDir().mkpath(outside);
    // The entry name "app/x" is harmless by itself; it is the link on disk that would carry the
    // file to the outside folder.
    ASSERT_TRUE(QFile::link(outside, mOut + "/app"));
    const auto before = snapshotOf(mScratch.path());
    EXPECT_FALSE(shell.Decompress(zipOf({{"app/x", "x"}}, "through.zip"), mOut));
    EXPECT_TRUE(shell.ErrorMessage().contains("through the link")) << shell.ErrorMessage().toStdString();
    // The archive was made after the snapshot, so it has to go before the two are compared.
    QFile::remove(mScratch.filePath("through.zip"));
    EXPECT_EQ(snapshotOf(mScratch.path()), before);
    // The next archive brings a real folder of this name, which the link would block.
    QFile::remove(mOut + "/app");

    // A link that stays inside is fine.
    ASSERT_TRUE(shell.Decompress(zipOf({{"app/", "", false, true},
                                        {"app/lib.so", "x"},
                                        {"app/lib.so.1", "lib.so", true},
                                        {"app/deflated.so", "lib.so", true, false, true}}),
                                 mOut))
        << shell.ErrorMessage().toStdString();
    // Qt gives the target as an absolute path, so the stored "lib.so" reads as the library beside
    // the link.
    EXPECT_EQ(QFileInfo(mOut + "/app/lib.so.1").symLinkTarget(), mOut + "/app/lib.so");
    // This link's target is packed in the archive, so it had to be unpacked before it could be
    // checked.
    EXPECT_EQ(QFileInfo(mOut + "/app/deflated.so").symLinkTarget(), mOut + "/app/lib.so");

    // So is a chain of links that stays inside, one climbing back in, and a file it
    // replaces goes without a trace.
    write(mOut + "/app/lib.so.1.2", "older library");
    ASSERT_TRUE(shell.Decompress(zipOf({{"app/lib.so.1.2", "library"},
                                        {"app/lib.so.3", "lib.so.1.2", true},
                                        {"app/lib.so.4", "lib.so.3", true},
                                        {"app/here", "../app/lib.so.4", true}},
                                       "chain.zip"),
                                 mOut))
        << shell.ErrorMessage().toStdString();
    // Opening the last link follows the whole chain: here, lib.so.4, lib.so.3 and then lib.so.1.2,
    // which must hold the new content.
    QFile chained(mOut + "/app/here");
    ASSERT_TRUE(chained.open(QIODevice::ReadOnly));
    EXPECT_EQ(chained.readAll(), "library");
    // The older library must not remain under a hidden name once the unpack has succeeded.
    EXPECT_EQ(QDir(mOut).entryList({".*"}, QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Archives, AnArchiveNamedLikeAPatternIsTheOneUnpacked)
{
    // unzip would read "update[1].zip" as a pattern and open update1.zip.
    zipOf({{"other", "the wrong archive"}}, "update1.zip");
    // The name is a literal "u*". Read as a pattern, it would fit the other two archives of this
    // test as well.
    zipOf({{"app/", "", false, true}, {"app/prog", "right"}}, "u*");
    const QString archive = zipOf({{"app/", "", false, true}, {"app/prog", "right"}}, "update[1].zip");
    ZipShell shell;
    // Listing must treat the name literally too, or the check would look at one archive and the
    // unpack use another.
    EXPECT_EQ(shell.ContentsOf(archive), "app");
    ASSERT_TRUE(shell.Decompress(archive, mOut)) << shell.ErrorMessage().toStdString();
    QFile prog(mOut + "/app/prog");
    ASSERT_TRUE(prog.open(QIODevice::ReadOnly));
    EXPECT_EQ(prog.readAll(), "right");
    // This file exists in update1.zip alone, so finding it would mean that the wrong archive was
    // opened.
    EXPECT_FALSE(QFileInfo::exists(mOut + "/other"));
    // A star would match every archive of the folder.
    ASSERT_TRUE(shell.Decompress(mScratch.filePath("u*"), mOut)) << shell.ErrorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(mOut + "/other"));
}

TEST_F(Archives, TheToolsDefaultOptionsFromTheEnvironmentAreNotRead)
{
    // Junking the paths would put the files where the check never looked.
    struct Restore {
        // Runs also when an assertion leaves the test early, so the setting does not reach the
        // tests after it.
        ~Restore() { qunsetenv("UNZIP"); }
    } restore;
    // Info-ZIP's unzip takes default options from this variable, and -j makes it drop the folders
    // from the names.
    qputenv("UNZIP", "-j");
    ZipShell shell;
    ASSERT_TRUE(shell.Decompress(zipOf({{"app/", "", false, true}, {"app/prog", "new"}}), mOut))
        << shell.ErrorMessage().toStdString();
    EXPECT_TRUE(QFileInfo(mOut + "/app/prog").isFile());
    // With the option in force the program would land here, directly in the output folder.
    EXPECT_FALSE(QFileInfo::exists(mOut + "/prog"));
}

TEST_F(Archives, ClosingAnUnpackUnderWayPutsTheFolderBackAsItWas)
{
    // A stand-in unzip that writes part of the file and then never ends.
    const QString tools = mScratch.filePath("tools");
    write(tools + "/unzip", "#!/bin/sh\nfor a; do folder=$a; done\nprintf ne > \"$folder/app/prog\"\nexec sleep 60\n");
    QFile::setPermissions(tools + "/unzip", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::link("/usr/bin/zipinfo", tools + "/zipinfo"));
    // An older file that the unpack overwrites: closing has to bring its content back, not just
    // delete the new part.
    write(mOut + "/app/prog", "old");
    const QString archive = zipOf({{"app/", "", false, true}, {"app/prog", "new"}, {"app/more/notes", "n"}});
    const auto before = snapshotOf(mScratch.path());

    ZipShell shell;
    shell.setMode(ZipShell::Asynchronous);
    shell.setToolFolder(tools);
    QSignalSpy done(&shell, &ZipShell::DecompressCompleted);
    QSignalSpy failed(&shell, &ZipShell::Error);
    ASSERT_TRUE(shell.Decompress(archive, mOut)) << shell.ErrorMessage().toStdString();
    // "ne" is the half-written content, so from then on the old file is damaged and the unpack is
    // surely under way.
    const auto written = [&] {
        QFile prog(mOut + "/app/prog");
        return prog.open(QIODevice::ReadOnly) && prog.readAll() == "ne";
    };
    // This wait handles events as it goes; without them the asynchronous work would not move from
    // one step to the next.
    ASSERT_TRUE(QTest::qWaitFor(written, 10000)) << shell.ErrorMessage().toStdString();
    shell.Close();
    // Close returns after the tool has stopped and the folder is restored, so the checks need no
    // further waiting.
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::None);
    EXPECT_EQ(snapshotOf(mScratch.path()), before);
    // Closing is the caller's own wish and counts neither as success nor as an error, so no signal
    // is sent.
    EXPECT_EQ(done.count() + failed.count(), 0);
}

TEST_F(Archives, DamagedArchivesMissingToolsAndClosedFoldersAreRefused)
{
    ZipShell shell;
    // A real archive from the tool is the base for the broken ones, so each of them differs from a
    // good one in a single way.
    ASSERT_TRUE(shell.Compress(mSource));
    const QString good = mScratch.filePath("NewVersion-2.0.zip");
    QFile full(good);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    // A ZIP file keeps its directory at the end, so half of the file has lost it.
    write(mScratch.filePath("truncated.zip"), bytes.left(bytes.size() / 2));
    // The directory stays readable here, so the listing alone does not show the damage; the data
    // has to be tested against its checksum. XOR with a value other than zero surely changes the
    // byte.
    QByteArray flipped = bytes;
    flipped[100] = char(flipped[100] ^ 0x5A);  // inside the first entry's data
    write(mScratch.filePath("damaged.zip"), flipped);
    write(mScratch.filePath("text.zip"), "just some text\n");
    const QString emptyTools = mScratch.filePath("no tools");
    QDir().mkpath(emptyTools);
    write(mScratch.filePath("a file"), "not a folder");

    struct Bad {
        const char *what;
        QString archive;
        QString folder;
        QString tools;
        const char *reason;
    };
    // The last four use the good archive, so their refusal must come from the tool or the folder.
    // No file can be created in /proc even by root, so that case holds whichever user runs the
    // tests.
    const std::vector<Bad> cases = {
        {"truncated", mScratch.filePath("truncated.zip"), mOut, {}, "not a ZIP archive or is damaged"},
        {"damaged", mScratch.filePath("damaged.zip"), mOut, {}, "not a ZIP archive or is damaged"},
        {"not a zip", mScratch.filePath("text.zip"), mOut, {}, "not a ZIP archive or is damaged"},
        {"missing archive", mScratch.filePath("none.zip"), mOut, {}, "no archive"},
        {"missing tool", good, mOut, emptyTools, "is missing"},
        {"folder is a file", good, mScratch.filePath("a file"), {}, "cannot be written"},
        {"folder missing", good, mScratch.filePath("nowhere"), {}, "cannot be written"},
        {"read-only folder", good, "/proc", {}, "cannot be written"},
    };
    for (const Bad &bad : cases) {
        // A new shell for each case, so the empty tool folder of one does not make the next fail
        // for the wrong reason.
        ZipShell s;
        if (!bad.tools.isEmpty())
            s.setToolFolder(bad.tools);
        const auto before = snapshotOf(mScratch.path());
        EXPECT_FALSE(s.Decompress(bad.archive, bad.folder)) << bad.what;
        EXPECT_TRUE(s.ErrorMessage().contains(bad.reason)) << bad.what << ": " << s.ErrorMessage().toStdString();
        // A missing folder must stay missing: the refusal comes without creating it first.
        EXPECT_EQ(snapshotOf(mScratch.path()), before) << bad.what;
    }
    ZipShell noZip;
    noZip.setToolFolder(emptyTools);
    // Packing needs its tool just as unpacking does, and says so with the same words.
    EXPECT_FALSE(noZip.Compress(mSource, mOut));
    EXPECT_TRUE(noZip.ErrorMessage().contains("is missing"));
    EXPECT_FALSE(noZip.Compress(mSource, "/proc/x.zip"));
}

TEST_F(Archives, ARefusalInAsynchronousModeArrivesAsError)
{
    ZipShell shell;
    shell.setMode(ZipShell::Asynchronous);
    QSignalSpy failed(&shell, &ZipShell::Error);
    write(mScratch.filePath("text.zip"), "just some text\n");
    // The caller learns of the refusal twice: at once by the false result, and later by the
    // signal.
    EXPECT_FALSE(shell.Decompress(mScratch.filePath("text.zip"), mOut));
    EXPECT_EQ(failed.count(), 0);  // after the call has returned
    // The wait counts a signal that arrives while it runs, so it would fail if the error had been
    // sent during the call.
    ASSERT_TRUE(failed.wait(120000));
    // A refused call must not leave the shell busy, or it could take no further work.
    EXPECT_EQ(shell.CurrentOperation(), ZipShell::Operation::None);
}
