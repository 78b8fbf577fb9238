// deps: qv_windows qv_coordinator qv_difference qv_render qv_kernels
// The "Comments" window with the real coordinator, on the offscreen platform:
//   BM_NewPage: a new-page notification on a page pair of 5,000 annotations (2,500 a
//     document): both lists read from the working documents, every row made (the
//     date formatted) and the list repainted, against clearing and filling a bare
//     QTreeWidget of the same size with the same strings, in the same run,
//     alternating (counters window_ms, bare_ms, ratio; the target is a ratio of at
//     most 2);
//   BM_MatchLast: a selection made elsewhere that matches the last of 10,000 rows:
//     the scan, the selection, the details and the echo through the coordinator
//     (counter match_ms, and share, its fraction of BM_NewPage's bare fill of 5,000
//     rows; the target is at most 0.1).
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "windows/annotations/clsAnnotationRow.h"
#include "windows/annotations/winPDFComments.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "CoordinatorBenchmarkPair.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page of `count` annotations of four kinds, each with a date, an author and a
// line of contents of its own.
PdfFixture::Page annotatedPage(int count, int seed)
{
    static const char *const kinds[] = {"Text", "Highlight", "Square", "StrikeOut"};
    PdfFixture::Page p;
    p.texts.push_back({"Helvetica", 18, 72, 700, "A page with many comments"});
    for (int i = 0; i < count; ++i) {
        pdflib::AnnotationSpec a;
        a.subtype = kinds[i % 4];
        const double x = 20 + (i * 7) % 560, y = 20 + (i * 13) % 740;
        a.rect = PdfRect(x, y + 12, x + 30, y);
        const int day = 1 + (i + seed) % 28, minute = (i * 17 + seed) % 60;
        a.modDate = "D:202403" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "1412" +
                    (minute < 10 ? "0" : "") + std::to_string(minute) + "00+01'00'";
        a.author = "Reviewer " + std::to_string(i % 9);
        a.contents = "Comment " + std::to_string(i) + ": please check the figure on this line";
        p.annotations.push_back(a);
    }
    return p;
}

// Page 1: 2,500 annotations a document; page 2: 5,000 a document.
struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{2};
    clsRasterizationManager coordinator;
    std::unique_ptr<winPDFComments> window;
    bool ok = false;

    Setup()
    {
        coordinator.setRenderPool(&pool);
        for (const char *name : {"a.pdf", "b.pdf"})
            PdfFixture::writeFixture(dir.filePath(QLatin1String(name)),
                                     {annotatedPage(2500, name[0]), annotatedPage(5000, name[0] + 1)});
        coordinator.setPDF1(dir.filePath(QStringLiteral("a.pdf")));
        coordinator.setPDF2(dir.filePath(QStringLiteral("b.pdf")));
        if (!coordinator.getPDFsValid()) {
            std::fprintf(stderr, "the annotated pair did not load\n");
            return;
        }
        benchPair::settle(pool);
        window = std::make_unique<winPDFComments>(&coordinator);
        window->show();
        window->Event_Open();
        ok = window->ListCount() == 5000;
        if (!ok)
            std::fprintf(stderr, "the window lists %d rows, not 5000\n", window->ListCount());
    }
    ~Setup()
    {
        window.reset();
        coordinator.cancelAndJoinWorkers();
        pool.shutdown();
    }
};

std::unique_ptr<Setup> gSetup;
double gBareFillMs = 0;

Setup &setup()
{
    if (!gSetup)
        gSetup = std::make_unique<Setup>();
    return *gSetup;
}

// The strings of every row the window shows, as a bare list would be given them.
std::vector<QStringList> rowTexts(const winPDFComments &w)
{
    std::vector<QStringList> texts;
    for (int i = 0; i < w.ListCount(); ++i) {
        const clsAnnotationRow *r = w.row(i);
        texts.push_back({r->text(0), r->text(1), r->text(2), r->text(3)});
    }
    return texts;
}

void fillBare(QTreeWidget &list, const std::vector<QStringList> &texts)
{
    list.clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(texts.size()));
    for (const QStringList &t : texts)
        items.append(new QTreeWidgetItem(t));
    list.addTopLevelItems(items);
}

void BM_NewPage(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    winPDFComments &w = *s.window;
    const std::vector<QStringList> texts = rowTexts(w);
    QTreeWidget bare;
    bare.setColumnCount(4);
    bare.setRootIsDecorated(false);
    bare.setUniformRowHeights(true);
    bare.setGeometry(w.Listbox1().geometry());
    bare.show();
    fillBare(bare, texts);
    QCoreApplication::processEvents();

    double windowMs = 0, bareMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.newPage();
        w.Listbox1().viewport()->repaint();
        windowMs += t.nsecsElapsed() / 1e6;
        t.start();
        fillBare(bare, texts);
        bare.viewport()->repaint();
        bareMs += t.nsecsElapsed() / 1e6;
    }
    const double n = double(state.iterations());
    gBareFillMs = bareMs / n;
    state.counters["window_ms"] = windowMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = windowMs / bareMs;
}
BENCHMARK(BM_NewPage)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MatchLast(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    s.coordinator.setPage(2);
    benchPair::settle(s.pool);
    winPDFComments &w = *s.window;
    const auto pdf2 = s.coordinator.getAnnotationsPDF2();
    if (w.ListCount() != 10000 || !pdf2 || pdf2->empty()) {
        state.SkipWithError("the second page is not listed");
        return;
    }
    const DynaPDFAnnotationExRef last = pdf2->back();  // read anew, as a viewer hands it
    double matchMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        w.setListIndex(-1);
        state.ResumeTiming();
        t.start();
        s.coordinator.selectAnnotation(last, 2, false);
        matchMs += t.nsecsElapsed() / 1e6;
    }
    if (w.ListIndex() != 9999)
        state.SkipWithError("the last row was not selected");
    const double n = double(state.iterations());
    state.counters["match_ms"] = matchMs / n;
    if (gBareFillMs > 0)
        state.counters["share"] = matchMs / n / gBareFillMs;
    s.coordinator.setPage(1);
    benchPair::settle(s.pool);
}
BENCHMARK(BM_MatchLast)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return runWidgetBenchmarksWithKernels(argc, argv, [](const std::function<void()> &run) {
        // Refusals are printed, never shown.
        const modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alerts(
            std::make_shared<modV4Globals::AlertPresenterFunction>([](const modV4Globals::AlertRequest &r) {
                std::fprintf(stderr, "%s %s\n", qPrintable(r.message), qPrintable(r.explanation));
                return 0;
            }));
        run();
        gSetup.reset();
    });
}
