// The counted work clock (PdfWorkLimit.h, WorkClock::Looks): a page's work is measured by
// the looks the work watch takes at it, kSecondsPerLook each, so that it reaches its
// limit after the same work on any processor at any load. The same limit cuts the same
// page at the same point run after run, while other threads take every processor, and
// while the work itself is made as slow as a processor many times slower; a limit
// above the page's counted work lets it finish however much processor time it took.
#include "LetterPage.h"
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "WorkOnAThread.h"

#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::WorkClock;
using workonathread::Ending;
using workonathread::threadCpuSeconds;

namespace {

// Rectangles the content parser tells one by one, built and never painted.
constexpr int kRectangles = 20000;

void writeRectanglesPage(const QString &file, int rectangles)
{
    Page p;
    p.extraContent.reserve(size_t(rectangles) * 14);
    for (int i = 0; i < rectangles; ++i)
        p.extraContent += "10 10 20 20 re n\n";
    writeFixture(file, {p});
}

// Until the calling thread has taken `seconds` more of its processor's time: a look of
// the work made as slow as on a processor that much slower.
void burn(double seconds)
{
    const double until = threadCpuSeconds() + seconds;
    while (threadCpuSeconds() < until) {
    }
}

// Counts the rectangles the parser tells, each made `slowness` seconds slower, and the
// most the working thread's ThreadWork said it was past its limit meanwhile.
struct RectangleCount : pdflib::ContentHandler {
    double slowness = 0;
    int64_t rectangles = 0;
    double mostPast = -1e9;
    void rectangle(double, double, double, double) override
    {
        ++rectangles;
        if (slowness > 0)
            burn(slowness);
        mostPast = std::max(mostPast, pdflib::ThreadWork::forThisThread()->secondsPastLimit());
    }
};

struct Cut {
    Ending ending;
    int64_t rectangles = 0;
    double mostPast = 0;
    double pastAfter = 0;  // what ThreadWork says once the parse has returned
};

// The page's content parsed on a thread of its own, each rectangle `slowness` seconds slower.
Cut parse(const QString &file, double slowness = 0)
{
    Cut cut;
    RectangleCount count;
    count.slowness = slowness;
    cut.ending = workonathread::run(
        [&] {
            const Document doc = Document::open(file.toStdString());
            try {
                doc.parseContent(0, count);
            } catch (...) {
                cut.pastAfter = pdflib::ThreadWork::forThisThread()->secondsPastLimit();
                throw;
            }
            cut.pastAfter = pdflib::ThreadWork::forThisThread()->secondsPastLimit();
        },
        60);
    cut.rectangles = count.rectangles;
    cut.mostPast = count.mostPast;
    return cut;
}

bool pastItsTime(const Ending &e, const std::string &doing)
{
    return e.failed && e.message.rfind("page 1 takes more than ", 0) == 0 &&
           e.message.find("s of processor time to " + doing) != std::string::npos;
}

// Every processor taken by threads that only spin, while it lives.
class BusyProcessors {
public:
    BusyProcessors()
    {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            mThreads.emplace_back([this] {
                while (!mStop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyProcessors()
    {
        mStop = true;
        for (std::thread &t : mThreads)
            t.join();
    }
    BusyProcessors(const BusyProcessors &) = delete;
    BusyProcessors &operator=(const BusyProcessors &) = delete;

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

}  // namespace

class CountedClockTest : public FixtureDirTest {
protected:
    void SetUp() override { writeRectanglesPage(path("rectangles.pdf"), kRectangles); }
    QString file() const { return path("rectangles.pdf"); }
};

// The same limit ends the same page after the same rectangle: run after run, with every
// processor taken by other threads, and with each rectangle made slower than a slow
// processor makes it. The work was cut, not finished, by its limit.
TEST_F(CountedClockTest, TheSameLimitCutsThePageAtTheSamePoint)
{
    constexpr double kLimit = 0.02;  // 20,000 looks: a sixth of the page
    const PageWorkSecondsOf limit(kLimit, WorkClock::Looks);
    const Cut first = parse(file());
    ASSERT_TRUE(first.ending.ended);
    ASSERT_TRUE(pastItsTime(first.ending, "read")) << first.ending.message;
    ASSERT_GT(first.rectangles, 0);
    ASSERT_LT(first.rectangles, kRectangles);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const Cut again = parse(file());
        EXPECT_TRUE(pastItsTime(again.ending, "read")) << again.ending.message;
        EXPECT_EQ(again.rectangles, first.rectangles);
    }
    {
        SCOPED_TRACE("every processor busy");
        const BusyProcessors busy;
        const Cut loaded = parse(file());
        EXPECT_TRUE(pastItsTime(loaded.ending, "read")) << loaded.ending.message;
        EXPECT_EQ(loaded.rectangles, first.rectangles);
    }
    {
        SCOPED_TRACE("each rectangle 20 us slower");
        const Cut slow = parse(file(), 20e-6);
        EXPECT_TRUE(pastItsTime(slow.ending, "read")) << slow.ending.message;
        EXPECT_EQ(slow.rectangles, first.rectangles);
        // It took more processor time than its limit: measured so, it would have been
        // cut far sooner.
        EXPECT_GT(slow.ending.cpuSeconds, double(first.rectangles) * 20e-6);
        EXPECT_GT(slow.ending.cpuSeconds, kLimit);
    }
}

// What is counted is the work: twice the limit takes the page about twice as far.
TEST_F(CountedClockTest, TwiceTheLimitGoesAboutTwiceAsFar)
{
    int64_t reached[2] = {};
    for (int i = 0; i < 2; ++i) {
        const PageWorkSecondsOf limit(0.02 * (i + 1), WorkClock::Looks);
        const Cut cut = parse(file());
        ASSERT_TRUE(pastItsTime(cut.ending, "read")) << cut.ending.message;
        reached[i] = cut.rectangles;
    }
    EXPECT_GT(reached[1], reached[0] * 17 / 10) << reached[0] << " then " << reached[1];
    EXPECT_LT(reached[1], reached[0] * 23 / 10) << reached[0] << " then " << reached[1];
}

// A limit above the page's counted work lets it finish, however slow each look: its
// thread took more processor time than the limit, and was never past it by the count.
TEST_F(CountedClockTest, ALimitAboveThePagesWorkLetsItFinishHoweverSlow)
{
    constexpr double kLimit = 0.5;  // the page counts some 0.12 s: six tokens a rectangle
    const PageWorkSecondsOf limit(kLimit, WorkClock::Looks);
    constexpr double kSlowness = 40e-6;
    const Cut cut = parse(file(), kSlowness);
    EXPECT_TRUE(cut.ending.ended);
    EXPECT_FALSE(cut.ending.failed) << cut.ending.message;
    EXPECT_EQ(cut.rectangles, kRectangles);
    EXPECT_GT(cut.ending.cpuSeconds, kLimit);
    // A watcher of the thread (PdfThreadWork.h) saw it within its limit throughout, and
    // no work under way once it ended.
    EXPECT_LT(cut.mostPast, 0);
    EXPECT_EQ(cut.pastAfter, -1.0);
}

// A page of cheap operators (a colour set over and over), drawn and read: past its
// time limit below the page's counted work, and whole above it.
TEST_F(CountedClockTest, APageOfCheapOperatorsEndsByItsCountedLimit)
{
    const QString cheap = path("cheap.pdf");
    ASSERT_TRUE(writeCheapOperatorsPage(cheap, 200000));  // 400,000 tokens: some 0.4 s counted
    struct Way {
        const char *doing;
        std::function<void(const Document &)> run;
    };
    const std::vector<Way> ways = {
        {"draw", [](const Document &d) { (void)d.renderRegion(0, wholeLetterPage()); }},
        {"read", [](const Document &d) {
             const auto records = d.textRecords(0);
             std::u32string text;
             for (const auto &r : records)
                 for (const std::u32string &piece : r.pieces)
                     text += piece;
             EXPECT_NE(text.find(U"Cheap operators"), std::u32string::npos);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.doing);
        {
            const PageWorkSecondsOf limit(0.05, WorkClock::Looks);
            const Ending e = workonathread::run(
                [&] { way.run(Document::open(cheap.toStdString())); }, 60);
            EXPECT_TRUE(e.ended);
            EXPECT_TRUE(pastItsTime(e, way.doing)) << e.message;
            EXPECT_NE(e.message.find("more than 0.05 s"), std::string::npos) << e.message;
        }
        {
            const PageWorkSecondsOf limit(5, WorkClock::Looks);
            const Ending e = workonathread::run(
                [&] { way.run(Document::open(cheap.toStdString())); }, 60);
            EXPECT_TRUE(e.ended);
            EXPECT_FALSE(e.failed) << e.message;
        }
    }
}

// Turns between two threads, each blocked (taking no processor time) while the other has
// its turn.
class Turns {
public:
    void reach(int step)
    {
        {
            const std::lock_guard lock(mMutex);
            mStep = step;
        }
        mChanged.notify_all();
    }
    void waitFor(int step)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mStep >= step; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mStep = 0;
};

// ThreadWork in counted mode, as a watcher on another thread reads it: the count last
// noted against the counted deadline, and the processor time the thread took since
// (a loop of the library's that never looks is still found past its limit).
TEST(CountedThreadWork, SecondsPastLimitIsTheCountAndTheTimeSince)
{
    std::shared_ptr<pdflib::ThreadWork> work;
    Turns worked, seen;
    std::thread worker([&] {
        work = pdflib::ThreadWork::forThisThread();
        worked.reach(1);  // no work under way
        seen.waitFor(1);
        work->setCountedDeadline(1'000'000);  // 1 ms counted
        work->noteCount(400'000);
        worked.reach(2);  // 0.6 ms within it
        seen.waitFor(2);
        work->noteCount(3'000'000);
        worked.reach(3);  // 2 ms past it
        seen.waitFor(3);
        burn(0.05);  // without a look
        worked.reach(4);
        seen.waitFor(4);
        work->setDeadline(0);
        worked.reach(5);
        seen.waitFor(5);
        work->setCountedDeadline(1'000'000);
        work->noteCount(5'000'000);
        worked.reach(6);  // past it, as the thread ends
    });
    // The worker's processor time between its note and the reading (its wake-up and its
    // wait), far below this.
    constexpr double kSlack = 0.01;
    worked.waitFor(1);
    EXPECT_EQ(work->secondsPastLimit(), -1.0);
    seen.reach(1);
    worked.waitFor(2);
    EXPECT_GE(work->secondsPastLimit(), -0.0006);
    EXPECT_LT(work->secondsPastLimit(), -0.0006 + kSlack);
    seen.reach(2);
    worked.waitFor(3);
    EXPECT_GE(work->secondsPastLimit(), 0.002);
    EXPECT_LT(work->secondsPastLimit(), 0.002 + kSlack);
    seen.reach(3);
    worked.waitFor(4);
    EXPECT_GE(work->secondsPastLimit(), 0.002 + 0.05);
    seen.reach(4);
    worked.waitFor(5);
    EXPECT_EQ(work->secondsPastLimit(), -1.0);
    seen.reach(5);
    worked.waitFor(6);
    worker.join();
    // The thread has ended: no work under way there.
    EXPECT_EQ(work->secondsPastLimit(), -1.0);
}
