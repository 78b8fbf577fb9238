// deps: qv_windows qv_coordinator qv_difference qv_render qv_kernels
// The text differences window on a dense page pair: 3,000 text runs a page and 300
// changed blocks (a word changed, a line added, a line removed, in turn), on the
// offscreen platform, with the real coordinator:
//   BM_NewPageToCount: a new-page notification until the count label is set
//     (fetching both page texts, filling both panes, both diff passes, the
//     connectors and the marks), against fetching both page texts and running both
//     passes alone, in the same run, alternating (counters window_ms, alone_ms,
//     ratio; the target is a ratio of at most 1.3; pair_ratio is the median of each
//     new page's time over the passes' right after it, which a busy machine sways
//     less);
//   BM_ScrollStep: one scroll step of three lines in both panes, with the connector
//     picture and the adopt markers rebuilt and the window repainted (target: under
//     16 ms).
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/widgets/CustomScrollableEditField.h"
#include "platform/widgets/DefinitionHighlighter.h"
#include "platform/widgets/HighlightDefinition.h"
#include "textdiff/DiffPasses.h"
#include "textdiff/TextDiffProcessor.h"
#include "windows/textdiffs/DiffWin.h"
#include "windows/textdiffs/DiffWinTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "CoordinatorBenchmarkPair.h"
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3000;
constexpr int kBlocks = 300;

std::string runText(int i, const char *tail)
{
    return "Item " + std::to_string(i) + ": " + std::to_string(i * 37 % 1000) + " sheets of coated stock, " + tail;
}

// One tall page of one text run a line: the same lines on both sides but for one
// block in every ten lines.
PdfFixture::Page densePage(bool changed)
{
    std::vector<std::string> lines;
    for (int i = 0; i < kRuns; ++i) {
        const int block = i / (kRuns / kBlocks);
        const bool inBlock = changed && i % (kRuns / kBlocks) == 4;
        if (inBlock && block % 3 == 2)
            continue;  // removed from the second document
        lines.push_back(runText(i, inBlock && block % 3 == 0 ? "gloss" : "matt"));
        if (inBlock && block % 3 == 1)
            lines.push_back("An added line of text " + std::to_string(i));
    }
    PdfFixture::Page p;
    constexpr double spacing = 3;
    p.media = PdfRect(0, kRuns * spacing + 40, 612, 0);
    double y = kRuns * spacing + 20;
    for (const std::string &line : lines) {
        p.texts.push_back({"Helvetica", 2.5, 72, y, line});
        y -= spacing;
    }
    return p;
}

// The coordinator on the dense pair, the window following it.
struct Setup {
    QTemporaryDir dir;
    clsRenderWorkerPool pool{2};
    clsRasterizationManager coordinator;
    std::unique_ptr<DiffWin> window;
    bool ok = false;

    Setup()
    {
        coordinator.setRenderPool(&pool);
        PdfFixture::writeFixture(dir.filePath(QStringLiteral("a.pdf")), {densePage(false)});
        PdfFixture::writeFixture(dir.filePath(QStringLiteral("b.pdf")), {densePage(true)});
        coordinator.setPDF1(dir.filePath(QStringLiteral("a.pdf")));
        coordinator.setPDF2(dir.filePath(QStringLiteral("b.pdf")));
        if (!coordinator.getPDFsValid()) {
            std::fprintf(stderr, "the dense pair did not load\n");
            return;
        }
        benchPair::settle(pool);
        window = std::make_unique<DiffWin>(&coordinator);
        window->show();
        window->Event_Open();
        ok = benchPair::waitFor([&] { return !window->labelDiffs().text().isEmpty() && window->DiffProcessor().CharDiffs(); },
                     60000);
        if (!ok)
            std::fprintf(stderr, "the window did not count the differences\n");
    }
    ~Setup()
    {
        window.reset();
        coordinator.cancelAndJoinWorkers();
        pool.shutdown();
    }
};

// Made at the first benchmark, dropped before the application object goes.
std::unique_ptr<Setup> gSetup;

Setup &setup()
{
    if (!gSetup)
        gSetup = std::make_unique<Setup>();
    return *gSetup;
}

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void BM_NewPageToCount(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    DiffWin &w = *s.window;
    auto definition = std::make_shared<HighlightDefinition>();
    definition->LoadFromXml(DiffWinTexts::getQRVLLangDef());
    const WexDiff::LineTokenizer tokenizer(false, definition);
    double windowMs = 0, aloneMs = 0, extractMs = 0;
    std::vector<double> pairRatios;
    int64_t runs = 0, differences = 0;
    for (auto _ : state) {
        // A new page finds the window at rest: the last page coloured and painted.
        benchPair::waitFor([&] {
            return w.EditFieldLeft().EditField().highlighter().finished() &&
                   w.EditFieldRight().EditField().highlighter().finished();
        }, 60000);
        QCoreApplication::processEvents();
        w.labelDiffs().clear();
        QElapsedTimer t;
        t.start();
        w.newPage();
        if (!benchPair::waitFor([&] { return !w.labelDiffs().text().isEmpty(); }, 60000)) {
            state.SkipWithError("no count");
            return;
        }
        const double one = elapsedMs(t);
        windowMs += one;
        state.SetIterationTime(one / 1000.0);

        t.restart();
        const clsPageTextPtr left = s.coordinator.getPageTextForPDF(1, true);
        const clsPageTextPtr right = s.coordinator.getPageTextForPDF(2, true);
        extractMs += elapsedMs(t);
        const WexDiff::LinePass lines = WexDiff::runLinePass(left->getText(), right->getText());
        const auto chars = WexDiff::runCharPass(lines, tokenizer);
        const double alone = elapsedMs(t);
        aloneMs += alone;
        pairRatios.push_back(one / std::max(alone, 1e-3));
        runs = int64_t(left->getTextOffsetsArr().size());
        differences = chars->size();
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = windowMs / n;
    state.counters["alone_ms"] = aloneMs / n;
    state.counters["extract_ms"] = extractMs / n;
    state.counters["ratio"] = aloneMs > 0 ? windowMs / aloneMs : 0;
    std::sort(pairRatios.begin(), pairRatios.end());
    state.counters["pair_ratio"] = pairRatios.empty() ? 0 : pairRatios[pairRatios.size() / 2];
    state.counters["runs"] = double(runs);
    state.counters["line_diffs"] = double(w.DiffProcessor().LineDiffs() ? w.DiffProcessor().LineDiffs()->size() : 0);
    state.counters["char_diffs"] = double(differences);
}
BENCHMARK(BM_NewPageToCount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ScrollStep(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no window");
        return;
    }
    DiffWin &w = *s.window;
    CustomScrollableEditField &left = w.EditFieldLeft();
    CustomScrollableEditField &right = w.EditFieldRight();
    int64_t at = 0;
    int64_t markers = 0;
    for (auto _ : state) {
        at = at + 3 > left.lineCount() - 20 ? 0 : at + 3;
        left.setScrollPosition(at);
        right.setScrollPosition(at);
        w.repaint();
        markers += w.maxAdoptBtnIdx();
    }
    state.counters["markers_per_step"] = double(markers) / double(state.iterations());
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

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
