// deps: qv_render
// The page worker's render of real pages against MuPDF's own renderer ("mutool draw")
// on the same pages at the same resolution, in the same run; and pages per second of
// one document rendered by 1, 2, 4 and 8 render threads at once.
// Real documents: PDFs that Debian packages ship under /usr/share/doc.
//
// Both sides start each pass with a fresh library context (cold glyph cache) and the
// document already open: mutool reports its page times without the start of the
// process and the opening; our pass runs on a new thread that opens the document
// before the clock starts. The figures are the best pass of each side, and the median
// of each pass against the mutool pass run just before it (the machine's load changes
// less within a pair).
#include "QtBenchmarkMain.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

namespace {

struct RealDocument {
    std::string path;
    std::vector<PdfRect> media;
    int pages() const { return int(media.size()); }
};

const RealDocument *document(int minPages)
{
    static const std::vector<RealDocument> docs = [] {
        std::vector<RealDocument> out;
        for (const char *p : {"/usr/share/doc/libtasn1-doc/libtasn1.pdf",
                              "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"}) {
            if (!QFileInfo::exists(QString::fromLatin1(p)))
                continue;
            try {
                const pdflib::Document d = pdflib::Document::open(p);
                RealDocument r{p, {}};
                for (int i = 0; i < d.pageCount(); ++i)
                    r.media.push_back(d.pageBoxes(i).BBox(kBoxMedia).value_or(PdfRect(0, 792, 612, 0)));
                out.push_back(r);
            } catch (const std::exception &) {
            }
        }
        return out;
    }();
    for (const auto &d : docs)
        if (d.pages() >= minPages)
            return &d;
    return nullptr;
}

clsPageRenderJob jobFor(const RealDocument &doc, int page, double ppi)
{
    clsPageRenderJob job;
    job.type = 1;
    job.sourcePath = QString::fromStdString(doc.path);
    job.sourcePage = page;
    job.mediaBox = job.renderingBox = job.rasterRect = doc.media[size_t(page - 1)];
    job.factor = ppi / 72.0;
    job.outlines = Group2D::create();
    return job;
}

// Milliseconds for all pages on a new thread (new library context).
double ourPass(const RealDocument &doc, double ppi, bool *failed)
{
    double ms = 0;
    std::thread t([&] {
        RenderDocumentCache::forThisThread().document(QString::fromStdString(doc.path), {});
        const auto start = std::chrono::steady_clock::now();
        for (int p = 1; p <= doc.pages(); ++p) {
            const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(jobFor(doc, p, ppi));
            if (r.mFailed)
                *failed = true;
            benchmark::DoNotOptimize(r.mPic.constBits());
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    t.join();
    return ms;
}

// mutool's own total of its page times, in milliseconds; < 0 when it could not run.
double mutoolPass(const RealDocument &doc, int ppi, bool direct)
{
    // The path is one of ours above, never outside input.
    const std::string cmd = std::string("mutool draw -q -st ") + (direct ? "-D " : "") + "-r " +
                            std::to_string(ppi) + " '" + doc.path + "' 2>&1";
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    if (pclose(pipe) != 0)
        return -1;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(total (\d+)ms)")))
        return -1;
    return std::stod(m[1]);
}

// Args: ppi, and whether mutool renders directly (-D) or through its display list.
void BM_WorkerAgainstMutool(benchmark::State &state)
{
    const RealDocument *doc = document(1);
    if (!doc) {
        state.SkipWithError("no PDF under /usr/share/doc");
        return;
    }
    const int ppi = int(state.range(0));
    const bool direct = state.range(1) != 0;
    double bestOurs = 1e300, bestMutool = 1e300;
    std::vector<double> ratios;  // each pass against the mutool pass just before it
    bool failed = false;
    mutoolPass(*doc, ppi, direct);  // one untimed pass each: file cache, memory, threads
    ourPass(*doc, ppi, &failed);
    for (auto _ : state) {
        const double mu = mutoolPass(*doc, ppi, direct);
        const double ours = ourPass(*doc, ppi, &failed);
        if (mu < 0 || failed) {
            state.SkipWithError("a render failed");
            return;
        }
        bestOurs = std::min(bestOurs, ours);
        bestMutool = std::min(bestMutool, mu);
        ratios.push_back(ours / mu);
        state.SetIterationTime(ours / 1000.0);
    }
    state.counters["pages"] = doc->pages();
    state.counters["ours_ms_per_page"] = bestOurs / doc->pages();
    state.counters["mutool_ms_per_page"] = bestMutool / doc->pages();
    state.counters["overhead_pct"] = (bestOurs / bestMutool - 1.0) * 100.0;
    std::sort(ratios.begin(), ratios.end());
    state.counters["paired_overhead_pct"] = (ratios[ratios.size() / 2] - 1.0) * 100.0;
}
BENCHMARK(BM_WorkerAgainstMutool)
    ->ArgsProduct({{72, 150, 300}, {1, 0}})
    ->ArgNames({"ppi", "direct"})
    ->Iterations(25)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Pages per second of a 36-page document (4 passes) at 150 ppi; arg: render threads.
void BM_Throughput(benchmark::State &state)
{
    const RealDocument *doc = document(36);
    if (!doc) {
        state.SkipWithError("no PDF of 36 pages under /usr/share/doc");
        return;
    }
    const int threads = int(state.range(0));
    clsRenderWorkerPool pool(threads);
    std::atomic<int> failures{0};
    auto pass = [&] {
        for (int p = 1; p <= 36; ++p)
            pool.submit([&, p] {
                if (clsPDFRasterThread::doRenderPic(jobFor(*doc, p, 150)).mFailed)
                    ++failures;
            });
    };
    pass();  // every thread opens the document and warms up
    pool.waitIdle();
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i)
            pass();
        pool.waitIdle();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        best = std::max(best, 4 * 36 / s);
    }
    if (failures)
        state.SkipWithError("a render failed");
    state.counters["pages_per_s"] = best;
}
BENCHMARK(BM_Throughput)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgName("threads")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv, [](const std::function<void()> &run) {
        // The process's first renders pay for what later ones find ready (memory, caches).
        if (const RealDocument *doc = document(1)) {
            bool failed = false;
            for (double ppi : {72.0, 150.0, 300.0})
                ourPass(*doc, ppi, &failed);
        }
        run();
    });
}
