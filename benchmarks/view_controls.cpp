// deps: qv_view qv_render
// The view support controls against their speed targets, all in one run:
// - a ruler redraw at scroll offset 10^6 px and 1000 % against one at offset 0 (at most 2x);
// - a mouse marker move (the canvas's whole paint) against a redraw (at most 1/10), on a
//   standard screen and on one of twice the density (its picture holds four times the pixels);
// - the page selector's setNumPages(5000) with a setPage against rendering one page at
//   150 ppi through the engine's page render (at most 5 %), both for the first list and
//   for the same count again (the viewer asks after every rendered page).
// The page is a text page of a real document from /usr/share/doc when there is one,
// else a text page written here.
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "view/GraphicRuler.h"
#include "view/QJRulerStyles.h"
#include "view/RulerCanvas.h"
#include "view/contPageSelector.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

constexpr int kRulerLength = 1400;

void BM_RulerRedraw(benchmark::State &state)
{
    const int64_t offset = state.range(0);
    const double scale = static_cast<double>(state.range(1)) / 100.0;
    const auto ratio = static_cast<double>(state.range(2));
    GraphicRuler ruler(kRulerLength, 20, 1, ratio);
    ruler.Set3D(true);
    ruler.Reset(rulerStyleForUnit(0), 3, scale);
    for (auto _ : state) {
        ruler.Scroll(offset);
        benchmark::DoNotOptimize(ruler.rulerPic->constBits());
    }
    state.SetLabel(QString("offset %1, %2 %, %3x screen").arg(offset).arg(state.range(1)).arg(ratio).toStdString());
}
BENCHMARK(BM_RulerRedraw)
    ->Args({0, 1000, 1})
    ->Args({1000000, 1000, 1})
    ->Args({0, 100, 1})
    ->Args({0, 100, 2})
    ->Unit(benchmark::kMicrosecond);

// One marker move: the position handed over, then the paint it asks for; range 0 the
// screen's device pixels per logical pixel.
void BM_MarkerMove(benchmark::State &state)
{
    const auto ratio = static_cast<double>(state.range(0));
    RulerCanvas canvas;
    canvas.resize(kRulerLength, 20);
    canvas.ruler = std::make_shared<GraphicRuler>(kRulerLength, 20, 1);
    canvas.Set3D(true);
    canvas.Reset(rulerStyleForUnit(0), 3, 10);
    // The benchmark's screen is a standard one: the denser picture is given by hand.
    if (canvas.ruler->ChangePixelRatio(ratio))
        canvas.ruler->BlitRuler(&canvas, 0, 0);
    QImage screen(kRulerLength * ratio, 20 * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    int64_t x = 1;
    for (auto _ : state) {
        canvas.MousePosition(x, 0);
        x = x % (kRulerLength - 2) + 1;
        canvas.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_MarkerMove)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

QString pagePath()
{
    static QTemporaryDir dir;
    const QString real = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    if (QFileInfo::exists(real))
        return real;
    PdfFixture::Page p;
    for (int line = 0; line < 50; ++line)
        p.texts.push_back({"Helvetica", 11, 72, 740.0 - 13 * line, "A line of text on the page to render, number " +
                                                                       std::to_string(line)});
    const QString path = dir.filePath("page.pdf");
    PdfFixture::writeFixture(path, {p});
    return path;
}

void BM_RenderPage150ppi(benchmark::State &state)
{
    clsPageRenderJob job;
    job.type = 1;
    job.sourcePath = pagePath();
    job.sourcePage = job.sourcePath.endsWith("libtasn1.pdf") ? 5 : 1;
    job.mediaBox = job.renderingBox = job.rasterRect = PdfRect(0, 792, 612, 0);
    job.factor = 150.0 / 72.0;
    job.outlines = Group2D::create();
    for (auto _ : state) {
        const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(job);
        if (r.mFailed)
            state.SkipWithError("the page did not render");
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(QFileInfo(job.sourcePath).fileName().toStdString());
}
BENCHMARK(BM_RenderPage150ppi)->Unit(benchmark::kMicrosecond);

// range 0: a fresh selector for every list; 1: the same selector asked again.
void BM_PageSelector5000(benchmark::State &state)
{
    const bool again = state.range(0) == 1;
    auto selector = std::make_unique<contPageSelector>();
    selector->ensureOpened();
    if (again)
        selector->setNumPages(5000);
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            selector = std::make_unique<contPageSelector>();
            selector->ensureOpened();
            state.ResumeTiming();
        }
        selector->setNumPages(5000);
        selector->setPage(2500);
    }
    state.SetLabel(again ? "the same count again" : "a new list");
}
BENCHMARK(BM_PageSelector5000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
