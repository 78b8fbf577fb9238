// The one rule that finds the program's resources and plug-ins from the folder of its
// executable: the build tree's layout, an installed prefix, and a build folder that
// lies inside a prefix.
#include "foundation/modResources.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Layout {
    const char *name;
    QStringList folders;  // made below the root
    bool installed;
    QString resources, plugins;  // relative to the root
};

TEST(ProgramFiles, FoundFromTheExecutablesFolderInEitherLayout)
{
    const Layout layouts[] = {
        {"build tree", {"bin/resources/ButtonPDFs"}, false, "bin/resources", "bin"},
        {"installed prefix", {"bin", "share/quorvel/ButtonPDFs", "lib/quorvel"}, true, "share/quorvel", "lib/quorvel"},
        {"build tree inside a prefix", {"bin/resources/ButtonPDFs", "share/quorvel/ButtonPDFs"}, false, "bin/resources",
         "bin"},
        {"nothing at all", {"bin"}, false, "bin/resources", "bin"},
    };
    for (const Layout &layout : layouts) {
        QTemporaryDir root(QDir::temp().filePath("quorvel files \u00E9-XXXXXX"));
        ASSERT_TRUE(root.isValid());
        for (const QString &folder : layout.folders)
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        const modResources::ProgramFiles files = modResources::programFilesBeside(QDir(root.path()).filePath("bin"));
        const QDir top(root.path());
        EXPECT_EQ(files.installed, layout.installed) << layout.name;
        EXPECT_EQ(files.resources, top.filePath(layout.resources)) << layout.name;
        EXPECT_EQ(files.plugins, top.filePath(layout.plugins)) << layout.name;
    }
}

}  // namespace
