// deps: qv_windows qv_coordinator qv_difference qv_render qv_kernels
// The text differences window on a page whose text is one line of millions of
// characters, as PDF 1 beside a plain page of one line as PDF 2, with the real
// coordinator, on the offscreen platform. Kinds (one a process, so the peaks are its
// own: --benchmark_filter=codes:0 and codes:1):
//   codes:0  one string of 8,000,000 characters shown at once (one Tj)
//   codes:1  1,000,000 codes each mapped by ToUnicode to 8 characters
// From the window's open until both panes show their texts, the count is set, and the
// pane has been scrolled to the line's middle and end (each step painted):
//   longest_ms   the main thread's longest time away from its event loop (a 5 ms timer's
//                longest gap): what a ping or Ctrl+Q waits for at worst (target: < 500)
//   shown_ms     the wall time until both texts show and the count is set
//   close_ms     the window's close and destruction right after (what Ctrl+Q adds)
//   window_peak_mb  the process's peak resident memory over that time, less what it held
//                just before the window opened (peak counting restarted there): the
//                page text's reading and both panes
//   window_held_mb  what is resident once the texts show, less the same
// BM_PaneAlone: one pane given the 8,000,000 characters (setText), shown, scrolled to the
// middle and the end: pane_mb, its peak as above, and longest_ms; then paged through
// to the end a screen at a time: paged_through_mb, the peak since the pane was made.
//   peak_mb      the process's peak resident memory over the whole run
//   mutool_mb    `mutool draw -r 72` of the same page, its peak resident memory (0 when
//                there is no mutool on the machine)
#include "engine/coordinator/clsRasterizationManager.h"
#include "fixtures/LinesPage.h"
#include "fixtures/LongTextFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/widgets/CustomScrollableEditField.h"
#include "windows/textdiffs/DiffWin.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include "CoordinatorBenchmarkPair.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kCharacters = 8'000'000;
constexpr int kCodes = 1'000'000;

// Resident memory in MB from /proc/self/status: the field (VmRSS, VmHWM) asked for.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak counting starts again from what is resident now.
void restartPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Through time(1): a child's own peak, not the copy of this process it starts as.
double mutoolMb(const QString &pdf)
{
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"));
    if (mutool.isEmpty() || time.isEmpty())
        return 0;
    QProcess run;
    run.start(time, {QStringLiteral("-f"), QStringLiteral("%M"), mutool, QStringLiteral("draw"), QStringLiteral("-q"),
                     QStringLiteral("-r"), QStringLiteral("72"), pdf});
    if (!run.waitForFinished(600000))
        return 0;
    const QList<QByteArray> lines = run.readAllStandardError().trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.back().trimmed().toDouble() / 1024.0;
}

// The main thread's longest time away from its event loop while it lives.
class StretchWatch {
public:
    StretchWatch()
    {
        mTick.setInterval(5);
        QObject::connect(&mTick, &QTimer::timeout, [this] {
            mLongest = std::max(mLongest, mSince.nsecsElapsed() / 1e6);
            mSince.restart();
        });
        mSince.start();
        mTick.start();
    }
    double longestMs() const { return std::max(mLongest, mSince.nsecsElapsed() / 1e6); }

private:
    QTimer mTick;
    QElapsedTimer mSince;
    double mLongest = 0;
};

void run(benchmark::State &state, bool codes)
{
    QTemporaryDir dir;
    const QString hostile = dir.filePath(QStringLiteral("a.pdf")), plain = dir.filePath(QStringLiteral("b.pdf"));
    const bool written =
        codes ? PdfFixture::writeMappedCodesPage(hostile, kCodes) : PdfFixture::writeLongStringPage(hostile, kCharacters);
    PdfFixture::writeFixture(plain, PdfFixture::linesPage({"A plain page"}));
    clsRenderWorkerPool pool{clsRenderWorkerPool::defaultThreadCount()};
    clsRasterizationManager coordinator;
    coordinator.setRenderPool(&pool);
    coordinator.setPDF1(hostile);
    coordinator.setPDF2(plain);
    if (!written || !benchPair::waitFor([&] { return !coordinator.isOpening(); }, 600000) ||
        !coordinator.getPDFsValid()) {
        state.SkipWithError("the pair did not load");
        return;
    }
    benchPair::settle(pool);
    for (auto _ : state) {
        const double before = statusMb("VmRSS:");
        restartPeak();
        QElapsedTimer wall;
        wall.start();
        const StretchWatch stretches;
        auto window = std::make_unique<DiffWin>(&coordinator);
        window->show();
        window->Event_Open();
        CustomScrollableEditField &left = window->EditFieldLeft();
        const bool shown = benchPair::waitFor(
            [&] { return left.Text().size() > kCharacters / 2 && !window->labelDiffs().text().isEmpty(); }, 600000);
        const double shownMs = double(wall.nsecsElapsed()) / 1e6;
        const double held = statusMb("VmRSS:") - before;
        QScrollBar *bar = left.EditField().verticalScrollBar();
        for (const int at : {bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            QCoreApplication::processEvents();
        }
        const double longest = stretches.longestMs();
        QElapsedTimer closing;
        closing.start();
        window->close();
        window.reset();
        const double closeMs = double(closing.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError("the texts did not show");
            return;
        }
        state.counters["longest_ms"] = longest;
        state.counters["shown_ms"] = shownMs;
        state.counters["close_ms"] = closeMs;
        state.counters["window_peak_mb"] = statusMb("VmHWM:") - before;
        state.counters["window_held_mb"] = held;
    }
    coordinator.cancelAndJoinWorkers();
    pool.shutdown();
    state.counters["peak_mb"] = [] {
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        return double(self.ru_maxrss) / 1024.0;
    }();
    state.counters["mutool_mb"] = mutoolMb(hostile);
}

void BM_LongLine(benchmark::State &state) { run(state, state.range(0) == 1); }

void BM_PaneAlone(benchmark::State &state)
{
    const QString text(kCharacters, u'Q');
    for (auto _ : state) {
        const double before = statusMb("VmRSS:");
        restartPeak();
        QWidget form;
        form.resize(340, 420);
        auto *pane = new CustomScrollableEditField(&form);
        pane->setGeometry(20, 30, 287, 343);
        form.show();
        QCoreApplication::processEvents();
        const StretchWatch stretches;
        QTimer::singleShot(0, pane, [pane, &text] { pane->setText(text); });
        benchPair::waitFor([&] { return pane->Text().size() == text.size(); }, 600000);
        QScrollBar *bar = pane->EditField().verticalScrollBar();
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            pane->EditField().viewport()->repaint();
            QCoreApplication::processEvents();
        }
        state.counters["longest_ms"] = stretches.longestMs();
        state.counters["pane_mb"] = statusMb("VmHWM:") - before;
        // Then every row of it, a screen at a time, as a reader paging through.
        const int screen = pane->EditField().viewport()->height() / std::max(1, pane->TextHeight());
        for (int at = 0; at < bar->maximum(); at += screen) {
            bar->setValue(at);
            pane->EditField().viewport()->repaint();
        }
        state.counters["paged_through_mb"] = statusMb("VmHWM:") - before;
    }
}
BENCHMARK(BM_PaneAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongLine)->ArgName("codes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &body) {
        const modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alerts(
            std::make_shared<modV4Globals::AlertPresenterFunction>([](const modV4Globals::AlertRequest &r) {
                std::fprintf(stderr, "%s %s\n", qPrintable(r.message), qPrintable(r.explanation));
                return 0;
            }));
        body();
    });
}
