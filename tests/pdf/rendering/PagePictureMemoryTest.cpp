#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/RenderCore.h"
#include "platform/rawbitmap/RawBitmap.h"

#include <algorithm>
#include <vector>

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

TEST(PagePictureMemory, EveryPictureOfAFullCheckInFlightIsKeptAndServesTheComparerToo)
{
    // Fifteen render threads with pairs rendered ahead: thirty 150 ppi pictures at once.
    constexpr size_t kInFlight = 30;
    std::vector<const uchar *> blocks;
    {
        std::vector<QImage> pictures;
        for (size_t i = 0; i < kInFlight; ++i) {
            pictures.push_back(modRenderCore::newWhitePicture({1240, 1754}));
            blocks.push_back(pictures.back().constBits());
        }
    }
    const size_t kept = modPagePictureMemory::keptBlocks();
    EXPECT_GE(kept, kInFlight);
    // A grey copy of a page (one byte a pixel) and a difference mask take a dead
    // picture's memory rather than new pages.
    std::string why;
    const auto grey = qv::RawBitmap::create(1240, 1754, qv::RawBitmapFormat::Gray8, 0, &why,
                                            qv::RawBitmap::Init::Uninitialised);
    const auto mask = qv::RawBitmap::create(1240, 1754, qv::RawBitmapFormat::RGB24, 0, &why,
                                            qv::RawBitmap::Init::Uninitialised);
    ASSERT_TRUE(grey && mask) << why;
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), mask->data()), blocks.end());
    EXPECT_EQ(modPagePictureMemory::keptBlocks(), kept - 1);
}
