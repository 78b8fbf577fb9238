#include "foundation/modDebug.h"
#include <gtest/gtest.h>

TEST(modDebug, AcceptsALine) { modDebug::debug("hello"); SUCCEED(); }
