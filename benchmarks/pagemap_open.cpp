// deps: qv_report qv_coordinator qv_kernels
// A real page map of two 5,000-page documents opened through the coordinator, as the
// Load Page Map command does: the file read and checked, both documents given their
// maps, the current pair shown again. Target: under 0.5 s a load (the rendering it
// starts runs on after the call).
// And the copy of a map of 1,000,000 pages (a page tree that lists one page that often),
// which the all-pages check makes on the main thread as it starts. Target: well under
// 100 ms of the thread's processor time (20 ms).
#include "engine/coordinator/clsRasterizationManager.h"
#include "fixtures/PdfFixtures.h"
#include "model/clsPageMap.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "report/CoordinatorJobFiles.h"
#include "report/formats/JobFileXml.h"
#include "report/formats/PageMapFile.h"

#include "WidgetBenchmarkMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kPages = 5000;

struct Job {
    QTemporaryDir dir;
    std::unique_ptr<clsRenderWorkerPool> pool;
    std::unique_ptr<clsRasterizationManager> coordinator;
    QString reversed, inOrder;
};

Job *gJob = nullptr;

void writePdf(const QString &path)
{
    std::vector<PdfFixture::Page> pages(kPages);
    for (int i = 0; i < kPages; ++i)
        pages[size_t(i)].texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i + 1)});
    PdfFixture::writeFixture(path, pages);
}

void BM_OpenPageMap5000(benchmark::State &state)
{
    Job &job = *gJob;
    bool flip = false;
    for (auto _ : state) {
        modJobFiles::pageMapLoadFromFile(*job.coordinator, flip ? job.inOrder : job.reversed);
        flip = !flip;
        state.PauseTiming();
        job.pool->waitIdle(60000);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_pair_pdf1_page"] = double(job.coordinator->getActualPageNumPDF1(1));
}
BENCHMARK(BM_OpenPageMap5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_CloneMillionPageMap(benchmark::State &state)
{
    const clsPageMap map(1, 1000000);
    for (auto _ : state) {
        clsPageMapPtr copy = map.clone();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneMillionPageMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        Job job;
        writePdf(job.dir.filePath("a.pdf"));
        writePdf(job.dir.filePath("b.pdf"));
        job.pool = std::make_unique<clsRenderWorkerPool>(2);
        job.coordinator = std::make_unique<clsRasterizationManager>();
        job.coordinator->setRenderPool(job.pool.get());
        job.coordinator->setPDF1(job.dir.filePath("a.pdf"));
        job.coordinator->setPDF2(job.dir.filePath("b.pdf"));
        if (!job.coordinator->getPDFsValid())
            throw std::runtime_error("the documents did not open");
        // One map in order, one reversed; each page whole, as a user's map of long documents.
        const clsPageMapPtr map1 = job.coordinator->getPDF1PageMap()->clone();
        const clsPageMapPtr map2 = job.coordinator->getPDF2PageMap()->clone();
        job.inOrder = job.dir.filePath("order.qrvlm");
        modJobFiles::writeJobFile(job.inOrder, modJobFiles::pageMapDocument(*map1, *map2));
        auto backwards = map1->getVirtualPagesClone();
        std::reverse(backwards->begin(), backwards->end());
        map1->setVirtualPages(backwards);
        job.reversed = job.dir.filePath("reversed.qrvlm");
        modJobFiles::writeJobFile(job.reversed, modJobFiles::pageMapDocument(*map1, *map2));
        gJob = &job;
        run();
        gJob = nullptr;
        job.coordinator->cancelAndJoinWorkers();
        job.coordinator.reset();
    });
}
