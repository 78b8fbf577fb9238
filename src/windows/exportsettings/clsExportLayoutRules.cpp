/*
 * Decides which of the four layout rows can be chosen and which one to select. rowToSelect sets
 * the enabled rows from the number of checked items, and listChanged judges a chosen row against
 * them, so it needs an earlier rowToSelect: until then all rows are disabled.
 */
#include "windows/exportsettings/clsExportLayoutRules.h"

#include <algorithm>

namespace {
bool isRow(int row) { return row >= 0 && row < clsExportLayoutRules::kRowCount; }
}  // namespace

int clsExportLayoutRules::rowForLayoutMode(int layoutMode)
{
    if (layoutMode == -1)
        return -1;
    return isRow(layoutMode) ? layoutMode : 0;
}

QString clsExportLayoutRules::pictureNameForRow(int row)
{
    switch (row) {
    case 0:
        return QStringLiteral("LayoutQuadrant");
    case 1:
        return QStringLiteral("LayoutStacked");
    case 2:
        return QStringLiteral("LayoutSideBySide");
    case 3:
        return QStringLiteral("LayoutSingle");
    default:
        return {};
    }
}

void clsExportLayoutRules::layoutModeApplied(int layoutMode)
{
    mLastSelectedLayoutMode = std::max(0, rowForLayoutMode(layoutMode));
}

std::optional<int> clsExportLayoutRules::rowToSelect(int checkedItems)
{
    if (checkedItems <= 0)
        return std::nullopt;
    if (checkedItems == 1) {
        mListboxRowEnabledStatus = {false, false, false, true};
        return kSingleRow;
    }
    if (checkedItems == 2) {
        mListboxRowEnabledStatus = {false, true, true, true};
        // Stacked is the default until row 1 or 2 has been accepted once.
        return mLastStackSideBySideChoice != 0 ? mLastStackSideBySideChoice : 1;
    }
    mListboxRowEnabledStatus = {true, true, true, true};
    // This is the mode from layoutModeApplied; rows accepted by listChanged do not alter it.
    return mLastSelectedLayoutMode;
}

void clsExportLayoutRules::selectionMade(int listRow)
{
    // Ignoring -1 keeps the stored row within 0 to 3, so listChanged can use it as an index
    // unchecked.
    if (isRow(listRow))
        mLastSelectedLayoutRow = listRow;
}

clsExportLayoutRules::ChangeOutcome clsExportLayoutRules::listChanged(int row)
{
    ChangeOutcome outcome;
    if (!isRow(row))
        return outcome;  // the list keeps a row; nothing to take from none
    if (!mListboxRowEnabledStatus[static_cast<size_t>(row)]) {
        // With two items checked and row 2 held, choosing row 0 falls back to 2. If the held row
        // is 0, disabled too, it falls back to Single, which rowToSelect enables in every case.
        outcome.fallbackRow =
            mListboxRowEnabledStatus[static_cast<size_t>(mLastSelectedLayoutRow)] ? mLastSelectedLayoutRow : kSingleRow;
        return outcome;
    }
    if (row == 1 || row == 2)
        mLastStackSideBySideChoice = row;
    outcome.accepted = true;
    return outcome;
}

bool clsExportLayoutRules::rowEnabled(int row) const
{
    return isRow(row) && mListboxRowEnabledStatus[static_cast<size_t>(row)];
}
