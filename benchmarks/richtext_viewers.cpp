// deps: qv_windows qv_update
// The help viewer (a local page) and the update notes viewer on the pages that held
// Qt's layout for seconds to minutes before pages were rebuilt from what the viewers
// allow (support/HostileRichTextPages.h, a hostile sheet beside them), on the offscreen platform at a page width of
// 640 px (target: each within 1 s and 300 MB, the program answering within 1 s all the
// while). Counters: busy_ms, the main thread's own time from the page asked for to
// the page laid out and painted; longest_ms, the most of that in one pass of the event
// loop (the longest a key press such as Ctrl+Q waits); peak_mb, the process's peak
// resident memory so far (run one page a process for its own: --benchmark_filter).
//   BM_HelpViewer/<page>, BM_NotesViewer/<page>: the page's index in the list.
#include "HostileRichTextPages.h"
#include "WidgetBenchmarkMain.h"
#include "update/window/DiriNotesViewer.h"
#include "windows/help/HelpPageViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <ctime>

namespace {

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// Shows the page with `load`, lays it out and paints it at its top and its end, and
// lets the event loop run a while after, timing each step.
template <class Viewer, class Load>
void measure(benchmark::State &state, Viewer &viewer, Load load)
{
    viewer.resize(680, 400);
    // The page's width exactly, scroll bar or not.
    viewer.setLineWrapMode(QTextEdit::FixedPixelWidth);
    viewer.setLineWrapColumnOrWidth(640);
    viewer.show();
    QCoreApplication::processEvents();
    double longest = 0;
    const auto step = [&](auto what) {
        const double before = threadMilliseconds();
        what();
        longest = std::max(longest, threadMilliseconds() - before);
    };
    const double start = threadMilliseconds();
    step(load);
    step([&] { benchmark::DoNotOptimize(viewer.document()->size()); });
    step([&] { benchmark::DoNotOptimize(viewer.grab()); });
    step([&] { viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum()); });
    step([&] { benchmark::DoNotOptimize(viewer.grab()); });
    const double busy = threadMilliseconds() - start;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        step([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    state.counters["busy_ms"] = busy;
    state.counters["longest_ms"] = longest;
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["width"] = viewer.document()->textWidth();
}

// The sheet a page may link to, beside it.
void writeSheet(const QTemporaryDir &dir)
{
    QFile sheet(dir.filePath("sheet.css"));
    sheet.open(QIODevice::WriteOnly);
    sheet.write(support::hostileLinkedSheet().toUtf8());
}

const support::HostileRichTextPage &page(benchmark::State &state)
{
    static const std::vector<support::HostileRichTextPage> pages = support::hostileViewerPages();
    const auto &p = pages.at(size_t(state.range(0)));
    state.SetLabel(p.name);
    return p;
}

void BM_HelpViewer(benchmark::State &state)
{
    const support::HostileRichTextPage &p = page(state);
    QTemporaryDir dir;
    QFile file(dir.filePath("index.htm"));
    file.open(QIODevice::WriteOnly);
    file.write(p.html.toUtf8());
    file.close();
    writeSheet(dir);
    for (auto _ : state) {
        HelpPageViewer viewer(HelpPageViewer::Kind::Local);
        measure(state, viewer, [&] { viewer.LoadPage(file.fileName()); });
        if (viewer.pagesLoaded() != 1)
            state.SkipWithError("the page was not shown");
    }
}

void BM_NotesViewer(benchmark::State &state)
{
    const support::HostileRichTextPage &p = page(state);
    QTemporaryDir dir;
    writeSheet(dir);
    for (auto _ : state) {
        DiriNotesViewer viewer;
        measure(state, viewer, [&] { viewer.LoadPage(p.html, dir.filePath("ReleaseNotes.html")); });
    }
}

void pages(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < support::hostileViewerPages().size(); ++i)
        b->Arg(int64_t(i));
}

}  // namespace

BENCHMARK(BM_HelpViewer)->Apply(pages)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NotesViewer)->Apply(pages)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
