// deps: qv_windows qv_coordinator qv_difference
// The comparison-rectangle and the matching-rectangles pickers' openings on an A4 text page pair, on the real
// coordinator: from making the dialog to its first paint with both pictures in (the
// working documents, both renders and their trip through the coordinator's queue
// included) against two bare renders of the same pages by the raw-bitmap renderer
// alone. Times are the main thread's processor time (the renders run on it). Target:
// open_over_bare at most 1.25 (the picture view painted with both pictures in);
// shown_over_bare adds the rest of the new window's first show and paint. The bare
// renders run on documents already rendered once, as the dialogs' kept working
// documents are from their second opening on a page; bare_fresh_ms renders documents
// just opened, as a first opening's are (the first render of a document costs more).
// The rows are repeated and reported as mean, median and spread: the machine is
// shared, and the median ratio is the figure to read.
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
#include <functional>
#include <memory>

namespace {

using benchPair::threadMs;
using benchPair::waitFor;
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

// The request until the dialog has painted with both pictures in; then cancelled.
// made: the time of making the dialog (its form) before the request.
// shown: until the whole dialog's first show and paint have been handled as well.
template <typename Picker>
double openingMs(double &made, double &shown)
{
    const double t0 = threadMs();
    Picker picker(gSetup->coordinator);
    const double t = threadMs();
    made = t - t0;
    double opened = 0;
    QTimer::singleShot(0, [&picker, &opened, &shown, t] {
        while (picker.pic(1).isNull() || picker.pic(2).isNull())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        repaintViews(picker);
        opened = threadMs() - t;
        QCoreApplication::processEvents();
        shown = threadMs() - t;
        picker.containerOKCancel1_cancelPushed();
    });
    request(picker);
    return opened;
}

// Both pages rendered whole at one pixel per point by the renderer alone into nothing.
double bareRendersMs(const std::array<clsDynaPDFMBSPtr, 2> &docs)
{
    clsPDFRasterParams p = gSetup->coordinator->getRasterParamsClone();
    p.setPdfBox2Rasterize(4);
    p.setRasterizeFactor(1);
    double total = 0;
    for (int n = 1; n <= 2; ++n) {
        clsPDFRasterObj_RawBM raster(QStringLiteral("bare"));
        raster.setResultSink([](const clsRasterizationResult &) {});
        raster.setPageSource(&gSetup->coordinator->overlaySource());
        raster.setProps(12 + n, docs[size_t(n - 1)], 1, p);
        const double t = threadMs();
        raster.run();
        total += threadMs() - t;
    }
    return total;
}

std::array<clsDynaPDFMBSPtr, 2> workingDocuments() { return gSetup->workingDocuments(4); }

template <typename Picker>
void openingRow(benchmark::State &state)
{
    const auto docs = workingDocuments();
    double made = 0, madeMs = 0, shown = 0, shownMs = 0;
    openingMs<Picker>(made, shown);  // warm: the first render of a size fills the caches
    bareRendersMs(docs);
    double openMs = 0, bareMs = 0, freshMs = 0;
    for (auto _ : state) {
        freshMs += bareRendersMs(workingDocuments());
        openMs += openingMs<Picker>(made, shown);
        madeMs += made;
        shownMs += shown;
        bareMs += bareRendersMs(docs);
    }
    const double n = double(state.iterations());
    state.counters["form_ms"] = madeMs / n;
    state.counters["open_ms"] = openMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["open_over_bare"] = openMs / bareMs;
    state.counters["bare_fresh_ms"] = freshMs / n;
    state.counters["open_over_fresh"] = openMs / freshMs;
    state.counters["shown_ms"] = shownMs / n;
    state.counters["shown_over_bare"] = shownMs / bareMs;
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
