// The summary under "Map Pages" and the split-pages rotation rule.
#include "model/clsPageMap.h"
#include "windows/controller/settings/PageMapSummary.h"

#include <gtest/gtest.h>

using namespace modPageMapSummary;

TEST(PageMapSummary, TwoLinesWithSingularAndPlural)
{
    clsPageMap one(1, 1), two(2, 2);
    // PDF 1's page split into its halves: two mapped pages.
    auto halves = std::make_shared<clsVirtualPageList>();
    for (qint64 side : {1, 2})
        halves->push_back(std::make_shared<clsVirtualPage>(1, 1, side));
    one.setVirtualPages(halves);
    EXPECT_EQ(mappingStatsText(one, two),
              "PDF 1: 1 PDF page; 2 mapped pages\nPDF 2: 2 PDF pages; 2 mapped pages");
    EXPECT_TRUE(one.areAnyPagesSplit());
}

TEST(PageMapSummary, RotationRule)
{
    EXPECT_EQ(rotationRuleFor(false, 90), RotationRule::EnablePopup);
    EXPECT_EQ(rotationRuleFor(false, 0), RotationRule::EnablePopup);
    EXPECT_EQ(rotationRuleFor(true, 0), RotationRule::DisablePopup);
    EXPECT_EQ(rotationRuleFor(true, 270), RotationRule::ResetToZero);
    EXPECT_EQ(splitPagesExplanation(2), "Rotation of PDF 2 will be reset to 0\u00B0.");
}
