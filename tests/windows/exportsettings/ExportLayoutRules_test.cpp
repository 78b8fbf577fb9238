// The layout list's rules without a dialog: which row an update selects and which
// rows it offers for each number of checked items, what a choice turns into, and
// the layout modes an edited file may carry.
#include "windows/exportsettings/clsExportLayoutRules.h"

#include <gtest/gtest.h>

namespace {

struct UpdateCase {
    int checked;
    int lastLayoutMode;      // the record's layoutMode put into the dialog
    int stackSideChoice;     // 0, or the row 1/2 accepted before
    int expectedRow;         // -1: no selection is made
    std::array<bool, 4> enabled;
};

class ExportLayoutRulesUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ExportLayoutRulesUpdate, SelectsAndOffersRowsByTheNumberOfCheckedItems)
{
    const UpdateCase c = GetParam();
    clsExportLayoutRules rules;
    rules.layoutModeApplied(c.lastLayoutMode);
    if (c.stackSideChoice != 0) {
        ASSERT_TRUE(rules.rowToSelect(2).has_value());
        rules.listChanged(c.stackSideChoice);
    }
    const std::optional<int> row = rules.rowToSelect(c.checked);
    EXPECT_EQ(row.value_or(-1), c.expectedRow);
    if (row)
        rules.selectionMade(*row);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rules.rowEnabled(r), c.enabled[static_cast<size_t>(r)]) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportLayoutRulesUpdate,
    ::testing::Values(UpdateCase{4, 3, 0, 3, {true, true, true, true}},
                      UpdateCase{3, 2, 0, 2, {true, true, true, true}},
                      UpdateCase{4, -1, 0, 0, {true, true, true, true}},   // no layout asked for: Quadrant
                      UpdateCase{3, 90, 0, 0, {true, true, true, true}},   // outside the list: Quadrant
                      UpdateCase{2, 0, 0, 1, {false, true, true, true}},   // no choice yet: Stacked
                      UpdateCase{2, 0, 2, 2, {false, true, true, true}},   // Side-by-Side taken before
                      UpdateCase{2, 3, 1, 1, {false, true, true, true}},
                      UpdateCase{1, 0, 2, 3, {false, false, false, true}},
                      UpdateCase{0, 0, 0, -1, {false, false, false, false}}));  // nothing enabled yet

TEST(ExportLayoutRules, AChoiceIsTakenOrTurnedBackToTheLastUpdatesRow)
{
    clsExportLayoutRules rules;
    // Before any update every row is refused, row 3 included: the fallback is Single.
    EXPECT_EQ(rules.listChanged(0).fallbackRow.value_or(-1), 3);
    EXPECT_EQ(rules.listChanged(3).fallbackRow.value_or(-1), 3);

    rules.selectionMade(*rules.rowToSelect(2));  // Stacked selected and recorded
    EXPECT_EQ(rules.lastSelectedLayoutRow(), 1);
    EXPECT_TRUE(rules.listChanged(3).accepted);  // the user moves to Single
    const auto back = rules.listChanged(0);      // Quadrant is refused: back to Stacked
    EXPECT_FALSE(back.accepted);
    EXPECT_EQ(back.fallbackRow.value_or(-1), 1);

    EXPECT_TRUE(rules.listChanged(2).accepted);
    EXPECT_EQ(rules.lastStackSideBySideChoice(), 2);
    EXPECT_TRUE(rules.listChanged(1).accepted);
    EXPECT_EQ(rules.lastStackSideBySideChoice(), 1);
    EXPECT_TRUE(rules.listChanged(3).accepted);  // Single leaves the choice alone
    EXPECT_EQ(rules.lastStackSideBySideChoice(), 1);

    // One item: the recorded row is Single, so a refused row falls back to it.
    rules.selectionMade(*rules.rowToSelect(1));
    EXPECT_EQ(rules.listChanged(1).fallbackRow.value_or(-1), 3);
    // No row at all takes nothing and turns nothing back.
    const auto none = rules.listChanged(-1);
    EXPECT_FALSE(none.accepted);
    EXPECT_FALSE(none.fallbackRow.has_value());
}

TEST(ExportLayoutRules, LayoutModesOutsideTheListAndThePictures)
{
    EXPECT_EQ(clsExportLayoutRules::rowForLayoutMode(-1), -1);
    EXPECT_EQ(clsExportLayoutRules::rowForLayoutMode(3), 3);
    for (const int odd : {4, 44, 127, -2, -128})
        EXPECT_EQ(clsExportLayoutRules::rowForLayoutMode(odd), 0) << odd;
    EXPECT_EQ(clsExportLayoutRules::pictureNameForRow(0), QString("LayoutQuadrant"));
    EXPECT_EQ(clsExportLayoutRules::pictureNameForRow(1), QString("LayoutStacked"));
    EXPECT_EQ(clsExportLayoutRules::pictureNameForRow(2), QString("LayoutSideBySide"));
    EXPECT_EQ(clsExportLayoutRules::pictureNameForRow(3), QString("LayoutSingle"));
    EXPECT_TRUE(clsExportLayoutRules::pictureNameForRow(4).isEmpty());
    EXPECT_TRUE(clsExportLayoutRules::refuseUncheck(false, false));
    EXPECT_FALSE(clsExportLayoutRules::refuseUncheck(false, true));
    EXPECT_FALSE(clsExportLayoutRules::refuseUncheck(true, false));
}

}  // namespace
