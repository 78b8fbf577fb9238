// deps: qv_windows qv_controls
// The progress dialog's answer to the all-pages check's notifications, on the offscreen
// platform, against its target: a progress notification is a fixed, small amount of
// work, whatever the run's length and however far it has come: 100,000 of them, the
// event loop painting after every 100. The answers stay under 20 us each on average
// (per_answer_us, paints included; max_answer_us shows the slowest one). The bar
// redraws itself at once whenever its fill grows by a pixel, so a fuller bar costs a
// little more (first1000_us and last1000_us: the answers to the first and the last
// 1,000 notifications, paints of the event loop not included).
#include "engine/coordinator/clsRasterizationManager.h"
#include "windows/progress/winProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPairs = 100000;

void BM_ProgressAnswers(benchmark::State &state)
{
    clsRasterizationManager coordinator;
    double first = 0, last = 0, all = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        winProgress dialog(&coordinator);
        dialog.show();
        dialog.updateLabel(QStringLiteral("Exporting results for all pages."));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer whole, one;
        whole.start();
        for (qint64 pair = 1; pair <= kPairs; ++pair) {
            one.start();
            dialog.autoCheckProgress(kPairs, pair, 0.01, 1200, 0);
            const double us = one.nsecsElapsed() / 1e3;
            worst = std::max(worst, us);
            if (pair <= 1000)
                first += us;
            if (pair > kPairs - 1000)
                last += us;
            if (pair % 100 == 0)
                QCoreApplication::processEvents();
        }
        all += whole.nsecsElapsed() / 1e3;
        state.PauseTiming();
        dialog.close();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first1000_us"] = first / n;
    state.counters["last1000_us"] = last / n;
    state.counters["max_answer_us"] = worst;
    state.counters["per_answer_us"] = all / n / kPairs;
}
BENCHMARK(BM_ProgressAnswers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
