/*
 * A guard holds a caller's flag true for its scope: an exception that unwinds it clears the flag,
 * and an inner guard's end leaves the outer's standing.
 */
#include "windows/controller/settings/UIUpdateGuard.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(UIUpdateGuard, FreedWhenAStepFailsAndNestedWritersKeepTheOuterFlag)
{
    bool flag = false;
    try {
        UIUpdateGuard g(flag);
        EXPECT_TRUE(flag);
        throw std::runtime_error("a control is missing");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(flag);
    {
        UIUpdateGuard outer(flag);
        { UIUpdateGuard inner(flag); }
        EXPECT_TRUE(flag);  // the box rebuild inside the picture handler
    }
    EXPECT_FALSE(flag);
}
