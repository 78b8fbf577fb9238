#pragma once
// The main of a benchmark program that needs widgets: the offscreen platform unless
// one is set, and the program's test mode, so no alert or start-up wait blocks a run.
#include "kernels/loader/KernelPlugins.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

inline int runWidgetBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_TEST", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same with the pixel kernels loaded from beside the program (a comparison needs
// them), and `around` called while the application lives: it makes what the benchmarks
// share, calls `run` and ends what it made (widgets and workers) before the
// application goes.
inline int runWidgetBenchmarksWithKernels(int argc, char **argv,
                                          const std::function<void(const std::function<void()> &run)> &around)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_TEST", "1");
    QApplication app(argc, argv);
    const QString error = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    around([] { benchmark::RunSpecifiedBenchmarks(); });
    benchmark::Shutdown();
    return 0;
}
