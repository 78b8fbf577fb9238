// deps: qv_update qv_testhttpserver
// The installer's download, checked, against the same file fetched by curl -o:
//   BM_InstallerDownload: 200 MB from an HTTPS server on 127.0.0.1 written to
//     "<name>.part", its MD5 digest taken and the file renamed (InstallerDownload, as
//     the update window runs it), alternating in each round with `curl -o` of the same
//     address into the same folder (counters download_ms, curl_ms, ratio: the target is
//     at most 1.5), while a 10 ms timer on the main thread records its longest wait
//     between ticks through download and digest (ui_gap_ms: the target is at most 50).
// The body lives in memory and its files in a temporary folder only while this runs.
#include "QtBenchmarkMain.h"
#include "TestHttpServer.h"
#include "update/download/DiriInstallerDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qsizetype kBytes = qsizetype(200) * 1000 * 1000;
const QString kPath = QStringLiteral("/downloads/quorvel_big_amd64.deb");

struct Fixture {
    Fixture() : body(kBytes, Qt::Uninitialized)
    {
        // Not compressible, so neither side gains from it.
        quint64 x = 0x9E3779B97F4A7C15ull;
        auto *words = reinterpret_cast<quint64 *>(body.data());
        for (qsizetype i = 0; i < kBytes / 8; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            words[i] = x;
        }
        hash = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
        server.setPage(kPath, body, "application/vnd.debian.binary-package");
    }
    QByteArray body;
    QString hash;
    testnet::TestHttpServer server;
    QTemporaryDir dir;
};

// The checked download with the main thread's event loop running a 10 ms timer;
// the wall time in ms and the longest gap between ticks.
std::pair<double, double> checkedDownload(Fixture &f)
{
    const QString target = f.dir.filePath("installer.deb");
    Diri::InstallerDownload download;
    download.connection().caFile = f.server.caFile();
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&download, &Diri::InstallerDownload::ready, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&download, &Diri::InstallerDownload::failed, &loop, [&](const QString &m) {
        fprintf(stderr, "download failed: %s\n", qPrintable(m));
        loop.quit();
    });
    QTimer tick;
    tick.setInterval(10);
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    QElapsedTimer took;
    took.start();
    sinceTick.start();
    tick.start();
    download.start(f.server.url(kPath).toString(), target, f.hash);
    loop.exec();
    const double ms = double(took.nsecsElapsed()) / 1e6;
    tick.stop();
    longest = std::max(longest, sinceTick.elapsed());
    if (!ok || QFileInfo(target).size() != kBytes)
        return {-1, -1};
    QFile::remove(target);
    return {ms, double(longest)};
}

double curlDownload(Fixture &f)
{
    const QString target = f.dir.filePath("curl.bin");
    QElapsedTimer took;
    took.start();
    const int code = QProcess::execute(QStringLiteral("curl"), {"-s", "-o", target, "--cacert", f.server.caFile(),
                                                               f.server.url(kPath).toString()});
    const double ms = double(took.nsecsElapsed()) / 1e6;
    const bool ok = code == 0 && QFileInfo(target).size() == kBytes;
    QFile::remove(target);
    return ok ? ms : -1;
}

void BM_InstallerDownload(benchmark::State &state)
{
    static Fixture f;
    std::vector<double> ours, curls, gaps;
    for (auto _ : state) {
        const auto [ms, gap] = checkedDownload(f);
        const double curlMs = curlDownload(f);
        if (ms < 0 || curlMs < 0) {
            state.SkipWithError("a download failed");
            return;
        }
        ours.push_back(ms);
        curls.push_back(curlMs);
        gaps.push_back(gap);
        state.SetIterationTime(ms / 1000);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["download_ms"] = median(ours);
    state.counters["curl_ms"] = median(curls);
    state.counters["ratio"] = median(ours) / median(curls);
    state.counters["ui_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_InstallerDownload)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
