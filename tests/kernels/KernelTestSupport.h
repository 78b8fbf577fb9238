#pragma once
#include "kernels/loader/KernelPlugins.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The plug-ins built beside the test program, loaded once.
inline const kernels::KernelPlugins &testPlugins()
{
    static kernels::KernelPlugins plugins;
    static const QString problem = plugins.load(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return plugins;
}
