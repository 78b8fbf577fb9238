// Pages the library cannot be made to stop (one fill of a path of thousands of edges):
// nothing of the coordinator waits for them. A page turned away from is written off a
// grace after its stop and the next page is shown; a page past its processor time is
// written off with that reason, which the viewer and the check's row give, and the check
// goes on; a document written off too often is taken as damaged, its pages failing at
// once; the quit ends around them. Each test waits for its written-off threads to end
// before it ends, and fails in seconds on one that never will (WrittenOffThreads.h).
// "Not waited for" is seen against the written-off page itself, which draws for seconds
// of its thread's processor time, not against a clock a busy machine can outrun.
#include "CoordinatorTestSupport.h"
#include "../../model/LogCapture.h"
#include "PageWorkSecondsOf.h"
#include "Patience.h"
#include "WrittenOffThreads.h"
#include "fixtures/UnstoppablePageFixture.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <QDir>
#include <QFile>

#include <pthread.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

namespace {

constexpr int kGraceMs = 200;
// At 72 ppi (the tests' resolution) a page of these takes seconds to draw.
constexpr int kEdges = 12000;
// A page that draws for several seconds of its thread's processor time (about 7 s).
constexpr int kLongEdges = 40000;
// The most a written-off page of these draws for, in its thread's processor time.
constexpr double kDrawingCpuSeconds = 12.0 * testsupport::kSlowBuildFactor;
// What a quit is promised to take at most.
constexpr std::chrono::milliseconds kQuitPromise{3000};

bool writtenOff(const QString &why) { return why.contains(QStringLiteral("its work was written off")); }

}  // namespace

class WrittenOffPagesTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        mGrace = modWrittenOffWork::graceMs();
        mMargin = modWrittenOffWork::marginSeconds();
        modWrittenOffWork::setGraceMs(kGraceMs);
        modWrittenOffWork::setMarginSeconds(0.2);
    }
    void TearDown() override
    {
        CoordinatorTest::TearDown();
        EXPECT_TRUE(testsupport::waitForWrittenOffThreads(kDrawingCpuSeconds));
        modWrittenOffWork::setGraceMs(mGrace);
        modWrittenOffWork::setMarginSeconds(mMargin);
    }

    // Both documents begin with `unstoppable` such pages (the two files' differ, so that
    // the check draws them), then `ordinary` squares.
    void loadUnstoppablePair(int edges, int ordinary, int unstoppable = 1)
    {
        const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
        PdfFixture::writeUnstoppable(a, edges, ordinary, unstoppable);
        PdfFixture::writeUnstoppable(b, edges + 2, ordinary, unstoppable);
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
        ASSERT_TRUE(coordinator->getPDFsValid());
    }

    // The shown pair's failure, once it has come.
    QString pairFailure()
    {
        if (!waitFor([&] { return coordinator->isPictureFailed(ResultType::kDifference); }))
            return QStringLiteral("(none came)");
        return coordinator->pictureFailure();
    }

private:
    int mGrace = 0;
    double mMargin = 0;
};

// Turned away from, the page is written off a grace after its stop: the next page is
// shown while it still draws (the pool has one thread per document, both in it). The
// runs of a page go one at a time: the thumbnails, let go once page 2 is shown, may have
// had a turn at the page before its render, which then stops at once, with nothing to
// write off.
TEST_F(WrittenOffPagesTest, APageTurnAwayShowsTheNextPageWhileTheOldOneStillDraws)
{
    const double cpuAtLoad = support::otherThreadsCpuSeconds();
    loadUnstoppablePair(kLongEdges, 1);
    support::waitForOtherThreadsWork(cpuAtLoad, 2 * 0.3);  // both threads well into page 1
    observer.reset();
    coordinator->setPage(2);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 3")) > 0; }));
    const auto thumbnailDrawn = [&](int pdf) {
        return QFile::exists(QDir(coordinator->getThumbnailFolder(pdf)).filePath(QStringLiteral("0000000001.png")));
    };
    EXPECT_TRUE(modWrittenOffWork::writtenOffStillRunning() >= 1 || !thumbnailDrawn(1) || !thumbnailDrawn(2))
        << "page 2 waited for page 1";
    EXPECT_EQ(observer.count(QStringLiteral("picReady 1 failed")), 0);
    EXPECT_EQ(observer.count(QStringLiteral("picReady 2 failed")), 0);
}

// Past its processor time (the limit made small), the page is written off with that
// reason in the viewer; the check's row gives the page's verdict, without drawing it
// again (the thumbnails, drawing it small, may have met its time first); the check goes
// on with the next pair.
TEST_F(WrittenOffPagesTest, APagePastItsTimeIsWrittenOffWithItsReasonAndTheCheckGoesOn)
{
    const PageWorkSecondsOf limit(0.3);
    loadUnstoppablePair(kEdges, 1);
    // Another run of the page (the thumbnails, once the pair on display is in) may have
    // met its time where the watch looks: a render waiting for its turn then takes that
    // verdict instead of being written off.
    const QString shown = pairFailure();
    EXPECT_TRUE(writtenOff(shown) || shown.contains(QStringLiteral("takes more than 0.3 s of processor time")))
        << qPrintable(shown);

    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("autoCheckComplete")) > 0; }));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
    EXPECT_TRUE(coordinator->autoCheckPageFailure(1).contains(QStringLiteral("takes more than 0.3 s of processor time")))
        << qPrintable(coordinator->autoCheckPageFailure(1));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(2));
}

// A check drawn in bands (a pair on one thread, at 150 ppi) whose pair is written off
// gives up the page it was in: a later run of that page on another thread fails at once
// with the pair's reason instead of drawing it again; the other page is not given up.
// The viewer shows page 1, so the check meets page 2 first.
TEST_F(WrittenOffPagesTest, APairWrittenOffInTheCheckGivesUpThePageItWasIn)
{
    // Under the sanitizers the pages' setting up alone may take 0.3 s, and the page then
    // fails by its limit where the watch looks, without being written off.
    const PageWorkSecondsOf limit(0.3 * testsupport::kSlowBuildFactor);
    constexpr int kBandedEdges = 4000;  // at 150 ppi, about as long as kEdges at 72
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeUnstoppable(a, kBandedEdges, 1, 1, 1);
    PdfFixture::writeUnstoppable(b, kBandedEdges + 2, 1, 1, 1);
    loadPair(a, b);
    clsPDFRasterParams raster = coordinator->getRasterParamsClone();
    raster.setRasterizeFactor(150.0 / 72.0);
    coordinator->setRasterParams(raster, true);
    settle();

    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("autoCheckComplete")) > 0; }));
    ASSERT_TRUE(coordinator->isAutoCheckPageError(2));
    ASSERT_TRUE(writtenOff(coordinator->autoCheckPageFailure(2))) << qPrintable(coordinator->autoCheckPageFailure(2));

    // The pair's thread draws a band of each page in turn: it was in one of them.
    int givenUp = 0;
    for (const QString &file : {a, b}) {
        std::string failure;
        double cpuSeconds = 0;
        std::thread([&] {
            try {
                const pdflib::Document doc = pdflib::Document::open(QFile::encodeName(file).toStdString());
                pdflib::RenderRequest whole;
                whole.clip = PdfRect(0, 792, 612, 0);
                (void)doc.renderRegion(1, whole);
            } catch (const std::exception &e) {
                failure = e.what();
            }
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            cpuSeconds = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        }).join();
        if (!writtenOff(QString::fromStdString(failure)))
            continue;
        ++givenUp;
        EXPECT_NE(failure.find("page 2 "), std::string::npos) << failure;
        EXPECT_LT(cpuSeconds, 0.2 * testsupport::kSlowBuildFactor) << "it was drawn again";
    }
    EXPECT_EQ(givenUp, 1);
}

// Each document's work written off three times, the documents are taken as damaged:
// a page that would draw at once fails at once, with that reason.
//
// The pages' drawing is held at the gate, where no stop reaches it: a page turned away
// from is written off a grace after its stop, on any machine at any load. (A fill that
// never looks, written off past its processor time, is not the same on every machine:
// the thumbnails draw the page small, and their fill may end just short of the limit and
// the margin, giving the page up by its limit before the viewer's fill is written off.)
TEST_F(WrittenOffPagesTest, ADocumentWrittenOffTooOftenFailsAtOnceAsDamaged)
{
    constexpr int kMost = modWrittenOffWork::kMostPerDocument;
    const QString a = write(QStringLiteral("a.pdf"), textPages(kMost + 2));
    const QString b = write(QStringLiteral("b.pdf"), textPages(kMost + 2));
    LogCapture log;
    std::optional<pdflib::WorkGate> draws(std::in_place, pdflib::GatedWork::Draw);
    coordinator->setPDF1(a);
    coordinator->setPDF2(b);
    ASSERT_TRUE(coordinator->getPDFsValid());
    // Page 1 of each document (the thumbnails wait for the pair on display).
    ASSERT_TRUE(waitFor([&] { return draws->held() == 2; })) << draws->held() << " drawings held";
    // Told of each write-off once its thread has been written off.
    const auto toldOf = [&](int page) {
        const QString turnedAway = QStringLiteral("page %1 was still at work").arg(page);
        const QStringList lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const QString &l) {
            return l.contains(turnedAway) && l.contains(QStringLiteral("its work was written off"));
        });
    };
    for (int page = 1; page <= kMost; ++page) {
        const int before = modWrittenOffWork::writtenOffThreads();
        coordinator->setPage(page + 1);
        // Both drawings of the page turned away from are written off (and stay at the gate);
        // the next page's take their threads' place there, once they begin before the
        // documents are taken as damaged.
        ASSERT_TRUE(waitFor([&] {
            return modWrittenOffWork::writtenOffThreads() == before + 2 && toldOf(page) == 2 &&
                   (page == kMost || draws->held() == 2 + 2 * page);
        })) << "page " << page << ": " << modWrittenOffWork::writtenOffThreads() - before << " written off, "
            << toldOf(page) << " told, " << draws->held() << " drawings held";
    }
    // Counted before it was told.
    for (const QString &file : {a, b}) {
        EXPECT_FALSE(modWrittenOffWork::damagedReason(file).isEmpty()) << qPrintable(file);
        EXPECT_TRUE(log.contains(QDir::toNativeSeparators(file) + QStringLiteral(" is taken as damaged from now on")))
            << qPrintable(file);
    }
    // What still waits at the gate ends: the written-off drawings were stopped, and a drawing
    // of the page shown now either failed at once already or draws it.
    draws.reset();
    settle();

    coordinator->setPage(kMost + 2);
    const QString why = pairFailure();
    EXPECT_TRUE(why.contains(QStringLiteral("taken as damaged"))) << qPrintable(why);
    EXPECT_FALSE(writtenOff(why)) << "it was drawn: " << qPrintable(why);
}

// The quit waits a grace for the pages in the library and then ends around them.
TEST_F(WrittenOffPagesTest, TheQuitDoesNotWaitForAPageInTheLibrary)
{
    const double cpuAtLoad = support::otherThreadsCpuSeconds();
    loadUnstoppablePair(kLongEdges, 0);
    support::waitForOtherThreadsWork(cpuAtLoad, 2 * 0.3);  // both threads well into page 1
    QElapsedTimer took;
    took.start();
    coordinator->cancelAndJoinWorkers();
    EXPECT_GE(modWrittenOffWork::writtenOffStillRunning(), 1) << "the page ended: the quit waited for it";
    EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
}

namespace {

// Holds the first telling of work written off a while, on the lookout's thread (the
// thumbnails write off their own pages on theirs).
struct HeldTelling : ifDebugReceiver {
    std::atomic<bool> in{false}, out{false};
    void handleMessage(const QString &message) override
    {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        if (!writtenOff(message) || std::string_view(name) != "qv-lookout" || in.exchange(true))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        out = true;
    }
};

}  // namespace

// The lookout tells the caller of a page it wrote off outside the pool's lock, and that
// call reaches the coordinator (its result sink): a coordinator that goes meanwhile
// waits until it has returned, and nothing of it is reached afterwards.
TEST_F(WrittenOffPagesTest, ACoordinatorGoneWhileAWriteOffIsToldWaitsForTheTelling)
{
    const PageWorkSecondsOf limit(0.3);
    HeldTelling held;
    const bool wasOn = modDebug::gDebuggingON.exchange(true);
    modDebug::subscribe(&held);
    // Only PDF 1's page never ends.
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeUnstoppable(a, kEdges, 1);
    PdfFixture::writeUnstoppable(b, kEdges, 1, 0);
    // The shown pages' drawing is held at the gate, where no stop reaches it: turned away
    // from, page 1 is written off a grace after its stop. (Past its time it may not be:
    // the thumbnails, let go once the pair on display is in, may have the page's turn
    // first and give it up by its limit, and the render waiting for them then fails at once.)
    std::optional<pdflib::WorkGate> draws(std::in_place, pdflib::GatedWork::Draw);
    coordinator->setPDF1(a);
    coordinator->setPDF2(b);
    // Page 1 of each document (the thumbnails wait for the pair on display).
    const bool allHeld = waitFor([&] { return draws->held() == 2; });
    const int heldAtGate = draws->held();
    if (allHeld)
        coordinator->setPage(2);
    const bool told = allHeld && waitFor([&] { return held.in.load(); }, 60000);
    // The shown page 2 is drawn, so that the coordinator's end waits for nothing but the telling.
    draws.reset();
    if (told)
        coordinator.reset();
    const bool returned = held.out;
    modDebug::unSubscribe(&held);
    modDebug::gDebuggingON = wasOn;
    ASSERT_TRUE(allHeld) << heldAtGate << " drawings held";
    ASSERT_TRUE(told) << "no page was written off";
    EXPECT_TRUE(returned) << "the coordinator went while it was being told";
}
