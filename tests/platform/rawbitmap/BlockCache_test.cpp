#include "platform/rawbitmap/BlockCache.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using namespace qv;

namespace {
// A size no other test of this program asks for, so the block found is this test's.
constexpr size_t kBytes = (size_t(5) << 20) + 4096 * 3;
}  // namespace

TEST(BlockCache, ABlockGivenBackWhiteSaysSoToItsNextTakerOnly)
{
    size_t size = 0, white = 1;
    uint8_t *block = blockcache::takeOrAllocate(kBytes, 64, &size, &white);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(white, 0u);
    const size_t said = kBytes - 100;  // less than the whole block
    std::memset(block, 0xFF, said);
    blockcache::noteWhite(block, said);
    blockcache::give(block, size);

    size_t size2 = 0, white2 = 0;
    uint8_t *again = blockcache::takeOrAllocate(kBytes, 64, &size2, &white2);
    ASSERT_EQ(again, block);
    EXPECT_EQ(white2, said);
    // Taken again, its new holder may draw on it: given back unsaid, it is not white.
    blockcache::give(again, size2);
    uint8_t *third = blockcache::takeOrAllocate(kBytes, 64, &size2, &white2);
    ASSERT_EQ(third, block);
    EXPECT_EQ(white2, 0u);
    // More than the block holds is never reported.
    blockcache::noteWhite(third, size2 * 2);
    blockcache::give(third, size2);
    uint8_t *fourth = blockcache::takeOrAllocate(kBytes, 64, &size2, &white2);
    ASSERT_EQ(fourth, block);
    EXPECT_EQ(white2, size2);
    blockcache::give(fourth, size2);
}

TEST(BlockCache, MemoryTheCacheDidNotHandOutIsNeverTakenForWhite)
{
    std::vector<uint8_t> foreign(kBytes, 0xFF);
    blockcache::noteWhite(foreign.data(), foreign.size());
    // A block kept by plain give, without takeOrAllocate, comes back as not white.
    auto *plain = static_cast<uint8_t *>(std::aligned_alloc(64, kBytes));
    ASSERT_NE(plain, nullptr);
    blockcache::noteWhite(plain, kBytes);
    blockcache::give(plain, kBytes);
    size_t size = 0, white = 1;
    uint8_t *taken = blockcache::takeOrAllocate(kBytes, 64, &size, &white);
    ASSERT_EQ(taken, plain);
    EXPECT_EQ(white, 0u);
    blockcache::give(taken, size);
}
