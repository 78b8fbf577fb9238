// deps: qv_coordinator qv_report
// Runs the coordinator's all-pages check on two documents with no window and prints,
// per compared page pair, its number, the changed-pixel count and the percentage,
// then how many page pairs per second were checked.
//
//   bench_compare PDF1 PDF2 [--ppi N] [--tolerance T] [--blur B] [--threads N] [--render-all] [--own-glyphs] [--json]
//                 [--report FILE [--layout quadrant|stacked|side-by-side|single]] [--page N] [--page-seconds S]
//
// --tolerance is the sensitivity record's value (the slider's 0.15 by default: 1 - the
// slider's position / 20); --blur B blurs both pictures before they are compared, as the
// control window's "Reduce 'Jitter'" does (1 to 7, 8 for "Max"; 0, the default, is Off).
// --report writes the report Export All Page Results writes, every item chosen, in
// the layout given (quadrant unless told), to FILE; the time counted ends when the
// report file is whole. A report that cannot be written ends the run with status 1
// and the reason, and no size; so does a check in which no page pair could be compared.
// --threads sets the number of render threads (default: the processors this process
// may use, as the program chooses). --render-all draws every pair, also those whose
// pages are drawn from the same inputs (which the check takes as unchanged unseen).
// --own-glyphs has every render thread draw each glyph itself, as the library does
// on its own, instead of taking those another thread drew (to measure what that saves).
// --page N shows page pair N as the program's page selector does and compares it alone
// instead of running the check: what a document of millions of pages costs to open and
// to draw its last page. --page-seconds S sets the processor time a page's work may take
// (the program's 20 s unless told), so that a run over a page that draws without end
// ends within seconds.
#include "HeadlessCheck.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/FailureText.h"
#include "foundation/modV4Globals.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfWorkLimit.h"
#include "platform/pdflib/routes/PdfSharedFontPrograms.h"
#include "platform/pdflib/routes/PdfSharedGlyphs.h"
#include "report/clsResultsReport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Options {
    QString pdf1, pdf2;
    double ppi = 72;
    std::optional<double> tolerance;
    int blur = 0;  // 0: off
    int threads = 0;  // 0: the program's default
    bool renderAll = false;
    bool ownGlyphs = false;
    bool json = false;
    QString report;      // empty: no report
    int8_t layout = 0;   // the export choices' layout mode
    qint64 page = 0;     // 0: the all-pages check; else this pair alone
    std::optional<double> pageSeconds;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: bench_compare PDF1 PDF2 [--ppi N] [--tolerance T] [--blur B] [--threads N] [--render-all] "
                 "[--own-glyphs] [--json] [--report FILE [--layout quadrant|stacked|side-by-side|single]] [--page N] "
                 "[--page-seconds S]\n");
}

std::optional<Options> parse(const QStringList &args)
{
    Options o;
    QStringList files;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = true;
        if (a == QLatin1String("--ppi") && i + 1 < args.size()) {
            o.ppi = args[++i].toDouble(&ok);
            ok = ok && o.ppi > 0 && o.ppi <= 7200;
        } else if (a == QLatin1String("--tolerance") && i + 1 < args.size()) {
            o.tolerance = args[++i].toDouble(&ok);
            ok = ok && *o.tolerance >= 0 && *o.tolerance <= 1;
        } else if (a == QLatin1String("--blur") && i + 1 < args.size()) {
            o.blur = args[++i].toInt(&ok);
            ok = ok && o.blur >= 0 && o.blur <= 8;
        } else if (a == QLatin1String("--threads") && i + 1 < args.size()) {
            o.threads = args[++i].toInt(&ok);
            ok = ok && o.threads >= 1 && o.threads <= 256;
        } else if (a == QLatin1String("--render-all")) {
            o.renderAll = true;
        } else if (a == QLatin1String("--own-glyphs")) {
            o.ownGlyphs = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--report") && i + 1 < args.size()) {
            o.report = args[++i];
        } else if (a == QLatin1String("--page") && i + 1 < args.size()) {
            o.page = args[++i].toLongLong(&ok);
            ok = ok && o.page > 0;
        } else if (a == QLatin1String("--page-seconds") && i + 1 < args.size()) {
            o.pageSeconds = args[++i].toDouble(&ok);
            ok = ok && *o.pageSeconds > 0 && *o.pageSeconds <= 3600;
        } else if (a == QLatin1String("--layout") && i + 1 < args.size()) {
            const QStringList layouts{"quadrant", "stacked", "side-by-side", "single"};
            const qsizetype mode = layouts.indexOf(args[++i]);
            ok = mode >= 0;
            o.layout = int8_t(mode);
        } else if (a.startsWith(QLatin1String("--"))) {
            ok = false;
        } else {
            files << a;
        }
        if (!ok)
            return std::nullopt;
    }
    if (files.size() != 2)
        return std::nullopt;
    o.pdf1 = files[0];
    o.pdf2 = files[1];
    return o;
}

// Each thread's time on a processor and time waiting for one (nanoseconds), from
// the kernel's scheduler statistics: what the check's wall time is made of.
struct ThreadTimes {
    long long cpu = 0, waited = 0;
    QByteArray name;  // as the thread named itself (the program's workers do)
};
std::map<long long, ThreadTimes> threadTimes()
{
    std::map<long long, ThreadTimes> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid) + QStringLiteral("/schedstat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        QFile comm(tasks.filePath(tid) + QStringLiteral("/comm"));
        QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray("?");
        // Numbered threads of one kind count together.
        while (!name.isEmpty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '-'))
            name.chop(1);
        if (fields.size() >= 2)
            times[tid.toLongLong()] = {fields[0].toLongLong(), fields[1].toLongLong(), name};
    }
    return times;
}

// The processor time of the whole process so far (nanoseconds), ended threads included.
long long processCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000000LL + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1000LL;
}

// Where the process's processor time went, by kind of thread: before the check
// (start-up and the first pair on display) and during it. Threads that ended
// before the check's end (the difference jobs' threads) show as one remainder.
void printThreadKinds(const std::map<long long, ThreadTimes> &before, const std::map<long long, ThreadTimes> &after,
                      long long processBefore, long long processAfter)
{
    struct Kind {
        int threads = 0;
        long long before = 0, during = 0;
    };
    std::map<QByteArray, Kind> kinds;
    long long liveBefore = 0, liveAfter = 0;
    for (const auto &[tid, t] : before)
        liveBefore += t.cpu;
    for (const auto &[tid, t] : after) {
        const auto it = before.find(tid);
        const long long earlier = it != before.end() ? it->second.cpu : 0;
        Kind &k = kinds[tid == ::getpid() ? QByteArray("main") : t.name];
        ++k.threads;
        k.before += earlier;
        k.during += t.cpu - earlier;
        liveAfter += t.cpu;
    }
    std::printf("threads by kind, CPU s before the check + during it:");
    for (const auto &[name, k] : kinds)
        std::printf(" %s x%d %.3f + %.3f;", name.constData(), k.threads, k.before / 1e9, k.during / 1e9);
    std::printf(" ended threads %.3f + %.3f; process %.3f + %.3f\n", (processBefore - liveBefore) / 1e9,
                (processAfter - liveAfter - (processBefore - liveBefore)) / 1e9, processBefore / 1e9,
                (processAfter - processBefore) / 1e9);
}

// Follows the check's notifications, keeps its per-pair results and ends the event
// loop it waits in as soon as what it waits for has happened.
struct CheckObserver : ifPDFRasterizationObserver {
    struct Row {
        qint64 page;
        qint64 count;
        double percent;
    };
    std::vector<Row> rows;
    bool done = false;
    bool cancelled = false;
    // The pair on display: both pictures and their difference are in, or one failed.
    bool firstPairSettled = false;
    bool firstPairFailed = false;
    qint64 changedPixels = 0;  // of the pair on display
    QString firstPairFailure;  // why, where known
    QEventLoop *waiting = nullptr;

    void wake()
    {
        if (waiting)
            waiting->quit();
    }
    void picReady(const clsRasterizationResult &r) override
    {
        const bool page = r.mType == ResultType::kPDF1Page || r.mType == ResultType::kPDF2Page;
        if (r.mType != ResultType::kDifference && !(page && r.mFailed))
            return;
        firstPairFailed = firstPairFailed || r.mFailed;
        changedPixels = r.mNumBad;
        if (firstPairFailure.isEmpty())
            firstPairFailure = r.mFailure;
        firstPairSettled = true;
        wake();
    }
    void autoCheckProgress(qint64, qint64 page, double percent, qint64 count, qint64) override
    {
        rows.push_back({page, count, percent});
    }
    void autoCheckComplete(const std::vector<double> &) override
    {
        done = true;
        wake();
    }
    void autoCheckCancelled(bool) override
    {
        cancelled = true;
        done = true;
        wake();
    }
};

// The report handed to the check, which keeps what became of it: the coordinator
// swallows a report that could not be written (the user was told in an alert), and a
// run that wrote no report must not end as if it had.
class WatchedReport final : public ifAutocheckReport {
public:
    explicit WatchedReport(std::shared_ptr<clsResultsReport> report) : mReport(std::move(report)) {}
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                       const QImage &pic2, const QImage &diff, const QString &path1,
                                       const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                       const clsPDFRasterParams &rasterParams,
                                       const clsPDFDifferenceParams &diffParams, double percentBad,
                                       qint64 numBad) override
    {
        mReport->addResultsPage_s_ToPDFContext(settings, pic1, pic2, diff, path1, path2, pageNum1, pageNum2,
                                               rasterParams, diffParams, percentBad, numBad);
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                       const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                       const clsPDFRasterParams &rasterParams,
                                       const clsPDFDifferenceParams &diffParams, const QString &reason) override
    {
        mReport->addUncomparedPageToPDFContext(settings, path1, path2, pageNum1, pageNum2, rasterParams, diffParams,
                                               reason);
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                        const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                        const clsPDFRasterParams &rasterParams,
                                        const clsPDFDifferenceParams &diffParams, const QString &reason) override
    {
        mReport->addUndrawnSamePageToPDFContext(settings, path1, path2, pageNum1, pageNum2, rasterParams, diffParams,
                                                reason);
    }
    void CloseFile() override
    {
        try {
            mReport->CloseFile();
            mWritten = true;
        } catch (const std::exception &e) {
            mFailure = QString::fromUtf8(e.what());
            throw;
        }
    }
    void noteCancelled(qint64 checked, qint64 total) override { mReport->noteCancelled(checked, total); }
    QString file() const override { return mReport->file(); }

    // Empty when the report was written; else why not.
    QString failure() const
    {
        if (mWritten)
            return {};
        return mFailure.isEmpty() ? QStringLiteral("the check ended without closing it") : mFailure;
    }

private:
    std::shared_ptr<clsResultsReport> mReport;
    bool mWritten = false;
    QString mFailure;
};

// Sleeps in the event loop until `until` holds or the time runs out; false then.
bool waitFor(CheckObserver &observer, const std::function<bool()> &until, int msecs)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(msecs);
    observer.waiting = &loop;
    while (!until() && timeout.isActive())
        loop.exec();
    observer.waiting = nullptr;
    return until();
}

// Like waitFor, bounded by the processor time the process spends waiting rather than
// by the wall: pages are given up by their threads' processor time, which a crowded
// machine hands out slowly. A wait in which the process uses next to no processor time
// for a minute is stuck, and ends too.
bool waitForWork(CheckObserver &observer, const std::function<bool()> &until, long long cpuMs)
{
    constexpr long long kStuckNs = 50'000'000;
    constexpr qint64 kStuckMs = 60000;
    const long long start = processCpu();
    long long atLastWork = start;
    QElapsedTimer sinceWork;
    sinceWork.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start(200);
    observer.waiting = &loop;
    while (!until()) {
        const long long now = processCpu();
        if (now - start > cpuMs * 1000000)
            break;
        if (now - atLastWork > kStuckNs) {
            atLastWork = now;
            sinceWork.restart();
        } else if (sinceWork.elapsed() > kStuckMs) {
            break;
        }
        loop.exec();
    }
    observer.waiting = nullptr;
    return until();
}

int runCheck(clsRasterizationManager &coordinator, CheckObserver &observer, const Options &options)
{
    int status = 0;
    const std::map<long long, ThreadTimes> before = threadTimes();
    const long long processBefore = processCpu();
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<WatchedReport> report;
    modV4Globals::vhExportSettings choices;
    if (!options.report.isEmpty()) {
        choices.includePDF1 = choices.includePDF2 = choices.includePDiff = choices.includeSettings = true;
        choices.layoutMode = options.layout;
        choices.holdsValues = true;
        // The coordinator reads the report's choices where the program keeps the last ones.
        modV4Globals::gLastUsedExportSettings = choices;
        clsResultsReport::Setup setup;
        setup.author = QStringLiteral("bench");
        setup.version = QStringLiteral("bench");
        setup.rasterizeFactor = options.ppi / 72.0;
        report = std::make_shared<WatchedReport>(std::make_shared<clsResultsReport>(options.report, std::move(setup)));
    }
    coordinator.doAutocheck(choices, report);  // the coordinator closes the report after the last pair
    if (!waitFor(observer, [&] { return observer.done; }, 3600 * 1000)) {
        std::fprintf(stderr, "the check did not end\n");
        status = 1;
    }
    const QString reportFailure = report ? report->failure() : QString();
    if (!reportFailure.isEmpty()) {
        std::fprintf(stderr, "report %s not written: %s\n", qPrintable(options.report), qPrintable(reportFailure));
        status = 1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const std::map<long long, ThreadTimes> after = threadTimes();
    const long long processAfter = processCpu();
    // Threads that ended during the check (difference workers) are not counted.
    ThreadTimes main, others;
    int busyThreads = 0;
    std::vector<long long> busiest;
    for (const auto &[tid, now] : after) {
        const auto it = before.find(tid);
        const ThreadTimes spent{now.cpu - (it != before.end() ? it->second.cpu : 0),
                                now.waited - (it != before.end() ? it->second.waited : 0), now.name};
        if (tid == ::getpid()) {
            main = spent;
            continue;
        }
        others.cpu += spent.cpu;
        others.waited += spent.waited;
        busyThreads += spent.cpu > 0 ? 1 : 0;
        busiest.push_back(spent.cpu);
    }
    std::sort(busiest.begin(), busiest.end(), std::greater<>());
    const double pairsPerSecond = seconds > 0 ? double(observer.rows.size()) / seconds : 0;
    if (observer.cancelled)
        status = 1;
    // A check that compared nothing measured nothing: its figures must not pass for a run.
    const bool anyCompared = std::any_of(observer.rows.begin(), observer.rows.end(), [&](const CheckObserver::Row &row) {
        return !coordinator.isAutoCheckPageError(row.page);
    });
    if (!anyCompared) {
        std::fprintf(stderr, "no page pair could be compared\n");
        status = 1;
    }

    if (options.json) {
        QJsonArray pages;
        for (const auto &row : observer.rows) {
            QJsonObject o;
            o["page"] = row.page;
            o["error"] = coordinator.isAutoCheckPageError(row.page);
            if (const QString why = coordinator.autoCheckPageFailure(row.page); !why.isEmpty())
                o["reason"] = why;
            o["changedPixels"] = row.count;
            o["percent"] = row.percent * 100.0;
            pages.append(o);
        }
        QJsonObject all;
        all["ppi"] = options.ppi;
        all["pages"] = pages;
        all["seconds"] = seconds;
        all["pagePairsPerSecond"] = pairsPerSecond;
        std::printf("%s\n", QJsonDocument(all).toJson(QJsonDocument::Indented).constData());
    } else {
        for (const auto &row : observer.rows) {
            if (coordinator.isAutoCheckPageError(row.page)) {
                const QString why = coordinator.autoCheckPageFailure(row.page);
                std::printf("page %lld: error%s%s\n", static_cast<long long>(row.page), why.isEmpty() ? "" : ": ",
                            qPrintable(why));
            }
            else
                std::printf("page %lld: %lld changed pixels, %.6f %%\n", static_cast<long long>(row.page),
                            static_cast<long long>(row.count), row.percent * 100.0);
        }
        std::printf("%zu page pairs in %.3f s: %.2f page pairs per second\n", observer.rows.size(), seconds,
                    pairsPerSecond);
        std::printf("%lld page pairs needed no picture\n", static_cast<long long>(coordinator.autoCheckPairsSkipped()));
        if (report)
            std::printf("%lld page pairs drawn once for both documents\n",
                        static_cast<long long>(coordinator.autoCheckPagesDrawnOnce()));
        if (report && reportFailure.isEmpty())
            std::printf("report %s: %.1f MB\n", qPrintable(options.report),
                        double(QFileInfo(options.report).size()) / 1e6);
        const pdflib::SharedGlyphCounts glyphs = pdflib::sharedGlyphCounts();
        std::printf("glyphs drawn for all threads: %llu drawn, %llu taken by another, %.1f MB kept\n",
                    static_cast<unsigned long long>(glyphs.drawn), static_cast<unsigned long long>(glyphs.found),
                    double(glyphs.bytes) / 1e6);
        const pdflib::SharedFontProgramCounts programs = pdflib::sharedFontProgramCounts();
        std::printf("font programs held once for all threads: %zu kept, %.1f MB; %llu fonts made over them\n",
                    programs.programs, double(programs.bytes) / 1e6,
                    static_cast<unsigned long long>(programs.fontsMade));
        std::printf("main thread: %.3f s CPU (%.3f ms a pair), %.3f s waiting for a processor; "
                    "%d other threads: %.3f s CPU, %.3f s waiting for a processor\n",
                    main.cpu / 1e9, observer.rows.empty() ? 0.0 : main.cpu / 1e6 / double(observer.rows.size()),
                    main.waited / 1e9, busyThreads, others.cpu / 1e9, others.waited / 1e9);
        // A thread on a processor for the whole wall time limits the check; threads
        // that are all far below it wait on something else.
        std::printf("busiest threads: ");
        for (size_t i = 0; i < busiest.size() && i < 8; ++i)
            std::printf("%s%.0f %%", i ? ", " : "", seconds > 0 ? 100.0 * double(busiest[i]) / 1e9 / seconds : 0.0);
        std::printf(" of the wall time on a processor\n");
        printThreadKinds(before, after, processBefore, processAfter);
    }
    return status;
}

// The pair `page` alone, shown as the page selector shows it.
int comparePair(clsRasterizationManager &coordinator, CheckObserver &observer, qint64 page)
{
    observer.firstPairSettled = observer.firstPairFailed = false;
    observer.firstPairFailure.clear();
    QElapsedTimer timer;
    timer.start();
    coordinator.setPage(page);
    if (!waitFor(observer, [&] { return observer.firstPairSettled; }, 600000)) {
        std::fprintf(stderr, "page pair %lld was not rendered within 600 s\n", static_cast<long long>(page));
        return 1;
    }
    if (coordinator.getCurrentPage() != page || observer.firstPairFailed) {
        std::printf("page %lld of %lld: error%s%s\n", static_cast<long long>(page),
                    static_cast<long long>(coordinator.getNumPages()), observer.firstPairFailure.isEmpty() ? "" : ": ",
                    qPrintable(observer.firstPairFailure));
        return 1;
    }
    std::printf("page %lld of %lld: %lld changed pixels, in %.3f s\n", static_cast<long long>(page),
                static_cast<long long>(coordinator.getNumPages()), static_cast<long long>(observer.changedPixels),
                double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

}  // namespace

static int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);  // thumbnails in a test cache, not the user's
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        usage();
        return 2;
    }
    // Refusals are printed, never shown.
    if (!printAlertsAndLoadPlugins())
        return 1;

    if (options->pageSeconds)
        pdflib::setPageWorkSeconds(*options->pageSeconds);
    int status = 0;
    {
        std::unique_ptr<clsRenderWorkerPool> pool;
        if (options->threads > 0)
            pool = std::make_unique<clsRenderWorkerPool>(options->threads);
        clsRasterizationManager coordinator;
        if (pool)
            coordinator.setRenderPool(pool.get());
        coordinator.setAutoCheckSkipsUnchangedPairs(!options->renderAll);
        pdflib::setSharedGlyphs(!options->ownGlyphs);
        CheckObserver observer;
        coordinator.subscribe(&observer);

        clsPDFRasterParams raster = coordinator.getRasterParamsClone();
        raster.setRasterizeFactor(options->ppi / 72.0);
        coordinator.setRasterParams(raster, false);
        if (options->tolerance || options->blur > 0) {
            clsPDFDifferenceParams diff = coordinator.getDifferenceParamsClone();
            if (options->tolerance)
                diff.setToleranceValue(*options->tolerance);
            diff.setDoGaussianBlurTreatment(options->blur > 0);
            if (options->blur > 0)
                diff.setGaussianBlurAmount(options->blur);
            coordinator.setDiffParams(diff, false);
        }
        coordinator.setPDF1(options->pdf1);
        coordinator.setPDF2(options->pdf2);
        // A file that takes long to open is read on a thread of its own, whose end comes
        // as an event. (The overload with a time ignores WaitForMoreEvents: it spun a
        // processor for as long as the open took, counted in the process's time.)
        while (coordinator.isOpening())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!coordinator.getPDFsValid())
            return 1;
        // The first pair on display is rendered before the check starts; it is not timed.
        // Its pages may each take their time and the margin before they are given up, one
        // after the other, beside the runs that wait for them.
        const int firstPairMs =
            60000 + int(4000 * (pdflib::pageWorkSeconds() + modWrittenOffWork::marginSeconds()));
        if (!waitForWork(observer, [&] { return observer.firstPairSettled; }, firstPairMs)) {
            std::fprintf(stderr, "the first page pair was not rendered within %d s of processor time\n",
                         firstPairMs / 1000);
            status = 1;
        } else if (options->page > 0) {
            status = comparePair(coordinator, observer, options->page);
        } else {
            // A first pair that fails is one of the check's pages: the check reports it
            // with the others.
            if (observer.firstPairFailed)
                std::fprintf(stderr, "the first page pair could not be rendered or compared%s%s\n",
                             observer.firstPairFailure.isEmpty() ? "" : ": ", qPrintable(observer.firstPairFailure));
            status = runCheck(coordinator, observer, *options);
        }
        coordinator.unSubscribe(&observer);
        coordinator.cancelAndJoinWorkers();
        if (pool)
            pool->shutdown();
        // The workers are joined and everything is printed: what the documents, the
        // library's caches and the pictures hold is the process's, which its exit gives
        // back at once, where freeing it piece by piece took a tenth of a short run's
        // wall. Only the thumbnails' run folder outlives the process, and goes first.
        if (const QString slot = coordinator.getThumbnailFolder(1); !slot.isEmpty())
            QDir(QFileInfo(slot).absolutePath()).removeRecursively();
        // (A thread written off may still be in the library, and must not meet the
        // static destructors either.)
        std::fflush(nullptr);
        std::_Exit(status);
    }
}

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        // Memory that ran out (or a thread not started) in the run's own work, said
        // as such; threads still at work must not meet the static destructors.
        std::fprintf(stderr, "bench_compare: %s\n", qPrintable(qv::failureText(e)));
        std::fflush(nullptr);
        std::_Exit(1);
    }
}
