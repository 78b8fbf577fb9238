/*
 * Checks how CPU quotas become whole counts, rounded up with no limit as nullopt, and that the
 * final count respects the thread's affinity.
 */
#include "platform/rawbitmap/UsableCpus.h"

#include <gtest/gtest.h>
#include <sched.h>

using namespace qv;

TEST(UsableCpus, QuotasRoundUpAndNoLimitIsNone)
{
    // 1.5 CPUs become 2; below, 0.5 becomes 1, never 0.
    EXPECT_EQ(cpusFromCgroupV2("150000 100000\n"), 2);
    EXPECT_EQ(cpusFromCgroupV2("50000 100000"), 1);
    EXPECT_EQ(cpusFromCgroupV2("400000 100000"), 4);
    EXPECT_EQ(cpusFromCgroupV2("max 100000"), std::nullopt);
    EXPECT_EQ(cpusFromCgroupV2(""), std::nullopt);
    EXPECT_EQ(cpusFromCgroupV2("junk 100000"), std::nullopt);
    EXPECT_EQ(cpusFromCgroupV1(-1, 100000), std::nullopt);
    EXPECT_EQ(cpusFromCgroupV1(250000, 100000), 3);
    // A zero period must not be divided by.
    EXPECT_EQ(cpusFromCgroupV1(100000, 0), std::nullopt);
}

TEST(UsableCpus, NeverMoreThanTheAffinityAllows)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_GE(usableCpuCount(), 1);
    EXPECT_LE(usableCpuCount(), CPU_COUNT(&set));
}
