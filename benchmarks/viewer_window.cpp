// deps: qv_windows qv_coordinator qv_difference
// The viewer window on the real coordinator. Two measures, each beside its yardstick in
// the same run:
// - a 5,000-page A4 pair rendered at 300 ppi, on page 1: the viewer's handling of one
//   picture-ready notice (the picture, its caption, the controls, the page selector,
//   the status line, the title and both layer lists) against one paint pass of its
//   picture view (BM_PaintPass); the handling should stay within 1.3 times the paint;
// - a heavy page (20,000 rectangles in 8 layers) in both documents: both layer lists
//   rebuilt against rendering that page pair at 72 ppi (BM_RenderHeavyPair72); the
//   rebuild should stay within a tenth of the render. The page's layers are read once
//   per page, on the viewer's own thread (BM_ScanAndRebuildBothLayerLists: after a page
//   change, until both lists are read again), and each of the picture-ready notices a
//   page brings rebuilds from that (BM_RebuildBothLayerLists);
//   BM_ContentParseBothPages is the full content parse the scan once was.
#include "windows/viewer/winPDFviewer.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFParseInterface.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "view/PictureViewContainer.h"

#include "BenchmarkPair.h"
#include "WidgetBenchmarkMain.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPages = 5000;

PdfFixture::Page a4Page(int number, bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    p.trim = PdfRect(20, 822, 575, 20);
    p.texts.push_back({"Helvetica", 14, 60, 780, "Page " + std::to_string(number) + " of the proof"});
    for (int i = 0; i < 20; ++i)
        p.texts.push_back({"Helvetica", 11, 60, 740.0 - i * 18,
                           changed && i == 7 ? "A changed line with other words" : "A line of the print proof text"});
    p.rects.push_back({PdfRect(60, 300, 260 + (changed ? 8 : 0), 200), 0x3366CC});
    return p;
}

PdfFixture::Pdf heavyPdf()
{
    PdfFixture::Pdf pdf;
    for (int l = 0; l < 8; ++l)
        pdf.layers.push_back({"Plate " + std::to_string(l + 1), true});
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int i = 0; i < 20000; ++i) {
        const double x = 20 + (i % 100) * 5.5, y = 820 - (i / 100) * 4.0;
        p.rects.push_back({PdfRect(x, y, x + 4, y - 3), 0x204080u + uint32_t(i % 7) * 0x101010u,
                           "Plate " + std::to_string(i % 8 + 1)});
    }
    pdf.pages.push_back(p);
    return pdf;
}

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{4};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    std::unique_ptr<winPDFviewer> viewer;
    clsRasterizationResult result;

    explicit Setup(double ppi, const QString &a, const QString &b)
    {
        coordinator->setRenderPool(&pool);
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setRasterizeFactor(ppi / 72);
        coordinator->setRasterParams(raster, false);
        if (!loadPairAndWaitForDifference(*coordinator, pool, a, b, 120000)) {
            std::fprintf(stderr, "the page pair was not compared\n");
            std::exit(1);
        }
        viewer = std::make_unique<winPDFviewer>(nullptr, coordinator.get());
        viewer->setPDFbeingDisplayed(2);
        waitForLayers();
    }
    // The layer lists are read on the viewer's own thread.
    void waitForLayers()
    {
        while (viewer->layersComing())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    ~Setup()
    {
        viewer.reset();
        coordinator->cancelAndJoinWorkers();
    }
};

std::unique_ptr<Setup> gLong, gHeavy;

void BM_PicReady(benchmark::State &state)
{
    for (auto _ : state)
        gLong->viewer->picReady(gLong->result);
    state.counters["pages"] = double(gLong->coordinator->getNumPages());
}

// What the screen then costs: one pass of the view's paint at the viewer's canvas.
void BM_PaintPass(benchmark::State &state)
{
    PictureViewContainer &view = *gLong->viewer->PictureViewContainer1();
    const QSize size = view.size();
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter g(&canvas);
        view.paintPass(g, size.width(), size.height(), 0, 0);
    }
}

void BM_RebuildBothLayerLists(benchmark::State &state)
{
    for (auto _ : state) {
        gHeavy->viewer->updateLayers(1);
        gHeavy->viewer->updateLayers(2);
    }
}

// The same with the page's content read again, as after a page change (pdfLoaded).
void BM_ScanAndRebuildBothLayerLists(benchmark::State &state)
{
    for (auto _ : state) {
        gHeavy->viewer->pdfLoaded(1, nullptr);
        gHeavy->viewer->pdfLoaded(2, nullptr);
        gHeavy->waitForLayers();
    }
}

// The yardstick of the scan above: what reading the page's layers cost when it ran
// the content parser (the full interpretation) over both pages.
void BM_ContentParseBothPages(benchmark::State &state)
{
    for (auto _ : state)
        for (const clsDynaPDFMBSPtr &pdf : {gHeavy->coordinator->getPDF1(), gHeavy->coordinator->getPDF2()}) {
            clsDynaPDFParseInterface parser(false);
            parser.pdf = pdf.get();
            pdf->ParseContent(parser, 0);
            benchmark::DoNotOptimize(parser.mMyLayerIndices.data());
        }
}

void BM_RenderHeavyPair72(benchmark::State &state)
{
    clsRasterizationManager &c = *gHeavy->coordinator;
    for (auto _ : state) {
        c.DoRasterize();
        QElapsedTimer t;
        t.start();
        while ((c.getP1().isNull() || c.getP2().isNull()) && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    gHeavy->pool.waitIdle(60000);
    clsRenderDifferenceThread::waitForAll(60000);
    QCoreApplication::processEvents();
}

BENCHMARK(BM_PaintPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicReady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderHeavyPair72)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RebuildBothLayerLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndRebuildBothLayerLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentParseBothPages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        QTemporaryDir files;
        const QString a = files.filePath("a.pdf"), b = files.filePath("b.pdf");
        std::vector<PdfFixture::Page> pagesA, pagesB;
        for (int i = 1; i <= kPages; ++i) {
            pagesA.push_back(a4Page(i, false));
            pagesB.push_back(a4Page(i, i == 1));
        }
        PdfFixture::writeFixture(a, pagesA);
        PdfFixture::writeFixture(b, pagesB);
        const QString ha = files.filePath("ha.pdf"), hb = files.filePath("hb.pdf");
        PdfFixture::writeFixture(ha, heavyPdf());
        PdfFixture::writeFixture(hb, heavyPdf());
        gLong = std::make_unique<Setup>(300, a, b);
        gHeavy = std::make_unique<Setup>(72, ha, hb);
        run();
        gHeavy.reset();
        gLong.reset();
    });
}
