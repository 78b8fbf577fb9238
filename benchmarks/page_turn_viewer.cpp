// deps: qv_app
// A page turn in the whole program, to the difference painted: quorvelMain runs with
// the libtasn1 manual (36 A4 text pages) and a copy with words changed on pages 5 and
// 20, its viewer showing the difference; the benchmarks run inside its event loop and
// turn page after page on the program's coordinator. Per turn, milliseconds from the
// call of setPage:
//   setPageMs     the main thread's time in setPage (with every window's answer)
//   pic1Ms/pic2Ms until each page's picture had gone round the windows
//   diffMs        until the difference had gone round them
//   paintedMs     until the viewer's picture canvas had painted this page's difference
//   render1Ms/render2Ms  the workers' own render time of each picture
//   paintedOverRenders   paintedMs over the two renders, taken in the same turn
//   stalePaints   canvas paints per turn that drew the difference of the page before
//   paintsPerTurn canvas paints per turn
//   withinTargets 1 when paintedMs <= 60 and paintedOverRenders <= 3 (the targets at 150 ppi)
// It shows on the offscreen platform unless QT_QPA_PLATFORM or DISPLAY says otherwise
// (xvfb-run bench_page_turn_viewer measures with an X server's flushes).
#include "app/AppMain.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "model/clsPDFRasterParams.h"
#include "view/PictureViewContainer.h"
#include "view/ScrollCanvas.h"
#include "windows/viewer/winPDFviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *const kManual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
constexpr qint64 kPages = 36;

struct Documents {
    QTemporaryDir dir;
    std::string a, b;
    bool ok = false;
    Documents()
    {
        a = dir.filePath(QStringLiteral("a.pdf")).toStdString();
        b = dir.filePath(QStringLiteral("b.pdf")).toStdString();
        const std::string script = std::string(QUORVEL_SOURCE_DIR) + "/benchmarks/change_words.js";
        const std::string cmd = "cp " + std::string(kManual) + " '" + a + "' && mutool run '" + script + "' '" + a +
                                "' '" + b + "' 5 20 >/dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0;
    }
};

bool waitFor(const std::function<bool()> &until, int msecs)
{
    QElapsedTimer waited;
    waited.start();
    while (!until() && waited.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return until();
}

winPDFviewer *theViewer()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<winPDFviewer *>(w); v && v->isVisible())
            return v;
    return nullptr;
}

// Told after the windows (it subscribes after them), so its times are those at which
// every window had taken each result; and the canvas's paints, each timed at its end.
struct TurnWatch : ifPDFRasterizationObserver, QObject {
    clsRasterizationManager &m;
    PictureViewContainer &view;
    QElapsedTimer clock;
    double pic1 = -1, pic2 = -1, diff = -1, painted = -1, render1 = 0, render2 = 0;
    qint64 previousDiffKey = 0, paints = 0, stale = 0;
    bool failed = false;

    TurnWatch(clsRasterizationManager &coordinator, PictureViewContainer &v) : m(coordinator), view(v)
    {
        m.subscribe(this);
        view.Canvas1()->installEventFilter(this);
    }
    ~TurnWatch() override
    {
        view.Canvas1()->removeEventFilter(this);
        m.unSubscribe(this);
    }
    void reset()
    {
        previousDiffKey = m.getPDiff(false).cacheKey();
        pic1 = pic2 = diff = painted = -1;
        render1 = render2 = 0;
        paints = stale = 0;
        failed = false;
        clock.restart();
    }
    double now() const { return double(clock.nsecsElapsed()) / 1e6; }
    void picReady(const clsRasterizationResult &r) override
    {
        failed = failed || r.mFailed;
        if (r.mType == ResultType::kPDF1Page) {
            pic1 = now();
            render1 = r.mElapsedTime / 1000.0;
        } else if (r.mType == ResultType::kPDF2Page) {
            pic2 = now();
            render2 = r.mElapsedTime / 1000.0;
        } else if (r.mType == ResultType::kDifference) {
            diff = now();
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !clock.isValid())
            return false;
        // The paint itself runs here, so its end can be timed.
        watched->event(event);
        ++paints;
        const qint64 shown = view.mCurrentPicIndex == 3 ? view.mDisplayPic.cacheKey() : 0;
        if (shown != 0 && shown == previousDiffKey)
            ++stale;
        if (painted < 0 && diff >= 0 && shown != 0 && shown == m.getPDiff(false).cacheKey())
            painted = now();
        return true;
    }
    bool settled() const { return failed || painted >= 0; }
};

clsRasterizationManager &coordinator() { return *modSingletonInstances::thePDFManager(); }

void BM_PageTurnToPainted(benchmark::State &state)
{
    winPDFviewer *viewer = theViewer();
    if (!viewer || !coordinator().getPDFsValid()) {
        state.SkipWithError("the program did not show the documents");
        return;
    }
    clsRasterizationManager &m = coordinator();
    clsPDFRasterParams raster = m.getRasterParamsClone();
    raster.setRasterizeFactor(double(state.range(0)) / 72.0);
    m.setRasterParams(raster, true);
    viewer->setPDFbeingDisplayed(2);
    TurnWatch watch(m, *viewer->PictureViewContainer1());
    qint64 page = 1;
    const auto turn = [&] {
        page = page % kPages + 1;
        watch.reset();
        m.setPage(page);
        const double called = watch.now();
        if (!waitFor([&] { return watch.settled(); }, 30000) || watch.failed) {
            std::fprintf(stderr, "page %lld: pic1 %.1f pic2 %.1f diff %.1f painted %.1f failed %d\n", page,
                         watch.pic1, watch.pic2, watch.diff, watch.painted, int(watch.failed));
            return -1.0;
        }
        return called;
    };
    // One turn at the new resolution first: its pictures' memory, fonts and caches.
    if (turn() < 0) {
        state.SkipWithError("a page turn did not settle");
        return;
    }
    std::vector<double> sum(10, 0.0);
    int turns = 0;
    for (auto _ : state) {
        const double called = turn();
        if (called < 0) {
            state.SkipWithError("a page turn did not settle");
            return;
        }
        const double values[] = {called,
                                 watch.pic1,
                                 watch.pic2,
                                 watch.diff,
                                 watch.painted,
                                 watch.render1,
                                 watch.render2,
                                 watch.painted / std::max(0.01, watch.render1 + watch.render2),
                                 double(watch.stale),
                                 double(watch.paints)};
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += values[i];
        ++turns;
        state.SetIterationTime(watch.painted / 1000.0);
    }
    const double n = std::max(1, turns);
    const char *const names[] = {"setPageMs",      "pic1Ms",       "pic2Ms",        "diffMs",
                                 "paintedMs",      "render1Ms",    "render2Ms",     "paintedOverRenders",
                                 "stalePaints",    "paintsPerTurn"};
    for (size_t i = 0; i < std::size(names); ++i)
        state.counters[names[i]] = sum[i] / n;
    // The targets (set for an A4 text page at 150 ppi): within 60 ms, and within three
    // times the two renders of the same turns.
    state.counters["withinTargets"] = sum[4] / n <= 60.0 && sum[7] / n <= 3.0 ? 1 : 0;
}
BENCHMARK(BM_PageTurnToPainted)->Arg(72)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(36)->UseManualTime();

int gExit = 0;

void runTheBenchmarks()
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        winPDFviewer *viewer = theViewer();
        if (!viewer || !coordinator().getPDFsValid() || coordinator().getPDiff(false).isNull())
            return;
        poll->stop();
        benchmark::RunSpecifiedBenchmarks();
        QCoreApplication::exit(gExit);
    });
    poll->start(20);
    QTimer::singleShot(60000, qApp, [] {
        std::fprintf(stderr, "the program did not show the documents' difference\n");
        QCoreApplication::exit(5);
    });
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const Documents documents;
    if (!documents.ok) {
        std::fprintf(stderr, "the manual or mutool is missing (scripts/install-deps.sh)\n");
        return 1;
    }
    // A new user's start: every per-user folder in a scratch home, alerts logged.
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    qputenv("XDG_RUNTIME_DIR", h);
    qputenv("QUORVEL_TEST", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qAddPreRoutine([] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &runTheBenchmarks, Qt::QueuedConnection);
    });
    std::string name = "quorvel", a = documents.a, b = documents.b;
    char *args[] = {name.data(), a.data(), b.data(), nullptr};
    int count = 3;
    const int code = quorvelMain(count, args);
    benchmark::Shutdown();
    return code;
}
