// A new user's first start: no session runtime folder, an empty home, the splash, the
// control window, and Quit from it.
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class FirstStartE2e : public e2e::ProgramWindowsE2e {};

TEST_F(FirstStartE2e, StartsQuietlyWithAPrivateRuntimeFolderAndKeepsItsPreferences)
{
    // The real start-up: splash wait and shown alerts, no session runtime folder.
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}, {"XDG_RUNTIME_DIR", ""}}));
    EXPECT_TRUE(waitForWindow("Welcome to Quorvel 4", 10000));
    const std::optional<e2e::Window> window = waitForControlWindow();
    ASSERT_TRUE(window) << qPrintable(program().output());
    screenshot("first-start");

    ASSERT_TRUE(quitFrom(*window)) << "still running after Quit";
    EXPECT_EQ(program().output(), QString()) << "a start and quit should print nothing";

    const QDir home(program().home());
    struct stat runtime {};
    ASSERT_EQ(::lstat(qPrintable(home.filePath(".cache/quorvel-runtime")), &runtime), 0);
    EXPECT_TRUE(S_ISDIR(runtime.st_mode));
    EXPECT_EQ(runtime.st_mode & 07777, 0700u);
    EXPECT_TRUE(QFile::exists(home.filePath(".local/share/Varnholt Systems/Quorvel/Varnholt Systems Quorvel 4.plist")));
}

}  // namespace
