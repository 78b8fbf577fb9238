// deps: qv_windows qv_coordinator qv_difference
// The control window's sensitivity slider dragged over its 21 positions on an A4 page
// pair rendered at 150 ppi, on the real coordinator: the window's part of the drag
// (each position's handler, its clone handed over and the settings refresh that
// answers it) against one difference computation of the same pair, in the same run.
// Times are the main thread's processor time. The window's part is the drag's time less that of the same 21 records handed to the
// coordinator directly while the window does not listen (coordinator_ms: starting
// each position's difference worker). Targets: window_pct (the window's part as a
// share of one difference) at most 2; shown (differences delivered per drag) exactly
// 1, the last position's. BM_SettingsRefresh times one settings refresh alone.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/winController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>
#include "CoordinatorBenchmarkPair.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

namespace {

struct DifferenceCounter : ifPDFRasterizationObserver {
    int differences = 0;
    double lastElapsedMs = 0;
    void picReady(const clsRasterizationResult &r) override
    {
        if (r.mType == 3 && !r.mFailed) {
            ++differences;
            lastElapsedMs = r.mElapsedTime / 1000.0;
        }
    }
};

using benchPair::threadMs;
using benchPair::waitFor;
const auto a4Pages = benchPair::a4Page;

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{clsRenderWorkerPool::defaultThreadCount()};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    DifferenceCounter counter;
    std::unique_ptr<winController> window;

    Setup()
    {
        coordinator->setRenderPool(&pool);
        clsPDFRasterParams r;
        r.setRasterizeFactor(150.0 / 72.0);
        coordinator->setRasterParams(r, false);
        PdfFixture::writeFixture(dir.filePath("a.pdf"), a4Pages(false));
        PdfFixture::writeFixture(dir.filePath("b.pdf"), a4Pages(true));
        coordinator->subscribe(&counter);
        window = std::make_unique<winController>(coordinator);
        window->show();
        window->loadPDF1(dir.filePath("a.pdf"));
        window->loadPDF2(dir.filePath("b.pdf"));
        waitFor([this] { return counter.differences > 0; });
    }
    ~Setup()
    {
        coordinator->unSubscribe(&counter);
        window.reset();
        coordinator->cancelAndJoinWorkers();
        clsRenderDifferenceThread::waitForAll(60000);
    }
};

Setup *gSetup = nullptr;

void settleDifferences(int before)
{
    waitFor([&] { return gSetup->counter.differences > before; });
    clsRenderDifferenceThread::waitForAll(60000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_SliderDragOf21Positions(benchmark::State &state)
{
    winController &window = *gSetup->window;
    clsRasterizationManager &coordinator = *gSetup->coordinator;
    QSlider *slider = window.contSensitivtySlider1()->Slider1();
    DifferenceCounter &counter = gSetup->counter;
    double dragMs = 0, coordinatorMs = 0, differenceMs = 0, shown = 0;
    bool upwards = slider->value() == 0;
    for (auto _ : state) {
        const int before = counter.differences;
        double t = threadMs();
        for (int i = 0; i <= 20; ++i)
            slider->setValue(upwards ? i : 20 - i);
        dragMs += threadMs() - t;
        state.PauseTiming();
        settleDifferences(before);
        if (coordinator.getDifferenceParams()->toleranceValue() != (upwards ? 0.0 : 1.0))
            state.SkipWithError("the coordinator does not hold the last position's tolerance");
        shown += counter.differences - before;
        differenceMs += counter.lastElapsedMs;

        // The same records straight to the coordinator, the window not listening.
        coordinator.unSubscribe(&window);
        const int direct = counter.differences;
        t = threadMs();
        for (int i = 0; i <= 20; ++i) {
            clsPDFDifferenceParams clone = coordinator.getDifferenceParamsClone();
            clone.setToleranceValue(1.0 - (upwards ? 20 - i : i) / 20.0);
            coordinator.setDiffParams(clone, true);
        }
        coordinatorMs += threadMs() - t;
        settleDifferences(direct);
        coordinator.subscribe(&window);
        window.paramsChanged();  // the slider where the coordinator's record is
        upwards = slider->value() == 0;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const double windowMs = (dragMs - coordinatorMs) / n;
    state.counters["drag_ms"] = dragMs / n;
    state.counters["coordinator_ms"] = coordinatorMs / n;
    state.counters["window_ms"] = windowMs;
    state.counters["difference_ms"] = differenceMs / n;
    state.counters["window_pct"] = 100.0 * windowMs / (differenceMs / n);
    state.counters["shown"] = shown / n;
}
BENCHMARK(BM_SliderDragOf21Positions)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsRefresh(benchmark::State &state)
{
    for (auto _ : state)
        gSetup->window->paramsChanged();
}
BENCHMARK(BM_SettingsRefresh)->Unit(benchmark::kMicrosecond);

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
