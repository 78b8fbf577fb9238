// Work the library cannot be made to stop (one fill of a path of thousands of edges: its
// scan conversion looks at nothing) is not waited for: past a grace after its stop, or
// past its page's processor time, the render pool writes its thread off, tells the job's
// caller why, and runs the next task on a new thread; the thumbnail workers stop without
// it, and write off a page past its time as the pool does. Each test waits for its
// written-off threads to end before it ends, and fails in seconds on one that never will
// (WrittenOffThreads.h).
//
// "Not waited for" is seen against the written-off page itself, not against a clock: the
// page draws for seconds of its thread's processor time, so what the pool does within a
// grace of the stop it has done long before the page ends, however busy the machine.
#include "RenderTestSupport.h"

#include "OtherThreadsWork.h"
#include "PageWorkSecondsOf.h"
#include "ProcessBudgetOf.h"
#include "Patience.h"
#include "Watchdog.h"
#include "WrittenOffThreads.h"
#include "fixtures/UnstoppablePageFixture.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "pdf/rendering/clsThumbnailGeneratorThread.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using modWrittenOffWork::Cause;

namespace {

// A grace far below the drawing's length, so that what ends within it ended for the
// write-off; the drawing itself takes seconds at 72 ppi.
constexpr int kGraceMs = 200;
constexpr int kEdges = 12000;
// The most a written-off page of these tests draws for, in its thread's processor time:
// the longest takes about 8 s in the plain build on a fast core, and a slower core or a
// shared one takes longer. Far past that, a thread that never ends is still named within
// a test's own time.
constexpr double kDrawingCpuSeconds = 30.0 * testsupport::kSlowBuildFactor;
// What a quit is promised to take at most.
constexpr auto kQuitPromise = 3000ms;
// Only against a hang of the test itself: each wait below ends by the page's own end.
constexpr auto kHang = 300s;

// What a task shares with the test: it may outlive the test's frame once written off.
struct Seen {
    std::mutex lock;
    std::optional<Cause> writtenOff;
    std::thread::id ranOn;
    std::atomic<bool> handedBack{false}, began{false}, ended{false};
};

void drawWhole(const std::string &file)
{
    const pdflib::Document doc = pdflib::Document::open(file);
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    (void)doc.renderRegion(0, r);
}

// A job drawing page 1 of `file`, telling `seen` what becomes of it.
clsRenderWorkerPool::Job drawingJob(const std::string &file, const std::shared_ptr<Seen> &seen,
                                    std::shared_ptr<pdflib::RenderStop> stop = nullptr)
{
    clsRenderWorkerPool::Job job;
    job.stop = std::move(stop);
    job.run = [file, seen] {
        seen->ranOn = std::this_thread::get_id();
        seen->began = true;
        try {
            drawWhole(file);
        } catch (const std::exception &) {
            // A stopped page fails; it is handed back all the same.
        }
        seen->ended = true;
        if (modWrittenOffWork::mayHandBack())
            seen->handedBack = true;
    };
    job.writtenOff = [seen](Cause cause) {
        const std::lock_guard<std::mutex> l(seen->lock);
        seen->writtenOff = cause;
    };
    return job;
}

std::optional<Cause> writtenOffOf(Seen &seen)
{
    const std::lock_guard<std::mutex> l(seen.lock);
    return seen.writtenOff;
}

// Waits until `done`, or until the stuck page ended by itself (it was waited for then):
// true when it was done before.
bool beforeTheStuckPageEnds(const Seen &stuck, const std::function<bool()> &done)
{
    EXPECT_TRUE(testsupport::pollUntil([&] { return done() || stuck.ended.load(); }, kHang));
    return done();
}

// Past the reading of the path, which hears the stop at every token, and into its fill,
// which hears nothing: once the drawing has had `seconds` of processor time since the
// other threads had used `from`, however busy the machine.
bool intoTheFill(double from, double seconds = 0.2 * testsupport::kSlowBuildFactor)
{
    return support::otherThreadsWorkFor(from, seconds);
}

}  // namespace

class WrittenOffWork : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        mGrace = modWrittenOffWork::graceMs();
        mMargin = modWrittenOffWork::marginSeconds();
        modWrittenOffWork::setGraceMs(kGraceMs);
        modWrittenOffWork::setMarginSeconds(0.2);
        mFile = path("unstoppable.pdf");
        PdfFixture::writeUnstoppable(mFile, kEdges, 1);
    }
    void TearDown() override
    {
        // Nothing of a written-off thread may outlive the test.
        EXPECT_TRUE(testsupport::waitForWrittenOffThreads(kDrawingCpuSeconds));
        modWrittenOffWork::setGraceMs(mGrace);
        modWrittenOffWork::setMarginSeconds(mMargin);
        RenderFixture::TearDown();
    }
    std::string file() const { return mFile.toStdString(); }

    QString mFile;

private:
    int mGrace = 0;
    double mMargin = 0;
};

// The page really is one no stop reaches: told to stop in its fill, it goes on working
// for several graces of its own processor time (what the tests below rely on). Measured
// by the drawing's own work after the stop, not by the wall clock of a busy machine.
TEST_F(WrittenOffWork, ThePageDrawsOnPastItsStop)
{
    pdflib::RenderStop stop;
    std::atomic<bool> done{false};
    const double before = support::otherThreadsCpuSeconds();
    std::thread drawing([&] {
        pdflib::RenderStop::setForThisThread(&stop);
        try {
            drawWhole(file());
        } catch (const std::exception &) {
        }
        done = true;
    });
    EXPECT_TRUE(intoTheFill(before));
    const double atStop = support::otherThreadsCpuSeconds();
    stop.stop();
    const bool workedOn = support::otherThreadsWorkFor(atStop, 4 * kGraceMs / 1000.0);
    EXPECT_TRUE(workedOn && !done) << "the stop ended the drawing: the fixture no longer shows the fault";
    const testsupport::Watchdog dog("the unstoppable page's drawing", 120s);
    drawing.join();
}

// Stopped and still drawing after the grace, the task is written off: its caller hears
// it at once, the next task runs on a new thread of the same slot (the pool has one),
// and the late result of the written-off task is dropped.
TEST_F(WrittenOffWork, APoolTaskPastItsStopIsWrittenOffAndTheNextRunsOnANewThread)
{
    clsRenderWorkerPool pool(1);
    const auto stop = std::make_shared<pdflib::RenderStop>();
    const auto stuck = std::make_shared<Seen>(), next = std::make_shared<Seen>();
    ASSERT_TRUE(pool.submit(drawingJob(file(), stuck, stop)));
    ASSERT_TRUE(testsupport::pollUntil([&] { return stuck->began.load(); }, 20s));
    ASSERT_TRUE(intoTheFill(support::otherThreadsCpuSeconds()));
    stop->stop();

    ASSERT_TRUE(beforeTheStuckPageEnds(*stuck, [&] { return writtenOffOf(*stuck).has_value(); }))
        << "the pool waited for a stopped task that did not end";
    EXPECT_EQ(writtenOffOf(*stuck), Cause::NotEndedAfterStop);
    EXPECT_FALSE(stuck->ended) << "the fixture's page ended within the grace";

    // A quick task: the second page of the file.
    clsRenderWorkerPool::Job quick;
    quick.run = [next, f = file()] {
        next->ranOn = std::this_thread::get_id();
        const pdflib::Document doc = pdflib::Document::open(f);
        pdflib::RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        (void)doc.renderRegion(1, r);
        next->handedBack = modWrittenOffWork::mayHandBack();
    };
    ASSERT_TRUE(pool.submit(std::move(quick)));
    ASSERT_TRUE(beforeTheStuckPageEnds(*stuck, [&] { return next->handedBack.load(); }))
        << "the next task waited for the written-off one";
    EXPECT_NE(next->ranOn, stuck->ranOn);
    EXPECT_TRUE(pool.waitIdle(5000));

    ASSERT_TRUE(testsupport::waitForWrittenOffThreads(kDrawingCpuSeconds));
    EXPECT_TRUE(stuck->ended);
    EXPECT_FALSE(stuck->handedBack) << "both the write-off and the late result reached the caller";
}

// Never told to stop, a task past its page's processor time (the limit made small)
// where the work watch never looks is written off as out of time.
TEST_F(WrittenOffWork, APoolTaskPastItsTimeWhereTheWatchNeverLooksIsWrittenOff)
{
    const PageWorkSecondsOf limit(0.2);
    clsRenderWorkerPool pool(2);
    const auto stuck = std::make_shared<Seen>();
    ASSERT_TRUE(pool.submit(drawingJob(file(), stuck)));
    ASSERT_TRUE(beforeTheStuckPageEnds(*stuck, [&] { return writtenOffOf(*stuck).has_value(); }))
        << "the pool waited for a task past its time";
    EXPECT_EQ(writtenOffOf(*stuck), Cause::PastTimeLimit);
    EXPECT_FALSE(stuck->ended);
    EXPECT_TRUE(pool.waitIdle(1000)) << "a written-off task still counts as running";
}

// The shutdown waits a grace for a page in the library, then writes it off and tells
// its caller: the quit never waits for it.
TEST_F(WrittenOffWork, TheShutdownWritesOffWhatDoesNotEndWithinTheGrace)
{
    const auto stuck = std::make_shared<Seen>();
    QElapsedTimer took;
    {
        clsRenderWorkerPool pool(2);
        ASSERT_TRUE(pool.submit(drawingJob(file(), stuck)));
        ASSERT_TRUE(testsupport::pollUntil([&] { return stuck->began.load(); }, 20s));
        ASSERT_TRUE(intoTheFill(support::otherThreadsCpuSeconds()));
        took.start();
        pool.shutdown();
        EXPECT_FALSE(stuck->ended) << "the shutdown waited for the page";
        EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
    }
    EXPECT_EQ(writtenOffOf(*stuck), Cause::NotEndedAfterStop);
    EXPECT_FALSE(stuck->ended);
}

// What a written-off page holds stays counted against the process budget, but a page
// that waits there for room no longer waits for it: the page in the library neither gives
// memory back nor allocates again.
TEST_F(WrittenOffWork, AWrittenOffPageStaysCountedButNoPageWaitsForIt)
{
    const QString file = path("long.pdf");
    PdfFixture::writeUnstoppable(file, 3 * kEdges, 1);
    clsRenderWorkerPool pool(2);
    const auto stop = std::make_shared<pdflib::RenderStop>();
    const auto stuck = std::make_shared<Seen>(), next = std::make_shared<Seen>();
    ASSERT_TRUE(pool.submit(drawingJob(file.toStdString(), stuck, stop)));
    const double before = support::otherThreadsCpuSeconds();
    ASSERT_TRUE(testsupport::pollUntil([] { return pdflib::processMemoryHeld() > 0; }, 20s));
    // The page holds all the budget there is: any other page must wait for room.
    const ProcessBudgetOf full(pdflib::processMemoryHeld());
    // A path three times as long takes three times as long to read.
    ASSERT_TRUE(intoTheFill(before, 3 * 0.2 * testsupport::kSlowBuildFactor));
    stop->stop();
    ASSERT_TRUE(beforeTheStuckPageEnds(*stuck, [&] { return writtenOffOf(*stuck).has_value(); }));
    const int64_t held = pdflib::processMemoryHeld();
    EXPECT_GT(held, 0) << "the written-off page's memory was let go";

    clsRenderWorkerPool::Job square;
    square.run = [next, f = file.toStdString()] {
        const pdflib::Document doc = pdflib::Document::open(f);
        pdflib::RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        r.scale = 4;  // pages of its own beyond the budget's room
        (void)doc.renderRegion(1, r);
        next->handedBack = modWrittenOffWork::mayHandBack();
    };
    ASSERT_TRUE(pool.submit(std::move(square)));
    EXPECT_TRUE(beforeTheStuckPageEnds(*stuck, [&] { return next->handedBack.load(); }))
        << "a page waited for room the written-off page will never give back";
    EXPECT_FALSE(stuck->ended) << "the fixture's page ended: nothing was shown";
    EXPECT_GE(pdflib::processMemoryHeld(), held);
}

// Loading another document stops the slot's thumbnail worker, and the quit stops both:
// a worker in the page is not waited for past the grace. Each worker's drawing is held at
// the gate, where no stop reaches it, until the test is over: past its opening and into
// its page on any machine, and still there at its stop however busy the machine.
TEST_F(WrittenOffWork, AThumbnailWorkerInThePageIsNotWaitedFor)
{
    std::optional<pdflib::WorkGate> draws(std::in_place, pdflib::GatedWork::Draw);
    clsThumbnailFolders folders(path("cache"));
    folders.setReporter([](const QString &) {});
    ASSERT_TRUE(folders.generateThumbnails(1, mFile, 2));
    ASSERT_TRUE(folders.generateThumbnails(2, mFile, 2));
    // Inside the page, not still opening it (an open obeys its stop).
    ASSERT_TRUE(testsupport::pollUntil([&] { return draws->held() == 2; }, kHang));
    ASSERT_TRUE(folders.worker(1)->isRunning());
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(folders.generateThumbnails(1, path("other.pdf"), 1));
    EXPECT_EQ(modWrittenOffWork::writtenOffStillRunning(), 1) << "a new document waited for the old one's page";
    EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
    took.restart();
    folders.stopAll();
    EXPECT_EQ(modWrittenOffWork::writtenOffStillRunning(), 2) << "the quit waited for a page in the library";
    EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
    EXPECT_EQ(draws->passed(), 0) << "a drawing went on past the gate";
    // Let go, the stopped drawings end and their threads with them (TearDown waits for them).
    draws.reset();
}

// Work whose watch never saw its limit is given the margin past it, in its thread's
// processor time, before it is overdue: a page a little slow to reach a place where the
// watch looks is not written off.
TEST_F(WrittenOffWork, WorkPastItsTimeIsOverdueOnlyPastTheMargin)
{
    modWrittenOffWork::setMarginSeconds(1.0);
    const auto mark = std::make_shared<modWrittenOffWork::ThreadMark>();
    std::mutex lock;
    std::condition_variable changed;
    double pastLimit = -1;  // the test asks: work this far past its limit, in processor seconds
    bool set = false, over = false;
    std::thread working([&] {
        mark->beginThread();
        mark->enterWork();
        std::unique_lock<std::mutex> l(lock);
        while (!over) {
            if (pastLimit >= 0 && !set) {
                timespec t{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                const int64_t now = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
                pdflib::detail::thisThreadWork().setDeadline(now - int64_t(pastLimit * 1e9));
                set = true;
                changed.notify_all();
            }
            changed.wait(l);
        }
        pdflib::detail::thisThreadWork().setDeadline(0);
        (void)mark->leaveWork();
        mark->ended();
    });
    const auto pastBy = [&](double seconds) {
        std::unique_lock<std::mutex> l(lock);
        pastLimit = seconds;
        set = false;
        changed.notify_all();
        changed.wait(l, [&] { return set; });
        return mark->overdue();
    };
    EXPECT_EQ(pastBy(0.5), std::nullopt) << "written off within its margin";
    EXPECT_EQ(pastBy(1.5), Cause::PastTimeLimit);
    {
        const std::lock_guard<std::mutex> l(lock);
        over = true;
    }
    changed.notify_all();
    working.join();
}

// Past its time where the watch never looks, a thumbnail worker's page is written off as
// the pool's is: the run ends, says why, and every other thread takes the page's verdict
// instead of drawing it again.
TEST_F(WrittenOffWork, AThumbnailPagePastItsTimeIsWrittenOffAndGivenUp)
{
    const PageWorkSecondsOf limit(0.2);
    const QString file = path("thumbnail-time.pdf");
    PdfFixture::writeUnstoppable(file, kEdges, 1);
    // Open meanwhile, as the viewer keeps it: the verdict lasts as long.
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    ASSERT_TRUE(QDir().mkpath(path("thumbs")));
    std::mutex lock;
    QStringList reports;
    clsThumbnailGeneratorThread worker;
    worker.setPDFFile(file);
    worker.setOutputDir(path("thumbs"));
    // As many rows as the page has at 72 ppi, as the pool's page above: the fill, which
    // looks at nothing, takes seconds, the path's reading a moment.
    worker.setMaxDimPixels(400);
    worker.setReporter([&](const QString &message) {
        const std::lock_guard<std::mutex> l(lock);
        reports << message;
    });
    worker.Run();
    // The worker runs at the lowest priority: beside a busy machine its page's processor
    // time comes a sliver at a time.
    ASSERT_TRUE(testsupport::pollUntil([&] { return !worker.isRunning(); }, 120s))
        << "the run waited for its page past its time";
    {
        const std::lock_guard<std::mutex> l(lock);
        EXPECT_TRUE(reports.join(QLatin1Char('\n')).contains(QStringLiteral("its work was written off")))
            << reports.join(QLatin1Char('\n')).toStdString();
    }
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double before = cpuSeconds();
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    try {
        (void)doc.renderRegion(0, r);
        ADD_FAILURE() << "the page given up was drawn";
    } catch (const pdflib::PdfError &e) {
        EXPECT_NE(std::string(e.what()).find("its work was written off"), std::string::npos) << e.what();
    }
    // The drawing takes seconds: none of it was run.
    EXPECT_LT(cpuSeconds() - before, 0.1);
}
