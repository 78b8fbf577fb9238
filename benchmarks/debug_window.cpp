// deps: qv_windows
// The debug window's cost to those who log, and its drain:
//   BM_SendersNoReceiver / BM_SendersWindowOpen: 8 threads log 20,000 messages each
//     through the log, with no receiver and with the debug window subscribed (its
//     queue is emptied between runs, outside the timing);
//   BM_DrainIntoEmptyArea / BM_DrainInto100kLines: the timer's drain of 1,000 waiting
//     messages into an empty text area and into one that holds 10^5 lines.
// Targets: the window costs senders at most twice the bare log; a drain into 10^5
// lines at most twice one into an empty area.
#include "foundation/modDebug.h"
#include "windows/diagnostics/winDebug.h"

#include <QPlainTextEdit>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

constexpr int kSenders = 8;
constexpr int kEach = 20000;
constexpr int kBatch = 1000;

void sendFromThreads()
{
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([t] {
            const QString prefix = QStringLiteral("sender %1 message ").arg(t);
            for (int i = 0; i < kEach; ++i)
                modDebug::debug(prefix + QString::number(i));
        });
    }
    for (std::thread &s : senders)
        s.join();
}

void BM_SendersNoReceiver(benchmark::State &state)
{
    for (auto _ : state)
        sendFromThreads();
    state.SetItemsProcessed(state.iterations() * kSenders * kEach);
}
BENCHMARK(BM_SendersNoReceiver)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendersWindowOpen(benchmark::State &state)
{
    winDebug *window = winDebug::instance();
    for (auto _ : state) {
        sendFromThreads();
        state.PauseTiming();
        window->hide();  // a hidden window drops what it drains
        window->processWaitingMessages();
        window->show();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSenders * kEach);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SendersWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

const QString &hundredThousandLines()
{
    static const QString text = [] {
        QStringList lines;
        for (int i = 0; i < 100000; ++i)
            lines << QStringLiteral("Property    AVAIL HEIGHT's value = %1").arg(i);
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }();
    return text;
}

void drain(benchmark::State &state, const QString &startText)
{
    winDebug *window = winDebug::instance();
    for (auto _ : state) {
        state.PauseTiming();
        window->EditField1()->setPlainText(startText);
        window->EditField1()->moveCursor(QTextCursor::End);
        // What was there is laid out and drawn already, as in a window that has shown it.
        window->EditField1()->ensureCursorVisible();
        window->EditField1()->viewport()->repaint();
        for (int i = 0; i < kBatch; ++i)
            window->handleMessage(QStringLiteral("Property    AVAIL WIDTH's value = %1").arg(i));
        state.ResumeTiming();
        window->processWaitingMessages();
        // Drawn as the timer's firing would be followed by a paint.
        window->EditField1()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_DrainIntoEmptyArea(benchmark::State &state)
{
    drain(state, QString());
}
BENCHMARK(BM_DrainIntoEmptyArea)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_DrainInto100kLines(benchmark::State &state)
{
    drain(state, hundredThousandLines());
}
BENCHMARK(BM_DrainInto100kLines)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
