// deps: qv_kernels qv_rawbitmap
// The blur at radius 4 and 20 on an A4 page at 300 ppi, beside the plain
// single-threaded reference of the same weights.
#include "QtBenchmarkMain.h"
#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "platform/rawbitmap/reference/ReferenceBlur.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both benchmarks blur one shared synthetic page, built with the plug-ins on the first call of
// inputs(); the radius comes from each registration's Arg.
struct Inputs {
    std::unique_ptr<qv::RawBitmap> page;
    kernels::KernelPlugins plugins;
    Inputs()
    {
        page = qv::synthetic::pagePicture(2480, 3508, 1);
        const QString problem = plugins.load(QCoreApplication::applicationDirPath());
        // A failed load is only printed and the run goes on; a null result from Apply then ends
        // the blur benchmark with an error.
        if (!problem.isEmpty())
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    }
};

Inputs &inputs()
{
    // Built on first use, not during static initialisation, because applicationDirPath needs a
    // running QCoreApplication.
    static Inputs in;
    return in;
}

void BM_BlurPage(benchmark::State &state)
{
    kernels::GaussianBlurEffectRaw blur(state.range(0), inputs().plugins);
    for (auto _ : state) {
        auto out = blur.Apply(inputs().page.get());
        if (!out) {
            state.SkipWithError("blur failed");
            // SkipWithError does not leave the loop by itself, and out is null here.
            return;
        }
        benchmark::DoNotOptimize(out->data());
    }
}

void BM_ReferenceBlurPage(benchmark::State &state)
{
    for (auto _ : state) {
        auto out = qv::reference::referenceBlur(*inputs().page, state.range(0));
        benchmark::DoNotOptimize(out->data());
    }
}

}  // namespace

BENCHMARK(BM_BlurPage)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// Iterations(1) fixes the count, so each radius is a single sample.
BENCHMARK(BM_ReferenceBlurPage)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv) { return runQtBenchmarks(argc, argv); }
