// deps: qv_update
// The digest the update window checks a downloaded installer by, on a 1 GB file
// (written once, so both readers find it in the page cache):
//   BM_HashOfFile: Diri::HashOfFile; counters: the same file through md5sum, their
//   ratio, and how much the process's peak memory grew while hashing.
// Targets: HashOfFile takes at most 1.2 x md5sum's time; memory stays flat (the
// peak grows by about the one 1,000,000-byte chunk, never with the file).
#include "QtBenchmarkMain.h"
#include "update/DiriFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <vector>

namespace {

constexpr qint64 kFileBytes = 1000LL * 1000 * 1000;

double peakRssMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

QString makeFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("installer.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    std::vector<char> block(1 << 20);
    quint32 x = 12345;
    for (char &c : block) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    for (qint64 written = 0; written < kFileBytes;) {
        const qint64 n = std::min<qint64>(qint64(block.size()), kFileBytes - written);
        if (file.write(block.data(), n) != n)
            return {};
        written += n;
        block[size_t(written / 4096) % block.size()] ^= 0x5A;
    }
    return path;
}

double md5sumSeconds(const QString &path, QString &digest)
{
    QElapsedTimer t;
    t.start();
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {path});
    md5sum.waitForFinished(-1);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    digest = QString::fromLatin1(md5sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toUpper();
    return seconds;
}

void BM_HashOfFile(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString path = makeFile(dir);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the 1 GB file");
        return;
    }
    QString expected;
    md5sumSeconds(path, expected);  // warms the page cache for both readers
    double hashTotal = 0;
    double md5sumTotal = 0;
    double rssGrowth = 0;
    for (auto _ : state) {
        const double before = peakRssMB();
        QElapsedTimer t;
        t.start();
        const QString digest = Diri::HashOfFile(path);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        rssGrowth = std::max(rssGrowth, peakRssMB() - before);
        if (digest != expected) {
            state.SkipWithError("the digest differs from md5sum's");
            return;
        }
        hashTotal += seconds;
        QString unused;
        md5sumTotal += md5sumSeconds(path, unused);
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    state.counters["md5sum_s"] = md5sumTotal / n;
    state.counters["ratio_to_md5sum"] = hashTotal / md5sumTotal;
    state.counters["peak_rss_growth_MB"] = rssGrowth;
}
BENCHMARK(BM_HashOfFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
