#include "pdf/rendering/RenderMemory.h"

#include "Patience.h"
#include "ResidentBytes.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// The library's caches share a quarter of the memory the process may use, and never
// more than a check's pictures need: a larger share only keeps pictures drawn once.
TEST(RenderMemory, TheCachesShareAQuarterOfTheMemoryAndNoMoreThan192MiB)
{
    constexpr size_t MiB = size_t(1) << 20;
    const struct {
        size_t physical;
        std::optional<std::string> group;
        size_t budget;
    } cases[] = {
        {16384 * MiB, std::nullopt, 192 * MiB},
        {16384 * MiB, std::string("max"), 192 * MiB},
        {512 * MiB, std::nullopt, 128 * MiB},
        {16384 * MiB, std::to_string(256 * MiB), 64 * MiB},
        {16384 * MiB, std::string("not a number"), 192 * MiB},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group.value_or("no group") + " of " + std::to_string(c.physical / MiB) + " MiB");
        EXPECT_EQ(modRenderMemory::cacheBudgetFor(c.physical, c.group), c.budget);
    }
}

// Pictures drawn on one thread and freed on another go back to the system, on the C
// library's heaps (test_render) and on the program's (test_render_program_heap:
// jemalloc, whose settings hand freed pages back over a second, as its background
// thread wakes).
TEST(RenderMemory, PicturesFreedOnAnotherThreadGoBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep what is freed for themselves";
#endif
    modRenderMemory::keepPicturesOutOfThreadHeaps();
    constexpr size_t kPicture = size_t(512) << 10;
    constexpr int kPictures = 64;  // 32 MiB
    std::vector<void *> pictures(kPictures, nullptr);
    const int64_t before = testsupport::residentBytes();
    std::thread([&] {
        for (void *&p : pictures) {
            p = std::malloc(kPicture);
            if (p)
                std::memset(p, 1, kPicture);
        }
    }).join();
    std::thread([&] {
        for (void *p : pictures)
            std::free(p);
    }).join();
    EXPECT_TRUE(testsupport::pollUntil([&] { return testsupport::residentBytes() - before < (int64_t(4) << 20); },
                                       testsupport::patient(std::chrono::seconds(5))))
        << "pictures freed on another thread stayed resident";
}
