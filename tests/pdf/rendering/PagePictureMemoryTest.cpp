#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/RenderCore.h"

#include <gtest/gtest.h>
#include <thread>

TEST(PagePictureMemory, BlocksOfDeadPicturesAreTakenAgainFromAnyThread)
{
    const size_t before = modPagePictureMemory::keptBlocks();
    const uchar *first = nullptr;
    {
        QImage a = modRenderCore::newWhitePicture({1240, 1754});
        ASSERT_EQ(a.format(), QImage::Format_RGB32);
        EXPECT_EQ(a.pixel(1239, 1753), 0xFFFFFFFFu);
        first = a.constBits();
        // A copy keeps the memory alive; the last one to go gives it back, here on
        // another thread.
        std::thread([copy = a] { EXPECT_FALSE(copy.isNull()); }).join();
    }
    EXPECT_EQ(modPagePictureMemory::keptBlocks(), before + 1);
    QImage b = modRenderCore::newWhitePicture({1240, 1754});
    EXPECT_EQ(b.constBits(), first);
    EXPECT_EQ(modPagePictureMemory::keptBlocks(), before);
    // Much smaller pictures do not take a large block.
    QImage small = modRenderCore::newWhitePicture({10, 10});
    EXPECT_NE(small.constBits(), first);
    // Sizes out of range are refused before anything is allocated.
    EXPECT_THROW(modRenderCore::newWhitePicture({0, 10}), modRenderCore::RenderRefused);
    EXPECT_THROW(modRenderCore::newWhitePicture({30000, 30000}), modRenderCore::RenderRefused);
}
