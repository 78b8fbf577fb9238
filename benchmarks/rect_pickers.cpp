// deps: qv_windows qv_coordinator qv_difference
// The comparison-rectangle picker's opening on an A4 text page pair, on the real
// coordinator: from making the dialog to its first paint with both pictures in (the
// working documents, both renders and their trip through the coordinator's queue
// included) against two bare renders of the same pages by the raw-bitmap renderer
// alone. Times are the main thread's processor time (the renders run on it). Target:
// open_over_bare at most 1.25 (the picture view painted with both pictures in);
// shown_over_bare adds the rest of the new window's first show and paint. The bare
// renders run on documents already rendered once; bare_fresh_ms renders documents
// just opened, as the dialog's are (the first render of a document costs more).
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/winPickRasterRect.h"

#include "WidgetBenchmarkMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

namespace {

struct DifferenceCounter : ifPDFRasterizationObserver {
    int differences = 0;
    void picReady(const clsRasterizationResult &r) override { differences += r.mType == 3; }
};

double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::vector<PdfFixture::Page> a4Page(bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int line = 0; line < 40; ++line)
        p.texts.push_back({"Helvetica", 11, 56, 790.0 - line * 18, "A line of body text on an A4 page, number " +
                                                                      std::to_string(line + (changed && line == 20))});
    p.rects.push_back({PdfRect(300, 400, 420, 330), changed ? 0xCC3333u : 0x3366CCu});
    return {p};
}

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{clsRenderWorkerPool::defaultThreadCount()};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    DifferenceCounter counter;

    Setup()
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
    ~Setup()
    {
        coordinator->unSubscribe(&counter);
        coordinator->cancelAndJoinWorkers();
        clsRenderDifferenceThread::waitForAll(60000);
    }
};

Setup *gSetup = nullptr;

// The request until the dialog has painted with both pictures in; then cancelled.
// made: the time of making the dialog (its form) before the request.
// shown: until the whole dialog's first show and paint have been handled as well.
double openingMs(double &made, double &shown)
{
    clsPDFRasterParams params = gSetup->coordinator->getRasterParamsClone();
    const double t0 = threadMs();
    winPickRasterRect picker(gSetup->coordinator);
    const double t = threadMs();
    made = t - t0;
    double opened = 0;
    QTimer::singleShot(0, [&picker, &opened, &shown, t] {
        while (picker.pic(1).isNull() || picker.pic(2).isNull())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        picker.PictureViewContainer1()->repaint();
        opened = threadMs() - t;
        QCoreApplication::processEvents();
        shown = threadMs() - t;
        picker.containerOKCancel1_cancelPushed();
    });
    picker.getComparisonRectOK(gSetup->coordinator->getPDF1(), gSetup->coordinator->getPDF2(),
                               gSetup->dir.filePath("a.pdf"), gSetup->dir.filePath("b.pdf"), 1, 1, params);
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

std::array<clsDynaPDFMBSPtr, 2> workingDocuments()
{
    std::array<clsDynaPDFMBSPtr, 2> docs;
    for (int n = 0; n < 2; ++n) {
        docs[size_t(n)] = std::make_shared<clsDynaPDFMBS>(4);
        docs[size_t(n)]->CreateNewPDF();
        docs[size_t(n)]->Append();
        docs[size_t(n)]->OpenImportFile(gSetup->dir.filePath(n == 0 ? "a.pdf" : "b.pdf"));
        docs[size_t(n)]->ImportPageEx(1, 1, 1);
    }
    return docs;
}

void BM_Opening(benchmark::State &state)
{
    const auto docs = workingDocuments();
    double made = 0, madeMs = 0, shown = 0, shownMs = 0;
    openingMs(made, shown);  // warm: the first render of a size fills the caches
    bareRendersMs(docs);
    double openMs = 0, bareMs = 0, freshMs = 0;
    for (auto _ : state) {
        freshMs += bareRendersMs(workingDocuments());
        openMs += openingMs(made, shown);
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
BENCHMARK(BM_Opening)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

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
