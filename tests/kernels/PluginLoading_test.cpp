#include "KernelTestSupport.h"
#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "kernels/loader/ImageComparerRaw.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kernels::KernelPlugins;

TEST(KernelPlugins, LoadsBothFromTheProgramFolder)
{
    KernelPlugins plugins;
    EXPECT_FALSE(plugins.isLoaded());
    EXPECT_EQ(plugins.load(QCoreApplication::applicationDirPath()), QString());
    EXPECT_TRUE(plugins.isLoaded());
    kernels::ImageComparerRaw comparer(plugins);
    kernels::GaussianBlurEffectRaw blur(4, plugins);
    EXPECT_TRUE(comparer.isValid());
    EXPECT_TRUE(blur.isValid());
    EXPECT_EQ(blur.Radius(), 4);
}

TEST(KernelPlugins, NamesEveryMissingLibrary)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    KernelPlugins none;
    const QString both = none.load(empty.path());
    EXPECT_TRUE(both.contains("libOstrel.so")) << both.toStdString();
    EXPECT_TRUE(both.contains("libVeskin.so")) << both.toStdString();
    EXPECT_TRUE(both.contains(empty.path())) << both.toStdString();
    EXPECT_FALSE(none.isLoaded());

    // Only the blur beside the program: the message names the comparer alone.
    QTemporaryDir half;
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath("libVeskin.so"),
                            QDir(half.path()).filePath("libVeskin.so")));
    KernelPlugins some;
    const QString one = some.load(half.path());
    EXPECT_TRUE(one.contains("libOstrel.so")) << one.toStdString();
    EXPECT_FALSE(one.contains("libVeskin.so")) << one.toStdString();
    EXPECT_NE(some.blurApi(), nullptr);
    EXPECT_EQ(some.comparerApi(), nullptr);

    // A file that is no library is refused with its name, not loaded.
    QTemporaryDir junk;
    QFile fake(QDir(junk.path()).filePath("libOstrel.so"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    KernelPlugins broken;
    const QString bad = broken.load(junk.path());
    EXPECT_TRUE(bad.contains("libOstrel.so cannot be loaded")) << bad.toStdString();

    // Handles over plug-ins that are not loaded fail cleanly.
    kernels::ImageComparerRaw comparer(none);
    EXPECT_FALSE(comparer.isValid());
    EXPECT_TRUE(comparer.errorText().contains("libOstrel.so"));
    kernels::GaussianBlurEffectRaw blur(3, none);
    EXPECT_EQ(blur.Apply(nullptr), nullptr);
    EXPECT_TRUE(blur.errorText().contains("libVeskin.so"));
}
