#include "pdf/rendering/RenderMemory.h"

#include <gtest/gtest.h>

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
