// deps: qv_windows qv_coordinator qv_difference
// The comparison-rectangle and the matching-rectangles pickers' openings on an A4 text page pair, on the real
// coordinator: from making the dialog to its first paint with both pictures in (both
// renders on the coordinator's render pool and their trip through its queue included),
// beside two bare renders of the same pages by the whole-page renderer alone, queued on
// the same pool (bare_wall_ms). open_main_ms is the main thread's processor time of the
// opening: the dialog's own work (its form, layout and paint) and no render, so it stays
// what it is however long the pages take to draw; shown_main_ms adds the rest of the new
// window's first show and paint. open_wall_ms is the opening's wall time, and
// open_over_parts that over the dialog's own work and the bare renders one after the
// other. Target: open_over_parts at most 1.25 (the renders and the dialog's work add
// nothing beside them). The rows are repeated and reported as mean, median and spread:
// the machine is shared, and the median ratio is the figure to read.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/winPickMatchingRects.h"
#include "windows/pickers/winPickRasterRect.h"

#include "CoordinatorBenchmarkPair.h"
#include "WidgetBenchmarkMain.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using benchPair::threadMs;
using Setup = benchPair::ComparedPair;

Setup *gSetup = nullptr;

void repaintViews(winPickRasterRect &picker) { picker.PictureViewContainer1()->repaint(); }
void repaintViews(winPickMatchingRects &picker)
{
    picker.PictureViewContainer1()->repaint();
    picker.PictureViewContainer2()->repaint();
}

void request(winPickRasterRect &picker)
{
    clsPDFRasterParams params = gSetup->coordinator->getRasterParamsClone();
    picker.getComparisonRectOK(gSetup->coordinator->getPDF1(), gSetup->coordinator->getPDF2(),
                               gSetup->dir.filePath("a.pdf"), gSetup->dir.filePath("b.pdf"), 1, 1, params);
}
void request(winPickMatchingRects &picker)
{
    qint64 idx1 = 0, idx2 = 0;
    picker.getMatchingRects(gSetup->coordinator->getPDF1(), gSetup->coordinator->getPDF2(),
                            gSetup->dir.filePath("a.pdf"), gSetup->dir.filePath("b.pdf"), 1, 1, idx1, idx2,
                            QString(), gSetup->coordinator->getRasterParamsClone());
}

// Turns the event loop, waiting for events between looks, until the condition holds:
// the main thread's processor time is then its own work, not the wait's.
void idleUntil(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double wallMs(const QElapsedTimer &since) { return double(since.nsecsElapsed()) / 1e6; }

// The request until the dialog has painted with both pictures in; then cancelled.
// made: the main thread's time of making the dialog (its form) before the request.
// shown: its time until the whole dialog's first show and paint have been handled as well.
// wall: the wall time of the request until the pictures were painted.
template <typename Picker>
double openingMs(double &made, double &shown, double &wall)
{
    QElapsedTimer clock;
    clock.start();
    const double t0 = threadMs();
    Picker picker(gSetup->coordinator);
    const double t = threadMs();
    made = t - t0;
    double opened = 0;
    QTimer::singleShot(0, [&picker, &opened, &shown, &wall, &clock, t] {
        idleUntil([&picker] { return !picker.pic(1).isNull() && !picker.pic(2).isNull(); });
        repaintViews(picker);
        opened = threadMs() - t;
        wall = wallMs(clock);
        QCoreApplication::processEvents();
        shown = threadMs() - t;
        picker.containerOKCancel1_cancelPushed();
    });
    request(picker);
    return opened;
}

// Both shown pages rendered whole at one pixel per point by the renderer alone on the
// coordinator's pool, into nothing: the wall time until both are back.
double bareRendersMs()
{
    clsPDFRasterParams p = gSetup->coordinator->getRasterParamsClone();
    p.setPdfBox2Rasterize(4);
    p.setRasterizeFactor(1);
    auto back = std::make_shared<std::atomic<int>>(0);
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= 2; ++n) {
        clsPDFRasterObj_RawBM raster(QStringLiteral("bare"));
        raster.setResultSink([back](const clsRasterizationResult &) { ++*back; });
        raster.setPageSource(&gSetup->coordinator->overlaySource());
        raster.setPool(&gSetup->pool);
        raster.setProps(12 + n, n == 1 ? gSetup->coordinator->getPDF1() : gSetup->coordinator->getPDF2(), 1, p);
        raster.run();
    }
    while (*back < 2)
        std::this_thread::yield();
    return wallMs(clock);
}

template <typename Picker>
void openingRow(benchmark::State &state)
{
    double made = 0, madeMs = 0, shown = 0, shownMs = 0, wall = 0, wallMsSum = 0;
    openingMs<Picker>(made, shown, wall);  // warm: the first render of a size fills the caches
    bareRendersMs();
    double openMs = 0, bareMs = 0;
    for (auto _ : state) {
        openMs += openingMs<Picker>(made, shown, wall);
        madeMs += made;
        shownMs += shown;
        wallMsSum += wall;
        bareMs += bareRendersMs();
    }
    const double n = double(state.iterations());
    state.counters["form_main_ms"] = madeMs / n;
    state.counters["open_main_ms"] = openMs / n;
    state.counters["shown_main_ms"] = shownMs / n;
    state.counters["open_wall_ms"] = wallMsSum / n;
    state.counters["bare_wall_ms"] = bareMs / n;
    state.counters["open_over_parts"] = wallMsSum / (openMs + bareMs);
}
void BM_Opening(benchmark::State &state) { openingRow<winPickRasterRect>(state); }
void BM_MatchingRectsOpening(benchmark::State &state) { openingRow<winPickMatchingRects>(state); }

BENCHMARK(BM_Opening)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MatchingRectsOpening)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
