// The progress dialog is the program's: start-up installs the shell's adapter for the
// report's progress window, quit removes it.
#include "app/App.h"
#include "app/AppRoles.h"
#include "app/ProgressWindowAdapter.h"
#include "foundation/modRoles.h"

#include <gtest/gtest.h>

TEST(ProgressWindowAdapterTest, StartupInstallsTheAdapterAndQuitRemovesIt)
{
    const auto app = std::make_shared<App>();
    AppRoles::installProgramRoles(app);
    EXPECT_NE(dynamic_cast<ProgressWindowAdapter *>(&modRoles::get<ifProgressWindowRole>()), nullptr);
    AppRoles::removeProgramRoles();
    EXPECT_FALSE(modRoles::isInstalled<ifProgressWindowRole>());
}
