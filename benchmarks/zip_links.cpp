// deps: qv_update
// The archive shell's unpack of an archive that is mostly links, as zip -y packs a
// program's folder of library links:
//   BM_UnpackLinks/N: Diri::ZipShell::Decompress of N links (and one file they point
//   to) into an empty folder; the check of every link's target before the unpack is
//   most of it. Counter: links a second.
// Target: 20,000 links within 2 s, as many as unzip itself unpacks in about that time
// (it took 64 s when each target was read by an unzip run of its own).
#include "QtBenchmarkMain.h"
#include "update/replace/ZipShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// An archive of links l1..lN to lib/file, packed by zip from a folder of real links.
QString makeArchive(const QTemporaryDir &dir, int links)
{
    const QString source = dir.filePath("app");
    if (!QDir().mkpath(source + "/lib"))
        return {};
    QFile target(source + "/lib/file");
    if (!target.open(QIODevice::WriteOnly) || target.write("library") != 7)
        return {};
    target.close();
    for (int i = 1; i <= links; ++i)
        if (!QFile::link(QStringLiteral("lib/file"), source + QStringLiteral("/l%1").arg(i)))
            return {};
    const QString archive = dir.filePath("app.zip");
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-y"), archive,
                                      QStringLiteral("app")});
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        return {};
    return archive;
}

void BM_UnpackLinks(benchmark::State &state)
{
    const int links = int(state.range(0));
    QTemporaryDir dir;
    const QString archive = makeArchive(dir, links);
    if (archive.isEmpty()) {
        state.SkipWithError("the archive could not be made (is zip installed?)");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QString out = dir.filePath(QStringLiteral("out%1").arg(++round));
        QDir().mkpath(out);
        Diri::ZipShell shell;
        QElapsedTimer t;
        t.start();
        const bool done = shell.Decompress(archive, out);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (!done || !QFileInfo(out + QStringLiteral("/app/l%1").arg(links)).isSymLink()) {
            state.SkipWithError(qPrintable(QStringLiteral("the unpack failed: ") + shell.ErrorMessage()));
            return;
        }
        QDir(out).removeRecursively();
    }
    state.counters["links_per_s"] = benchmark::Counter(double(links) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UnpackLinks)->Arg(1000)->Arg(20000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
