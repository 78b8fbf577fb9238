/*
 * Checks the text that FillLinuxScript makes from a template, a set of replacement values and a
 * manifest of further items. Short templates written in the tests pin quoting, order and line ends
 * to the character, and the real LinuxScriptTemplate is then filled to show that no placeholder is
 * left. Nothing is run here and no file is touched, so the paths in the values need not exist.
 */
#include "update/replace/LinuxReplacementScript.h"
#include "update/replace/LinuxScriptTemplate.h"

#include <gtest/gtest.h>

using namespace Diri;

namespace {

LinuxReplacement example()
{
    // Both folders end in a slash, so that the expected texts also show the slash being dropped.
    LinuxReplacement r;
    r.appExecutable = "/opt/app/bin/prog";
    r.appPid = 4242;
    r.appVersion = "4.0.47";
    r.newFolder = "/tmp/upd/new/";
    r.newExecutableName = "prog2";
    r.tempFolder = "/tmp/upd/t/";
    r.pidFile = "/tmp/upd/run.pid";
    r.waitSeconds = 7;
    return r;
}

}  // namespace

TEST(FillLinuxScript, PutsEachValueInAsOneShellWord)
{
    const QString t = "@@APP_NAME@@|@@APP_PARENT@@|@@APP_VERSION@@|@@NEW_APP_NAME@@|@@NEW_APP_PARENT@@|"
                      "@@TEMP_FOLDER@@|@@PID_FILE_PATH@@|@@APP_PID@@|@@WAIT_SECONDS@@";
    // Texts and paths come out in single quotes, while the PID and the seconds stay bare numbers.
    // The executable's path is split in two: "/opt/app/bin/prog" gives 'prog' and '/opt/app/bin'.
    EXPECT_EQ(FillLinuxScript(t, example(), {}),
              "'prog'|'/opt/app/bin'|'4.0.47'|'prog2'|'/tmp/upd/new'|'/tmp/upd/t'|'/tmp/upd/run.pid'|4242|7");
}

TEST(FillLinuxScript, TheManifestFillsOnlyTheFirstOccurrence)
{
    const QString t = "UB=@@NEW_APP_OTHER_UB@@\n@@NEW_APP_OTHER_ARRAY@@END @@NEW_APP_OTHER_UB@@ @@NEW_APP_OTHER_ARRAY@@ "
                      "@@APP_NAME@@ @@APP_NAME@@";
    // An empty manifest has the upper bound -1 and no array lines at all, so END follows the line
    // break directly.
    EXPECT_EQ(FillLinuxScript(t, example(), {}),
              "UB=-1\nEND @@NEW_APP_OTHER_UB@@ @@NEW_APP_OTHER_ARRAY@@ 'prog' 'prog'");
    // The bound is the last index, not the count: three items give 2.
    EXPECT_EQ(FillLinuxScript(t, example(), {"lib", "it's", "share dir"}),
              "UB=2\nNEW_APP_OTHER_NAME[0]='lib'\nNEW_APP_OTHER_NAME[1]='it'\\''s'\nNEW_APP_OTHER_NAME[2]='share dir'\n"
              "END @@NEW_APP_OTHER_UB@@ @@NEW_APP_OTHER_ARRAY@@ 'prog' 'prog'");
}

TEST(FillLinuxScript, AMissingPlaceholderChangesNothing)
{
    EXPECT_EQ(FillLinuxScript("#!/bin/bash\necho hi\n", example(), {"a"}), "#!/bin/bash\necho hi\n");
}

TEST(FillLinuxScript, LeavesNoCarriageReturn)
{
    LinuxReplacement r = example();
    // A carriage return inside a value must go too, so the line ends have to be converted after
    // the values are in.
    r.appVersion = "1.0\r2";
    const QString filled = FillLinuxScript("a\r\nV=@@APP_VERSION@@\rb", r, {});
    EXPECT_EQ(filled, "a\nV='1.0\n2'\nb");
    EXPECT_FALSE(FillLinuxScript(LinuxScriptTemplate(), example(), {"x"}).contains('\r'));
}

TEST(LinuxScriptTemplate, FillsEveryPlaceholderOnce)
{
    const QString filled = FillLinuxScript(LinuxScriptTemplate(), example(), {"lib"});
    EXPECT_TRUE(filled.startsWith("#!/bin/bash\n"));
    EXPECT_FALSE(filled.contains("@@")) << filled.toStdString();
    EXPECT_TRUE(filled.contains("NEW_APP_OTHER_UB=0\n"));
    EXPECT_TRUE(filled.contains("NEW_APP_OTHER_NAME[0]='lib'\n"));
    EXPECT_TRUE(filled.contains("\"Diri Update Script\""));
    // Filling replaces just the first occurrence of these two, so a second one in the template
    // would stay in the script as text.
    for (const char *placeholder : {"@@NEW_APP_OTHER_UB@@", "@@NEW_APP_OTHER_ARRAY@@"})
        EXPECT_EQ(LinuxScriptTemplate().count(placeholder), 1) << placeholder;
}

TEST(StartCommandText, QuotesTheScriptPath)
{
    EXPECT_EQ(StartCommandText("/tmp/x y/diri_updater.sh"), "/usr/bin/nohup '/tmp/x y/diri_updater.sh' &");
    EXPECT_EQ(ScriptStarter(), "/usr/bin/nohup");
}
