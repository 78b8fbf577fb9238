/*
 * Loads the two kernel plug-ins from folders in different states and checks both the text that
 * load returns and the API pointers left afterwards. An empty string from load means success;
 * otherwise the text names the library concerned. Each test makes its own KernelPlugins instead of
 * sharing testPlugins, so a failed load stays inside that test. The faulty folders are temporary
 * and filled with copies, which leaves the plug-ins in the program folder untouched.
 */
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
    // The two libraries are judged separately: a missing one leaves its own API pointer null and
    // is named, while the one that is present still loads and goes unmentioned.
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
    // Built over the set whose load failed on the empty folder, so the handle's error text can
    // name the library that was not found there.
    kernels::GaussianBlurEffectRaw blur(3, none);
    EXPECT_EQ(blur.Apply(nullptr), nullptr);
    EXPECT_TRUE(blur.errorText().contains("libVeskin.so"));
}

TEST(KernelPlugins, RefusesAPluginOfAnotherVersionOrACutShortOne)
{
    const QDir program(QCoreApplication::applicationDirPath());
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString ostrel = QDir(other.path()).filePath("libOstrel.so");
    // The copy takes the file name the loader looks for. Its factory returns null unless asked for
    // QV_KERNEL_API_VERSION + 1, so the file loads as a library but yields no API for this
    // program.
    ASSERT_TRUE(QFile::copy(program.filePath("libOstrelWrongVersion.so"), ostrel));
    ASSERT_TRUE(QFile::copy(program.filePath("libVeskin.so"), QDir(other.path()).filePath("libVeskin.so")));
    KernelPlugins newer;
    const QString why = newer.load(other.path());
    EXPECT_TRUE(why.contains("libOstrel.so is of another version than the program")) << why.toStdString();
    EXPECT_TRUE(why.contains(ostrel)) << why.toStdString();
    EXPECT_EQ(newer.comparerApi(), nullptr);
    EXPECT_NE(newer.blurApi(), nullptr);

    // The real comparer cut short: refused before the loader maps it (mapped, its
    // missing pages would end the process).
    QTemporaryDir cut;
    ASSERT_TRUE(cut.isValid());
    const QString shortCopy = QDir(cut.path()).filePath("libOstrel.so");
    ASSERT_TRUE(QFile::copy(program.filePath("libOstrel.so"), shortCopy));
    {
        // The inner block ends the QFile's life and so closes it before load reads the copy.
        // Halving keeps the start of the file intact, so it still begins like a real library,
        // unlike the plain text used in the test above.
        QFile file(shortCopy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    KernelPlugins damaged;
    const QString said = damaged.load(cut.path());
    EXPECT_TRUE(said.contains("libOstrel.so cannot be loaded (" + shortCopy + " is damaged: cut short at"))
        << said.toStdString();
    EXPECT_EQ(damaged.comparerApi(), nullptr);
}
