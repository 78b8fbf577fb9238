// GETs against the test server: what comes back, and each way a transfer fails.
#include "TestHttpServer.h"
#include "platform/net/HttpGet.h"
#include "platform/net/HttpGetJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using qvnet::GetRequest;
using qvnet::GetResult;
using Failure = qvnet::GetResult::Failure;
using namespace std::chrono_literals;

namespace {

// The time-out of a transfer whose end the test looks at for another reason: no
// loaded machine's handshake or transfer comes near it, and every failure is told
// well before it.
constexpr auto kPatience = 60s;

// Each test gets a server of its own, so pages, redirects and request counts never carry over from
// one test to the next.
class HttpGetTest : public ::testing::Test {
protected:
    testnet::TestHttpServer server;  // HTTPS

    // Trusts the test server's own authority through caFile; without it the HTTPS handshake ends
    // in Failure::Certificate, as the UntrustedCertificate case below shows. Tests that need
    // another limit pass their own timeout.
    GetRequest request(const QString &path, std::chrono::milliseconds timeout = kPatience)
    {
        GetRequest r;
        r.url = server.url(path);
        r.caFile = server.caFile();
        r.timeout = timeout;
        return r;
    }
};

TEST_F(HttpGetTest, AnHttpsPageTrustedByTheTestCaComesBackWhole)
{
    ASSERT_TRUE(server.isListening());
    server.setPage("/downloads/QRVL_HELP/", "<html><body>Guide</body></html>", "text/html; charset=utf-8");
    const GetResult r = qvnet::httpGet(request("/downloads/QRVL_HELP/"));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.body, "<html><body>Guide</body></html>");
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
}

TEST_F(HttpGetTest, ARedirectIsFollowedToTheAnswer)
{
    server.setRedirect("/old", server.url("/new").toString());
    server.setPage("/new", "moved here");
    const GetResult r = qvnet::httpGet(request("/old"));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.body, "moved here");
    // The result names the address that answered, not the one asked for.
    EXPECT_EQ(r.finalUrl, server.url("/new"));
}

// One row of the failure table. The request is built by a function, not stored ready-made, because
// the rows are set up before the test body starts the server whose address and port they need.
struct FailureCase {
    const char *name;
    std::function<GetRequest(testnet::TestHttpServer &)> make;
    Failure failure;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class HttpGetFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Does the work of HttpGetTest::request for the table's lambdas, which have a server passed in but
// no fixture to call.
GetRequest at(testnet::TestHttpServer &s, const QString &path)
{
    GetRequest r;
    r.url = s.url(path);
    r.caFile = s.caFile();
    r.timeout = kPatience;
    return r;
}

TEST_P(HttpGetFailureTest, FailsAsItShould)
{
    testnet::TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    // Every case gets the same set of pages and picks one by its path. "/missing" is left unset on
    // purpose, so that asking for it gives an error status.
    server.setStall("/stall");
    server.setPage("/big", QByteArray(10 * 1024 * 1024, 'x'));
    // The same body as "/big", but sent without announcing its length: the limit has to be noticed
    // from the bytes that arrive, not from a header.
    server.setPage("/big-streamed", QByteArray(10 * 1024 * 1024, 'x'), "text/html", 200, true);
    server.setRedirect("/to-file", "file:///etc/passwd");
    QElapsedTimer clock;
    clock.start();
    const GetResult r = qvnet::httpGet(GetParam().make(server));
    EXPECT_FALSE(r.ok);
    // Holds for the oversized bodies and the error status too: a failed GET hands over no partial
    // content.
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(static_cast<int>(r.failure), static_cast<int>(GetParam().failure)) << qPrintable(r.error);
    EXPECT_FALSE(r.error.isEmpty());
    // Guards against a failure that is only noticed by waiting: cases with a short time-out of
    // their own end after about 1 s or 300 ms, the others must fail without using up the 60 s.
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(kPatience).count());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpGetFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", [](auto &s) { return at(s, "/missing"); }, Failure::HttpStatus},
        FailureCase{"Refused",
                    [](auto &) {
                        GetRequest r;
                        // No caFile is needed: the connection is refused before any certificate is
                        // looked at.
                        r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(testnet::TestHttpServer::refusedPort()));
                        return r;
                    },
                    Failure::Connection},
        FailureCase{"StalledPastTheTimeout",
                    [](auto &s) {
                        GetRequest r = at(s, "/stall");
                        // Time for the secure connection on a busy machine: the
                        // request is sent, and only its answer is late.
                        r.timeout = 1s;
                        return r;
                    },
                    Failure::TooSlow},
        FailureCase{"NoSecureConnectionWithinTheTimeout",
                    [](auto &s) {
                        // Static because the request is sent only after this lambda has returned:
                        // a local port would be closed by then, and the case would no longer meet
                        // a silent peer.
                        static testnet::SilentPort silent;
                        GetRequest r = at(s, "/missing");
                        r.url.setPort(silent.port());
                        // Runs out before the secure connection stands, which is reported as
                        // Timeout; a late answer on an established connection is TooSlow, as in
                        // the stalled case above.
                        r.timeout = 300ms;
                        return r;
                    },
                    Failure::Timeout},
        FailureCase{"TenMegabytesWithALength", [](auto &s) { return at(s, "/big"); }, Failure::TooLarge},
        FailureCase{"TenMegabytesWithoutALength", [](auto &s) { return at(s, "/big-streamed"); }, Failure::TooLarge},
        FailureCase{"UntrustedCertificate",
                    [](auto &s) {
                        GetRequest r = at(s, "/missing");
                        r.caFile.clear();  // the system's authorities know nothing of it
                        return r;
                    },
                    Failure::Certificate},
        FailureCase{"FileAddress",
                    [](auto &) {
                        GetRequest r;
                        r.url = QUrl("file:///etc/passwd");
                        return r;
                    },
                    Failure::BadUrl},
        FailureCase{"ScriptAddress",
                    [](auto &) {
                        GetRequest r;
                        r.url = QUrl("javascript:alert(1)");
                        return r;
                    },
                    Failure::BadUrl},
        FailureCase{"RedirectToAFile", [](auto &s) { return at(s, "/to-file"); }, Failure::BadUrl}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HttpGetPlain, HttpIsFetchedTooAndTheLimitHolds)
{
    testnet::TestHttpServer server(testnet::TestHttpServer::Scheme::Http);
    server.setPage("/page", QByteArray(1000, 'a'));
    GetRequest r;
    r.url = server.url("/page");
    EXPECT_TRUE(qvnet::httpGet(r).ok);
    // One byte below the 1000-byte page, which the default limit has just let through.
    r.maxBytes = 999;
    EXPECT_EQ(static_cast<int>(qvnet::httpGet(r).failure), static_cast<int>(Failure::TooLarge));
}

TEST_F(HttpGetTest, HttpsOnlyRefusesPlainHttpAskedForOrRedirectedTo)
{
    testnet::TestHttpServer plain(testnet::TestHttpServer::Scheme::Http);
    plain.setPage("/page", "in the clear");
    // "/down" leaves HTTPS for the plain server, while "/up" stays on the secure one; only the
    // first may be refused.
    server.setRedirect("/down", plain.url("/page").toString());
    server.setRedirect("/up", server.url("/page").toString());
    server.setPage("/page", "secure");
    GetRequest asked;
    asked.url = plain.url("/page");
    asked.httpsOnly = true;
    GetRequest redirected = request("/down");
    redirected.httpsOnly = true;
    for (const GetRequest &r : {asked, redirected}) {
        const GetResult got = qvnet::httpGet(r);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(static_cast<int>(got.failure), static_cast<int>(Failure::BadUrl)) << qPrintable(got.error);
        EXPECT_TRUE(got.error.contains("https")) << qPrintable(got.error);
        EXPECT_TRUE(got.body.isEmpty());
        // Tells the two refusals apart: true for "/down", where a secure address led to a plain
        // one, false for "/page", which was plain from the start.
        EXPECT_EQ(got.insecureRedirect, r.url.path() == "/down");
    }
    // The refusal comes before anything is sent: neither the direct request nor the redirected one
    // reached the plain server.
    EXPECT_EQ(plain.requests("/page"), 0);
    // Redirects between secure addresses are followed as ever.
    GetRequest up = request("/up");
    up.httpsOnly = true;
    const GetResult got = qvnet::httpGet(up);
    ASSERT_TRUE(got.ok) << qPrintable(got.error);
    EXPECT_EQ(got.body, "secure");
}

TEST_F(HttpGetTest, AJobHandsItsResultToTheThreadThatMadeIt)
{
    server.setPage("/page", "answer");
    qvnet::HttpGetJob job(request("/page"));
    QSignalSpy spy(&job, &qvnet::HttpGetJob::finished);
    // Waiting runs this thread's event loop, through which the job's result is delivered.
    ASSERT_TRUE(spy.wait(120000));
    ASSERT_EQ(spy.count(), 1);
    const auto result = spy.at(0).at(0).value<qvnet::GetResult>();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "answer");
    EXPECT_TRUE(job.isFinished());
}

TEST_F(HttpGetTest, AJobDestroyedWhileTheServerStallsStopsAtOnce)
{
    server.setStall("/stall");
    QElapsedTimer clock;
    {
        qvnet::HttpGetJob job(request("/stall", 10min));
        // Stopped inside the stall, however late a busy machine lets the request go out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests("/stall") == 1; }, 60000));
        // Started as the last step of the block, so that what is timed is the job's destructor
        // alone, not the wait for the request. The job's own time-out is ten minutes, so a
        // destructor that waited it out would far exceed the 60 s bound below.
        clock.start();
    }
    // Far below its time-out: stopped, not waited out (how soon: benchmarks/net_stop.cpp).
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(kPatience).count());
}

}  // namespace
