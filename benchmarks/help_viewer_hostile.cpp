// deps: qv_windows qv_testhttpserver
// The online help viewer on hostile pages from an HTTPS server on 127.0.0.1, on the
// offscreen platform (target: each within 1 s, from the address asked for to the page
// laid out with every picture that came; counters: busy_ms, the main thread's own
// time in that; longest_ms, the most of it in one pass of the event loop, the longest
// the program did not answer; shown_ms, when the page came up):
//   BM_OneLongWord/<characters>: a page of one word with no place to break a line;
//     256 KB is the largest page taken in, larger ones are refused as too large;
//   BM_TenThousandPictures: a page of 10,000 <img> of distinct names, each a small PNG;
//   BM_BigPictures: 64 distinct PNGs of a few kilobytes that decode to 4000 x 4000;
//   BM_NestedTables/<depth>: one word inside tables nested <depth> deep;
//   BM_TableCells/<cells>: one table of 10 columns and that many cells in all.
#include "PngBytes.h"
#include "TestHttpServer.h"
#include "windows/help/HelpPageViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

const QString kGuide = QStringLiteral("/downloads/QRVL_HELP/");

using support::pngBytes;

// The CPU time of the calling thread.
double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Loads the guide into a fresh viewer and waits until the page is shown and every
// fetch it started has ended (or the page failed), then finishes its layout.
void showGuide(benchmark::State &state, testnet::TestHttpServer &server)
{
    for (auto _ : state) {
        HelpPageViewer viewer(HelpPageViewer::Kind::Online);
        viewer.setTransfer({std::chrono::seconds(60), server.caFile()});
        viewer.resize(668, 333);
        viewer.show();
        bool failed = false;
        QObject::connect(&viewer, &HelpPageViewer::Error, &viewer, [&] { failed = true; });
        viewer.LoadURL(server.url(kGuide));
        QElapsedTimer clock;
        clock.start();
        const double busyBefore = threadMilliseconds();
        double longest = 0;
        qint64 shownAt = -1;
        while (!failed && (viewer.pagesLoaded() < 1 || viewer.pendingFetches() > 0)) {
            const double before = threadMilliseconds();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longest = std::max(longest, threadMilliseconds() - before);
            if (shownAt < 0 && viewer.pagesLoaded() > 0)
                shownAt = clock.elapsed();
            if (clock.elapsed() > 30 * 60 * 1000) {
                state.SkipWithError("the page did not settle within half an hour");
                return;
            }
        }
        const double before = threadMilliseconds();
        benchmark::DoNotOptimize(viewer.document()->size());
        longest = std::max(longest, threadMilliseconds() - before);
        state.counters["busy_ms"] = threadMilliseconds() - busyBefore;
        state.counters["longest_ms"] = longest;
        state.counters["shown_ms"] = double(shownAt);
        state.counters["refused"] = failed ? 1 : 0;
    }
}

void BM_OneLongWord(benchmark::State &state)
{
    testnet::TestHttpServer server;
    const QByteArray head = "<html><body><p>";
    const QByteArray tail = "</p></body></html>";
    server.setPage(kGuide, head + QByteArray(state.range(0) - head.size() - tail.size(), 'w') + tail);
    showGuide(state, server);
}

void BM_TenThousandPictures(benchmark::State &state)
{
    testnet::TestHttpServer server;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QByteArray png = pngBytes(picture);
    QByteArray page = "<html><body><p>";
    for (int i = 0; i < 10000; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        server.setPage(kGuide + name, png, "image/png");
        page += "<img src=\"" + name.toUtf8() + "\">";
    }
    server.setPage(kGuide, page + "</p></body></html>");
    showGuide(state, server);
}

void BM_BigPictures(benchmark::State &state)
{
    testnet::TestHttpServer server;
    QByteArray page = "<html><body>";
    for (int i = 0; i < 64; ++i) {
        // Distinct pictures, so that no decoder could share one.
        QImage picture(4000, 4000, QImage::Format_Mono);
        picture.setColorCount(2);
        picture.setColor(0, qRgb(255, 255, 255));
        picture.setColor(1, qRgb(0, 0, 255));
        picture.fill(0);
        picture.setPixel(i, i, 1);
        const QString name = QStringLiteral("big%1.png").arg(i);
        server.setPage(kGuide + name, pngBytes(picture), "image/png");
        page += "<p><img src=\"" + name.toUtf8() + "\"></p>";
    }
    server.setPage(kGuide, page + "</body></html>");
    showGuide(state, server);
}

void BM_NestedTables(benchmark::State &state)
{
    testnet::TestHttpServer server;
    const int depth = static_cast<int>(state.range(0));
    server.setPage(kGuide, "<html><body>" + QByteArray("<table><tr><td>").repeated(depth) + "deep" +
                               QByteArray("</td></tr></table>").repeated(depth) + "</body></html>");
    showGuide(state, server);
}

void BM_TableCells(benchmark::State &state)
{
    testnet::TestHttpServer server;
    QByteArray page = "<html><body><table>";
    for (int i = 0; i < state.range(0); ++i)
        page += (i % 10 == 0 ? "<tr><td>" : "<td>") + QByteArray::number(i);
    server.setPage(kGuide, page + "</table></body></html>");
    showGuide(state, server);
}

}  // namespace

BENCHMARK(BM_OneLongWord)
    ->Arg(100 * 1024)
    ->Arg(256 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(3 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TenThousandPictures)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BigPictures)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NestedTables)->Arg(8)->Arg(14)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableCells)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
