// The rows an editor takes from a map, against a plain list that makes the same edits:
// the runs of the map's pages split and join as rows are read, moved, inserted, removed
// and changed, and handed back they are the map's own pages wherever the record stayed.
#include "model/clsPageMap.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// What a row should show, and the map's page it should still be (-1: none).
struct Expected {
    qint64 page, side;
    bool ignored;
    qint64 original;
};

bool sameAs(const clsVirtualPage *p, const Expected &e)
{
    return p && p->ParentPageNum() == e.page && p->SideOfSpread() == e.side && p->DoIgnorePage() == e.ignored;
}

TEST(clsPageMapRows, EditsMatchAPlainListAndGoBackAsTheMapsPages)
{
    constexpr qint64 kPages = 3000;  // three blocks
    // A map with ignored pages in each block, none of its pages handed out since.
    clsPageMap first(1, kPages);
    for (const qint64 n : {5, 1500, 2999})
        first.getVirtualPage(n)->setDoIgnorePage(true);
    const clsPageMap map = *first.clone();
    const clsPageMap before = *map.clone();

    clsPageMapRows rows = map.getVirtualPagesToEdit();
    std::vector<Expected> plain;
    for (qint64 n = 1; n <= kPages; ++n)
        plain.push_back({n, 0, map.lookAtVirtualPage(n)->DoIgnorePage(), n});
    const auto original = [&](const Expected &e) {
        return e.original > 0 && e.page == e.original && e.side == 0
            && e.ignored == map.lookAtVirtualPage(e.original)->DoIgnorePage();
    };

    std::mt19937 random(7);
    const auto any = [&](std::size_t n) { return std::size_t(random() % n); };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const std::size_t row = any(plain.size());
        switch (random() % 5) {
        case 0: {  // a row moved
            const clsVirtualPagePtr page = rows[row];
            const Expected e = plain[row];
            rows.erase(row);
            plain.erase(plain.begin() + std::ptrdiff_t(row));
            const std::size_t to = any(plain.size() + 1);
            rows.insert(to, page);
            plain.insert(plain.begin() + std::ptrdiff_t(to), e);
            break;
        }
        case 1:  // a row removed
            rows.erase(row);
            plain.erase(plain.begin() + std::ptrdiff_t(row));
            break;
        case 2: {  // a page made by the editor
            const qint64 n = 1 + qint64(any(kPages));
            rows.insert(row, std::make_shared<clsVirtualPage>(1, n, 0));
            plain.insert(plain.begin() + std::ptrdiff_t(row), Expected{n, 0, false, -1});
            break;
        }
        case 3:  // a row's flag turned over (twice over, it is the map's page again)
            rows[row]->setDoIgnorePage(!plain[row].ignored);
            plain[row].ignored = !plain[row].ignored;
            break;
        default:  // a row only shown
            ASSERT_TRUE(sameAs(rows[row].get(), plain[row]));
        }
        ASSERT_EQ(rows.size(), plain.size());
        const std::size_t probe = any(plain.size());
        ASSERT_TRUE(sameAs(rows.look(probe), plain[probe])) << probe;
        const auto shown = std::count_if(plain.begin(), plain.begin() + std::ptrdiff_t(probe),
                                         [](const Expected &e) { return !e.ignored; });
        ASSERT_EQ(rows.shownBefore(probe), std::size_t(shown)) << probe;
    }

    clsPageMap edited = *map.clone();
    edited.setEditedVirtualPages(rows);
    ASSERT_EQ(edited.getMappedPageCount(), qint64(plain.size()));
    qint64 shared = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::shared_ptr<const clsVirtualPage> page = edited.lookAtVirtualPage(qint64(i) + 1);
        ASSERT_TRUE(sameAs(page.get(), plain[i])) << i;
        const bool isOriginal = original(plain[i]);
        EXPECT_EQ(page == map.lookAtVirtualPage(plain[i].original > 0 ? plain[i].original : 1), isOriginal) << i;
        shared += isOriginal;
    }
    EXPECT_GT(shared, kPages / 3);
    EXPECT_EQ(map.operator_Compare(before), 0);
}

}  // namespace
