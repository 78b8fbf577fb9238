#pragma once
// The main of a benchmark program: a Qt application of the kind its benchmarks need
// lives while they run (QCoreApplication: the program folder and an event loop;
// QGuiApplication: pictures and fonts; QApplication: widgets, see
// WidgetBenchmarkMain.h). `around`, when given, is called once the application
// lives: it makes what the benchmarks share, calls `run` and ends what it made
// (widgets and workers) before the application goes.
#include "kernels/loader/KernelPlugins.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using BenchmarkAround = std::function<void(const std::function<void()> &run)>;

namespace benchmarkmain {

template <class Application, bool kLoadKernels>
int run(int argc, char **argv, const BenchmarkAround &around)
{
    Application app(argc, argv);
    if constexpr (kLoadKernels) {
        const QString error = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (around)
        around([] { benchmark::RunSpecifiedBenchmarks(); });
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchmarkmain

template <class Application = QCoreApplication>
int runQtBenchmarks(int argc, char **argv, const BenchmarkAround &around = {})
{
    return benchmarkmain::run<Application, false>(argc, argv, around);
}

// The same with the pixel kernels loaded from beside the program (a comparison needs them).
template <class Application = QCoreApplication>
int runQtBenchmarksWithKernels(int argc, char **argv, const BenchmarkAround &around = {})
{
    return benchmarkmain::run<Application, true>(argc, argv, around);
}
