// deps: qv_net qv_testhttpserver
// How soon a transfer sees a stop while the server says nothing:
//   BM_DownloadStopWhileSilent: httpDownload of an HTTPS address on 127.0.0.1 whose
//     request is read and never answered; 150 ms after the start the stop flag is set
//     and the time until the transfer's thread has ended is taken (counter stop_ms,
//     the longest of the rounds: the target is at most 500).
//   BM_GetJobEndWhileSilent: the same for an HttpGetJob destroyed while its server
//     stalls (counter end_ms, the longest: the target is at most 2000).
#include "QtBenchmarkMain.h"
#include "TestHttpServer.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/HttpGetJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs rounds that each return the milliseconds an end took; the longest is the counter.
template <class Round>
void timeRounds(benchmark::State &state, const char *counter, Round round)
{
    double longest = 0;
    for (auto _ : state) {
        const double ms = round();
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters[counter] = longest;
}

double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

void BM_DownloadStopWhileSilent(benchmark::State &state)
{
    testnet::TestHttpServer server;
    server.setStall("/f");
    QTemporaryDir dir;
    timeRounds(state, "stop_ms", [&] {
        qvnet::DownloadRequest r;
        r.url = server.url("/f");
        r.filePath = dir.filePath("file.bin");
        r.caFile = server.caFile();
        r.lowSpeedTime = 10min;
        std::atomic<bool> cancel{false};
        std::thread t([&] { (void)qvnet::httpDownload(r, &cancel); });
        std::this_thread::sleep_for(150ms);
        QElapsedTimer took;
        took.start();
        cancel = true;
        t.join();
        return msSince(took);
    });
}
BENCHMARK(BM_DownloadStopWhileSilent)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GetJobEndWhileSilent(benchmark::State &state)
{
    testnet::TestHttpServer server;
    server.setStall("/stall");
    timeRounds(state, "end_ms", [&] {
        qvnet::GetRequest r;
        r.url = server.url("/stall");
        r.caFile = server.caFile();
        r.timeout = 10min;
        QElapsedTimer took;
        {
            qvnet::HttpGetJob job(r);
            std::this_thread::sleep_for(150ms);
            took.start();
        }
        return msSince(took);
    });
}
BENCHMARK(BM_GetJobEndWhileSilent)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
