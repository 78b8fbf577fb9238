// deps: qv_windows qv_coordinator qv_difference
// The control window stepping through a 5,000-page pair at 72 ppi on the real
// coordinator: each step is the window's "next page", the coordinator rendering and
// comparing the new pair, and every picture-ready notice handled by the window (box
// pop-ups, page selector, enabling). The window's own handling must stay within 10 %
// of the step. Counters: step_ms (the whole step, next page to difference), window_ms
// (the window's picture-ready handling in that step), share (window_ms / step_ms).
#include "windows/controller/winController.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include "WidgetBenchmarkMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPages = 5000;

// The window with its picture-ready handling timed.
class TimedController final : public winController {
public:
    using winController::winController;
    void picReady(const clsRasterizationResult &result) override
    {
        QElapsedTimer t;
        t.start();
        winController::picReady(result);
        handledNs += t.nsecsElapsed();
        if (result.mType == 3)
            ++differences;
    }
    qint64 handledNs = 0;
    qint64 differences = 0;
};

std::vector<PdfFixture::Page> letterPages(bool changed)
{
    std::vector<PdfFixture::Page> pages(kPages);
    for (int i = 0; i < kPages; ++i) {
        PdfFixture::Page &p = pages[i];
        p.texts.push_back({"Helvetica", 18, 72, 700, "Page " + std::to_string(i + 1)});
        p.texts.push_back({"Helvetica", 11, 72, 660, changed ? "A line that changed" : "The line as it was"});
        p.rects.push_back({PdfRect(72, 600, changed ? 320 : 300, 560), 0x3366CC});
    }
    return pages;
}

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{4};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    std::unique_ptr<TimedController> window;

    bool waitForDifferences(qint64 count)
    {
        QElapsedTimer t;
        t.start();
        while (window->differences < count) {
            if (t.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return true;
    }

    Setup()
    {
        coordinator->setRenderPool(&pool);
        const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
        PdfFixture::writeFixture(a, letterPages(false));
        PdfFixture::writeFixture(b, letterPages(true));
        window = std::make_unique<TimedController>(coordinator);
        window->show();
        window->loadPDF1(a);
        window->loadPDF2(b);
        if (coordinator->getNumPages() != kPages || !waitForDifferences(1)) {
            std::fprintf(stderr, "the page pair was not compared\n");
            std::exit(1);
        }
        pool.waitIdle(20000);
        clsRenderDifferenceThread::waitForAll(20000);
        QCoreApplication::processEvents();
    }
    ~Setup()
    {
        coordinator->cancelAndJoinWorkers();
        window.reset();
    }
};

Setup *gSetup = nullptr;

void BM_PageStep(benchmark::State &state)
{
    Setup &s = *gSetup;
    qint64 steps = 0, stepNs = 0, windowNs = 0;
    for (auto _ : state) {
        if (s.coordinator->getCurrentPage() >= kPages)
            s.coordinator->setPage(1);
        const qint64 before = s.window->differences;
        const qint64 handledBefore = s.window->handledNs;
        QElapsedTimer t;
        t.start();
        s.window->MoveNext();
        if (!s.waitForDifferences(before + 1)) {
            state.SkipWithError("no difference arrived");
            break;
        }
        // The pair's last pictures are handled by now; a straggler joins the next step.
        stepNs += t.nsecsElapsed();
        windowNs += s.window->handledNs - handledBefore;
        ++steps;
    }
    if (steps == 0)
        return;
    const double stepMs = stepNs / 1e6 / steps, windowMs = windowNs / 1e6 / steps;
    state.counters["step_ms"] = stepMs;
    state.counters["window_ms"] = windowMs;
    state.counters["share"] = windowMs / stepMs;
}
BENCHMARK(BM_PageStep)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        Setup setup;
        gSetup = &setup;
        run();
        gSetup = nullptr;
    });
}
