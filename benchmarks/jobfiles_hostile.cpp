// deps: qv_jobformats
// Job files as a user may hand them over: a page map of 30 000 entries per side for
// two 2-page documents, a settings file of 32 MB of <uom> elements, and a real page
// map of two 5 000-page documents whose thumbnails are all on disk. Reports the time
// each read takes and the process's peak memory (run a case alone to read the latter:
// --benchmark_filter=<name>).
#include "model/modThumbnailFolders.h"
#include "report/formats/PageMapFile.h"
#include "report/formats/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Thumbnails as the thumbnail worker writes them, for pages 1..pages of both documents.
void writeThumbnails(const QTemporaryDir &dir, int pages)
{
    QImage pic(154, 200, QImage::Format_RGB32);
    for (int doc = 1; doc <= 2; ++doc) {
        const QString folder = dir.filePath(QString::number(doc));
        QDir().mkpath(folder);
        for (int page = 1; page <= pages; ++page) {
            pic.fill(QColor::fromHsv((page * 7) % 360, 80, 230));
            if (!pic.save(QDir(folder).filePath(QStringLiteral("%1.png").arg(page, 10, 10, QLatin1Char('0'))), "png"))
                throw std::runtime_error("cannot write a thumbnail");
        }
    }
    const QString base = dir.path();
    modThumbnailFolders::setLookup([base](qint64 n) { return base + QLatin1Char('/') + QString::number(n); });
}

// A page map of `entries` whole pages per side cycling through `pages` pages.
QByteArray pageMapFile(int pages, int entries)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n <page_maps>\n";
    for (int doc = 1; doc <= 2; ++doc) {
        out += "  <page_map parent_PDF_num=\"" + QByteArray::number(doc) + "\" original_page_count=\"" +
               QByteArray::number(pages) + "\">\n   <virtual_pages>\n";
        for (int i = 0; i < entries; ++i)
            out += "    <virtual_page guid=\"0123456789abcdef0123456789abcdef\" ignore_page=\"false\" parent_page_num=\"" +
                   QByteArray::number(i % pages + 1) + "\" side_of_spread=\"0\"/>\n";
        out += "   </virtual_pages>\n   <hidden_virtual_pages/>\n  </page_map>\n";
    }
    out += " </page_maps>\n</root>\n";
    return out;
}

void readMap(benchmark::State &state, int pages, int entries)
{
    QTemporaryDir dir;
    writeThumbnails(dir, pages);
    const QByteArray bytes = pageMapFile(pages, entries);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    bool accepted = false;
    for (auto _ : state) {
        const modJobFiles::PageMapContents read = modJobFiles::readPageMaps(bytes, pages, pages);
        accepted = read.fits();
        benchmark::DoNotOptimize(read.pdf1Map);
    }
    modThumbnailFolders::setLookup({});
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["peak_MB"] = peakMegabytes();
}

void hostilePageMap(benchmark::State &state)
{
    readMap(state, 2, 30'000);
}

void realPageMap5000(benchmark::State &state)
{
    readMap(state, 5'000, 5'000);
}

void hostileSettingsUom(benchmark::State &state)
{
    QByteArray bytes = "<root><Raster_Settings>";
    const QByteArray uom = "<uom value=\"0\"/>";
    bytes.reserve(32 * 1024 * 1024);
    while (bytes.size() + uom.size() + 64 < 32 * 1024 * 1024)
        bytes += uom;
    bytes += "</Raster_Settings><Difference_Settings/></root>";
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    bool refused = false;
    for (auto _ : state) {
        const modJobFiles::SettingsContents read = modJobFiles::readSettings(bytes);
        refused = read.read == modJobFiles::SettingsContents::Read::Nothing;
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(hostilePageMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(hostileSettingsUom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Target: under 0.5 s.
BENCHMARK(realPageMap5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
