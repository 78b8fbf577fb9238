// deps: qv_pdflib
// JPEG 2000 pages drawn on one thread and on eight: two files of eight Letter pages, each
// page one 3000 x 3000 picture of its own (make_jpx_pages.py, made once into
// bench-files/ beside the build's bin folder), all 16 pages drawn at 72 ppi. Each thread
// has a library context of its own, as a render thread has, opens both files before the
// clock starts, and takes the next page until none is left. Each iteration draws on one
// thread, then on eight, each from fresh contexts (nothing decoded is kept between them);
// the counters are the two walls in seconds, their ratio, and how many threads of the
// eight drew at once on average (their processor time over their wall).
//   /0  decodes as this build makes them (side by side where the linked OpenJPEG keeps
//       no global state: the configure's finding, cmake/JpxTurn.cmake)
//   /1  the process's one turn at the decoder held on (routes/PdfJpxTurn.h), as a build
//       whose OpenJPEG reads the library's global pointer takes it: what it was before.
//       The page's time limit is raised for it: a wait for the turn now ends at the
//       page's limit (it had no bound then), which a page behind seven decodes reaches
// Target: on eight threads at most 0.35 times the wall on one (/0).
#include "QtBenchmarkMain.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/PdfWorkLimit.h"
#include "platform/pdflib/routes/PdfJpxTurn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kPagesPerFile = 8;

// The two files, made when missing; empty when they cannot be made.
const std::vector<std::string> &files()
{
    static const std::vector<std::string> made = [] {
        const QString dir = QDir(QCoreApplication::applicationDirPath() + "/../bench-files/jpx-pages").absolutePath();
        std::vector<std::string> paths{(dir + "/jpx-a.pdf").toStdString(), (dir + "/jpx-b.pdf").toStdString()};
        if (QFileInfo::exists(QString::fromStdString(paths[1])))
            return paths;
        std::fprintf(stderr, "making the pictures into %s (a minute or two)\n", qPrintable(dir));
        const std::string make = "python3 '" + std::string(QUORVEL_SOURCE_DIR) + "/benchmarks/make_jpx_pages.py' '" +
                                 dir.toStdString() + "' --pages " + std::to_string(kPagesPerFile);
        if (std::system(make.c_str()) != 0)
            paths.clear();
        return paths;
    }();
    return made;
}

pdflib::RenderRequest wholePage()
{
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 1.0;
    return r;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What drawing every page of both files took, in seconds.
struct Took {
    double wall = 0;
    double cpu = 0;  // the process's, over all its threads
};

// Every page of both files on `threads` threads; none when a page failed.
std::optional<Took> drawAll(int threads)
{
    std::vector<std::pair<int, int>> pages;  // (file, page)
    for (int f = 0; f < int(files().size()); ++f)
        for (int p = 0; p < kPagesPerFile; ++p)
            pages.emplace_back(f, p);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::latch opened(threads + 1), go(1);
    std::vector<std::thread> drawing;
    for (int t = 0; t < threads; ++t)
        drawing.emplace_back([&] {
            std::vector<pdflib::Document> docs;
            try {
                for (const std::string &f : files())
                    docs.push_back(pdflib::Document::open(f));
            } catch (const pdflib::PdfError &e) {
                std::fprintf(stderr, "jpx_pages - %s\n", e.what());
                failed = true;
            }
            opened.count_down();
            go.wait();
            for (size_t k = next++; k < pages.size() && !failed; k = next++) {
                try {
                    (void)docs.at(size_t(pages[k].first)).renderRegion(pages[k].second, wholePage());
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "jpx_pages - page %d of file %d: %s\n", pages[k].second + 1,
                                 pages[k].first + 1, e.what());
                    failed = true;
                }
            }
        });
    opened.arrive_and_wait();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    go.count_down();
    for (std::thread &t : drawing)
        t.join();
    Took took;
    took.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    took.cpu = processCpuSeconds() - cpuStart;
    if (failed)
        return std::nullopt;
    return took;
}

// The page's time limit raised to an hour while it lives.
struct LimitRaised {
    const double was = pdflib::pageWorkSeconds();
    LimitRaised() { pdflib::setPageWorkSeconds(3600); }
    ~LimitRaised() { pdflib::setPageWorkSeconds(was); }
    LimitRaised(const LimitRaised &) = delete;
    LimitRaised &operator=(const LimitRaised &) = delete;
};

void BM_EightThreadsAgainstOne(benchmark::State &state)
{
    if (files().empty()) {
        state.SkipWithError("make_jpx_pages.py failed");
        return;
    }
    std::optional<pdflib::detail::JpxTurnHeldOn> turn;
    std::optional<LimitRaised> unbounded;
    if (state.range(0) != 0) {
        turn.emplace();
        unbounded.emplace();
    }
    Took one, eight;
    for (auto _ : state) {
        const std::optional<Took> a = drawAll(1), b = drawAll(8);
        if (!a || !b) {
            state.SkipWithError("a page failed");
            return;
        }
        one.wall += a->wall;
        eight.wall += b->wall;
        eight.cpu += b->cpu;
    }
    const double n = double(state.iterations());
    state.counters["one_s"] = one.wall / n;
    state.counters["eight_s"] = eight.wall / n;
    state.counters["eight_over_one"] = eight.wall / one.wall;
    // How many of the eight were drawing at a time, on average: the turn keeps it near
    // one; below eight without it, a loaded machine's share of its processors.
    state.counters["eight_busy"] = eight.cpu / eight.wall;
    state.counters["turn_configured"] = pdflib::detail::jpxTurnConfigured() ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_EightThreadsAgainstOne)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
