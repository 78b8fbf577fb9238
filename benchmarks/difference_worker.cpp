// deps: qv_difference qv_pdflib qv_testsupport
// The difference of an A4 page pair against the kernels it calls, in the same run.
// Pages are rendered from a generated PDF (text lines and boxes; page 2 has a few
// words and a box changed). Args: ppi, blur (0/1), comparison mode (0 grey, 1 colour).
#include "QtBenchmarkMain.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "kernels/loader/ImageComparerRaw.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/RawBitmapConverter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Both sides come from this one function, so the pages differ only where changed is tested and
// everything else renders alike.
PdfFixture::Page a4Page(bool changed)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, 842, 595, 0);
    for (int line = 0; line < 60; ++line) {
        std::string text = "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog 0123456789";
        if (changed && line % 17 == 5)
            text = "Line " + std::to_string(line) + ": the quick brown cat jumps over the lazy dog 0123456780";
        p.texts.push_back({"Helvetica", 9, 50, 800.0 - line * 12.5, text});
    }
    p.rects.push_back({PdfRect(50, 70, 545, 40), 0x3366CC});
    // The changed box reaches 10 points further right, a solid strip of difference about 21 pixels
    // wide at 150 ppi.
    p.rects.push_back({PdfRect(400, 200, changed ? 520 : 510, 120), 0xCC3300});
    return p;
}

struct Pages {
    QImage a, b;
};

// Renders the pair once per resolution and keeps it for the life of the process. The library may
// call a benchmark function several times while it settles the iteration count, and the cases
// share resolutions, so without the cache the PDFs would be rendered again each time. References
// handed out stay valid, since inserting into a std::map does not move its other entries.
const Pages &pagesAt(int ppi)
{
    static std::map<int, Pages> cache;
    auto it = cache.find(ppi);
    if (it != cache.end())
        return it->second;
    static QTemporaryDir dir;
    const QString pa = dir.filePath("a.pdf"), pb = dir.filePath("b.pdf");
    PdfFixture::writeFixture(pa, {a4Page(false)});
    PdfFixture::writeFixture(pb, {a4Page(true)});
    pdflib::RenderRequest rq;
    rq.clip = PdfRect(0, 842, 595, 0);
    // PDF units are 1/72 inch: 150 ppi gives a scale of about 2.083, and a page of about 1240 x
    // 1754 pixels.
    rq.scale = ppi / 72.0;
    Pages pages;
    pages.a = pdflib::Document::open(pa.toStdString()).renderRegion(0, rq).convertToFormat(QImage::Format_ARGB32);
    pages.b = pdflib::Document::open(pb.toStdString()).renderRegion(0, rq).convertToFormat(QImage::Format_ARGB32);
    return cache.emplace(ppi, pages).first->second;
}

// Reads the second and third arguments, so it suits only cases registered through args;
// BM_GreyStep passes a resolution alone and must not call this or setLabel.
clsPDFDifferenceParams paramsFor(const benchmark::State &state)
{
    clsPDFDifferenceParams p;
    p.setDoGaussianBlurTreatment(state.range(1) != 0);
    p.setComparisonMode(state.range(2));
    return p;
}

void setLabel(benchmark::State &state, const QImage &img)
{
    state.SetLabel(std::to_string(img.width()) + "x" + std::to_string(img.height()) +
                   (state.range(1) ? " blur" : "") + (state.range(2) == 0 ? " grey" : " colour"));
}

// The kernels alone: blur both pages (when on), compare (grey pages made beforehand).
void BM_Kernels(benchmark::State &state)
{
    const Pages &pages = pagesAt(int(state.range(0)));
    const auto p = paramsFor(state);
    // Declared before the bitmaps borrowed from them, so they are destroyed after them.
    QImage ka = pages.a, kb = pages.b;
    auto ra = qv::RawBitmapConverter::Borrow(ka);
    auto rb = qv::RawBitmapConverter::Borrow(kb);
    std::unique_ptr<qv::RawBitmap> ga, gb;
    if (p.comparisonMode() == 0) {
        ga = qv::GrayscaleEffectRaw::Apply(ra.get(), 3);
        gb = qv::GrayscaleEffectRaw::Apply(rb.get(), 3);
    }
    for (auto _ : state) {
        const qv::RawBitmap *x = ra.get(), *y = rb.get();
        // Declared outside the if because x and y may point into them until the comparison is
        // done.
        std::unique_ptr<qv::RawBitmap> bx, by;
        if (p.doGaussianBlurTreatment()) {
            kernels::GaussianBlurEffectRaw blur(4);
            bx = blur.Apply(x);
            by = blur.Apply(y);
        }
        // In grey mode the pair made before the loop is compared; a blur that is on still runs and
        // its time still counts.
        if (p.comparisonMode() == 0) {
            x = ga.get();
            y = gb.get();
        } else if (bx) {
            x = bx.get();
            y = by.get();
        }
        kernels::ImageComparerRaw comparer;
        comparer.setMultiprocessingHint(1);
        auto mask = comparer.Compare(x, y, 1, 3, 0xFF0000, 0xFFFFFF);
        benchmark::DoNotOptimize(mask);
        if (!mask)
            state.SkipWithError("comparer refused");
    }
    setLabel(state, pages.a);
}

// The worker: setProps and the whole job, up to the finished result record.
void BM_Worker(benchmark::State &state)
{
    const Pages &pages = pagesAt(int(state.range(0)));
    const auto p = paramsFor(state);
    for (auto _ : state) {
        // A fresh job for each iteration, so its construction and setProps are part of the time.
        auto job = std::make_shared<clsRenderDifferenceThread>(QString());
        job->setProps(pages.a, pages.b, p);
        auto r = job->Event_Run();
        benchmark::DoNotOptimize(r);
        if (r.mFailed)
            state.SkipWithError("job failed");
    }
    setLabel(state, pages.a);
}

// The worker's own grey step (two pages), for reading the figures above.
void BM_GreyStep(benchmark::State &state)
{
    const Pages &pages = pagesAt(int(state.range(0)));
    QImage ka = pages.a, kb = pages.b;
    auto ra = qv::RawBitmapConverter::Borrow(ka);
    auto rb = qv::RawBitmapConverter::Borrow(kb);
    for (auto _ : state) {
        // The same calls BM_Kernels makes outside its loop: in grey mode, add this figure to that
        // one before setting it against BM_Worker.
        auto ga = qv::GrayscaleEffectRaw::Apply(ra.get(), 3);
        auto gb = qv::GrayscaleEffectRaw::Apply(rb.get(), 3);
        benchmark::DoNotOptimize(ga);
        benchmark::DoNotOptimize(gb);
    }
}
BENCHMARK(BM_GreyStep)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight cases: two resolutions, blur off and on, colour before grey. Giving both benchmarks the
// same list pairs each worker figure with a kernel figure.
void args(benchmark::internal::Benchmark *b)
{
    for (int ppi : {150, 300})
        for (int blur : {0, 1})
            for (int mode : {1, 0})
                b->Args({ppi, blur, mode});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Kernels)->Apply(args);
BENCHMARK(BM_Worker)->Apply(args);

}  // namespace

int main(int argc, char **argv) { return runQtBenchmarksWithKernels(argc, argv); }
