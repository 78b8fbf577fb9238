// deps: qv_kernels qv_rawbitmap
// The pixel comparer on two A4 pages at 300 ppi, on a page and its copy with a
// few lines of words changed (most rows the same bytes, as in a real pair), and
// on random bitmaps with odd widths and padded rows, beside memcpy of the bytes
// it reads and writes. The mostly equal pair also runs on one thread, whose CPU
// time is what the all-pages check pays per pair.
#include "QtBenchmarkMain.h"
#include "kernels/loader/ImageComparerRaw.h"
#include "platform/rawbitmap/RowRunner.h"
#include "platform/rawbitmap/reference/ReferenceComparer.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kW = 2480, kH = 3508;

struct Inputs {
    std::unique_ptr<qv::RawBitmap> pageA, pageB, pageEdited, randomA, randomB;
    kernels::KernelPlugins plugins;
    Inputs()
    {
        pageA = qv::synthetic::pagePicture(kW, kH, 1);
        pageB = qv::synthetic::pagePicture(kW, kH, 2);
        pageEdited = pageA->clone();
        for (int64_t y = 1200; y < 1260; ++y)  // a few words on two lines
            for (int64_t x = 300; x < 900; x += 3)
                pageEdited->row(y)[x * 4] ^= 0x80;
        std::mt19937 rng(42);
        randomA = qv::synthetic::randomBitmap(rng, kW - 3, kH + 3, qv::RawBitmapFormat::PageBGRA32, 12);
        randomB = qv::synthetic::perturbed(rng, *randomA, 4, 3);
        const QString problem = plugins.load(QCoreApplication::applicationDirPath());
        if (!problem.isEmpty())
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    }
};

Inputs &inputs()
{
    static Inputs in;
    return in;
}

// What one comparison of two page-format bitmaps reads and writes (result format 3).
int64_t trafficBytes(int64_t w, int64_t h)
{
    return w * h * 4 * 2 + w * h * 3;
}

void BM_MemcpyOneThread(benchmark::State &state)
{
    const size_t n = size_t(trafficBytes(kW, kH));
    std::vector<uint8_t> src(n, 1), dst(n, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_MemcpyAllCores(benchmark::State &state)
{
    const int64_t n = trafficBytes(kW, kH);
    std::vector<uint8_t> src(size_t(n), 1), dst(size_t(n), 0);
    const int64_t rows = kH, rowBytes = n / kH;
    for (auto _ : state) {
        qv::runBanded(rows, rowBytes / 4, [&](int64_t first, int64_t end) {
            std::memcpy(dst.data() + first * rowBytes, src.data() + first * rowBytes, size_t((end - first) * rowBytes));
        });
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}

void compare(benchmark::State &state, const qv::RawBitmap &a, const qv::RawBitmap &b, int cores = 0)
{
    kernels::ImageComparerRaw comparer(inputs().plugins);
    comparer.setMultiprocessingHint(1);
    comparer.setMaximumCPUCores(cores);
    const int tolerance = int(state.range(0));
    int64_t changed = 0;
    for (auto _ : state) {
        auto result = comparer.Compare(&a, &b, tolerance, 3, 0xFF0000, 0xFFFFFF);
        if (!result) {
            state.SkipWithError("comparison refused");
            return;
        }
        changed = comparer.ChangedPixelCount();
        benchmark::DoNotOptimize(result->data());
    }
    state.counters["changed"] = double(changed);
    state.SetBytesProcessed(int64_t(state.iterations()) * trafficBytes(a.Width(), a.Height()));
}

void BM_ComparePages(benchmark::State &state)
{
    compare(state, *inputs().pageA, *inputs().pageB);
}

void BM_CompareRandomPadded(benchmark::State &state)
{
    compare(state, *inputs().randomA, *inputs().randomB);
}

void BM_ReferenceComparePages(benchmark::State &state)
{
    const int tolerance = int(state.range(0));
    for (auto _ : state) {
        auto r = qv::reference::referenceCompare(inputs().pageA.get(), inputs().pageB.get(), tolerance, 3, 0xFF0000,
                                                 0xFFFFFF);
        benchmark::DoNotOptimize(r.mask->data());
    }
}

}  // namespace

BENCHMARK(BM_MemcpyOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CompareMostlyEqualPages(benchmark::State &state) { compare(state, *inputs().pageA, *inputs().pageEdited); }

void BM_CompareMostlyEqualPagesOneThread(benchmark::State &state)
{
    compare(state, *inputs().pageA, *inputs().pageEdited, 1);
}

BENCHMARK(BM_CompareMostlyEqualPages)->Arg(0)->Arg(52)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareMostlyEqualPagesOneThread)->Arg(0)->Arg(52)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComparePages)->Arg(0)->Arg(1)->Arg(52)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareRandomPadded)->Arg(0)->Arg(1)->Arg(52)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceComparePages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The application gives the program folder the plug-ins lie in.
int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
