// deps: qv_windows qv_coordinator qv_difference
// The main thread's processor time for the viewer on hostile but valid files, each made
// by make_hostile_shapes.py and shown as PDF 1 beside a page of one square as PDF 2,
// with a viewer window on the coordinator. Per kind, milliseconds of the main thread's
// own processor time (CLOCK_THREAD_CPUTIME_ID), medians over the iterations:
//   openMs    from setPDF1 until both documents are in place: the files are read on
//             opening threads, the main thread installs them and imports the first
//             page pair (the first import from a file brings its layers along)
//   asideMs   openMs for a copy of the file read on an opening thread, as a file that may take
//             long to open is (the process budget made tiny while it is asked for): the
//             main thread's share is the install and the first pair
//   layersAlongMs  the first import of a page of the file into a working document that
//             has none of its layers yet: they come along (how every first import was made)
//   layerCopyMs    the file's layers brought into a working document without a page, as
//             the thread that opens the file does (ImportLayers)
//   firstImportMs  the first import of a page into that document: what the main thread
//             does after such an open
//   wholeImportMs  the yardstick: the first import of the page with what it draws with
//             (content, resources), as the viewer's working page once took it
//   lastMs    setPage to the last page pair (for the long page tree, page 1,000,000)
//   importMs  setPage(1) again: the import of the shown pair's pages into the working
//             documents, the boxes, the viewer's answer to the new pages
//   layersMs  both layer lists after a page change (pdfLoaded of each document): what
//             the viewer's main thread does for them
//   scanMs    the yardstick: the page's layer list read on the main thread as the
//             viewer once did (the working document's layers used, and each one's name,
//             content and visibility)
//   readMs    the wall time until the lists were read off the main thread
//   visibilitiesMs  one read of PDF 1's layer visibilities (a render job carries them)
// One kind alone: --benchmark_filter=/layers-100k and the like.
#include "windows/viewer/winPDFviewer.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfMemory.h"

#include "EventLoopWait.h"
#include "WidgetBenchmarkMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// "cheap-layer" is made here: 20,000,000 cheap operators after a one-pixel inline
// picture, then a line of text in the file's one layer (PdfFixture::writeCheapOperatorsLayerPage).
// "type3-fonts-120k" too: a page of 120,000 Type 3 fonts, each with resources of its own
// (PdfFixture::writeType3FontsPage).
// "plain", the yardstick: a page of one square and no layers, as PDF 2.
const char *const kKinds[] = {"plain",       "layers-20k",      "layers-100k",     "annot-repeated", "pages-repeated-1m",
                              "xref-subsections", "cheap-layer", "type3-fonts-120k"};

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double timed(const std::function<void()> &work)
{
    const double before = threadMs();
    work();
    return threadMs() - before;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the viewer read on the main thread for one document's list before the lists
// were read on a thread of their own.
void scanOnThisThread(clsDynaPDFMBS &pdf)
{
    const qint64 count = pdf.GetOCGCount();
    for (const qint64 h : pdf.GetLayersUsed())
        if (h < count && pdf.getLayerNotEmpty(h))
            benchmark::DoNotOptimize(pdf.getLayerName(h).size() + size_t(pdf.getLayerVisibility(h)));
}

void BM_HostilePage(benchmark::State &state, const std::string &kind)
{
    QTemporaryDir dir;
    const QString hostile = dir.filePath(QStringLiteral("hostile.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const std::string make = "python3 '" + std::string(QUORVEL_SOURCE_DIR) + "/benchmarks/make_hostile_shapes.py' " +
                             kind + " '" + hostile.toStdString() + "'";
    PdfFixture::Page square;
    square.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0});
    PdfFixture::writeFixture(plain, std::vector<PdfFixture::Page>{square});
    if (kind == "plain")
        PdfFixture::writeFixture(hostile, std::vector<PdfFixture::Page>{square});
    const bool made = kind == "plain"         ? QFile::exists(hostile)
                      : kind == "cheap-layer" ? PdfFixture::writeCheapOperatorsLayerPage(hostile, 20000000, "Plate")
                      : kind == "type3-fonts-120k" ? PdfFixture::writeType3FontsPage(hostile, 120000)
                                                   : std::system(make.c_str()) == 0;
    if (!made) {
        state.SkipWithError("make_hostile_shapes.py failed");
        return;
    }

    clsRenderWorkerPool pool(4);
    {
        // A copy, on a coordinator of its own: no read is shared, and no document is let go.
        const QString aside = dir.filePath(QStringLiteral("aside.pdf"));
        QFile::copy(hostile, aside);
        clsRasterizationManager opening;
        opening.setRenderPool(&pool);
        opening.setPDF2(plain);
        const double asideBefore = threadMs();
        {
            const int64_t budget = pdflib::processMemoryBudget();
            pdflib::setProcessMemoryBudget(16 * 1024);
            opening.setPDF1(aside);
            pdflib::setProcessMemoryBudget(budget);
        }
        testsupport::waitIdlyFor([&] { return opening.getPDFsValid() && !opening.isOpening(); }, 300000);
        state.counters["asideMs"] = threadMs() - asideBefore;
        opening.cancelAndJoinWorkers();
        pool.waitIdle(60000);
    }
    auto coordinator = std::make_shared<clsRasterizationManager>();
    coordinator->setRenderPool(&pool);
    const double openBefore = threadMs();
    coordinator->setPDF1(hostile);
    coordinator->setPDF2(plain);
    const bool opened = testsupport::waitIdlyFor(
        [&] { return coordinator->getPDFsValid() && !coordinator->isOpening(); }, 300000);
    state.counters["openMs"] = threadMs() - openBefore;
    if (!opened) {
        state.SkipWithError("the files did not open");
        coordinator->cancelAndJoinWorkers();
        return;
    }
    auto viewer = std::make_unique<winPDFviewer>(nullptr, coordinator.get());
    std::vector<double> alongs, copies, firsts, wholes, lasts, imports, layers, scans, reads;
    for (auto _ : state) {
        clsDynaPDFMBS working(4);
        working.CreateNewPDF();
        working.OpenImportFile(hostile);
        alongs.push_back(timed([&] { working.Append() && working.ImportPageEx(1, 1.0, 1.0); }));
        clsDynaPDFMBS opened(4);
        opened.CreateNewPDF();
        opened.OpenImportFile(hostile);
        copies.push_back(timed([&] { opened.ImportLayers(); }));
        firsts.push_back(timed([&] { opened.Append() && opened.ImportPageEx(1, 1.0, 1.0); }));
        {
            const pdflib::Document file = pdflib::Document::open(hostile.toStdString());
            pdflib::Document whole = pdflib::Document::create();
            whole.importLayersOf(file);
            wholes.push_back(timed([&] { whole.importPage(file, 0); }));
        }
        lasts.push_back(timed([&] { coordinator->setPage(coordinator->getNumPages()); }));
        imports.push_back(timed([&] { coordinator->setPage(1); }));
        QElapsedTimer read;
        read.start();
        layers.push_back(timed([&] {
            viewer->pdfLoaded(1, nullptr);
            viewer->pdfLoaded(2, nullptr);
        }));
        testsupport::waitIdlyFor([&] { return !viewer->layersComing(); }, 120000);
        reads.push_back(double(read.elapsed()));
        scans.push_back(timed([&] {
            scanOnThisThread(*coordinator->getPDF1());
            scanOnThisThread(*coordinator->getPDF2());
        }));
    }
    state.counters["layersAlongMs"] = median(alongs);
    state.counters["layerCopyMs"] = median(copies);
    state.counters["firstImportMs"] = median(firsts);
    state.counters["wholeImportMs"] = median(wholes);
    state.counters["lastMs"] = median(lasts);
    state.counters["importMs"] = median(imports);
    state.counters["layersMs"] = median(layers);
    state.counters["scanMs"] = median(scans);
    state.counters["visibilitiesMs"] =
        timed([&] { benchmark::DoNotOptimize(coordinator->getPDF1()->layerVisibilities()); });
    state.counters["readMs"] = median(reads);
    state.counters["rows"] = double(viewer->lbLayers1()->topLevelItemCount());
    viewer.reset();
    coordinator->cancelAndJoinWorkers();
    pool.waitIdle(60000);
    clsRenderDifferenceThread::waitForAll(60000);
}

}  // namespace

int main(int argc, char **argv)
{
    for (const char *kind : kKinds)
        benchmark::RegisterBenchmark((std::string("BM_HostilePage/") + kind).c_str(), BM_HostilePage, std::string(kind))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    return runWidgetBenchmarks(argc, argv);
}
