#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/RenderCore.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/rawbitmap/RawBitmap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <thread>

// Blocks kept by the tests before are let go once they are a few seconds old, at any
// take or give: a test counts only what its own pictures do to the count.
TEST(PagePictureMemory, BlocksOfDeadPicturesAreTakenAgainFromAnyThread)
{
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
    const size_t kept = modPagePictureMemory::keptBlocks();
    EXPECT_GE(kept, 1u) << "the dead picture's block was not kept";
    QImage b = modRenderCore::newWhitePicture({1240, 1754});
    EXPECT_EQ(b.constBits(), first);
    EXPECT_LT(modPagePictureMemory::keptBlocks(), kept);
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
    EXPECT_LE(modPagePictureMemory::keptBlocks(), kept - 1);
}

namespace {

constexpr int kW = 1240, kH = 1754;
constexpr size_t kPictureBytes = size_t(kW) * kH * 4;

// Restores the program's budget whatever a test leaves behind.
struct BudgetScope {
    size_t saved = modPagePictureMemory::budgetBytes();
    BudgetScope(size_t bytes, std::chrono::milliseconds wait) { modPagePictureMemory::setBudget(bytes, wait); }
    ~BudgetScope() { modPagePictureMemory::setBudget(saved); }
};

bool eventually(const std::function<bool()> &holds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    return holds();
}

}  // namespace

TEST(PagePictureMemory, APictureBeyondTheBudgetWaitsForOneToComeBackAndTakesItsBlock)
{
    const size_t before = modPagePictureMemory::liveBytes();
    BudgetScope budget(before + 2 * kPictureBytes, std::chrono::seconds(30));
    QImage a = modRenderCore::newWhitePicture({kW, kH});
    QImage b = modRenderCore::newWhitePicture({kW, kH});
    const uchar *freed = a.constBits();
    QImage third;
    std::thread renderer([&] { third = modRenderCore::newWhitePicture({kW, kH}); });
    ASSERT_TRUE(eventually([] { return modPagePictureMemory::waitingPictures() == 1; }));
    EXPECT_EQ(modPagePictureMemory::liveBytes(), before + 2 * kPictureBytes);
    a = QImage();  // the comparer is done with it
    renderer.join();
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(third.constBits(), freed);
    EXPECT_EQ(third.pixel(kW - 1, kH - 1), 0xFFFFFFFFu);
    EXPECT_EQ(modPagePictureMemory::liveBytes(), before + 2 * kPictureBytes);
}

TEST(PagePictureMemory, APoolThatCannotGrowNeverFailsAPicture)
{
    // Every picture is held by a pair that waits for its partner: after the longest
    // wait the picture is made beyond the budget. One larger than the budget alone
    // is made when nothing else is alive.
    const size_t before = modPagePictureMemory::liveBytes();
    {
        BudgetScope budget(before + kPictureBytes, std::chrono::milliseconds(20));
        QImage held = modRenderCore::newWhitePicture({kW, kH});
        QImage beyond = modRenderCore::newWhitePicture({kW, kH});
        ASSERT_FALSE(beyond.isNull());
        EXPECT_NE(beyond.constBits(), held.constBits());
        EXPECT_EQ(modPagePictureMemory::liveBytes(), before + 2 * kPictureBytes);
    }
    if (before == 0) {
        BudgetScope tiny(1024, std::chrono::seconds(30));
        EXPECT_FALSE(modRenderCore::newWhitePicture({kW, kH}).isNull());
    }
    EXPECT_EQ(modPagePictureMemory::liveBytes(), before);
}

TEST(PagePictureMemory, ManyThreadsWithinABudgetAllGetTheirPictures)
{
    const size_t before = modPagePictureMemory::liveBytes();
    BudgetScope budget(before + 3 * kPictureBytes, std::chrono::seconds(30));
    std::atomic<size_t> highest{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 4; ++i) {
                QImage p = modRenderCore::newWhitePicture({kW, kH});
                ASSERT_FALSE(p.isNull());
                size_t now = modPagePictureMemory::liveBytes(), seen = highest.load();
                while (now > seen && !highest.compare_exchange_weak(seen, now)) {
                }
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_LE(highest.load(), before + 3 * kPictureBytes);
    EXPECT_EQ(modPagePictureMemory::liveBytes(), before);
}

TEST(PagePictureMemory, NoPictureIsMadeBeyondTheProcessMemoryBudget)
{
    const size_t before = modPagePictureMemory::liveBytes();
    const int64_t savedCeiling = pdflib::processMemoryBudget();
    // The pictures' own budget holds one; the process's memory budget two more.
    pdflib::setProcessMemoryBudget(int64_t(before + 3 * kPictureBytes));
    {
        BudgetScope budget(before + kPictureBytes, std::chrono::milliseconds(20));
        QImage held[2] = {modRenderCore::newWhitePicture({kW, kH}), modRenderCore::newWhitePicture({kW, kH})};
        // Made beyond the pictures' budget after the wait, as before.
        QImage third = modRenderCore::newWhitePicture({kW, kH});
        ASSERT_FALSE(third.isNull());
        // Beyond the process's budget: refused after the waits, saying why.
        try {
            (void)modRenderCore::newWhitePicture({kW, kH});
            ADD_FAILURE() << "a picture beyond the memory budget was made";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("does not fit the memory budget"), std::string::npos) << e.what();
        }
        EXPECT_EQ(modPagePictureMemory::liveBytes(), before + 3 * kPictureBytes);
        // One that comes back makes room.
        third = QImage();
        EXPECT_FALSE(modRenderCore::newWhitePicture({kW, kH}).isNull());
    }
    {
        // A pictures' budget set larger does not lift the memory budget.
        pdflib::setProcessMemoryBudget(int64_t(before + 2 * kPictureBytes));
        BudgetScope budget(before + 10 * kPictureBytes, std::chrono::milliseconds(20));
        QImage held[2] = {modRenderCore::newWhitePicture({kW, kH}), modRenderCore::newWhitePicture({kW, kH})};
        EXPECT_THROW(modRenderCore::newWhitePicture({kW, kH}), std::runtime_error);
    }
    // One larger than the whole budget is refused at once, also with nothing alive.
    pdflib::setProcessMemoryBudget(int64_t(kPictureBytes / 2));
    EXPECT_THROW(modRenderCore::newWhitePicture({kW, kH}), std::runtime_error);
    pdflib::setProcessMemoryBudget(savedCeiling);
    EXPECT_EQ(modPagePictureMemory::liveBytes(), before);
    // The rule a page's pair is planned by.
    EXPECT_TRUE(modPagePictureMemory::pairOutOfBudget(kW, kH, 5).empty());
    EXPECT_FALSE(modPagePictureMemory::pairOutOfBudget(14400, 14400, 5).empty());
}
