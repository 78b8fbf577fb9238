#include "platform/pdflib/document/PagedInts.h"

#include <gtest/gtest.h>

namespace pdflib::detail {
namespace {

// Values written across the pages of the table read back, everything else reads 0,
// and nothing past the end can be read or written: for a length that ends inside a
// page and for one that ends at a page's edge, where one past the end is a page that
// is not there.
TEST(PagedInts, ReadsBackWhatWasWrittenAndZeroElsewhere)
{
    for (const size_t length : {size_t(5'000'000), size_t(4883 * 1024)}) {
        SCOPED_TRACE(length);
        PagedInts t;
        t.resize(length);
        const size_t at[] = {0, 1, 1023, 1024, 1025, 2'500'000, length - 1025, length - 1024, length - 1};
        for (size_t i : at) {
            int *s = t.slot(i);
            ASSERT_NE(s, nullptr) << i;
            *s = int(i % 1000) + 7;
        }
        for (size_t i : at)
            EXPECT_EQ(t.get(i), int(i % 1000) + 7) << i;
        for (size_t i : {size_t(2), size_t(1022), size_t(2047), size_t(2'500'001), size_t(4'000'000), length - 2})
            EXPECT_EQ(t.get(i), 0) << i;
        for (size_t past : {length, length + 1, length + 1024}) {
            EXPECT_EQ(t.get(past), 0) << past;
            EXPECT_EQ(t.slot(past), nullptr) << past;
        }
        EXPECT_EQ(t.size(), length);
        EXPECT_EQ(t.pagesHeld(), 5u) << "pages are made where written only";
    }
}

TEST(PagedInts, GrowingKeepsTheValuesAndClearingKeepsTheLength)
{
    PagedInts t;
    t.resize(10);
    *t.slot(9) = 3;
    t.resize(3000);
    EXPECT_EQ(t.get(9), 3);
    *t.slot(2999) = 4;
    EXPECT_EQ(t.get(2999), 4);

    t.clear();
    EXPECT_EQ(t.size(), 3000u);
    EXPECT_EQ(t.get(9), 0);
    EXPECT_EQ(t.get(2999), 0);
    ASSERT_NE(t.slot(9), nullptr);
    EXPECT_EQ(*t.slot(9), 0);  // a page made again starts at 0
}

}  // namespace
}  // namespace pdflib::detail
