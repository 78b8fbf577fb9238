// deps: qv_view qv_coordinator qv_difference
// The picture view's pointer tools on an A4 page pair rendered at 300 ppi by the
// coordinator, shown 1:1 (zoom 4 of the 72 ppi page) in a canvas of 1400 x 1000: a
// 100-step space-bar pan and a 100-step zoom marquee, each step a mouse move sent to
// the real canvas and then painted (repaint). Paired in the same run with the paint
// alone (the same 100 marquees or scroll positions set directly and painted) and, for
// the pan, with the same scrolling through the host's doScroll without the tool's
// events. Counter "step" is the mean time of one step. The paired rows alternate a tool
// step with the paint alone, step by step, and give their ratio.
#include "view/PictureViewContainer.h"
#include "view/ScrollCanvas.h"
#include "view/ifKeyTrackerRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include "BenchmarkPair.h"
#include "WidgetBenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kCanvasW = 1400, kCanvasH = 1000;
constexpr int kSteps = 100;
constexpr double kPpi = 300;

PdfFixture::Page a4Page()
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int i = 0; i < 40; ++i)
        p.texts.push_back({"Helvetica", 11, 60, 780 - i * 18.0, "Line " + std::to_string(i + 1) + " of the print proof."});
    for (int i = 0; i < 12; ++i) {
        const double x = 60 + (i % 4) * 120, y = 200 - (i / 4) * 50;
        p.rects.push_back({PdfRect(x, y, x + 100, y - 40), 0x3366CC});
    }
    return p;
}

struct HeldSpace : ifKeyTrackerRole {
    bool down = false;
    bool isSpaceKeyDown() override { return down; }
};

struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{4};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    std::unique_ptr<PictureViewContainer> view;
    std::shared_ptr<HeldSpace> keys = std::make_shared<HeldSpace>();
    modRoles::ScopedRole<ifKeyTrackerRole> keyRole{keys};

    Setup()
    {
        coordinator->setRenderPool(&pool);
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setRasterizeFactor(kPpi / 72);
        coordinator->setRasterParams(raster, false);
        const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
        PdfFixture::writeFixture(a, std::vector<PdfFixture::Page>{a4Page()});
        PdfFixture::writeFixture(b, std::vector<PdfFixture::Page>{a4Page()});
        // The difference too: no worker may run beside the measured steps.
        loadPairAndWaitForDifference(*coordinator, pool, a, b);
        if (coordinator->getP1().isNull() || !coordinator->getPDFsValid()) {
            std::fprintf(stderr, "the page pair was not loaded\n");
            std::exit(1);
        }
        view = std::make_unique<PictureViewContainer>();
        view->setCoordinator(coordinator.get());
        view->resize(kCanvasW + 53, kCanvasH + 67);
        view->show();
        view->setPDFVisible(true);
        view->setDisplayPic(0);
        view->setScaleFactor(4.0, false);
        view->updateScrollBars();
        // The host's answer to a pan, as every host window gives it.
        QObject::connect(view.get(), &PictureViewContainer::containerScrollEvent, view.get(),
                         [this](qint64 x, qint64 y) { view->doScroll(x, y); });
        QCoreApplication::processEvents();
    }

    void send(QEvent::Type type, int x, int y, Qt::MouseButtons held)
    {
        ScrollCanvas *c = view->Canvas1();
        const QPointF p(x, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, c->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    }
    void reset()
    {
        view->setScaleFactor(4.0, false);
        view->doScroll(0, 0);
        view->mDragging = false;
        keys->down = false;
    }
};

Setup *gSetup = nullptr;

void stepCounter(benchmark::State &state)
{
    state.counters["step"] =
        benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The paint alone, step for step: the marquee's corners and the pan's scroll
// positions set directly, each painted, without events, tools or scrolling.
void BM_MarqueePaintAlone(benchmark::State &state)
{
    Setup &s = *gSetup;
    s.reset();
    s.view->doScroll(300, 400);
    s.view->mMouseDownX = 100;
    s.view->mMouseDownY = 100;
    s.view->mDragging = true;
    for (auto _ : state)
        for (int i = 1; i <= kSteps; ++i) {
            s.view->mMouseDragX = 100 + 8 * i;
            s.view->mMouseDragY = 100 + 6 * i;
            s.view->Canvas1()->repaint();
        }
    stepCounter(state);
    s.reset();
}

void BM_PanPaintAlone(benchmark::State &state)
{
    Setup &s = *gSetup;
    s.reset();
    ScrollCanvas *c = s.view->Canvas1();
    for (auto _ : state)
        for (int i = 1; i <= kSteps; ++i) {
            c->xOrigin = -8 * i;
            c->yOrigin = -6 * i;
            c->repaint();
        }
    stepCounter(state);
    s.reset();
}

void BM_PanStep(benchmark::State &state)
{
    Setup &s = *gSetup;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.keys->down = true;
        s.send(QEvent::MouseButtonPress, 1200, 900, Qt::LeftButton);
        state.ResumeTiming();
        for (int i = 1; i <= kSteps; ++i) {
            s.send(QEvent::MouseMove, 1200 - 8 * i, 900 - 6 * i, Qt::LeftButton);
            s.view->Canvas1()->repaint();
        }
        state.PauseTiming();
        s.send(QEvent::MouseButtonRelease, 400, 300, Qt::NoButton);
        state.ResumeTiming();
    }
    state.counters["scrolled_x"] = -s.view->Canvas1()->xOrigin;
    stepCounter(state);
    s.reset();
}

void BM_MarqueeStep(benchmark::State &state)
{
    Setup &s = *gSetup;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.view->doScroll(300, 400);
        s.send(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
        state.ResumeTiming();
        for (int i = 1; i <= kSteps; ++i) {
            s.send(QEvent::MouseMove, 100 + 8 * i, 100 + 6 * i, Qt::LeftButton);
            s.view->Canvas1()->repaint();
        }
        state.PauseTiming();
        s.send(QEvent::MouseButtonRelease, 900, 700, Qt::NoButton);  // zooms; undone by the next reset
        state.ResumeTiming();
    }
    stepCounter(state);
    s.reset();
}

// What any scroll costs without the tools: the pan's 100 positions through the host's
// doScroll, each painted (the canvas, and the rulers and scroll bars that follow it).
void BM_ScrollAndPaint(benchmark::State &state)
{
    Setup &s = *gSetup;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        for (int i = 1; i <= kSteps; ++i) {
            s.view->doScroll(8 * i, 6 * i);
            s.view->Canvas1()->repaint();
        }
    }
    stepCounter(state);
    s.reset();
}

// The same comparisons with each step paired, so both halves meet the same load on a
// shared machine: a tool step, then the paint alone. The pan's paint alone moves the
// same distance per step along a path of its own on the page (scroll positions set
// directly, the tool's put back afterwards), so that neither half paints a part of the
// page the other has just brought into the caches; the marquee's paints the view as
// the step left it (the page does not move). Counters: the mean wall time of each half
// per step, their ratio, and the same for the main thread's CPU.
struct PairedClock {
    double toolWall = 0, paintWall = 0, toolCpu = 0, paintCpu = 0;
    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    template <typename F>
    static void time(F &&f, double &wall, double &cpu)
    {
        QElapsedTimer w;
        const double c0 = cpuNow();
        w.start();
        f();
        wall += double(w.nsecsElapsed()) / 1e6;
        cpu += cpuNow() - c0;
    }
    void report(benchmark::State &state, int64_t steps) const
    {
        const double n = double(steps);
        state.counters["tool_ms"] = toolWall / n;
        state.counters["paint_ms"] = paintWall / n;
        state.counters["ratio"] = paintWall > 0 ? toolWall / paintWall : 0;
        state.counters["tool_cpu_ms"] = toolCpu / n;
        state.counters["paint_cpu_ms"] = paintCpu / n;
        state.counters["cpu_ratio"] = paintCpu > 0 ? toolCpu / paintCpu : 0;
    }
    // One tool step: a drag to (x, y) sent to the canvas, then painted.
    void toolStep(Setup &s, int x, int y)
    {
        time(
            [&] {
                s.send(QEvent::MouseMove, x, y, Qt::LeftButton);
                s.view->Canvas1()->repaint();
            },
            toolWall, toolCpu);
    }
};

// A paired row: `begin` starts the gesture, then each of the steps is a tool step
// followed by `paintAlone(i)`, the paint alone on the clock; `release` ends it.
template <typename Begin, typename Step, typename PaintAlone>
void runPaired(benchmark::State &state, Begin &&begin, Step &&step, PaintAlone &&paintAlone, QPoint release)
{
    Setup &s = *gSetup;
    PairedClock clock;
    int64_t steps = 0;
    for (auto _ : state) {
        s.reset();
        begin(s);
        for (int i = 1; i <= kSteps; ++i, ++steps) {
            const QPoint to = step(i);
            clock.toolStep(s, to.x(), to.y());
            paintAlone(s, i, clock);
        }
        s.send(QEvent::MouseButtonRelease, release.x(), release.y(), Qt::NoButton);
    }
    clock.report(state, steps);
    s.reset();
}

void BM_PanPaired(benchmark::State &state)
{
    runPaired(
        state,
        [](Setup &s) {
            s.keys->down = true;
            s.send(QEvent::MouseButtonPress, 1200, 900, Qt::LeftButton);
        },
        [](int i) { return QPoint(1200 - 8 * i, 900 - 6 * i); },
        [](Setup &s, int i, PairedClock &clock) {
            // The same distance a step along another path: the tool's own place would
            // find its data in the cache and flatter the paint.
            ScrollCanvas *c = s.view->Canvas1();
            const int32_t x = c->xOrigin, y = c->yOrigin;
            c->xOrigin = -static_cast<int32_t>(std::max<int64_t>(0, c->extentWidth - c->width()) - 8 * i);
            c->yOrigin = -static_cast<int32_t>(std::max<int64_t>(0, c->extentHeight - c->height()) - 6 * i);
            PairedClock::time([&] { c->repaint(); }, clock.paintWall, clock.paintCpu);
            c->xOrigin = x;
            c->yOrigin = y;
        },
        QPoint(400, 300));
}

void BM_MarqueePaired(benchmark::State &state)
{
    runPaired(
        state,
        [](Setup &s) {
            s.view->doScroll(300, 400);
            s.send(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
        },
        [](int i) { return QPoint(100 + 8 * i, 100 + 6 * i); },
        [](Setup &s, int, PairedClock &clock) {
            PairedClock::time([&] { s.view->Canvas1()->repaint(); }, clock.paintWall, clock.paintCpu);
        },
        QPoint(900, 700));
}

// Qt draws large pictures on its thread pool: wall time is what a user waits for.
BENCHMARK(BM_MarqueePaintAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarqueeStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanPaintAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanPaired)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarqueePaired)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        auto s = std::make_unique<Setup>();
        gSetup = s.get();
        run();
        s->view.reset();
        s->coordinator->cancelAndJoinWorkers();
        gSetup = nullptr;
    });
}
