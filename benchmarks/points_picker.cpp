// deps: qv_windows qv_coordinator qv_difference
// The matching-points picker's zoom on an A4 text page pair, on the real coordinator:
// a zoom step (the segment's action until both views hold their new pictures and the
// preview is rebuilt, the results' trip through the coordinator's queue included)
// against two bare renders of the same two regions by the picture renderer alone.
// Times are the main thread's processor time (the renders run on it). Targets:
// step_over_bare at most 1.3 at every enlargement; BM_FiftyOverFit's ratio (a 50X
// step over a Fit step) at most 2. Each row runs seven times; read the _median lines.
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
#include <functional>
#include <memory>

namespace {

using benchPair::threadMs;
using benchPair::waitFor;
using Setup = benchPair::ComparedPair;

Setup *gSetup = nullptr;

// Runs `body` inside the dialog's modal run (on a point in a text line), then cancels.
void withPicker(const std::function<void(winPickMatchingPoints &)> &body)
{
    winPickMatchingPoints picker(gSetup->coordinator);
    QTimer::singleShot(0, [&picker, &body] {
        waitFor([&picker] { return !picker.Canvas1()->pic().isNull() && !picker.Canvas2()->pic().isNull(); });
        body(picker);
        picker.containerOKCancel1_cancelPushed();
    });
    QPointF pt1(120, 612), pt2(120, 612);
    picker.getPreciseCoordinates(gSetup->dir.filePath("a.pdf"), gSetup->dir.filePath("b.pdf"), 1, 1, pt1, pt2,
                                 QStringLiteral("Benchmark"));
}

// One zoom step: the segment chosen until both pictures are in and handed round.
double zoomStepMs(winPickMatchingPoints &picker, int segment)
{
    const double t = threadMs();
    picker.SegmentedControl1_Action(segment);
    while (picker.Canvas1()->pic().isNull() || picker.Canvas2()->pic().isNull())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return threadMs() - t;
}

// The same two regions rendered by the picture renderer alone into nothing.
double bareRendersMs(winPickMatchingPoints &picker, const std::array<clsDynaPDFMBSPtr, 2> &docs)
{
    clsPDFRasterParams p = picker.params();
    double total = 0;
    for (int n = 1; n <= 2; ++n) {
        const modPickerGeometry::PageFrame &frame = picker.frame(n);
        const QPointF centre = picker.atFit() ? frame.centreTopDown() : frame.topDown(*picker.selectedPoint(n));
        docs[size_t(n - 1)]->setCustomRenderingBox(modPickerGeometry::regionRect(
            modPickerGeometry::masterMatrix(picker.enlargement(), frame.rotation, centre), frame));
        clsPDFRasterObj_PIC raster(QStringLiteral("bare"));
        raster.setResultSink([](const clsRasterizationResult &) {});
        raster.setPageSource(&gSetup->coordinator->overlaySource());
        raster.setProps(10 + n, docs[size_t(n - 1)], 1, p);
        const double t = threadMs();
        raster.run();
        // A step lets go of the pictures it replaces: so does this.
        raster = clsPDFRasterObj_PIC(QStringLiteral("bare"));
        total += threadMs() - t;
    }
    return total;
}

std::array<clsDynaPDFMBSPtr, 2> workingDocuments() { return gSetup->workingDocuments(5); }

void BM_ZoomStep(benchmark::State &state)
{
    const int segment = int(state.range(0));
    const auto docs = workingDocuments();
    double stepMs = 0, bareMs = 0;
    withPicker([&](winPickMatchingPoints &picker) {
        zoomStepMs(picker, segment);  // warm: the first render of a size fills the caches
        bareRendersMs(picker, docs);
        for (auto _ : state) {
            stepMs += zoomStepMs(picker, segment);
            bareMs += bareRendersMs(picker, docs);
        }
        if (segment != 0 && picker.alignmentPic().isNull())
            state.SkipWithError("no preview was built");
    });
    const double n = double(state.iterations());
    state.counters["step_ms"] = stepMs / n;
    state.counters["bare_ms"] = bareMs / n;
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
