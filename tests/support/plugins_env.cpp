// The kernels are plug-ins: load them from the test program's folder, as the
// program does at start-up.
#include "kernels/loader/KernelPlugins.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class PluginEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString error = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};
const auto *const gEnvironment = ::testing::AddGlobalTestEnvironment(new PluginEnvironment);
}  // namespace
