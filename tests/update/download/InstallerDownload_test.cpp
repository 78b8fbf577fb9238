// The checked fetch of an installer against the test server: a good answer becomes
// the chosen file; every bad one ends in its message and leaves neither the file nor
// a partial one (and an older file of that name untouched); the stall timer; Stop and
// events after it.
#include "DownloadTestSupport.h"
#include "TestHttpServer.h"
#include "update/download/DiriInstallerDownload.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using Diri::InstallerDownload;
using namespace downloadtest;

namespace {

// Runs InstallerDownload against a local HTTPS server and looks mainly at two things: the message
// it ended with and the files left in a temporary folder. A start takes the address, the target
// path and the expected MD5; the bytes go to a part file, and the target appears only when the
// digest matches. The end comes as one signal, ready or failed, so the tests wait for it with
// spies connected before the start. One table covers bad answers; the tests after it cover taken
// names, write errors, stopping, the stall timer and destruction.
const QString kPath = QStringLiteral("/downloads/quorvel_4.1.0_amd64.deb");
// How long a transfer's end is waited for: only one that never comes takes it.
constexpr int kEndMs = 120000;

// The download is declared last and so destroyed first, while the server and the folder still
// exist and its part file can be deleted.
class InstallerDownloadTest : public ::testing::Test {
protected:
    InstallerDownloadTest()
    {
        download.connection().caFile = server.caFile();
        // Beyond any pause of a loaded machine (a handshake under ThreadSanitizer has
        // taken seconds): a test of a stall sets its own.
        download.stallTimer().setInterval(60000);
        target = dir.filePath("quorvel_4.1.0_amd64.deb");
    }
    // Runs a download to its end; the message of a failure, or "ready".
    QString run(const QString &expectedHash, const QString &path = kPath)
    {
        QSignalSpy ready(&download, &InstallerDownload::ready);
        QSignalSpy failed(&download, &InstallerDownload::failed);
        download.start(server.url(path).toString(), target, expectedHash);
        (void)QTest::qWaitFor([&] { return !ready.isEmpty() || !failed.isEmpty(); }, kEndMs);  // checked below
        // A wait that ran out leaves both spies empty, and the text returned below would still be
        // "ready"; this count is what reports it.
        EXPECT_EQ(ready.size() + failed.size(), 1);
        return failed.isEmpty() ? QStringLiteral("ready") : failed.at(0).at(0).toString();
    }

    testnet::TestHttpServer server;  // HTTPS
    QTemporaryDir dir;
    QString target;
    InstallerDownload download;
};

TEST_F(InstallerDownloadTest, AVerifiedInstallerTakesTheChosenNameAndNothingElseStays)
{
    const QByteArray body = installerBytes(300000);
    server.setPage(kPath, body, "application/vnd.debian.binary-package");
    QSignalSpy progress(&download, &InstallerDownload::progressed);
    EXPECT_EQ(run(md5Of(body).toUpper()), "ready") << "the digest's letter case does not matter";
    EXPECT_EQ(contentOf(target), body);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"quorvel_4.1.0_amd64.deb"});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), body.size());
    EXPECT_EQ(progress.last().at(1).toLongLong(), body.size());
    EXPECT_FALSE(download.stallTimer().isActive());
}

// One bad answer. arrange sets up the server and the download's limits for a body whose digest is
// expected unless a row gives another; the optional tells no digest given, the normal case, from
// an empty digest, which is a case of its own.
struct BadCase {
    const char *name;
    std::function<void(testnet::TestHttpServer &, InstallerDownload &, const QByteArray &)> arrange;
    QString message;
    std::optional<QString> expectedDigest = std::nullopt;  // the body's when not given
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadCase's namespace; a
// failed row is then shown by its name.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class InstallerDownloadBad : public InstallerDownloadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(InstallerDownloadBad, EndsInItsMessageAndLeavesNoFile)
{
    // An installer of that name from before: nothing may replace it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older installer");
    old.close();
    const QByteArray body = installerBytes(200000);
    GetParam().arrange(server, download, body);
    EXPECT_EQ(run(GetParam().expectedDigest.value_or(md5Of(body))), GetParam().message);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"quorvel_4.1.0_amd64.deb"});
    EXPECT_EQ(contentOf(target), "older installer");
    EXPECT_FALSE(download.stallTimer().isActive());
    EXPECT_FALSE(download.isRunning());
}

const QString kCorrupted = QStringLiteral("The downloaded file appears to be corrupted.");
const QString kGeneric = QStringLiteral("An error has occurred.");
const QString kTimedOut = QStringLiteral("The operation has timed out.");
const QString kCutShort =
    kGeneric + "  (18)\nThe connection ended before the whole file had arrived; try again later.";
// The 97.7 KiB come from maxBytes in the rows that expect this text: 100000 / 1024 is 97.66.
// Change one and the other has to follow.
const QString kTooLarge = kGeneric + "  (63)\nThe file is larger than the 97.7 KiB a download may take.";

// The digest decides when the length seems right. The row with more than announced sends 200004
// bytes under a length of 199990; reading ends at the announced length, so nothing is cut short,
// but the digest of those bytes is not the body's and the file counts as corrupted.
INSTANTIATE_TEST_SUITE_P(
    Answers, InstallerDownloadBad,
    ::testing::Values(
        BadCase{"a wrong digest",
                [](auto &s, auto &, const QByteArray &b) { s.setPage(kPath, b + "x", "application/octet-stream"); },
                kCorrupted},
        BadCase{"cut short",
                [](auto &s, auto &, const QByteArray &b) { s.setPageAnnouncing(kPath, b.left(1000), b.size()); },
                kCutShort},
        BadCase{"closed before anything came",
                [](auto &s, auto &, const QByteArray &b) { s.setPageAnnouncing(kPath, {}, b.size()); },
                kCutShort},
        BadCase{"more than announced",
                [](auto &s, auto &, const QByteArray &b) { s.setPageAnnouncing(kPath, b + "tail", b.size() - 10); },
                kCorrupted},
        BadCase{"a huge announced body",
                [](auto &s, auto &d, const QByteArray &b) {
                    s.setPage(kPath, b, "application/octet-stream");
                    d.connection().maxBytes = 100000;
                },
                kTooLarge},
        BadCase{"a huge body without a length",
                [](auto &s, auto &d, const QByteArray &b) {
                    s.setPage(kPath, b, "application/octet-stream", 200, true);
                    // Without an announced length the limit can only be kept by counting what
                    // arrives.
                    d.connection().maxBytes = 100000;
                },
                kTooLarge},
        BadCase{"a server that drips",
                [](auto &s, auto &d, const QByteArray &b) {
                    // 100 bytes every 40 ms make 2500 bytes a second, well under the 50000
                    // demanded below for one second. Bytes keep coming, so the stall timer is not
                    // what ends this.
                    s.setDrip(kPath, b, 100, 40);
                    d.connection().lowSpeedBytesPerSecond = 50000;
                    d.connection().lowSpeedSeconds = 1;
                },
                kTimedOut},
        BadCase{"a server that stalls",
                [](auto &s, auto &d, const QByteArray &) {
                    s.setStall(kPath);
                    d.stallTimer().setInterval(300);
                },
                kTimedOut},
        BadCase{"404", [](auto &, auto &, const QByteArray &) {},
                kGeneric + "\nThe server has no installer at this address (HTTP 404)."},
        BadCase{"500", [](auto &s, auto &, const QByteArray &b) { s.setPage(kPath, b, "text/html", 500); },
                kGeneric + "\nThe server failed to give the installer (HTTP 500); try again later."},
        BadCase{"a redirect answer",
                [](auto &s, auto &, const QByteArray &) { s.setRedirect(kPath, s.url("/elsewhere").toString()); },
                kGeneric + "\nThe server sent a redirection (HTTP 302) where the installer should be."},
        // An empty or blank digest matches no download.
        BadCase{"no digest", [](auto &s, auto &, const QByteArray &b) { s.setPage(kPath, b, "application/octet-stream"); },
                kCorrupted, ""},
        BadCase{"a blank digest",
                [](auto &s, auto &, const QByteArray &b) { s.setPage(kPath, b, "application/octet-stream"); },
                kCorrupted, " \t "}));

TEST_F(InstallerDownloadTest, AFileAlreadyNamedLikeThePartIsNeverTouched)
{
    const QByteArray notes = "the user's own notes, not a download";
    // The user's file sits on the very name the download would use for its part, so the download
    // must write elsewhere, and its clean-up must delete only what it made itself.
    const QString taken = InstallerDownload::partialPath(target);
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notes);
    file.close();
    const QByteArray body = installerBytes(100000);
    server.setPage(kPath, body, "application/octet-stream");

    // The page is whole, but the expected digest is not its own: this takes the failure path, the
    // next run the success path, and the notes must survive both.
    EXPECT_EQ(run(md5Of(body + "x")), kCorrupted);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"quorvel_4.1.0_amd64.deb.part"});
    EXPECT_EQ(contentOf(taken), notes);

    EXPECT_EQ(run(md5Of(body)), "ready");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"quorvel_4.1.0_amd64.deb", "quorvel_4.1.0_amd64.deb.part"}));
    EXPECT_EQ(contentOf(target), body);
    EXPECT_EQ(contentOf(taken), notes);
}

TEST_F(InstallerDownloadTest, NoNetworkAndNoPlaceToWriteEndInTheirNumbers)
{
    QSignalSpy failed(&download, &InstallerDownload::failed);
    QUrl refused = server.url(kPath);
    refused.setPort(testnet::TestHttpServer::refusedPort());
    download.start(refused.toString(), target, md5Of("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kEndMs));
    EXPECT_EQ(failed.at(0).at(0).toString(), kGeneric + "  (7)\nThe server \u201C127.0.0.1\u201D could not be reached; "
                                                        "check the network connection, or try again later.");

    // A folder that cannot hold files: its name is taken by a file.
    server.setPage(kPath, installerBytes(1000), "application/octet-stream");
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    target = dir.filePath("blocker/setup.deb");
    // The same object starts again after a failure, and the spy keeps the first one, so the second
    // message is at index 1.
    download.start(server.url(kPath).toString(), target, md5Of(installerBytes(1000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 2; }, kEndMs));
    EXPECT_EQ(failed.at(1).at(0).toString(), kGeneric + "  (23)\nThe file \u201C" + target +
                                                 ".part\u201D could not be written: Not a directory.");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"blocker"});
}

TEST_F(InstallerDownloadTest, AFullDiskEndsInAWriteErrorAndTheStartIsDeleted)
{
    // The file-size limit makes writes past 64 KiB fail as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // fails with EFBIG instead, and that text is expected below.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // back without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QByteArray body = installerBytes(3 * 1024 * 1024);
    server.setPage(kPath, body, "application/octet-stream");
    const QString message = run(md5Of(body));
    // The limit holds for the whole process, so it is put back before any check can write a
    // report.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The reason of the write that failed, not of whatever ran after it.
    EXPECT_EQ(message, kGeneric + "  (23)\nThe file \u201C" + target + ".part\u201D could not be written: " +
                           QString::fromLocal8Bit(std::strerror(EFBIG)) + ".");
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST_F(InstallerDownloadTest, StopEndsTheTransferDeletesThePartAndSilencesEverything)
{
    // Forty seconds of transfer: it is still under way when the stop comes.
    server.setDrip(kPath, installerBytes(400000), 200, 20);
    QSignalSpy progress(&download, &InstallerDownload::progressed);
    QSignalSpy ready(&download, &InstallerDownload::ready);
    QSignalSpy failed(&download, &InstallerDownload::failed);
    download.start(server.url(kPath).toString(), target, md5Of(installerBytes(400000)));
    // Progress shows that bytes have arrived, so there is a part file to delete and a transfer to
    // interrupt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, kEndMs));
    EXPECT_TRUE(QFile::exists(InstallerDownload::partialPath(target)));
    download.stop();
    // Checked without turning the event loop: the part must be gone when stop returns.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    EXPECT_FALSE(download.stallTimer().isActive());
    const qsizetype reports = progress.size();
    QTest::qWait(200);  // what the transfer had queued arrives now, and is dropped
    EXPECT_EQ(progress.size(), reports);
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST_F(InstallerDownloadTest, ProgressKeepsTheStallTimerFromFiring)
{
    // 40 slices 100 ms apart take four seconds; a two-second stall limit never ends it,
    // and no pause a loaded machine puts between two slices comes near it.
    const QByteArray body = installerBytes(40 * 500);
    server.setDrip(kPath, body, 500, 100);
    // A slice restarts the timer. Without that it would fire after two of the four seconds.
    download.stallTimer().setInterval(2000);
    // At 5000 bytes a second a low-speed rule might end the transfer first; with zero, no rate is
    // too low and the stall timer is what gets tested.
    download.connection().lowSpeedBytesPerSecond = 0;
    EXPECT_EQ(run(md5Of(body)), "ready");
}

TEST_F(InstallerDownloadTest, TheEndOfTheDownloadDeletesThePart)
{
    server.setStall(kPath);
    {
        InstallerDownload inner;
        inner.connection().caFile = server.caFile();
        inner.start(server.url(kPath).toString(), target, md5Of("x"));
        // The part has to exist first, or the empty folder afterwards would prove nothing. Leaving
        // the block then destroys the download in mid-transfer, with no stop called.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(InstallerDownload::partialPath(target)); }, kEndMs));
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

}  // namespace
