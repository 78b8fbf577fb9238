// The update window's picture and the page of its release notes come in the
// background, from an HTTPS server of the test's own that takes its time: the window
// opens and takes events while the server holds its answer, the checker's default
// picture and a line saying the notes are on their way stand in until they come, and
// what comes for a row no longer shown is not shown; a slow walk ends at the one time
// limit of the attempt; closing the window or its end (the program's quit) stops the
// transfers instead of waiting them out, and nothing is handed over after the stop.
#include "UpdateWindowSupport.h"
#include "update/window/DiriPictures.h"
#include "update/window/DiriReleaseNotes.h"
#include "update/window/DiriUpdateFetches.h"

#include <QPointer>
#include <QTimer>

#include <thread>

using namespace updatewindowtest;

namespace {

constexpr int kLongWaitMs = 60000;
const QString kLoadingNotes = QStringLiteral("Loading the release notes...");

class UpdateWindowBackground : public UpdateWindowTest {
protected:
    UpdateWindowBackground()
    {
        server.setPage("/red.png", png(filled(40, 20, Qt::red)), "image/png");
        server.setPage("/notes.html", "<p>From the server</p>");
        checker->DefaultImage = filled(10, 10, Qt::blue);
        checker->DefaultUseTransparency = false;
    }
    ~UpdateWindowBackground() override { server.letAnswersGo(); }

    bool waitForRequests(const QString &path, int count)
    {
        return QTest::qWaitFor([&] { return server.requests(path) >= count; }, kLongWaitMs);
    }
    // Only the stop can end a transfer: neither a request's time-out nor the limit do.
    static void patientTransfers()
    {
        DiriUpdateWindow::setTransferTimeoutForTesting(600);
        DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::minutes(10));
    }

    // Counts the passes of a 5 ms timer: the event loop's turns while a transfer waits.
    void countTicks()
    {
        QObject::connect(&tick, &QTimer::timeout, [this] { ++ticks; });
        tick.start(5);
    }

    updatetest::LogCatcher log;
    int ticks = 0;
    QTimer tick;
};

TEST_F(UpdateWindowBackground, TheWindowTakesEventsWhileThePictureIsOnItsWay)
{
    patientTransfers();
    countTicks();
    server.holdAnswers();

    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/red.png"), false}, {"4.1.0"}});
    EXPECT_TRUE(w.PictureFetchUnderWay()) << "the window is open before the picture is in";
    EXPECT_EQ(w.BackgroundImage().pixelColor(1, 1), QColor(Qt::blue)) << "the checker's default meanwhile";
    ASSERT_TRUE(waitForRequests("/red.png", 1)) << "the walk's HEAD reached the server";
    // The server holds its answer until let go: what the window does meanwhile, it
    // does while the picture waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, kLongWaitMs));
    EXPECT_TRUE(w.PictureFetchUnderWay());
    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_EQ(w.pumUpdates()->currentIndex(), 1) << "the chooser is in use";
    EXPECT_TRUE(w.BackgroundImage().isNull() || w.BackgroundImage().pixelColor(1, 1) == QColor(Qt::blue));
    w.pumUpdates()->setCurrentIndex(0);
    EXPECT_EQ(server.requests("/red.png"), 1) << "one fetch for the update while one is under way";

    server.letAnswersGo();
    ASSERT_TRUE(picturesSettled(w));
    EXPECT_EQ(w.BackgroundImage().size(), QSize(40, 20)) << "the picture replaces the default once it came";
    EXPECT_EQ(w.BackgroundImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(server.requests("/red.png"), 2) << "the HEAD and the fetch";
}

TEST_F(UpdateWindowBackground, APictureThatArrivesForAnotherRowIsKeptNotShown)
{
    patientTransfers();
    server.holdAnswers();
    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/red.png"), false}, {"4.1.0"}});
    ASSERT_TRUE(waitForRequests("/red.png", 1));
    w.pumUpdates()->setCurrentIndex(1);
    server.letAnswersGo();
    ASSERT_TRUE(picturesSettled(w));
    EXPECT_EQ(w.BackgroundImage().pixelColor(1, 1), QColor(Qt::blue)) << "the row shown keeps its picture";
    w.pumUpdates()->setCurrentIndex(0);
    EXPECT_FALSE(w.PictureFetchUnderWay()) << "kept: shown at once, without a transfer";
    EXPECT_EQ(w.BackgroundImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(UpdateWindowBackground, ASlowWalkEndsAtTheOneLimitOfTheAttempt)
{
    // Five hops, each answered well within its own time-out of ten minutes: only a
    // limit over the whole attempt ends the walk before its third hop is answered.
    server.setAnswerDelay(400);
    DiriUpdateWindow::setTransferTimeoutForTesting(600);
    DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::milliseconds(1000));
    const struct {
        const char *what;
        QString target;
        UpdateSpec update;
    } walks[] = {
        {"the picture", "/red.png", {"4.2.0", "Quorvel", "<p>a</p>", https("/red-hop1"), false}},
        {"the notes", "/notes.html", {"4.2.0", "Quorvel", https("/notes-hop1") + "\n<p>See the web page.</p>"}},
    };
    for (const auto &walk : walks) {
        const QString hops = walk.target == "/red.png" ? QStringLiteral("/red-hop") : QStringLiteral("/notes-hop");
        for (int i = 1; i <= 5; ++i)
            server.setRedirect(hops + QString::number(i), i < 5 ? hops + QString::number(i + 1) : walk.target);
        log.clear();
        DiriUpdateWindow &w = open({walk.update, {"4.1.0", "Quorvel", "<p>b</p>"}});
        ASSERT_TRUE(picturesSettled(w) && notesSettled(w)) << walk.what;
        EXPECT_EQ(w.BackgroundImage().pixelColor(1, 1), QColor(Qt::blue)) << walk.what << ": the default stays";
        EXPECT_EQ(w.hvNotes()->toPlainText(), walk.target == "/red.png" ? "a" : "See the web page.")
            << walk.what << ": the notes' own text, never the failure's";
        EXPECT_EQ(server.requests(hops + "4"), 0) << walk.what << ": the walk ended before its fourth hop";
        EXPECT_EQ(server.requests(walk.target), 0) << walk.what << " never asked for";
        // The server answered each hop: it was too slow, not silent.
        EXPECT_EQ(log.lines().filter(Diri::CheckTransfer::tooSlowMessage(std::chrono::milliseconds(1000))).size(), 1)
            << qPrintable(log.lines().join('\n'));
        w.Cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UpdateWindowBackground, ClosingOrDestroyingTheWindowStopsItsTransfersInsteadOfWaitingThemOut)
{
    patientTransfers();
    const struct {
        const char *how;
        std::function<void(DiriUpdateWindow &)> end;
    } ways[] = {
        // Cancel closes the window; its deletion follows from the event loop.
        {"the window's close",
         [](DiriUpdateWindow &w) {
             w.Cancel();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        // The program's quit destroys the window as it is.
        {"the window's end", [](DiriUpdateWindow &w) { delete &w; }},
    };
    const struct {
        const char *what;
        QString path;
        UpdateSpec update;
    } transfers[] = {
        {"the picture", "/red.png", {"4.2.0", "Quorvel", "<p>a</p>", https("/red.png"), false}},
        {"the notes", "/notes.html", {"4.2.0", "Quorvel", https("/notes.html") + "\n<p>own</p>"}},
    };
    for (const auto &transfer : transfers)
        for (const auto &way : ways) {
            server.holdAnswers();
            const int before = server.requests(transfer.path);
            DiriUpdateWindow &w = open({transfer.update, {"4.1.0"}});
            QPointer<DiriUpdateWindow> window(&w);
            ASSERT_TRUE(waitForRequests(transfer.path, before + 1)) << transfer.what << ", " << way.how;
            EXPECT_TRUE(updatetest::endsWithoutRescue([&] { way.end(w); }, [&] { server.letAnswersGo(); }))
                << way.how << ": the transfer of " << transfer.what << " was waited out, not stopped";
            EXPECT_TRUE(window.isNull()) << transfer.what << ", " << way.how;
            server.letAnswersGo();
            QTest::qWait(50);
            EXPECT_EQ(server.requests(transfer.path), before + 1)
                << transfer.what << ", " << way.how << ": nothing follows the stopped HEAD";
        }
}

TEST_F(UpdateWindowBackground, TheWindowTakesEventsWhileTheNotesAreOnTheirWay)
{
    patientTransfers();
    countTicks();
    server.holdAnswers();

    // A window that waited for the notes would open only once the server is let go.
    const QList<UpdateSpec> updates = {{"4.2.0", "Quorvel", https("/notes.html") + "\n<p>own</p>"},
                                       {"4.1.0", "Quorvel", "<p>b</p>"}};
    DiriUpdateWindow *opened = nullptr;
    ASSERT_TRUE(updatetest::endsWithoutRescue([&] { opened = &open(updates); }, [&] { server.letAnswersGo(); }))
        << "the window waited for the notes";
    DiriUpdateWindow &w = *opened;
    EXPECT_TRUE(w.NotesFetchUnderWay()) << "the window is open before the notes are in";
    EXPECT_EQ(w.hvNotes()->toPlainText(), kLoadingNotes);
    ASSERT_TRUE(waitForRequests("/notes.html", 1)) << "the walk's HEAD reached the server";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, kLongWaitMs));
    EXPECT_TRUE(w.NotesFetchUnderWay());
    EXPECT_EQ(w.hvNotes()->toPlainText(), kLoadingNotes);
    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_EQ(w.hvNotes()->toPlainText(), "b") << "notes of their own are shown at once";
    w.pumUpdates()->setCurrentIndex(0);
    EXPECT_EQ(w.hvNotes()->toPlainText(), kLoadingNotes);
    EXPECT_EQ(server.requests("/notes.html"), 1) << "one fetch for the update while one is under way";

    server.letAnswersGo();
    ASSERT_TRUE(notesSettled(w));
    EXPECT_EQ(w.hvNotes()->toPlainText(), "From the server");
    EXPECT_FALSE(w.Loading()) << "the permit is spent by the page's load";
    EXPECT_EQ(server.requests("/notes.html"), 2) << "the HEAD and the fetch";
}

TEST_F(UpdateWindowBackground, NotesThatArriveForAnotherRowAreNotShown)
{
    patientTransfers();
    server.holdAnswers();
    DiriUpdateWindow &w =
        open({{"4.2.0", "Quorvel", https("/notes.html") + "\n<p>own</p>"}, {"4.1.0", "Quorvel", "<p>b</p>"}});
    ASSERT_TRUE(waitForRequests("/notes.html", 1));
    w.pumUpdates()->setCurrentIndex(1);
    server.letAnswersGo();
    ASSERT_TRUE(notesSettled(w));
    EXPECT_EQ(w.hvNotes()->toPlainText(), "b") << "the row shown keeps its notes";
    EXPECT_EQ(server.requests("/notes.html"), 2);
}

TEST_F(UpdateWindowBackground, NothingIsHandedOverAfterTheStopEvenWhatWasAlreadyOnItsWay)
{
    int handed = 0;
    Diri::UpdateFetches fetches(
        [&](Diri::UpdateFetches::Kind, const std::shared_ptr<Diri::UpdateInformation> &,
            const Diri::CheckTransfer::Outcome &) { ++handed; });
    const auto update = makeUpdate({"4.2.0"});
    Diri::UpdateFetchSource source;
    source.caFile = server.caFile();
    const auto request = [&](const char *path) { return Diri::UpdateFetchRequest(https(path), source, 1 << 20); };
    fetches.fetch(Diri::UpdateFetches::Kind::Notes, update, request("/notes.html"));
    fetches.fetch(Diri::UpdateFetches::Kind::Picture, update, request("/red.png"));
    EXPECT_TRUE(fetches.isFetching(Diri::UpdateFetches::Kind::Notes, *update));
    EXPECT_TRUE(fetches.isFetching(Diri::UpdateFetches::Kind::Picture, *update)) << "each kind on its own";
    // The server saw both fetches before the stop, so their hand-over may be queued
    // already; no event is taken meanwhile, so none of them is handed over before it.
    QElapsedTimer clock;
    clock.start();
    while ((server.requests("/notes.html") < 2 || server.requests("/red.png") < 2) && clock.elapsed() < kLongWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.requests("/notes.html"), 2);
    ASSERT_EQ(server.requests("/red.png"), 2);
    fetches.stopAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetches.isFetching(Diri::UpdateFetches::Kind::Notes) &&
                                             !fetches.isFetching(Diri::UpdateFetches::Kind::Picture); },
                                kLongWaitMs));
    EXPECT_EQ(handed, 0);
    fetches.fetch(Diri::UpdateFetches::Kind::Notes, update, request("/notes.html"));
    EXPECT_FALSE(fetches.isFetching(Diri::UpdateFetches::Kind::Notes)) << "none starts after the stop";
}

}  // namespace
