// Downloads into a file against the test server: the body on disk with its progress,
// each way a download ends early, and a stop that is seen while the server is silent.
#include "Patience.h"
#include "TestHttpServer.h"
#include "Watchdog.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/HttpDownloadJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using qvnet::DownloadRequest;
using qvnet::DownloadResult;
using Failure = qvnet::GetResult::Failure;
using namespace std::chrono_literals;

namespace {

QByteArray bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

class HttpDownloadTest : public ::testing::Test {
protected:
    testnet::TestHttpServer server;  // HTTPS
    QTemporaryDir dir;

    DownloadRequest request(const QString &path)
    {
        DownloadRequest r;
        r.url = server.url(path);
        r.filePath = dir.filePath("file.bin");
        r.caFile = server.caFile();
        // No loaded machine's handshake comes near it.
        r.connectTimeout = 60s;
        return r;
    }
    QByteArray written() const
    {
        QFile f(dir.filePath("file.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(HttpDownloadTest, TheBodyGoesToTheFileWithProgressUpToTheAnnouncedTotal)
{
    const QByteArray body = bytes(3 * 1024 * 1024 + 17);
    server.setPage("/setup.deb", body, "application/octet-stream");
    int64_t lastReceived = 0, lastTotal = 0;
    int reports = 0;
    const DownloadResult r = qvnet::httpDownload(request("/setup.deb"), nullptr, [&](int64_t received, int64_t total) {
        EXPECT_GE(received, lastReceived);
        lastReceived = received;
        lastTotal = total;
        ++reports;
    });
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.bytes, body.size());
    EXPECT_EQ(written(), body);
    EXPECT_GT(reports, 1);
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(lastTotal, body.size());
}

TEST_F(HttpDownloadTest, AnErrorStatusIsAnAnswerNotAFailure)
{
    const DownloadResult r = qvnet::httpDownload(request("/missing.deb"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.httpStatus, 404);
}

struct EndCase {
    const char *name;
    std::function<void(testnet::TestHttpServer &, DownloadRequest &)> arrange;
    int code;
    Failure failure;
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class HttpDownloadEnds : public HttpDownloadTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HttpDownloadEnds, EachEarlyEndHasItsCode)
{
    DownloadRequest r = request("/f");
    GetParam().arrange(server, r);
    const DownloadResult result = qvnet::httpDownload(r);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, GetParam().code) << qPrintable(result.error);
    EXPECT_EQ(result.failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HttpDownloadEnds,
    ::testing::Values(
        EndCase{"cut short", [](auto &s, auto &) { s.setPageAnnouncing("/f", bytes(1000), 5000); }, 18,
                Failure::Connection},
        EndCase{"announced past the limit",
                [](auto &s, auto &r) {
                    s.setPage("/f", bytes(100000), "application/octet-stream");
                    r.maxBytes = 50000;
                },
                63, Failure::TooLarge},
        EndCase{"grows past the limit unannounced",
                [](auto &s, auto &r) {
                    s.setPage("/f", bytes(300000), "application/octet-stream", 200, true);
                    r.maxBytes = 50000;
                },
                63, Failure::TooLarge},
        EndCase{"drips below the low-speed limit",
                [](auto &s, auto &r) {
                    s.setDrip("/f", bytes(5000), 50, 50);
                    r.lowSpeedBytes = 100000;
                    r.lowSpeedTime = 1s;
                },
                28, Failure::TooSlow},
        EndCase{"refused", [](auto &, auto &r) { r.url.setPort(testnet::TestHttpServer::refusedPort()); }, 7,
                Failure::Connection},
        EndCase{"untrusted certificate", [](auto &, auto &r) { r.caFile.clear(); }, 60, Failure::Certificate},
        EndCase{"a folder that is a file",
                [](auto &s, auto &r) {
                    s.setPage("/f", bytes(10));
                    QFile f(r.filePath);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    r.filePath += "/inside.bin";
                },
                23, Failure::Other}));

TEST_F(HttpDownloadTest, AStopIsSeenWhileTheServerSaysNothing)
{
    // Nothing but the stop ends it: the silence would take ten minutes to count as a
    // time-out. How soon the stop is seen is measured in benchmarks/net_stop.cpp.
    server.setStall("/f");
    DownloadRequest r = request("/f");
    r.lowSpeedTime = 10min;
    std::atomic<bool> cancel{false};
    DownloadResult result;
    std::thread t([&] { result = qvnet::httpDownload(r, &cancel); });
    // Stopped inside the stall, however late a busy machine lets the request go out.
    EXPECT_TRUE(testsupport::pollUntil([&] { return server.requests("/f") == 1; }, 60s));
    QElapsedTimer took;
    took.start();
    cancel = true;
    {
        const testsupport::Watchdog dog("the end of the stopped download", testsupport::patient(5s));
        t.join();
    }
    EXPECT_LT(took.elapsed(), testsupport::patient(5s).count()) << "stopped, not waited out";
    EXPECT_EQ(result.failure, Failure::Cancelled);
}

TEST_F(HttpDownloadTest, AJobReportsOnItsOwnThreadAndIsSilentOnceStopped)
{
    const QByteArray body = bytes(2 * 1024 * 1024);
    server.setPage("/setup.deb", body, "application/octet-stream");
    qvnet::HttpDownloadJob job(request("/setup.deb"), [](DownloadResult &r) { r.fileDigest = "seen"; });
    QSignalSpy progress(&job, &qvnet::HttpDownloadJob::progressed);
    QSignalSpy finished(&job, &qvnet::HttpDownloadJob::finished);
    ASSERT_TRUE(finished.wait(15000));
    const auto result = finished.at(0).at(0).value<DownloadResult>();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.fileDigest, "seen");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), body.size());

    server.setStall("/slow");
    qvnet::HttpDownloadJob stalled(request("/slow"), {});
    QSignalSpy stalledFinished(&stalled, &qvnet::HttpDownloadJob::finished);
    stalled.stop();
    stalled.join();
    QTest::qWait(50);
    EXPECT_TRUE(stalledFinished.isEmpty());
}

// The job's reports reach the main thread as events it posts to itself, in an order Qt
// keeps with locks of its own that ThreadSanitizer cannot see: only the lock that the
// posting and the delivery share orders what the worker wrote before the delivery reads
// it. Delivered here without an event loop (whose wake-up through a file the sanitizer
// would take for an order of its own), nothing else orders them: under ThreadSanitizer
// an event posted or delivered without that lock is a race.
TEST_F(HttpDownloadTest, TheJobsReportsAreOrderedByTheirPostingAlone)
{
    server.setPage("/setup.deb", bytes(512 * 1024), "application/octet-stream");
    qvnet::HttpDownloadJob job(request("/setup.deb"), {});
    QSignalSpy progress(&job, &qvnet::HttpDownloadJob::progressed);
    QSignalSpy finished(&job, &qvnet::HttpDownloadJob::finished);
    {
        const testsupport::Watchdog dog("the download's end", 60s, [&] { job.stop(); });
        while (finished.isEmpty() && !dog.fired()) {
            QCoreApplication::sendPostedEvents(&job);
            std::this_thread::yield();
        }
    }
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).value<DownloadResult>().ok);
    EXPECT_FALSE(progress.isEmpty());
}

}  // namespace
