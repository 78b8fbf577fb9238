// The page selector on a real coordinator: rows, the arrows' states, what the user's
// clicks and choices raise, and the host moving the comparison.
#include "../engine/coordinator/CoordinatorTestSupport.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "view/contPageSelector.h"

#include <QAction>
#include <QTest>

namespace {

// Filled by position, here and in the tests, so the member order matters: {false, false, true,
// true} is the state on page 1 with more pages after it.
struct Arrows {
    bool first, back, forward, last;
    bool operator==(const Arrows &) const = default;
};

Arrows arrows(const contPageSelector &s)
{
    // In Qt, isEnabled() is also false while an ancestor widget is disabled, so a reading of false
    // may come from the button or from what holds it.
    return {s.myButtonFirst()->isEnabled(), s.myButtonBack()->isEnabled(), s.myButtonForward()->isEnabled(),
            s.myButtonLast()->isEnabled()};
}

// Lets GoogleTest print a failed comparison as four digits, such as 0011 for page 1 of several,
// instead of raw bytes.
std::ostream &operator<<(std::ostream &o, const Arrows &a)
{
    return o << a.first << a.back << a.forward << a.last;
}

// Counts over the whole menu, so a check left behind on an old row gives 2, which comparing the
// list index alone would miss.
int checkedRows(const myBevelButton &b)
{
    int n = 0;
    for (int64_t i = 0; i < b.menuItemCount(); ++i)
        n += b.menuItem(i)->isChecked() ? 1 : 0;
    return n;
}

class PageSelectorTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        selector.setCoordinator(coordinator.get());
        // The host: a page that differs from the coordinator's goes to it.
        QObject::connect(&selector, &contPageSelector::valueChanged, [this](int64_t page) {
            // Recorded before the page is compared, so a page that the host then drops still shows
            // up here.
            raised.push_back(page);
            if (page != coordinator->getCurrentPageNum())
                coordinator->setPage(page);
        });
        QObject::connect(&selector, &contPageSelector::Open3, [this] { selector.setEnabled(false); });
        // Shown only after both connections are made, so a signal raised while opening reaches
        // them.
        selector.show();
    }
    void TearDown() override
    {
        settle();
        CoordinatorTest::TearDown();
    }

    // What a host does whenever the count may have changed.
    void follow()
    {
        // The count goes first because setNumPages selects page 1. With the coordinator on page 3
        // the pop-up drops to 1 here, and the closing setPage brings it back to 3.
        selector.setNumPages(coordinator->getNumPages());
        selector.setEnabled(coordinator->getNumPages() >= 1);
        selector.setPage(coordinator->getCurrentPage());
    }

    contPageSelector selector;
    // The pages raised in order, repeats included; GoogleTest builds a new fixture for each test,
    // so it starts empty.
    std::vector<int64_t> raised;
};

}  // namespace

TEST_F(PageSelectorTest, WithoutDocumentsEverythingIsOff)
{
    EXPECT_TRUE(selector.isOpened());
    EXPECT_EQ(arrows(selector), (Arrows{false, false, false, false}));
    EXPECT_FALSE(selector.myBevelButton1()->isEnabled());
    EXPECT_EQ(selector.mCurrentScalingFactorPercent, 100);
    EXPECT_EQ(selector.Canvas1()->size(), QSize(167, 27));
    // Zero and negative counts both leave the list without rows.
    selector.setNumPages(0);
    selector.setNumPages(-3);
    EXPECT_EQ(selector.myBevelButton1()->listCount(), 0);
}

TEST_F(PageSelectorTest, ArrowsFollowTheCoordinatorOnAFivePagePair)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5, {3})));
    follow();
    myBevelButton &popup = *selector.myBevelButton1();
    ASSERT_EQ(popup.listCount(), 5);
    // List indexes start at 0 and pages at 1, so index 4 is page 5.
    EXPECT_EQ(popup.getCaptionForListIndex(4), QString("5"));
    EXPECT_EQ(popup.caption(), QString("1"));
    EXPECT_EQ(popup.getListIndex(), 0);
    EXPECT_EQ(checkedRows(popup), 1);
    EXPECT_TRUE(popup.isEnabled());
    EXPECT_EQ(arrows(selector), (Arrows{false, false, true, true}));

    // Forward: the page after the one shown; the coordinator moves before the arrows
    // are set again, while the pop-up waits for the host's next setPage.
    QTest::mouseClick(selector.myButtonForward(), Qt::LeftButton, {}, QPoint(13, 12));
    EXPECT_EQ(raised, std::vector<int64_t>{2});
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
    EXPECT_EQ(arrows(selector), (Arrows{true, true, true, true}));
    EXPECT_EQ(popup.caption(), QString("1"));
    // Pressed again before that: the same page, which the host drops.
    QTest::mouseClick(selector.myButtonForward(), Qt::LeftButton, {}, QPoint(13, 12));
    EXPECT_EQ(raised, (std::vector<int64_t>{2, 2}));
    // Brings the pop-up level with the coordinator; until then Forward keeps counting from page 1
    // and gives 2.
    selector.setPage(coordinator->getCurrentPage());
    EXPECT_EQ(popup.caption(), QString("2"));

    QTest::mouseClick(selector.myButtonLast(), Qt::LeftButton, {}, QPoint(13, 12));
    EXPECT_EQ(raised.back(), 5);
    EXPECT_EQ(arrows(selector), (Arrows{true, true, false, false}));
    selector.setPage(coordinator->getCurrentPage());

    QTest::mouseClick(selector.myButtonBack(), Qt::LeftButton, {}, QPoint(13, 12));
    // Back counts from the page last set in the selector: 5 - 1 = 4.
    EXPECT_EQ(raised.back(), 4);
    selector.setPage(3);
    EXPECT_EQ(arrows(selector), (Arrows{true, true, true, true}));
    QTest::mouseClick(selector.myButtonFirst(), Qt::LeftButton, {}, QPoint(13, 12));
    EXPECT_EQ(raised.back(), 1);
    // The coordinator is already on page 1, although the selector was last told 3.
    EXPECT_EQ(arrows(selector), (Arrows{false, false, true, true}));
}

TEST_F(PageSelectorTest, AfterClearTheCaptionNamesNoPage)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5)));
    follow();
    // Moves the coordinator directly, so the pop-up learns of page 3 only through the follow()
    // after it.
    coordinator->setPage(3);
    follow();
    ASSERT_EQ(selector.myBevelButton1()->caption(), QString("3"));
    coordinator->clear(true);
    follow();
    EXPECT_EQ(selector.myBevelButton1()->listCount(), 0);
    // With no rows left, the earlier "3" must not linger.
    EXPECT_EQ(selector.myBevelButton1()->caption(), QString());
    EXPECT_EQ(arrows(selector), (Arrows{false, false, false, false}));
}

TEST_F(PageSelectorTest, APopUpChoiceShowsAtOnceAndRaisesItsPage)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5)));
    follow();
    myBevelButton &popup = *selector.myBevelButton1();
    // Row 3 is page 4; trigger() fires the action as a click on the row would.
    popup.menuItem(3)->trigger();
    EXPECT_EQ(raised, std::vector<int64_t>{4});
    EXPECT_EQ(popup.getListIndex(), 3);
    EXPECT_EQ(popup.caption(), QString("4"));
    EXPECT_EQ(checkedRows(popup), 1);
    EXPECT_EQ(coordinator->getCurrentPage(), 4);
    // The arrows wait for the host's setPage.
    EXPECT_EQ(arrows(selector), (Arrows{false, false, true, true}));
    selector.setPage(4);
    EXPECT_EQ(arrows(selector), (Arrows{true, true, true, true}));

    // A choice while the selector moves its own selection is not the user's.
    selector.mSelfUpdateInProgress = true;
    popup.menuItem(1)->trigger();
    // The flag holds off setNumPages as well: the count of 2 is dropped and the five rows stay.
    selector.setNumPages(2);
    EXPECT_EQ(popup.listCount(), 5);
    selector.mSelfUpdateInProgress = false;
    // Still only the choice of page 4: nothing held off by the flag is raised once it is cleared.
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_EQ(popup.getListIndex(), 3);
}

TEST_F(PageSelectorTest, PagesOutsideTheListAreAbsorbed)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5)));
    follow();
    myBevelButton &popup = *selector.myBevelButton1();
    selector.setPage(3);
    EXPECT_EQ(popup.getListIndex(), 2);
    EXPECT_EQ(popup.caption(), QString("3"));
    selector.setPage(7);
    // Page 7 has no row among five, yet the index becomes 7 - 1 = 6; no row is checked and the
    // caption keeps the last listed page.
    EXPECT_EQ(popup.getListIndex(), 6);
    EXPECT_EQ(checkedRows(popup), 0);
    EXPECT_EQ(popup.caption(), QString("3"));
    selector.setPage(0);
    selector.setPage(-1);
    // Pages below 1 change nothing, so the index is still the one from page 7.
    EXPECT_EQ(popup.getListIndex(), 6);
    // Pages set by the host are not raised back to it, so its answer to valueChanged cannot start
    // a loop.
    EXPECT_TRUE(raised.empty());
    // The same count again (kept rows) and another count: both select page 1.
    for (const int64_t n : {5, 3}) {
        // Moves off page 1 first; otherwise the return to index 0 would prove nothing.
        selector.setPage(3);
        selector.setNumPages(n);
        EXPECT_EQ(popup.listCount(), n);
        EXPECT_EQ(popup.getCaptionForListIndex(n - 1), QString::number(n));
        EXPECT_EQ(popup.getListIndex(), 0);
        EXPECT_EQ(popup.caption(), QString("1"));
        EXPECT_EQ(checkedRows(popup), 1);
    }
    // The arrows follow the coordinator's page, which stays 1.
    EXPECT_EQ(arrows(selector), (Arrows{false, false, true, true}));
}

TEST_F(PageSelectorTest, ScaleReachesTheIconButtonsOnly)
{
    selector.refreshForScale(200);
    EXPECT_EQ(selector.mCurrentScalingFactorPercent, 200);
    selector.refreshForScale(-5);
    // The factor is kept as given, negative included.
    EXPECT_EQ(selector.mCurrentScalingFactorPercent, -5);
    // The icons were asked for at 100 % when the buttons opened.
    EXPECT_EQ(selector.myButtonFirst()->CurrentResourceName(), QString("First"));
    EXPECT_EQ(selector.myButtonLast()->CurrentResourceScalePercent(), 100);
}
