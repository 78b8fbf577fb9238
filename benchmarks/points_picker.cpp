// deps: qv_windows qv_coordinator qv_difference
// The matching-points picker's zoom on an A4 text page pair, on the real coordinator:
// a zoom step (the segment's action until both views hold their new pictures and the
// preview is rebuilt, both renders on the coordinator's render pool and the results'
// trip through its queue included) against two bare renders of the same two regions by
// the region renderer alone on the same pool. step_over_bare is the wall time of a step
// over that of the bare renders; step_main_ms the main thread's processor time of a step
// (the renders run on the pool: it is the dialog's own work). Targets: step_over_bare at
// most 1.3 at every enlargement; BM_FiftyOverFit's ratio (a 50X step over a Fit step, in
// wall time) at most 2. Each row runs seven times; read the _median lines.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsPDFRasterObj_PIC.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "windows/pickers/AlignmentPreview.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"
#include "windows/pickers/winPickMatchingPoints.h"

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

// Runs `body` inside the dialog's modal run (on a point in a text line), then cancels.
void withPicker(const std::function<void(winPickMatchingPoints &)> &body)
{
    winPickMatchingPoints picker(gSetup->coordinator);
    QTimer::singleShot(0, [&picker, &body] {
        benchPair::waitFor([&picker] { return !picker.Canvas1()->pic().isNull() && !picker.Canvas2()->pic().isNull(); });
        body(picker);
        picker.containerOKCancel1_cancelPushed();
    });
    QPointF pt1(120, 612), pt2(120, 612);
    picker.getPreciseCoordinates(gSetup->dir.filePath("a.pdf"), gSetup->dir.filePath("b.pdf"), 1, 1, pt1, pt2,
                                 QStringLiteral("Benchmark"));
}

double wallMs(const QElapsedTimer &since) { return double(since.nsecsElapsed()) / 1e6; }

// One zoom step: the segment chosen until both pictures are in and handed round, the
// event loop waiting for events between looks. Its wall time; `main`: the main thread's.
double zoomStepMs(winPickMatchingPoints &picker, int segment, double *main = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    const double t = threadMs();
    picker.SegmentedControl1_Action(segment);
    while (picker.Canvas1()->pic().isNull() || picker.Canvas2()->pic().isNull())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (main)
        *main = threadMs() - t;
    return wallMs(clock);
}

// The same two regions rendered by the region renderer alone on the coordinator's pool,
// into nothing: the wall time until both are back.
double bareRendersMs(winPickMatchingPoints &picker)
{
    clsPDFRasterParams p = picker.params();
    auto back = std::make_shared<std::atomic<int>>(0);
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= 2; ++n) {
        const modPickerGeometry::PageFrame &frame = picker.frame(n);
        const QPointF centre = picker.atFit() ? frame.centreTopDown() : frame.topDown(*picker.selectedPoint(n));
        clsPDFRasterObj_PIC raster(QStringLiteral("bare"));
        raster.setResultSink([back](const clsRasterizationResult &) { ++*back; });
        raster.setPageSource(&gSetup->coordinator->overlaySource());
        raster.setPool(&gSetup->pool);
        raster.setProps(10 + n, n == 1 ? gSetup->coordinator->getPDF1() : gSetup->coordinator->getPDF2(), 1, p);
        raster.setRegion(modPickerGeometry::regionRect(
            modPickerGeometry::masterMatrix(picker.enlargement(), frame.rotation, centre), frame));
        raster.run();
    }
    while (*back < 2)
        std::this_thread::yield();
    return wallMs(clock);
}

void BM_ZoomStep(benchmark::State &state)
{
    const int segment = int(state.range(0));
    double stepMs = 0, mainMs = 0, bareMs = 0;
    withPicker([&](winPickMatchingPoints &picker) {
        zoomStepMs(picker, segment);  // warm: the first render of a size fills the caches
        bareRendersMs(picker);
        for (auto _ : state) {
            double main = 0;
            stepMs += zoomStepMs(picker, segment, &main);
            mainMs += main;
            bareMs += bareRendersMs(picker);
        }
        if (segment != 0 && picker.alignmentPic().isNull())
            state.SkipWithError("no preview was built");
    });
    const double n = double(state.iterations());
    state.counters["step_wall_ms"] = stepMs / n;
    state.counters["step_main_ms"] = mainMs / n;
    state.counters["bare_wall_ms"] = bareMs / n;
    state.counters["step_over_bare"] = stepMs / bareMs;
}
// The machine may be loaded: each row is repeated and its ratios read as the median.
BENCHMARK(BM_ZoomStep)->ArgName("segment")->Arg(0)->Arg(1)->Arg(3)->Arg(5)->Iterations(30)->Repetitions(7)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiftyOverFit(benchmark::State &state)
{
    double fitMs = 0, fiftyMs = 0;
    withPicker([&](winPickMatchingPoints &picker) {
        zoomStepMs(picker, 5);
        zoomStepMs(picker, 0);
        for (auto _ : state) {
            fiftyMs += zoomStepMs(picker, 5);
            fitMs += zoomStepMs(picker, 0);
        }
    });
    const double n = double(state.iterations());
    state.counters["fit_ms"] = fitMs / n;
    state.counters["fifty_ms"] = fiftyMs / n;
    state.counters["fifty_over_fit"] = fiftyMs / fitMs;
}
BENCHMARK(BM_FiftyOverFit)->Iterations(30)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The preview of two 300 x 300 regions alone (both moved, as after a pick), written
// over the last preview as the picker does.
void BM_AlignmentPreview(benchmark::State &state)
{
    QImage a(300, 300, QImage::Format_RGB32), b(300, 300, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::lightGray);
    const qv::ChannelTable table = modAlignmentPreview::fiftyPercentMapping();
    QImage preview;
    for (auto _ : state) {
        preview = modAlignmentPreview::build(a, {50, -30}, b, {-10, 10}, table, std::move(preview));
        benchmark::DoNotOptimize(preview.constBits());
    }
}
BENCHMARK(BM_AlignmentPreview)->Unit(benchmark::kMillisecond);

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
