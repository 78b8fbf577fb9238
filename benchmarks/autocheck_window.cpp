// deps: qv_windows qv_controls
// The all-pages check window against its speed targets, on the offscreen platform:
// - 5,000 progress notifications, each row drawn as it comes: the last 100 rows may
//   cost at most 1.5 times the first 100 (counters first100_ms, last100_ms, ratio);
// - sorting 5,000 rows by percentage (a heading click) under 50 ms.
// The window follows no coordinator here: only its list and its drawing are timed.
#include "windows/autocheck/AutoCheckListModel.h"
#include "windows/autocheck/AutoCheckListbox.h"
#include "windows/autocheck/winAutoCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 5000;

// A share and a count that vary from page to page, zeros among them.
double shareOf(int page) { return page % 7 == 0 ? 0.0 : (page * 7919 % 10007) / 1000000.0; }

std::unique_ptr<winAutoCheck> shownWindow()
{
    auto w = std::make_unique<winAutoCheck>(nullptr);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void BM_ProgressRows(benchmark::State &state)
{
    double first = 0, last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = shownWindow();
        state.ResumeTiming();
        QElapsedTimer t;
        for (int page = 1; page <= kRows; ++page) {
            if (page == 1 || page == kRows - 99)
                t.start();
            w->autoCheckProgress(kRows, page, shareOf(page), page * 13, 0);
            if (page == 100)
                first += t.nsecsElapsed() / 1e6;
            if (page == kRows)
                last += t.nsecsElapsed() / 1e6;
        }
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first100_ms"] = first / n;
    state.counters["last100_ms"] = last / n;
    state.counters["ratio"] = last / first;
}
BENCHMARK(BM_ProgressRows)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SortByPercentage(benchmark::State &state)
{
    auto w = shownWindow();
    for (int page = 1; page <= kRows; ++page)
        w->autoCheckProgress(kRows, page, shareOf(page), page * 13, 0);
    for (auto _ : state) {
        // Page order first (not timed), so every round sorts the same rows from scratch.
        state.PauseTiming();
        w->rows()->sortByColumn(0, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->rows()->sortByColumn(1, Qt::DescendingOrder);
        w->Listbox1()->viewport()->repaint();
    }
}
BENCHMARK(BM_SortByPercentage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
