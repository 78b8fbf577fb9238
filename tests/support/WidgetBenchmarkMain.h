#pragma once
// The main of a benchmark program that needs widgets: the offscreen platform unless
// one is set, and the program's test mode, so no alert or start-up wait blocks a run.
#include "QtBenchmarkMain.h"

#include <QApplication>

inline void widgetBenchmarkEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_TEST", "1");
}

inline int runWidgetBenchmarks(int argc, char **argv)
{
    widgetBenchmarkEnvironment();
    return runQtBenchmarks<QApplication>(argc, argv);
}

// The same with the pixel kernels loaded and `around` called as QtBenchmarkMain.h says.
inline int runWidgetBenchmarksWithKernels(int argc, char **argv, const BenchmarkAround &around)
{
    widgetBenchmarkEnvironment();
    return runQtBenchmarksWithKernels<QApplication>(argc, argv, around);
}
