// One check run against an HTTPS server of the test's own: the redirect walk, the
// signed packet, the choice of updates, and every bad answer refused with its
// message, handing nothing on and leaving the skip list as it was.
#include "PacketSigner.h"
#include "Patience.h"
#include "UpdateTestSupport.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "TestHttpServer.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriWebFetch.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace updatetest;
using Diri::UpdateChecker;
using testnet::TestHttpServer;

namespace {

const QString kPath = QStringLiteral("/downloads/QRVL4/UpdateInformation.html");

class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest()
    {
        app->folder = dir.path();
        checker = serverChecker(dir.path(), server.url(kPath).toString(), signer.publicKeyHex(), server.caFile(),
                                handedOn);
        checker->Ended = [this] { ++ended; };
    }

    void serve(const QByteArray &data) { server.setPage(kPath, signer.packet(data), "text/plain"); }
    // The run's outcome, once it is over; the explanations of the alerts it showed
    // go to shown.
    qint64 run()
    {
        const int before = ended;
        checker->Execute();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended > before; }, 60000)) << "the run never ended";
        return checker->Result();
    }
    // A run that ends on a clock (a request's time-out) takes at least that clock's time,
    // however fast or busy the machine: a run shorter than it was ended by the answer. The
    // time-out is long enough that the answer's own work, slower under a sanitizer, fits
    // well under it.
    qint64 endedByTheAnswerWithin()
    {
        checker->TransferTimeoutSeconds = 5 * testsupport::kSlowBuildFactor;
        return checker->TransferTimeoutSeconds * 1000;
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();  // version 4.0.47
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    PacketSigner signer;
    TestHttpServer server;
    std::unique_ptr<UpdateChecker> checker;
    QStringList handedOn;
    QStringList shown;
    int ended = 0;
    std::function<int(const modV4Globals::AlertRequest &)> answer = [](const modV4Globals::AlertRequest &) {
        return 0;  // "Later"
    };
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole{
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            shown.append(r.explanation);
            EXPECT_EQ(r.message, DiriLocale::kErrorOccurredMessage());
            EXPECT_EQ(r.firstCaption, "Try Again");
            EXPECT_EQ(r.secondCaption, "Later");
            return answer(r);
        })};
};

TEST_F(UpdateCheckTest, AGoodPacketHandsOnTheNewerUpdatesForThisPlatformInPacketOrder)
{
    ASSERT_TRUE(server.isListening());
    serve("[" + entry("4.2.0") + ", " + entry("4.0.47") + ", " + entry("4.1.0") + ", " + entry("5.0", {}, false) +
          ", " + entry("3.9") + "]\n");
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered);
    EXPECT_EQ(handedOn, QStringList({"4.2.0", "4.1.0"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();

    handedOn.clear();
    checker->IgnoreVersion("4.2.0");
    checker->IgnoreVersion("4.1.0");
    EXPECT_EQ(run(), UpdateChecker::kUpdatesAllSkipped) << "a skip counts at once";
    EXPECT_TRUE(handedOn.isEmpty());

    serve("[" + entry("4.2.0", "4.1") + ", " + entry("4.1.0") + "]");
    EXPECT_EQ(run(), UpdateChecker::kRequiredUpdateOffered);
    EXPECT_EQ(handedOn, QStringList({"4.2.0"})) << "a required update is offered although skipped";

    handedOn.clear();
    serve("[]");
    EXPECT_EQ(run(), UpdateChecker::kNoUpdate);
    server.setPage(kPath, "gone", "text/plain", 404);
    EXPECT_EQ(run(), UpdateChecker::kNoUpdate) << "no packet published: no update";
    EXPECT_TRUE(handedOn.isEmpty());
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
}

TEST_F(UpdateCheckTest, WithoutTheWindowAllowedTheResultStillTellsAndNothingIsShown)
{
    checker->AllowedInteraction = 0;
    serve("[" + entry("4.2.0") + "]");
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered);
    EXPECT_TRUE(handedOn.isEmpty());
    server.setPage(kPath, "junk", "text/plain");
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp);
    EXPECT_TRUE(shown.isEmpty()) << "no error dialog allowed either";
}

TEST_F(UpdateCheckTest, SHA256SignaturesByTheSetting)
{
    const QByteArray data = "[" + entry("4.2.0") + "]";
    server.setPage(kPath, signer.packet(data, EVP_sha256()), "text/plain");
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp);
    checker->Digest = Diri::SignatureDigest::Sha256;
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered);
}

TEST_F(UpdateCheckTest, EachBadAnswerEndsInItsMessageAndReplacesNothing)
{
    const QByteArray data = "[" + entry("4.2.0") + "]\r\n";
    const QByteArray good = signer.packet(data);
    QByteArray changed = good;
    changed[changed.size() - 5] = '1';
    QByteArray lf = good;
    lf.replace("\r\n", "\n");
    const QString marker = DiriLocale::kErrorIncorrectPacketMarker();
    const QString signature = DiriLocale::kErrorIncorrectPacketSignature();
    const QString transfer = DiriLocale::kErrorTransferFailed();
    const QString badData = DiriLocale::kErrorBadUpdateData();
    struct Case {
        const char *what;
        QByteArray body;
        int status;
        QString message;
    } const cases[] = {
        {"a signature of another key", PacketSigner().packet(data), 200, signature},
        {"a changed data byte", changed, 200, signature},
        {"CR LF turned into LF", lf, 200, signature},
        {"a truncated packet", good.left(good.size() - 3), 200, signature},
        {"a truncated signature", good.left(300), 200, signature},
        {"an empty body", "", 200, DiriLocale::kErrorNoUpdateData()},
        {"an unsigned packet", "DIRI \n" + data, 200, signature},
        {"no marker", data, 200, marker},
        {"a lower-case marker", "diri " + good.mid(5), 200, marker},
        {"JSON that is no array", signer.packet("{\"Version\": \"9\"}"), 200, badData},
        {"no JSON", signer.packet("[{]"), 200, badData},
        {"an entry that is no object", signer.packet("[" + entry("4.2.0") + ", 7]"), 200, badData},
        {"a malformed version", signer.packet("[" + entry("4.2.0") + ", " + entry("four") + "]"), 200, badData},
        {"a body over 1 MB", signer.packet("[" + QByteArray(1024 * 1024, ' ') + "]"), 200, transfer},
        {"a server error page", "<html>broken</html>", 500, transfer},
    };
    checker->IgnoreVersion("4.1.0");
    const qint64 beforeATimeOut = endedByTheAnswerWithin();
    for (const Case &c : cases) {
        shown.clear();
        server.setPage(kPath, c.body, "text/plain", c.status);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp) << c.what;
        EXPECT_LT(timer.elapsed(), beforeATimeOut) << c.what << ": a time-out was waited out";
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_TRUE(shown.first().startsWith(c.message)) << c.what << ": " << shown.first().toStdString();
        EXPECT_TRUE(handedOn.isEmpty()) << c.what;
        EXPECT_EQ(checker->ignoredVersions(), QStringList({"4.1.0"})) << c.what;
    }
}

TEST_F(UpdateCheckTest, TryAgainFetchesAgainAtOnce)
{
    server.setPage(kPath, "not yet", "text/plain");
    answer = [this](const modV4Globals::AlertRequest &) {
        serve("[" + entry("4.2.0") + "]");
        return 1;
    };
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(server.requests(kPath), 3) << "one HEAD of the walk, then two fetches";
    EXPECT_EQ(checker->Result(), UpdateChecker::kUpdatesOffered);
}

TEST_F(UpdateCheckTest, RedirectionsAreFollowedSafelyAndNoFurtherThanFiveHops)
{
    serve("[" + entry("4.2.0") + "]");
    server.setRedirect("/a", server.url("/b").toString());
    server.setRedirect("/b", kPath.mid(1).prepend("/downloads/../"));  // relative, resolved
    checker->UpdateURL = server.url("/a").toString();
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered);
    EXPECT_EQ(server.requests("/a"), 1);
    EXPECT_EQ(server.requests("/b"), 1);
    EXPECT_EQ(handedOn, QStringList({"4.2.0"}));
    handedOn.clear();

    checker->AllowRedirection = false;
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp) << "without the walk the redirect answer is no packet";

    checker->AllowRedirection = true;
    TestHttpServer plain(TestHttpServer::Scheme::Http);
    plain.setPage(kPath, signer.packet("[" + entry("4.2.0") + "]"), "text/plain");
    server.setRedirect("/down", plain.url(kPath).toString());
    for (int i = 1; i <= 6; ++i)
        server.setRedirect(QStringLiteral("/hop%1").arg(i), server.url(QStringLiteral("/hop%1").arg(i + 1)).toString());
    server.setRedirect("/hop7", kPath);
    server.setRedirect("/loop", "/loop");
    server.setRedirect("/huge", "/" + QString(1024 * 1024, QLatin1Char('x')));
    const qint64 beforeATimeOut = endedByTheAnswerWithin();
    for (const char *start : {"/down", "/hop1", "/loop", "/huge"}) {
        shown.clear();
        checker->UpdateURL = server.url(start).toString();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp) << start;
        EXPECT_LT(timer.elapsed(), beforeATimeOut) << start << ": a time-out was waited out";
        ASSERT_EQ(shown.size(), 1) << start;
        EXPECT_TRUE(shown.first().startsWith(DiriLocale::kErrorTransferFailed())) << shown.first().toStdString();
    }
    EXPECT_EQ(plain.requests(kPath), 0) << "https never moves to http";
    EXPECT_EQ(server.requests("/hop5"), 1);
    EXPECT_EQ(server.requests("/hop6"), 1) << "the fifth target is fetched, not walked further";
    EXPECT_EQ(server.requests("/hop7"), 0);
    EXPECT_TRUE(handedOn.isEmpty());
}

TEST_F(UpdateCheckTest, NoAnswerEndsInTheTransferMessage)
{
    // A request waits the time-out set, not that of a checker given none: the default's
    // wait takes at least its own length, however fast the machine.
    const qint64 theDefaultTimeOutMs = checker->TransferTimeoutSeconds * 1000;
    checker->TransferTimeoutSeconds = 1;
    TestHttpServer other;
    other.setPage(kPath, signer.packet("[" + entry("4.2.0") + "]"), "text/plain");
    server.setStall("/silent");
    const QString cases[] = {
        server.url("/silent").toString(),
        QStringLiteral("https://127.0.0.1:%1%2").arg(TestHttpServer::refusedPort()).arg(kPath),
        other.url(kPath).toString(),  // a certificate of a CA not trusted
        QStringLiteral("http://updates.example.org") + kPath,  // plain http to another machine
    };
    for (const QString &url : cases) {
        shown.clear();
        checker->UpdateURL = url;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp) << url.toStdString();
        EXPECT_LT(timer.elapsed(), theDefaultTimeOutMs) << url.toStdString() << ": the default time-out was waited";
        ASSERT_EQ(shown.size(), 1) << url.toStdString();
        EXPECT_TRUE(shown.first().startsWith(DiriLocale::kErrorTransferFailed())) << shown.first().toStdString();
    }
    EXPECT_EQ(server.requests("/silent"), 1) << "the failure is waited for once: no fetch after the walk's";
    EXPECT_EQ(other.requests(kPath), 0);
    checker->CAFile = other.caFile();
    checker->UpdateURL = other.url(kPath).toString();
    EXPECT_EQ(run(), UpdateChecker::kUpdatesOffered) << "trusted by its own CA";
}

TEST_F(UpdateCheckTest, TheRedirectWalkOnItsOwn)
{
    server.setRedirect("/one", "/two");
    server.setRedirect("/two", "/three");
    server.setPage("/three", "end");
    const QString ca = server.caFile();
    EXPECT_EQ(Diri::GetRedirectAddress("", 5, 5, ca).address, QString());
    EXPECT_EQ(Diri::GetRedirectAddress("  " + server.url("/three").toString() + " ", 5, 5, ca).address,
              server.url("/three").toString());
    EXPECT_EQ(server.requests("/three"), 1);
    EXPECT_EQ(Diri::GetRedirectAddress(server.url("/one").toString(), 5, 1, ca).address, server.url("/two").toString());
    EXPECT_EQ(server.requests("/two"), 0) << "the last hop's target is not asked";
    const Diri::RedirectResult walk = Diri::GetRedirectAddress(server.url("/one").toString(), 5, 5, ca);
    EXPECT_EQ(walk.address, server.url("/three").toString());
    EXPECT_TRUE(walk.error.isEmpty());
    EXPECT_FALSE(Diri::GetRedirectAddress("https://user:secret@127.0.0.1:1/x", 5, 5, ca).error.contains("secret"));
    EXPECT_FALSE(Diri::GetRedirectAddress("http://user:pw@127.0.0.1/x", 5, 5, ca).error.isEmpty())
        << "no credentials over plain http";
}

TEST_F(UpdateCheckTest, WithoutServerOrKeyNothingIsAsked)
{
    serve("[" + entry("4.2.0") + "]");
    checker->ServerPublicRSAKey.clear();
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp);
    checker->ServerPublicRSAKey = PacketSigner(1024).publicKeyHex();
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp);
    checker->ServerPublicRSAKey = signer.publicKeyHex();
    checker->UpdateURL = "  ";
    EXPECT_EQ(run(), UpdateChecker::kErrorGaveUp);
    EXPECT_EQ(server.requests(kPath), 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UpdateCheckTest, ADryRunCountsEveryEntryForThisPlatformAsNewer)
{
    checker->IgnoreVersion("1.0");
    checker->TestUpdate("[" + entry("1.0") + ", " + entry("2.0", "1.5") + ", " + entry("3.0") + "]");
    EXPECT_TRUE(checker->DryRun());
    EXPECT_EQ(checker->Result(), UpdateChecker::kRequiredUpdateOffered);
    EXPECT_EQ(handedOn, QStringList({"2.0", "3.0"}));
}

}  // namespace
