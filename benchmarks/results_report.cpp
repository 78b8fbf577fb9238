// deps: qv_report qv_pdflib
// The results report of 36 compared A4 page pairs rendered at 150 ppi, every item
// chosen, in the quadrant and the single layout, written to a file. Each is paired in
// the same run with the writer's own work on the same pixel bytes (BM_WriterOnly*:
// the three pictures of every pair added as images, one plain page each, the file
// saved), so the report's cost above deflating its pictures shows as a ratio.
// Counters: rss_growth_MB (resident memory grown over the run), file_MB.
#include "QtBenchmarkMain.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfWriter.h"
#include "report/clsResultsReport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kPairs = 36;
constexpr int kW = 1240, kH = 1754;  // A4 at 150 ppi

// A page-like picture: white with rows of dark "words" that differ per seed.
QImage pagePicture(int seed)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    unsigned v = 2166136261u ^ unsigned(seed);
    for (int y = 120; y < kH - 120; y += 28)
        for (int x = 100; x < kW - 100;) {
            v = v * 16777619u + 7;
            const int w = 20 + int(v % 90);
            p.fillRect(x, y, std::min(w, kW - 100 - x), 14, QColor(20, 20, 20 + int(v % 60)));
            x += w + 10;
        }
    return img;
}

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Pictures {
    QImage pdf1 = pagePicture(1), pdf2 = pagePicture(2), diff = pagePicture(3);
};

const Pictures &pictures()
{
    static const Pictures p;
    return p;
}

void report(benchmark::State &state, int8_t layout)
{
    const Pictures &pics = pictures();
    QTemporaryDir dir;
    const QString file = dir.filePath("Results.pdf");
    double growth = 0, size = 0;
    for (auto _ : state) {
        const double before = residentMB();
        clsResultsReport::Setup setup;
        setup.author = "bench";
        setup.version = "4.0.47.0";
        setup.rasterizeFactor = 150.0 / 72;
        clsResultsReport r(file, setup);
        modV4Globals::vhExportSettings s;
        s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
        s.layoutMode = layout;
        const clsPDFRasterParams raster;
        const clsPDFDifferenceParams diffParams;
        for (int i = 0; i < kPairs; ++i)
            r.addResultsPage_s_ToPDFContext(s, pics.pdf1, pics.pdf2, pics.diff, "/bench/a.pdf", "/bench/b.pdf",
                                            QString::number(i + 1), QString::number(i + 1), raster, diffParams,
                                            0.01, 1234);
        r.CloseFile();
        growth = std::max(growth, residentMB() - before);
        size = double(QFile(file).size()) / (1024.0 * 1024.0);
    }
    state.counters["rss_growth_MB"] = growth;
    state.counters["file_MB"] = size;
}

void writerOnly(benchmark::State &state)
{
    const Pictures &pics = pictures();
    QTemporaryDir dir;
    const std::string file = dir.filePath("plain.pdf").toStdString();
    for (auto _ : state) {
        pdflib::Writer w;
        for (int i = 0; i < kPairs; ++i)
            for (const QImage *img : {&pics.pdf1, &pics.pdf2, &pics.diff}) {
                pdflib::PageSpec page;
                page.mediaBox = PdfRect(0, kH, kW, 0);
                page.content = "q " + std::to_string(kW) + " 0 0 " + std::to_string(kH) + " 0 0 cm /" +
                               w.image(*img) + " Do Q\n";
                w.addPage(page);
            }
        w.save(file);
    }
}

void BM_ReportQuadrant(benchmark::State &state) { report(state, 0); }
void BM_ReportSingle(benchmark::State &state) { report(state, 3); }
void BM_WriterOnly(benchmark::State &state) { writerOnly(state); }

BENCHMARK(BM_WriterOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportQuadrant)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportSingle)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QGuiApplication>(argc, argv);
}
