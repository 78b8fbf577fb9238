#pragma once
// What the window benchmarks on the real coordinator share: the main thread's own
// processor time, a wait that keeps the event loop turning, and an A4 text page pair
// loaded into a coordinator of its own, compared once before any row is timed.
#include "EventLoopWait.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchPair {

// The main thread's own processor time: the machine's other load does not count.
inline double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline bool waitFor(const std::function<bool()> &condition, int msecs = 60000)
{
    return testsupport::waitFor(condition, msecs);
}

// A freshly loaded pair's comparison runs its course before anything is timed: its
// renders, the difference they lead to and what the main thread makes of it.
inline void settle(clsRenderWorkerPool &pool)
{
    for (int i = 0; i < 3; ++i) {
        pool.waitIdle(60000);
        clsRenderDifferenceThread::waitForAll(60000);
        QCoreApplication::processEvents();
    }
}

// Forty lines of body text and a block; the changed page has another number on line 21
// and its block in another colour.
inline std::vector<PdfFixture::Page> a4Page(bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int line = 0; line < 40; ++line)
        p.texts.push_back({"Helvetica", 11, 56, 790.0 - line * 18, "A line of body text on an A4 page, number " +
                                                                      std::to_string(line + (changed && line == 20))});
    p.rects.push_back({PdfRect(300, 400, 420, 330), changed ? 0xCC3333u : 0x3366CCu});
    return {p};
}

struct DifferenceCounter : ifPDFRasterizationObserver {
    int differences = 0;
    void picReady(const clsRasterizationResult &r) override { differences += r.mType == 3; }
};

// a.pdf and b.pdf (the changed page) in a coordinator with its own render pool, their
// first difference made.
struct ComparedPair {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{clsRenderWorkerPool::defaultThreadCount()};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    DifferenceCounter counter;

    ComparedPair()
    {
        coordinator->setRenderPool(&pool);
        PdfFixture::writeFixture(dir.filePath("a.pdf"), a4Page(false));
        PdfFixture::writeFixture(dir.filePath("b.pdf"), a4Page(true));
        coordinator->subscribe(&counter);
        coordinator->setPDF1(dir.filePath("a.pdf"));
        coordinator->setPDF2(dir.filePath("b.pdf"));
        waitFor([this] { return counter.differences > 0; });
        clsRenderDifferenceThread::waitForAll(60000);
    }
    ~ComparedPair()
    {
        coordinator->unSubscribe(&counter);
        coordinator->cancelAndJoinWorkers();
        clsRenderDifferenceThread::waitForAll(60000);
    }
};

}  // namespace benchPair
