// deps: qv_foundation
// A damaged preferences file at start-up: 60 MB of 9 million <true/> elements
// in the newer copy, a small good older copy beside it. Reports the time the
// store takes to come up and the process's peak memory (run the case alone to
// read the latter).
#include "foundation/tqXMLPrefs.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <sys/resource.h>

namespace {

const QString kBase = QStringLiteral("hostile");

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
}

void manyTrueElements(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString primary = dir.filePath(QStringLiteral("new"));
    const QString older = dir.filePath(QStringLiteral("old"));
    QDir().mkpath(primary);
    QDir().mkpath(older);
    {
        // written a piece at a time, so that the fixture adds nothing to the peak
        QFile f(QDir(primary).filePath(kBase + ".plist"));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fixture");
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>k</key><array>");
        const QByteArray piece = QByteArray("<true/>").repeated(100'000);
        for (int i = 0; i < 90; ++i)
            f.write(piece);
        f.write("</array></dict></plist>\n");
        state.counters["file_MB"] = double(f.size()) / (1024.0 * 1024.0);
    }
    write(QDir(older).filePath(kBase + ".plist"),
          "<plist version=\"1.0\"><dict><key>good</key><string>older</string></dict></plist>");
    bool olderUsed = false;
    for (auto _ : state) {
        const tqXMLPrefs prefs(primary, older, kBase);
        olderUsed = prefs.getPref(QStringLiteral("good")).toString() == QLatin1String("older");
    }
    state.counters["older_copy_used"] = olderUsed ? 1 : 0;
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(manyTrueElements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
