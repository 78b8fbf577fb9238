// deps: qv_pdflib
// What the report pays to tell a picture it wrote before: the digest of one page's
// picture (white paper with lines of anti-aliased text and a grey box, 8-bit RGB as the
// check hands them over) on one thread, at 72, 150 and 300 ppi, against deflating the
// same picture whole at the report's level on one thread. The digest is worth having
// while it costs well below the deflate it saves for every picture that comes again.
#include "QtBenchmarkMain.h"
#include "platform/pdflib/writing/PdfDeflate.h"
#include "platform/pdflib/writing/PdfPictureDigest.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QImage pagePicture(int ppi)
{
    const int w = 595 * ppi / 72, h = 842 * ppi / 72;
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(ppi / 72.0, ppi / 72.0);
    p.fillRect(QRectF(60, 600, 470, 120), QColor(235, 235, 235));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    p.setFont(f);
    for (int line = 0; line < 52; ++line)
        p.drawText(QPointF(60, 60 + 13 * line),
                   QStringLiteral("the page compare difference pixel render check report layer %1").arg(line * 7919));
    return img;
}

void BM_Digest(benchmark::State &state)
{
    const QImage picture = pagePicture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pdflib::detail::PictureDigester::digestHere(picture));
    state.SetBytesProcessed(int64_t(state.iterations()) * picture.sizeInBytes());
}

void BM_DeflateWhole(benchmark::State &state)
{
    const QImage picture = pagePicture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pdflib::detail::zlibDeflate(picture.constBits(), size_t(picture.sizeInBytes()), 2));
    state.SetBytesProcessed(int64_t(state.iterations()) * picture.sizeInBytes());
}

}  // namespace

BENCHMARK(BM_Digest)->Arg(72)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateWhole)->Arg(72)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return runQtBenchmarks<QGuiApplication>(argc, argv);
}
