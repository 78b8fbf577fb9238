// deps: qv_windows qv_update
// Pages that make Qt fill out far more than they hold, loaded into the local help
// viewer and into the update notes viewer (each bounds them itself) at 640 px wide on
// the offscreen platform, and laid out (target: each within 1 s; counters: busy_ms,
// the main thread's own time from loading to the finished layout; longest_ms, the
// longer of its two parts, the page read and the layout, each one pass of the event
// loop, the longest the program does not answer):
//   BM_Help/<case>, BM_Notes/<case>, the cases:
//   0 one <td colspan=100000> over 3,000 one-cell rows; 1 3,000 rows, each one
//   <td colspan=3000>; 2 a row of 2,000 cells over 2,000 one-cell rows; 3 the same of
//   300; 4 3,000 font sizes (1 to 3,000 pt); 5 5,000 font families; 6 a run of
//   100,000 combining marks; 7 a list nested 5,000 deep.
#include "update/window/DiriNotesViewer.h"
#include "windows/help/HelpPageViewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

QString times(const QString &unit, int n)
{
    QString s;
    s.reserve(unit.size() * n);
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

QString hostilePage(int which)
{
    const auto rows = [](int n, const QString &cell) { return times("<tr><td" + cell + "</td></tr>", n); };
    QString s;
    switch (which) {
    case 0:
        return "<table><tr><td colspan=100000>x</td></tr>" + rows(3000, ">y") + "</table>";
    case 1:
        return "<table>" + rows(3000, " colspan=3000>y") + "</table>";
    case 2:
        return "<table><tr>" + times("<td>x</td>", 2000) + "</tr>" + rows(2000, ">y") + "</table>";
    case 3:
        return "<table><tr>" + times("<td>x</td>", 300) + "</tr>" + rows(300, ">y") + "</table>";
    case 4:
        for (int i = 0; i < 3000; ++i)
            s += QStringLiteral("<span style=\"font-size:%1pt\">w</span> ").arg(1 + i);
        return "<p>" + s + "</p>";
    case 5:
        for (int i = 0; i < 5000; ++i)
            s += QStringLiteral("<font face=\"Family%1\">w</font> ").arg(i);
        return "<p>" + s + "</p>";
    case 6:
        return "<p>e" + QString(100000, QChar(0x0301)) + "</p>";
    default:
        return times("<ul><li>x", 5000);
    }
}

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class Load>
void measure(benchmark::State &state, QTextBrowser &viewer, Load load)
{
    viewer.resize(640 + viewer.frameWidth() * 2 + 20, 480);
    viewer.show();
    const double before = threadMilliseconds();
    load();
    const double loaded = threadMilliseconds();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(viewer.document()->size());
    const double end = threadMilliseconds();
    state.counters["busy_ms"] = end - before;
    state.counters["longest_ms"] = std::max(loaded - before, end - loaded);
}

void BM_Help(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("page.htm"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(hostilePage(int(state.range(0))).toUtf8()) < 0) {
        state.SkipWithError("the page could not be written");
        return;
    }
    out.close();
    for (auto _ : state) {
        HelpPageViewer viewer(HelpPageViewer::Kind::Local);
        viewer.setHomeFolder(folder.path());
        measure(state, viewer, [&] { viewer.LoadPage(file); });
    }
}

void BM_Notes(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString base = QDir(folder.path()).filePath(QStringLiteral("ReleaseNotes.html"));
    const QString page = hostilePage(int(state.range(0)));
    for (auto _ : state) {
        DiriNotesViewer viewer;
        measure(state, viewer, [&] { viewer.LoadPage(page, base); });
    }
}

}  // namespace

BENCHMARK(BM_Help)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Notes)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
