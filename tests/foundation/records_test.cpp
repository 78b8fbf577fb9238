/*
 * Checks that a singleton whose constructor throws is built again on the next call, that records
 * start with their initial values and copy by value, and that a picture survives the way to a raw
 * bitmap and back. The singleton case runs in a child process, which keeps its instance and
 * counter out of the other tests.
 */
#include "foundation/modSingletonInstances.h"
#include "foundation/modV4Bitmaps.h"
#include "foundation/modV4Globals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using namespace modV4Globals;

namespace {

int gConstructions = 0;
bool gFailNext = true;

struct Flaky {
    Flaky()
    {
        ++gConstructions;
        if (gFailNext) {
            // Cleared before the throw, so only the first construction fails; the counter has gone
            // up by then and includes the failed try.
            gFailNext = false;
            throw std::runtime_error("no temporary folder");
        }
    }
};

}  // namespace

// The instance lives as long as the process: each run of the case has a process of its
// own, where the type's first call is its own.
TEST(SingleInstances, StoredOnlyAfterTheConstructorReturned)
{
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // its static state is fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations inside the child do not reach the parent by themselves, so they are
    // turned into exit code 1. _Exit does not flush stdio, hence the fflush before it.
    EXPECT_EXIT(
        {
            EXPECT_THROW(modSingletonInstances::singleInstance<Flaky>(), std::runtime_error);
            const auto first = modSingletonInstances::singleInstance<Flaky>();
            const auto second = modSingletonInstances::singleInstance<Flaky>();
            EXPECT_EQ(first, second);
            EXPECT_EQ(gConstructions, 2);  // the failed try, then one instance
            std::fflush(nullptr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Records, CopiedByValueWithTheirInitialValues)
{
    vhExportSettings s;
    EXPECT_FALSE(s.holdsValues);
    s.includePDF1 = true;
    s.layoutMode = 2;
    const vhExportSettings copy = s;
    // Changed after the copy was made; the copy must still say true.
    s.includePDF1 = false;
    EXPECT_TRUE(copy.includePDF1);
    EXPECT_EQ(copy.layoutMode, 2);
    // These globals are checked for their initial values, so a test that changes them in the same
    // process has to restore them.
    EXPECT_FALSE(gLastUsedExportSettings.holdsValues);
    EXPECT_TRUE(gMaintainOneOpenWindow);
    EXPECT_FALSE(gThePrefs);
    const pdfViewParams p;
    // The extra parentheses keep the macro from splitting its arguments at the commas within.
    EXPECT_EQ(p.reserved, (std::array<uint8_t, 8>{}));
    EXPECT_EQ((vhPoint{1, 2}), (vhPoint{1, 2}));
}

TEST(Bitmaps, PictureToRawBitmapAndBack)
{
    // Width and height differ, so exchanged sides would be noticed.
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    // The three channels have different values, so an exchange of red and blue would show up.
    picture.setPixelColor(3, 2, QColor(200, 100, 50));
    const auto bitmap = p2rbm(picture);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 7);
    EXPECT_EQ(bitmap->Height(), 5);
    picture.fill(Qt::black);  // the bitmap shares nothing with the picture
    const QImage back = rbm2p(*bitmap);
    EXPECT_EQ(back.size(), QSize(7, 5));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(200, 100, 50));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_THROW(p2rbm(QImage()), std::runtime_error);
}
