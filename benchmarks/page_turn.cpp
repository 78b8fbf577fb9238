// deps: qv_coordinator
// A page turn on the real coordinator with no window, split into its steps: the
// libtasn1 manual (36 A4 text pages) and a copy with words changed on pages 5 and
// 20, turned to page after page. Per turn, milliseconds from the call of setPage:
//   setPageMs   the main thread's time in setPage (import, boxes, layers, notifications)
//   pic1Ms/pic2Ms  until each page's picture reached the observers
//   diffMs      until the difference reached them (what the viewer then paints)
//   diffWorkMs  of that, the difference worker's comparison
//   afterWorkMs of that, from the worker's end to the observers: the hand-off and
//               the main thread's composition (ghost, blend, highlight groups)
//   render1Ms/render2Ms  the workers' own render time of each picture
//   diffOverRenders  diffMs over the two renders, taken in the same turn
// Quit is timed too: cancelAndJoinWorkers and the coordinator's end with two
// documents open and a turn in flight, and once their thumbnails are on the disk.
#include "QtBenchmarkMain.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const char *const kManual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";

struct Documents {
    QTemporaryDir dir;
    QString a, b;
    bool ok = false;
    Documents()
    {
        a = dir.filePath(QStringLiteral("a.pdf"));
        b = dir.filePath(QStringLiteral("b.pdf"));
        const std::string script = std::string(QUORVEL_SOURCE_DIR) + "/benchmarks/change_words.js";
        const std::string cmd = "cp " + std::string(kManual) + " '" + a.toStdString() + "' && mutool run '" + script +
                                "' '" + a.toStdString() + "' '" + b.toStdString() + "' 5 20 >/dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0;
    }
};

Documents &documents()
{
    static Documents d;
    return d;
}

struct TurnObserver : ifPDFRasterizationObserver {
    QElapsedTimer clock;
    double pic1 = -1, pic2 = -1, diff = -1, render1 = 0, render2 = 0, diffWork = 0;
    bool failed = false;

    void reset()
    {
        pic1 = pic2 = diff = -1;
        render1 = render2 = diffWork = 0;
        failed = false;
        clock.restart();
    }
    double now() const { return double(clock.nsecsElapsed()) / 1e6; }
    void picReady(const clsRasterizationResult &r) override
    {
        failed = failed || r.mFailed;
        if (r.mType == ResultType::kPDF1Page) {
            pic1 = now();
            render1 = r.mElapsedTime / 1000.0;
        } else if (r.mType == ResultType::kPDF2Page) {
            pic2 = now();
            render2 = r.mElapsedTime / 1000.0;
        } else if (r.mType == ResultType::kDifference) {
            diff = now();
            diffWork = r.mElapsedTime / 1000.0;
        }
    }
    bool settled() const { return failed || diff >= 0; }
};

bool waitFor(const std::function<bool()> &until, int msecs)
{
    QElapsedTimer waited;
    waited.start();
    while (!until() && waited.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return until();
}

// A coordinator with a render pool of its own: a quit ends its pool, and the next
// session must not find the shared one gone.
struct Session {
    std::unique_ptr<clsRenderWorkerPool> pool =
        std::make_unique<clsRenderWorkerPool>(clsRenderWorkerPool::defaultThreadCount());
    std::unique_ptr<clsRasterizationManager> coordinator = std::make_unique<clsRasterizationManager>();
    TurnObserver observer;

    explicit Session(double ppi)
    {
        coordinator->setRenderPool(pool.get());
        coordinator->subscribe(&observer);
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setRasterizeFactor(ppi / 72.0);
        coordinator->setRasterParams(raster, false);
        observer.reset();
        coordinator->setPDF1(documents().a);
        coordinator->setPDF2(documents().b);
        waitFor([&] { return observer.settled(); }, 60000);
    }
    ~Session()
    {
        if (coordinator) {
            coordinator->unSubscribe(&observer);
            coordinator->cancelAndJoinWorkers();
        }
    }
};

void BM_PageTurn(benchmark::State &state)
{
    if (!documents().ok) {
        state.SkipWithError("the manual or mutool is missing (scripts/install-deps.sh)");
        return;
    }
    Session s(double(state.range(0)));
    if (!s.coordinator->getPDFsValid()) {
        state.SkipWithError("the documents did not open");
        return;
    }
    qint64 page = 1;
    double setPageMs = 0, pic1 = 0, pic2 = 0, diff = 0, render1 = 0, render2 = 0, ratio = 0, work = 0, rest = 0;
    int turns = 0;
    for (auto _ : state) {
        page = page % 36 + 1;
        s.observer.reset();
        s.coordinator->setPage(page);
        const double called = s.observer.now();
        if (!waitFor([&] { return s.observer.settled(); }, 30000) || s.observer.failed) {
            std::fprintf(stderr, "page %lld: pic1 %.1f pic2 %.1f diff %.1f failed %d\n", page, s.observer.pic1,
                         s.observer.pic2, s.observer.diff, int(s.observer.failed));
            state.SkipWithError("a page turn did not settle");
            return;
        }
        setPageMs += called;
        pic1 += s.observer.pic1;
        pic2 += s.observer.pic2;
        diff += s.observer.diff;
        render1 += s.observer.render1;
        render2 += s.observer.render2;
        work += s.observer.diffWork;
        rest += s.observer.diff - std::max(s.observer.pic1, s.observer.pic2) - s.observer.diffWork;
        ratio += s.observer.diff / std::max(0.01, s.observer.render1 + s.observer.render2);
        ++turns;
    }
    const double n = std::max(1, turns);
    state.counters["setPageMs"] = setPageMs / n;
    state.counters["pic1Ms"] = pic1 / n;
    state.counters["pic2Ms"] = pic2 / n;
    state.counters["diffMs"] = diff / n;
    state.counters["diffWorkMs"] = work / n;
    state.counters["afterWorkMs"] = rest / n;
    state.counters["render1Ms"] = render1 / n;
    state.counters["render2Ms"] = render2 / n;
    state.counters["diffOverRenders"] = ratio / n;
}
BENCHMARK(BM_PageTurn)->Arg(72)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(36)->UseRealTime();

// Quit with two documents open and a page turn on its way.
void BM_QuitWithTwoDocuments(benchmark::State &state)
{
    if (!documents().ok) {
        state.SkipWithError("the manual or mutool is missing (scripts/install-deps.sh)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(150.0);
        s->coordinator->setPage(2);
        state.ResumeTiming();
        s->coordinator->unSubscribe(&s->observer);
        s->coordinator->cancelAndJoinWorkers();
        s->coordinator.reset();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuitWithTwoDocuments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Quit once every thumbnail of both documents is written and on the disk, as after a
// while with the documents open: the coordinator's end removes the run's thumbnail
// folder. Target: <= 300 ms.
void BM_QuitWithThumbnailsOnDisk(benchmark::State &state)
{
    if (!documents().ok) {
        state.SkipWithError("the manual or mutool is missing (scripts/install-deps.sh)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(150.0);
        const auto written = [&] {
            int pngs = 0;
            for (const qint64 n : {1, 2})
                pngs += QDir(s->coordinator->getThumbnailFolder(n)).entryList({"*.png"}, QDir::Files).size();
            return pngs >= 2 * 36;
        };
        if (!waitFor(written, 60000)) {
            state.SkipWithError("the thumbnails were not written");
            return;
        }
        ::sync();
        state.ResumeTiming();
        s->coordinator->unSubscribe(&s->observer);
        s->coordinator->cancelAndJoinWorkers();
        s->coordinator.reset();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuitWithThumbnailsOnDisk)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarksWithKernels<QGuiApplication>(argc, argv, [](const std::function<void()> &run) {
        modRoles::install<modV4Globals::ifAlertPresenter>(
            std::make_shared<modV4Globals::AlertPresenterFunction>([](const modV4Globals::AlertRequest &r) {
                std::fprintf(stderr, "%s %s\n", qPrintable(r.message), qPrintable(r.explanation));
                return 0;
            }));
        run();
    });
}
