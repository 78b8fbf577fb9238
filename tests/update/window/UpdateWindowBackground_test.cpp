// The update window's picture comes in the background, from an HTTPS server of the
// test's own that takes its time: the window opens and takes events while the server
// holds its answer, the checker's default stands in until the picture comes; a slow
// walk ends at the one time limit of the attempt; closing the window or its end
// (the program's quit) stops the transfer instead of waiting it out.
#include "UpdateWindowSupport.h"

#include <QPointer>
#include <QTimer>

using namespace updatewindowtest;

namespace {

constexpr int kLongWaitMs = 60000;

class UpdateWindowBackground : public UpdateWindowTest {
protected:
    UpdateWindowBackground()
    {
        server.setPage("/red.png", png(filled(40, 20, Qt::red)), "image/png");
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

    updatetest::LogCatcher log;
};

TEST_F(UpdateWindowBackground, TheWindowTakesEventsWhileThePictureIsOnItsWay)
{
    patientTransfers();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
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
    for (int i = 1; i <= 5; ++i)
        server.setRedirect(QStringLiteral("/hop%1").arg(i),
                           i < 5 ? QStringLiteral("/hop%1").arg(i + 1) : QStringLiteral("/red.png"));
    server.setAnswerDelay(400);
    DiriUpdateWindow::setTransferTimeoutForTesting(600);
    DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::milliseconds(1000));
    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/hop1"), false}, {"4.1.0"}});
    ASSERT_TRUE(picturesSettled(w));
    EXPECT_EQ(w.BackgroundImage().pixelColor(1, 1), QColor(Qt::blue)) << "no picture: the default stays";
    EXPECT_EQ(server.requests("/hop4"), 0) << "the walk ended before its fourth hop";
    EXPECT_EQ(server.requests("/red.png"), 0) << "the picture was never asked for";
    EXPECT_EQ(log.lines().filter(Diri::CheckTransfer::outOfTimeMessage(std::chrono::milliseconds(1000))).size(), 1)
        << qPrintable(log.lines().join('\n'));
}

TEST_F(UpdateWindowBackground, ClosingOrDestroyingTheWindowStopsThePictureInsteadOfWaitingItOut)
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
    for (const auto &way : ways) {
        server.holdAnswers();
        const int before = server.requests("/red.png");
        DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/red.png"), false}, {"4.1.0"}});
        QPointer<DiriUpdateWindow> window(&w);
        ASSERT_TRUE(waitForRequests("/red.png", before + 1)) << way.how;
        EXPECT_TRUE(updatetest::endsWithoutRescue([&] { way.end(w); }, [&] { server.letAnswersGo(); }))
            << way.how << ": the picture's transfer was waited out, not stopped";
        EXPECT_TRUE(window.isNull()) << way.how;
        server.letAnswersGo();
        QTest::qWait(50);
        EXPECT_EQ(server.requests("/red.png"), before + 1) << way.how << ": nothing follows the stopped HEAD";
    }
}

}  // namespace
