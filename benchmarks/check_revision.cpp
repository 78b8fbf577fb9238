// deps: qv_coordinator
// The all-pages check of a revision pair on the real coordinator with no window: 300
// A4 text pages and a copy in which three pages have another line, made here with the
// fixture writer, at 150 ppi. Rendered every pair (as the check did before it knew
// pairs drawn from the same inputs) and taking such pairs as unchanged unseen:
//   wallS          the check from doAutocheck to its end
//   pairsSkipped   pairs taken as unchanged without a picture
//   changedPairs   pairs with changed pixels (3)
// Both runs must give the same changed-pixel count for every pair, or the row fails.
// Target for the skipping run: wall <= 0.2 s.
#include "QtBenchmarkMain.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr int kPages = 300;
const std::set<int> kChanged = {7, 150, 290};

// Forty lines of body text and a block, as a manual's page; a changed page has
// another number on its line 21.
PdfFixture::Page a4Page(int number, bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int line = 0; line < 40; ++line)
        p.texts.push_back({"Helvetica", 11, 56, 790.0 - line * 18,
                           "Page " + std::to_string(number) + ", a line of body text on an A4 page, number " +
                               std::to_string(line + (changed && line == 20))});
    p.rects.push_back({PdfRect(300, 400, 420, 330), 0x3366CCu});
    return p;
}

struct Documents {
    QTemporaryDir dir;
    QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    Documents()
    {
        std::vector<PdfFixture::Page> first, second;
        for (int n = 1; n <= kPages; ++n) {
            first.push_back(a4Page(n, false));
            second.push_back(a4Page(n, kChanged.count(n) > 0));
        }
        PdfFixture::writeFixture(a, first);
        PdfFixture::writeFixture(b, second);
    }
};

Documents &documents()
{
    static Documents d;
    return d;
}

struct CheckObserver : ifPDFRasterizationObserver {
    std::map<qint64, qint64> counts;
    bool done = false, settled = false;
    void picReady(const clsRasterizationResult &r) override
    {
        settled = settled || r.mType == ResultType::kDifference || r.mFailed;
    }
    void autoCheckProgress(qint64, qint64 page, double, qint64 count, qint64) override { counts[page] = count; }
    void autoCheckComplete(const std::vector<double> &) override { done = true; }
    void autoCheckCancelled(bool) override { done = true; }
};

bool waitFor(const std::function<bool()> &until, int msecs)
{
    QElapsedTimer waited;
    waited.start();
    while (!until() && waited.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return until();
}

// The changed-pixel counts of a check that draws every pair, taken once.
std::map<qint64, qint64> &reference()
{
    static std::map<qint64, qint64> counts;
    return counts;
}

void BM_CheckRevisionPair(benchmark::State &state)
{
    const bool skip = state.range(0) != 0;
    clsRenderWorkerPool pool(clsRenderWorkerPool::defaultThreadCount());
    clsRasterizationManager coordinator;
    coordinator.setRenderPool(&pool);
    CheckObserver observer;
    coordinator.subscribe(&observer);
    clsPDFRasterParams raster = coordinator.getRasterParamsClone();
    raster.setRasterizeFactor(150.0 / 72.0);
    coordinator.setRasterParams(raster, false);
    coordinator.setPDF1(documents().a);
    coordinator.setPDF2(documents().b);
    if (!coordinator.getPDFsValid() || !waitFor([&] { return observer.settled; }, 60000)) {
        state.SkipWithError("the pair did not open");
        return;
    }
    coordinator.setAutoCheckSkipsUnchangedPairs(skip);
    double wall = 0;
    for (auto _ : state) {
        observer.counts.clear();
        observer.done = false;
        QElapsedTimer t;
        t.start();
        coordinator.doAutocheck({}, nullptr);
        if (!waitFor([&] { return observer.done; }, 600000)) {
            state.SkipWithError("the check did not end");
            break;
        }
        wall += double(t.nsecsElapsed()) / 1e9;
    }
    if (!skip && reference().empty())
        reference() = observer.counts;
    if (!reference().empty() && observer.counts != reference())
        state.SkipWithError("the changed-pixel counts differ from those of a check that draws every pair");
    int changed = 0;
    for (const auto &[page, count] : observer.counts)
        changed += count > 0 ? 1 : 0;
    state.counters["wallS"] = wall / double(std::max<int64_t>(1, state.iterations()));
    state.counters["pairsSkipped"] = double(coordinator.autoCheckPairsSkipped());
    state.counters["changedPairs"] = changed;
    coordinator.unSubscribe(&observer);
    coordinator.cancelAndJoinWorkers();
}
// Drawing every pair first: its counts are the reference of the skipping run.
BENCHMARK(BM_CheckRevisionPair)->ArgName("skip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
