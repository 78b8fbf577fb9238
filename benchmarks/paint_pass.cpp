// deps: qv_view qv_coordinator
// The picture view's paint pass of a real A4 page pair rendered at 300 ppi by the
// coordinator, on a canvas of 1400 x 1000, at 25, 100 and 400 % and after a 40 px
// scroll, with every overlay on: page boxes, a highlighted box, content rectangles,
// the zoom marquee and annotations over the page; difference cells and annotations
// over the difference. Each pass is paired in the same run with a bare paint of the
// same picture at the same place and scale (BM_BareDrawImage*: the canvas filled and
// one drawImage). On a shared machine the two rows drift apart with the load, so
// BM_PassOverBare* also times both in turn, one of each per iteration, and reports
// the ratio of their medians. The bare paint filters the whole picture while drawing
// it smaller (the painter's bilinear filter); the pass draws the copy it averaged down
// once for the zoom, whose making BM_ShrinkForDisplay times.
#include "view/PictureViewContainer.h"
#include "view/PictureViewPassValues.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "engine/overlays/BoxGroups.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modV4Alerts.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include "BenchmarkPair.h"
#include "WidgetBenchmarkMain.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <tuple>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCanvasW = 1400, kCanvasH = 1000;
constexpr double kPpi = 300;

PdfFixture::Page a4Page(bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    p.trim = PdfRect(20, 822, 575, 20);
    p.bleed = PdfRect(10, 832, 585, 10);
    for (int i = 0; i < 40; ++i) {
        const double y = 780 - i * 18;
        std::string line = "Line " + std::to_string(i + 1) + " of the print proof, set in Helvetica.";
        if (changed && i % 9 == 4)
            line = "A changed line " + std::to_string(i + 1) + " with other words in it.";
        p.texts.push_back({"Helvetica", 11, 60, y, line});
    }
    for (int i = 0; i < 12; ++i) {
        const double x = 60 + (i % 4) * 120, y = 200 - (i / 4) * 50;
        p.rects.push_back({PdfRect(x, y, x + 100 + (changed && i == 5 ? 6 : 0), y - 40), 0x3366CC});
    }
    for (const auto &[subtype, rect, color, contents] :
         {std::tuple{"Square", PdfRect(400, 800, 520, 760), 0xFF0000u, "check"},
          std::tuple{"Circle", PdfRect(80, 300, 160, 250), 0x00AA00u, "here"}}) {
        pdflib::AnnotationSpec a;
        a.subtype = subtype;
        a.rect = rect;
        a.color = color;
        a.contents = contents;
        p.annotations.push_back(a);
    }
    return p;
}

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{4};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    std::unique_ptr<PictureViewContainer> view;
    QImage canvas{kCanvasW, kCanvasH, QImage::Format_ARGB32_Premultiplied};

    Setup()
    {
        coordinator->setRenderPool(&pool);
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setRasterizeFactor(kPpi / 72);
        raster.setShowAnnotations(true);
        coordinator->setRasterParams(raster, false);
        clsPDFDifferenceParams diff = coordinator->getDifferenceParamsClone();
        diff.setDoFlagDifferences(true);
        coordinator->setDiffParams(diff, false);
        const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
        PdfFixture::writeFixture(a, std::vector<PdfFixture::Page>{a4Page(false)});
        PdfFixture::writeFixture(b, std::vector<PdfFixture::Page>{a4Page(true)});
        if (!loadPairAndWaitForDifference(*coordinator, pool, a, b)) {
            std::fprintf(stderr, "the page pair was not compared\n");
            std::exit(1);
        }
        view = std::make_unique<PictureViewContainer>();
        view->setCoordinator(coordinator.get());
        view->resize(kCanvasW + 53, kCanvasH + 67);
        view->ensureOpened();
        view->setPDFVisible(true);
        view->setPDFBoxesVisible(true);
        view->mPDF1Group2DToHilite =
            modOverlays::getPDFGroup2DForBBox(coordinator->overlaySource(), 1, PdfRect(60, 720, 400, 700));
        view->mMouseDownX = 300;
        view->mMouseDownY = 200;
        view->mMouseDragX = 700;
        view->mMouseDragY = 500;
        view->mDragging = true;
    }

    // The canvas origin for a zoom: the page's middle in the middle of the canvas
    // where the page is larger than the canvas, else the top-left corner.
    static QPoint origin(const QImage &pic, double zoom, int scroll)
    {
        const double k = zoom / (kPpi / 72);
        const int w = int(pic.width() * k), h = int(pic.height() * k);
        const int x = w > kCanvasW ? (w - kCanvasW) / 2 : 0, y = h > kCanvasH ? (h - kCanvasH) / 2 : 0;
        return QPoint(-(x + scroll), -(y + scroll));
    }
};

Setup *gSetup = nullptr;
Setup &setup()
{
    return *gSetup;
}

void paintPass(benchmark::State &state, qint64 index)
{
    Setup &s = setup();
    const double zoom = state.range(0) / 100.0;
    s.view->setDisplayPic(index);
    s.view->setScaleFactor(zoom, false);
    const QPoint o = Setup::origin(s.view->mDisplayPic, zoom, int(state.range(1)));
    for (auto _ : state) {
        QPainter g(&s.canvas);
        s.view->paintPass(g, kCanvasW, kCanvasH, o.x(), o.y());
    }
    state.counters["origin_x"] = o.x();
}

void BM_PaintPassPage(benchmark::State &state) { paintPass(state, 0); }
void BM_PaintPassDifference(benchmark::State &state) { paintPass(state, 2); }

// The least any pass must do, at the same place and scale: the canvas filled and the
// same pixels drawn once (the difference picture read as RGB32, as the pass does).
struct Bare {
    QImage pic;
    QRectF target;
    bool smooth = false;

    Bare(const QImage &picture, const benchmark::State &state)
        : pic(modPictureViewPaint::opaqueView(picture))
    {
        const double zoom = state.range(0) / 100.0;
        const double k = zoom / (kPpi / 72);
        const QPoint o = Setup::origin(pic, zoom, int(state.range(1)));
        target = QRectF(o.x(), o.y(), pic.width() * k, pic.height() * k);
        smooth = k < 1.0;
    }
    void draw(QImage &canvas) const
    {
        QPainter g(&canvas);
        g.fillRect(0, 0, kCanvasW, kCanvasH, QColor(0xEFEFEF));
        g.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        g.drawImage(target, pic);
    }
};

void bare(benchmark::State &state, const QImage &picture)
{
    Setup &s = setup();
    const Bare b(picture, state);
    for (auto _ : state)
        b.draw(s.canvas);
}

void BM_BareDrawImagePage(benchmark::State &state) { bare(state, setup().coordinator->getP1()); }
void BM_BareDrawImageDifference(benchmark::State &state) { bare(state, setup().coordinator->getPDiff(false)); }

// One pass and one bare paint in turn per iteration, so both meet the same load.
void passOverBare(benchmark::State &state, qint64 index, const QImage &picture)
{
    Setup &s = setup();
    const double zoom = state.range(0) / 100.0;
    s.view->setDisplayPic(index);
    s.view->setScaleFactor(zoom, false);
    const QPoint o = Setup::origin(s.view->mDisplayPic, zoom, int(state.range(1)));
    const Bare b(picture, state);
    std::vector<double> passes, bares;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b.draw(s.canvas);
        const auto t1 = Clock::now();
        {
            QPainter g(&s.canvas);
            s.view->paintPass(g, kCanvasW, kCanvasH, o.x(), o.y());
        }
        const auto t2 = Clock::now();
        bares.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        passes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const auto median = [](std::vector<double> &v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double pass = median(passes), bareMs = median(bares);
    state.counters["pass_ms"] = pass;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? pass / bareMs : 0;
}

void BM_PassOverBarePage(benchmark::State &state) { passOverBare(state, 0, setup().coordinator->getP1()); }
void BM_PassOverBareDifference(benchmark::State &state)
{
    passOverBare(state, 2, setup().coordinator->getPDiff(false));
}

// What a change of zoom costs once before the passes at that zoom: the page picture
// averaged down to the size it is drawn at (BM_ShrinkForDisplay), beside Qt's own smooth
// scaling to the same size (BM_QtSmoothScaled), which averages areas too.
QSize shrunkSize(const QImage &pic, const benchmark::State &state)
{
    const double k = state.range(0) / 100.0 / (kPpi / 72);
    return QSize(int(std::lround(pic.width() * k)), int(std::lround(pic.height() * k)));
}

void BM_ShrinkForDisplay(benchmark::State &state)
{
    const QImage pic = setup().coordinator->getP1();
    const QSize size = shrunkSize(pic, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(modPictureViewPaint::shrunkCopy(pic, size));
    state.counters["width"] = size.width();
}

void BM_QtSmoothScaled(benchmark::State &state)
{
    const QImage pic = setup().coordinator->getP1();
    const QSize size = shrunkSize(pic, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(pic.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    state.counters["width"] = size.width();
}

void args(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond);
    for (const int zoom : {25, 100, 400})
        for (const int scroll : {0, 40})
            b->Args({zoom, scroll});
}

BENCHMARK(BM_BareDrawImagePage)->Apply(args);
BENCHMARK(BM_PaintPassPage)->Apply(args);
BENCHMARK(BM_BareDrawImageDifference)->Apply(args);
BENCHMARK(BM_PaintPassDifference)->Apply(args);
BENCHMARK(BM_PassOverBarePage)->Apply(args);
BENCHMARK(BM_PassOverBareDifference)->Apply(args);
BENCHMARK(BM_ShrinkForDisplay)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Arg(25)->Arg(100)->Arg(400);
BENCHMARK(BM_QtSmoothScaled)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Arg(25)->Arg(100)->Arg(400);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        // Made and ended while the application lives: the view is a widget.
        auto s = std::make_unique<Setup>();
        gSetup = s.get();
        run();
        s->view.reset();
        s->coordinator->cancelAndJoinWorkers();
        gSetup = nullptr;
    });
}
