// deps: qv_windows
// The debug window's cost to those who log, and its drain:
//   BM_SendersNoReceiver / BM_SendersWindowOpen: 8 threads log 20,000 messages each
//     through the log, with no receiver and with the debug window subscribed (its
//     queue is emptied between runs, outside the timing);
//   BM_DrainIntoEmptyArea / BM_DrainInto100kLines: the timer's drain of 1,000 waiting
//     messages into an empty text area and into one that holds 10^5 lines. The area
//     is grown by drains, as a window's is, and cut back to its lines after each run
//     (outside the timing); each drain is timed by the main thread's processor time.
//     An area filled at once by setPlainText holds its text in
//     buffers of exactly its size, so the first drain into it pays for copying all of
//     them: a cost the window never meets, which would swamp what is measured here.
//   BM_SendersWindowCost: both sender runs taken in turns within each iteration, so
//     that a change in the machine's load hits both alike.
// The counters "ratio" are the figures the targets name: the window's time over the
// bare log's, and the large area's drain over the empty one's (the median of its
// repetitions, run first). Each is given over several repetitions (mean, median).
// Targets: the window costs senders at most twice the bare log; a drain into 10^5
// lines at most twice one into an empty area.
#include "foundation/modDebug.h"
#include "windows/diagnostics/winDebug.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kSenders = 8;
constexpr int kEach = 20000;
constexpr int kBatch = 1000;
constexpr int kAreaLines = 100000;
constexpr int kRepetitions = 5;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// Drops what the senders left in the window's queue.
void emptyQueue(winDebug *window)
{
    window->hide();  // a hidden window drops what it drains
    window->processWaitingMessages();
    window->show();
}

double timedSend()
{
    const Clock::time_point start = Clock::now();
    sendFromThreads();
    return secondsSince(start);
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
        emptyQueue(window);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSenders * kEach);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SendersWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Timed: the window's run; "ratio": the window's time over the bare log's.
void BM_SendersWindowCost(benchmark::State &state)
{
    double bare = 0;
    double withWindow = 0;
    for (auto _ : state) {
        bare += timedSend();
        winDebug *window = winDebug::instance();
        const double t = timedSend();
        withWindow += t;
        state.SetIterationTime(t);
        emptyQueue(window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["ratio"] = withWindow / bare;
    state.SetItemsProcessed(state.iterations() * kSenders * kEach);
}
BENCHMARK(BM_SendersWindowCost)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

QStringList linesOf(const QString &text, int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << text.arg(i);
    return lines;
}

// A text area holding `lines` lines, grown as the window grows it.
class Area {
public:
    Area(winDebug *window, int lines) : mWindow(window)
    {
        edit()->setPlainText(QString());
        const QStringList all = linesOf(QStringLiteral("Property    AVAIL HEIGHT's value = %1"), lines);
        for (int from = 0; from < lines; from += kBatch)
            mWindow->insertMessages(all.mid(from, kBatch));
        mBlocks = edit()->document()->blockCount();
    }

    // Untimed: the messages wait, and what the area holds is laid out and drawn, as
    // in a window that has shown it.
    void prepare() const
    {
        edit()->moveCursor(QTextCursor::End);
        edit()->ensureCursorVisible();
        edit()->viewport()->repaint();
        for (const QString &message : batch())
            mWindow->handleMessage(message);
    }

    // Timed: the timer's drain, then the paint that follows it. The main thread's own
    // time, so that on a loaded machine the time it waits for a core is not counted.
    double drain() const
    {
        const double start = threadSeconds();
        mWindow->processWaitingMessages();
        edit()->viewport()->repaint();
        return threadSeconds() - start;
    }

    // Untimed: back to the lines it had.
    void cutBack() const
    {
        QTextCursor cut(edit()->document());
        cut.setPosition(edit()->document()->findBlockByNumber(mBlocks - 1).position());
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }

    double run() const
    {
        prepare();
        const double t = drain();
        cutBack();
        return t;
    }

private:
    static const QStringList &batch()
    {
        static const QStringList messages = linesOf(QStringLiteral("Property    AVAIL WIDTH's value = %1"), kBatch);
        return messages;
    }
    QPlainTextEdit *edit() const { return mWindow->EditField1(); }

    winDebug *mWindow;
    int mBlocks = 0;
};

void closeWindow(winDebug *window)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The empty area's time per drain, one figure per repetition: the large area's
// "ratio" is its time over their median.
std::vector<double> &emptyDrainTimes()
{
    static std::vector<double> times;
    return times;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double drain(benchmark::State &state, int lines)
{
    winDebug *window = winDebug::instance();
    double total = 0;
    {
        const Area area(window, lines);
        for (auto _ : state) {
            const double t = area.run();
            total += t;
            state.SetIterationTime(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    closeWindow(window);
    return total / static_cast<double>(state.iterations());
}

void BM_DrainIntoEmptyArea(benchmark::State &state)
{
    emptyDrainTimes().push_back(drain(state, 0));
}
BENCHMARK(BM_DrainIntoEmptyArea)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_DrainInto100kLines(benchmark::State &state)
{
    const double perDrain = drain(state, kAreaLines);
    if (const double empty = medianOf(emptyDrainTimes()); empty > 0)
        state.counters["ratio"] = perDrain / empty;
}
BENCHMARK(BM_DrainInto100kLines)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
