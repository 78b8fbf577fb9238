// deps: qv_coordinator
// A page turn onto a page whose content draws 480,000 rectangles (`re`): the time the
// main thread spends in setPage (the rectangles are parsed, de-duplicated and sorted
// on the render threads), and as rectsInMs how long after it they are in the overlay
// groups; and the de-duplication, sort and group building alone on rectangles in hand.
#include "QtBenchmarkMain.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kRects = 480000;

// Page 1 plain, page 2 with kRects distinct small squares.
QString manyRectsFile(const QTemporaryDir &dir)
{
    static const QString file = [&] {
        PdfFixture::Page plain;
        plain.rects.push_back({PdfRect(72, 600, 300, 560)});
        PdfFixture::Page dense;
        std::string ops;
        ops.reserve(size_t(kRects) * 24);
        for (int i = 0; i < kRects; ++i) {
            const int x = i % 600, y = (i / 600) % 780;
            ops += std::to_string(x) + '.' + std::to_string(i % 7) + ' ' + std::to_string(y) + " 0.5 0.5 re\n";
        }
        ops += "f\n";
        dense.extraContent = ops;
        const QString path = dir.filePath(QStringLiteral("rects.pdf"));
        PdfFixture::writeFixture(path, {plain, dense});
        return path;
    }();
    return file;
}

void settle(clsRenderWorkerPool &pool)
{
    pool.waitIdle(120000);
    clsRenderDifferenceThread::waitForAll(120000);
    QCoreApplication::processEvents();
}

void BM_PageTurnOnto480kRectangles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = manyRectsFile(dir);
    clsRenderWorkerPool pool(2);
    clsRasterizationManager coordinator;
    coordinator.setRenderPool(&pool);
    coordinator.setPDF1(file);
    coordinator.setPDF2(file);
    settle(pool);
    for (auto _ : state) {
        state.PauseTiming();
        coordinator.setPage(1);
        settle(pool);
        state.ResumeTiming();
        coordinator.setPage(2);
        state.PauseTiming();
        // Off the main thread: how long until the rectangles are in the groups.
        QElapsedTimer waited;
        waited.start();
        while (coordinator.mPDF1Rects().size() < size_t(kRects) || coordinator.mPDF2Rects().size() < size_t(kRects)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (waited.elapsed() > 120000)
                break;
        }
        state.counters["rectsInMs"] = double(waited.elapsed());
        state.counters["drawn"] = double(coordinator.mPDF1RectGraphics()->Count() - 1);
        state.counters["listed"] = double(coordinator.mPDF1Rects().size());
        settle(pool);
        state.ResumeTiming();
    }
    coordinator.cancelAndJoinWorkers();
}
BENCHMARK(BM_PageTurnOnto480kRectangles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DedupeSortAndBuild480k(benchmark::State &state)
{
    modOverlays::RectList source;
    source.reserve(kRects);
    for (int i = 0; i < kRects; ++i) {
        const double x = (i % 600) + (i % 7) * 0.1, y = (i / 600) % 780;
        source.emplace_back(x, y + 0.5, x + 0.5, y);
    }
    const PdfRect media(0, 792, 612, 0);
    for (auto _ : state) {
        modOverlays::RectList rects = source;
        modOverlays::deDupeRects(rects);
        modOverlays::sortByAreaKey(rects);
        Group2D group;
        modOverlays::appendRectGraphics(group, media, rects, QColor(0, 255, 0));
        benchmark::DoNotOptimize(group.Count());
    }
}
BENCHMARK(BM_DedupeSortAndBuild480k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks(argc, argv);
}
