// deps: qv_app qv_windows qv_coordinator qv_difference
// Three viewers of one A4 pair at 300 ppi, made and synchronised by the registry. A
// scroll step in the first viewer, with what the registry then does to the other two
// and the repaints of all three (BM_SynchronisedScrollStep), against the same step with
// synchronisation off, where only the first viewer scrolls and repaints
// (BM_OwnScrollStep). The synchronised step should cost at most 3.5 times the own one.
#include "app/clsWindowManager.h"
#include "windows/viewer/winPDFviewer.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "view/PictureViewContainer.h"

#include "BenchmarkPair.h"
#include "WidgetBenchmarkMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

PdfFixture::Page a4Page(bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    p.trim = PdfRect(20, 822, 575, 20);
    for (int i = 0; i < 30; ++i)
        p.texts.push_back({"Helvetica", 11, 60, 780.0 - i * 18,
                           changed && i == 7 ? "A changed line with other words" : "A line of the print proof text"});
    p.rects.push_back({PdfRect(60, 300, 260 + (changed ? 8 : 0), 200), 0x3366CC});
    return p;
}

struct Setup {
    clsRenderWorkerPool pool{4};
    std::shared_ptr<clsRasterizationManager> coordinator = std::make_shared<clsRasterizationManager>();
    std::shared_ptr<clsWindowManager> registry;
    std::unique_ptr<modRoles::ScopedRole<ifWindowRegistryRole>> role;
    winPDFviewer *first = nullptr;

    bool open(const QString &a, const QString &b)
    {
        coordinator->setRenderPool(&pool);
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setRasterizeFactor(300.0 / 72);
        coordinator->setRasterParams(raster, false);
        if (!loadPairAndWaitForDifference(*coordinator, pool, a, b))
            return false;
        registry = std::make_shared<clsWindowManager>(coordinator.get());
        role = std::make_unique<modRoles::ScopedRole<ifWindowRegistryRole>>(registry);
        for (int i = 0; i < 3; ++i) {
            winPDFviewer *viewer = registry->makeViewer();
            viewer->resize(940, 760);
            viewer->setPDFbeingDisplayed(2);
            viewer->setViewPercent(100);
            if (!first)
                first = viewer;
        }
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return true;
    }
    ~Setup()
    {
        for (const auto &viewer : std::vector<QPointer<winPDFviewer>>(registry ? registry->viewers()
                                                                                : std::vector<QPointer<winPDFviewer>>{}))
            delete viewer.data();
        role.reset();
        registry.reset();
        coordinator->cancelAndJoinWorkers();
    }
};

std::unique_ptr<Setup> gSetup;

// Steps down and back up the page in 40-pixel steps, each painted before the next.
void scrollSteps(benchmark::State &state, bool synched)
{
    gSetup->registry->setWindowsSynched(synched);
    winPDFviewer &viewer = *gSetup->first;
    qint64 y = 0, dy = 40;
    for (auto _ : state) {
        if (y + dy < 0 || y + dy > 2000)
            dy = -dy;
        y += dy;
        viewer.PictureViewContainer1_containerScrollEvent(0, y);
        QCoreApplication::processEvents();
    }
    gSetup->registry->setWindowsSynched(false);
}

void BM_OwnScrollStep(benchmark::State &state) { scrollSteps(state, false); }
void BM_SynchronisedScrollStep(benchmark::State &state) { scrollSteps(state, true); }

BENCHMARK(BM_OwnScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronisedScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        QTemporaryDir files;
        const QString a = files.filePath("a.pdf"), b = files.filePath("b.pdf");
        PdfFixture::writeFixture(a, {a4Page(false)});
        PdfFixture::writeFixture(b, {a4Page(true)});
        gSetup = std::make_unique<Setup>();
        if (!gSetup->open(a, b)) {
            std::fprintf(stderr, "the page pair was not compared\n");
            std::exit(1);
        }
        run();
        gSetup.reset();
    });
}
