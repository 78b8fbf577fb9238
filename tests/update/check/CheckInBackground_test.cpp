// A check against a server that takes its time runs in the background: the main
// thread goes on taking events, the walk and the fetch together keep to the check's
// time limit, and a check the user asked for shows a dialog whose Cancel stops it
// without another word.
#include "../PacketSigner.h"
#include "../UpdateTestSupport.h"
#include "TestHttpServer.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "update/DiriCheckTransfer.h"
#include "update/DiriCheckingDialog.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriUpdateInformation.h"
#include "update/clsDiriUpdateManager.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace updatetest;
using Diri::UpdateChecker;
using testnet::TestHttpServer;

namespace {

// Starts update checks against a local server that can hold, delay or redirect its answers, and
// watches them from the main thread. The first fixture signs the served page, hands the checker
// the matching public key and records alerts; the second puts the update manager and its dialog on
// top. A test typically holds the answers, starts a check, waits until the server has counted the
// request, looks at the state in between, then lets go and waits for the end. Without the held
// answer the check could be over before anything is looked at.
const QString kPath = QStringLiteral("/downloads/QRVL4/UpdateInformation.html");
constexpr int kLongWaitMs = 60000;

// Member order counts here. The checker's initialiser reads dir, server, signer and handedOn, so
// they stand above it, and as members are destroyed in reverse, the fixture lets go of the checker
// before the server and the folder go.
class CheckInBackground : public ::testing::Test {
protected:
    CheckInBackground()
    {
        app->folder = dir.path();
        serve("[" + entry("4.2.0") + "]");
    }
    // Runs before any member is destroyed, and also after an ASSERT has left a test early with
    // answers still held.
    ~CheckInBackground() override { server.letAnswersGo(); }

    void serve(const QByteArray &data) { server.setPage(kPath, signer.packet(data), "text/plain"); }
    // The server's counts run on for the whole test, so a loop must pass the count from before
    // plus one, not one.
    bool waitForRequests(const QString &path, int count)
    {
        return QTest::qWaitFor([&] { return server.requests(path) >= count; }, kLongWaitMs);
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();  // version 4.0.47
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    PacketSigner signer;
    TestHttpServer server;
    QStringList handedOn;
    std::shared_ptr<UpdateChecker> checker =
        serverChecker(dir.path(), server.url(kPath).toString(), signer.publicKeyHex(), server.caFile(), handedOn);
    QList<modV4Globals::AlertRequest> alerts;
    int answer = 0;  // "Later", "OK"
    // Stands in for the person at the alert: keeps the request and returns a button's index at
    // once. It reads answer at call time, so a test may change it after set-up.
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole{
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts.append(r);
            return answer;
        })};
};

TEST_F(CheckInBackground, TheMainThreadGoesOnWhileTheServerTakesItsTime)
{
    ASSERT_TRUE(server.isListening());
    int ended = 0;
    checker->Ended = [&] { ++ended; };
    QList<bool> transferring;
    checker->Transferring = [&](bool on) { transferring.append(on); };
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // The ticks come only while the event loop turns; twenty of them at 5 ms mean that it ran for
    // about a tenth of a second with the check unanswered.
    tick.start(5);

    server.holdAnswers();
    checker->Execute();
    EXPECT_EQ(ended, 0) << "the call returns before the server answers";
    EXPECT_EQ(checker->Result(), UpdateChecker::kNoRunYet);
    EXPECT_TRUE(checker->TransferUnderWay());
    ASSERT_TRUE(waitForRequests(kPath, 1)) << "the walk's HEAD reached the server";
    // The server holds its answer until let go: whatever the main thread does
    // meanwhile happens while the check waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, kLongWaitMs));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(alerts.isEmpty());
    checker->Execute();
    EXPECT_EQ(server.requests(kPath), 1) << "a call while a transfer is under way starts none";

    server.letAnswersGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, kLongWaitMs));
    EXPECT_EQ(checker->Result(), UpdateChecker::kUpdatesOffered);
    EXPECT_EQ(handedOn, QStringList({"4.2.0"}));
    // One on and one off although two requests were made: the walk and the fetch count as a single
    // transfer.
    EXPECT_EQ(transferring, QList<bool>({true, false}));
    EXPECT_FALSE(checker->TransferUnderWay());
    EXPECT_EQ(server.requests(kPath), 2) << "the HEAD and the fetch";
}

TEST_F(CheckInBackground, TheWalkAndTheFetchTogetherKeepToTheCheckTimeLimit)
{
    // Links /hop1 to /hop2 and so on up to /hop5, which leads to kPath; the page itself is the
    // sixth address in the chain.
    for (int i = 1; i <= 5; ++i)
        server.setRedirect(QStringLiteral("/hop%1").arg(i),
                           i < 5 ? QStringLiteral("/hop%1").arg(i + 1) : kPath);
    const struct {
        const char *what;
        QString start;
        // With 400 ms an answer, the first hop is done at about 400 and the second at about 800;
        // the third would come at 1200, past the limit of 1000, so /hop4 is not asked for.
        int answerDelayMs;  // each request's
        bool hold;          // no answer at all until the test ends
        int timeLimitMs;
        // The server that answered is told as too slow, the one that never did as silent.
        QString (*message)(std::chrono::milliseconds);
    } cases[] = {
        // Each request well within its own time-out; only a limit over all of them
        // ends the walk before its third hop is answered.
        {"five slow hops and a slow fetch", "/hop1", 400, false, 1000, Diri::CheckTransfer::tooSlowMessage},
        // A request's own time-out of ten minutes: only the check's limit ends it.
        {"a server that never answers", kPath, 0, true, 1500, Diri::CheckTransfer::outOfTimeMessage},
    };
    checker->TransferTimeoutSeconds = 600;
    for (const auto &c : cases) {
        alerts.clear();
        checker->UpdateURL = server.url(c.start).toString();
        checker->CheckTimeLimit = std::chrono::milliseconds(c.timeLimitMs);
        server.setAnswerDelay(c.answerDelayMs);
        if (c.hold)
            server.holdAnswers();
        const int fetchesBefore = server.requests(kPath);
        int ended = 0;
        checker->Ended = [&] { ++ended; };
        checker->Execute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, kLongWaitMs)) << c.what;
        EXPECT_EQ(checker->Result(), UpdateChecker::kErrorGaveUp) << c.what;
        ASSERT_EQ(alerts.size(), 1) << c.what;
        EXPECT_EQ(alerts[0].message, DiriLocale::kErrorOccurredMessage());
        EXPECT_TRUE(alerts[0].explanation.startsWith(DiriLocale::kErrorTransferFailed())) << c.what;
        EXPECT_TRUE(alerts[0].explanation.contains(c.message(std::chrono::milliseconds(c.timeLimitMs))))
            << c.what << ": " << alerts[0].explanation.toStdString();
        // The recorder answered the error alert with 0, which is Later; that, not the time-out, is
        // the reason kept.
        EXPECT_EQ(checker->GaveUpWhy(), UpdateChecker::GaveUp::UserChoseLater) << c.what;
        // The held row starts at kPath itself, so its HEAD already raises this count; the
        // comparison tells something only for the row with hops.
        if (!c.hold) {
            EXPECT_EQ(server.requests(kPath), fetchesBefore) << c.what << ": the fetch was never asked";
        }
        EXPECT_TRUE(handedOn.isEmpty()) << c.what;
        server.letAnswersGo();
    }
    EXPECT_EQ(server.requests("/hop4"), 0) << "the walk ended before its fourth hop";
}

TEST_F(CheckInBackground, DestroyingATransferStopsItInsteadOfWaitingItOut)
{
    // The server holds its answer, and neither a request's time-out nor the limit
    // would end the transfer: only the stop can, and so the program's quit.
    for (const bool walk : {true, false}) {
        server.holdAnswers();
        const int before = server.requests(kPath);
        Diri::CheckTransfer::Request request;
        request.address = server.url(kPath).toString();
        request.walk = walk;
        request.perRequest = std::chrono::minutes(10);
        request.timeLimit = std::chrono::minutes(10);
        request.caFile = server.caFile();
        bool told = false;
        auto transfer = std::make_unique<Diri::CheckTransfer>(request, [&](const auto &) { told = true; });
        // Only once the request has arrived is the transfer surely waiting on the server, which is
        // the state the destruction has to break into.
        ASSERT_TRUE(waitForRequests(kPath, before + 1));

        // Should the stop not come, the server lets its answers go after a few seconds:
        // the transfer then ends on its own, the destruction returns, and the test ends.
        ASSERT_TRUE(endsWithoutRescue([&] { transfer.reset(); }, [&] { server.letAnswersGo(); }))
            << (walk ? "the walk" : "the fetch") << " was waited out, not stopped";
        server.letAnswersGo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(told) << "nothing is told after the end";
        EXPECT_EQ(server.requests(kPath), before + 1) << "nothing follows the stopped request";
    }
}

// Adds the manager with a fixed clock and a last check thirty days old, so that due dates and the
// stored check time can be compared exactly.
class CheckAskedFor : public CheckInBackground {
protected:
    CheckAskedFor()
    {
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
        manager->setClock([this] { return now; });
        manager->setUpdateChecker(checker);
        manager->setLastChecked(before);
    }
    // The manager goes while the preferences are still there. The global would otherwise outlive
    // the fixture and point into a temporary folder that the base class deletes.
    ~CheckAskedFor() override
    {
        manager.reset();
        modV4Globals::gThePrefs.reset();
    }
    // The checking dialog among the application's visible windows.
    static DiriCheckingDialog *shownDialog()
    {
        // topLevelWidgets also lists hidden windows, so a dialog that was closed but not yet
        // deleted must be passed over by its visibility.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<DiriCheckingDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // Must stand above before, which is computed from it: 15 March 2026 less thirty days gives 13
    // February, 10:30.
    const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(10, 30));
    const QDateTime before = now.addDays(-30);
    std::shared_ptr<clsDiriUpdateManager> manager = std::make_shared<clsDiriUpdateManager>();
};

TEST_F(CheckAskedFor, CancelStopsTheCheckAndSaysNothingMore)
{
    const struct {
        const char *how;
        std::function<void(DiriCheckingDialog &)> cancel;
    } ways[] = {
        {"the Cancel button", [](DiriCheckingDialog &d) { QTest::mouseClick(d.btnCancel(), Qt::LeftButton); }},
        {"Escape", [](DiriCheckingDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the window manager's close", [](DiriCheckingDialog &d) { d.close(); }},
    };
    for (const auto &way : ways) {
        server.holdAnswers();
        const int headsBefore = server.requests(kPath);
        LogCatcher log;
        manager->doCheckForUpdate(false);
        EXPECT_TRUE(manager->checkUnderWay()) << way.how;
        DiriCheckingDialog *dialog = shownDialog();
        ASSERT_TRUE(dialog) << way.how << ": the dialog shows at once";
        EXPECT_EQ(dialog, manager->checkingDialog());
        EXPECT_EQ(dialog->windowTitle(), "Checking for Updates");
        EXPECT_FALSE(dialog->isModal()) << "the windows stay in use";
        EXPECT_EQ(dialog->pbBusy()->maximum(), 0) << "a busy bar";
        ASSERT_TRUE(waitForRequests(kPath, headsBefore + 1)) << way.how;

        // The HEAD is at the server and unanswered by now, so the cancel meets a request in
        // flight. The dialog must hide at once but not be deleted within the cancel, since the
        // next line still reads it.
        way.cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << way.how;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->checkUnderWay(); }, kLongWaitMs)) << way.how;
        EXPECT_FALSE(checker->TransferUnderWay());
        EXPECT_TRUE(alerts.isEmpty()) << way.how << ": neither an error nor an up-to-date alert";
        EXPECT_EQ(checker->Result(), UpdateChecker::kErrorGaveUp);
        // Cancel shares kErrorGaveUp with the time-out; this reason is what tells the two apart.
        EXPECT_EQ(checker->GaveUpWhy(), UpdateChecker::GaveUp::Cancelled);
        EXPECT_EQ(manager->lastChecked(), before) << "a cancelled check is no check";
        EXPECT_EQ(log.lines().filter("The user cancelled the check").size(), 1) << log.lines().join("|").toStdString();
        EXPECT_FALSE(shownDialog());

        // Let go, the server's late answer reaches nobody: no fetch follows.
        server.letAnswersGo();
        EXPECT_EQ(server.requests(kPath), headsBefore + 1) << way.how;
        EXPECT_TRUE(handedOn.isEmpty());
    }
}

TEST_F(CheckAskedFor, AskedForWhileTheStartUpCheckRunsItJoinsThatCheck)
{
    // An empty list, still signed, offers no version; with the fixture's 4.2.0 the check would
    // hand on an update and not end in the up-to-date alert.
    serve("[]");
    server.holdAnswers();
    manager->setUpdateCheckFrequency(1);
    manager->checkForUpdatesIfNecessary();  // weekly, a month ago: due
    ASSERT_TRUE(manager->checkUnderWay());
    EXPECT_FALSE(shownDialog()) << "the start-up's check shows nothing";
    ASSERT_TRUE(waitForRequests(kPath, 1));

    // The answer is still held, so this call finds the start-up's check running; it brings the
    // dialog and the closing alert but no second HEAD.
    manager->doCheckForUpdate(false);
    EXPECT_TRUE(shownDialog()) << "asked for, the check under way shows that it is checking";
    server.letAnswersGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->checkUnderWay(); }, kLongWaitMs));
    EXPECT_FALSE(shownDialog());
    EXPECT_EQ(server.requests(kPath), 2) << "one check: one HEAD, one fetch";
    ASSERT_EQ(alerts.size(), 1) << "the check asked for tells that the copy is up to date";
    EXPECT_EQ(alerts[0].message, "This copy of Quorvel is up to date");
    EXPECT_EQ(manager->lastChecked(), now);
}

TEST_F(CheckAskedFor, TryAgainShowsTheDialogAgainForTheNextAttempt)
{
    // Not a signed packet: the HEAD goes through, the fetched text is refused, and the error alert
    // follows.
    server.setPage(kPath, "not yet", "text/plain");
    QList<bool> shownAtAlert;
    answer = 1;
    // Takes the place of the fixture's presenter for this test. The page is repaired and the
    // answers are held inside the first alert, before its return starts the next attempt; done
    // after it, the attempt could meet the old page or be over unseen.
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> tryAgain{
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &r) {
            alerts.append(r);
            shownAtAlert.append(shownDialog() != nullptr);
            if (alerts.size() == 1) {
                serve("[" + entry("4.2.0") + "]");
                server.holdAnswers();
            }
            return 1;
        })};
    manager->doCheckForUpdate(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, kLongWaitMs));
    // The new attempt goes straight to the fetch, without another walk, so three requests and not
    // four.
    ASSERT_TRUE(waitForRequests(kPath, 3)) << "the HEAD, the first fetch and the one tried again";
    EXPECT_TRUE(shownDialog()) << "the attempt tried again shows that it is checking";
    server.letAnswersGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->checkUnderWay(); }, kLongWaitMs));
    EXPECT_EQ(shownAtAlert, QList<bool>({false})) << "no checking dialog behind the error alert";
    EXPECT_EQ(handedOn, QStringList({"4.2.0"}));
    EXPECT_EQ(checker->Result(), UpdateChecker::kUpdatesOffered);
}

}  // namespace
