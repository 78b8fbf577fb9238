#pragma once
// Which report layouts the export settings dialog offers for how many items are
// checked, what a choice in its layout list turns into, and when the last checked
// item may not be unchecked. Plain state, no widgets: the dialog mirrors it.
// Rows are layout modes: 0 "Quadrant", 1 "Stacked Vertically", 2 "Side-by-Side",
// 3 "Single".
#include <QString>

#include <array>
#include <optional>

class clsExportLayoutRules {
public:
    static constexpr int kRowCount = 4;
    static constexpr int kSingleRow = 3;

    // The row a layout mode shows as: -1 (none) stays -1; anything else outside the
    // list is taken as Quadrant, so an edited file never points past the rows.
    static int rowForLayoutMode(int layoutMode);
    // The named picture of a row ("LayoutQuadrant" ...); empty outside 0 to 3.
    static QString pictureNameForRow(int row);

    // A record was put into the dialog: the layout it asked for, -1 taken as 0.
    void layoutModeApplied(int layoutMode);

    // updateUI for checkedItems (0 to 4) checked item boxes: the row to select, or
    // none when nothing is checked (then nothing changes). The caller selects it and
    // then reports the row the list holds with selectionMade.
    std::optional<int> rowToSelect(int checkedItems);
    void selectionMade(int listRow);

    // Listbox1_Change for a row the user (or code) selected while no update runs.
    struct ChangeOutcome {
        std::optional<int> fallbackRow;  // the row was disabled: select this instead
        bool accepted = false;           // the row is taken: show its picture, store it
    };
    ChangeOutcome listChanged(int row);

    // An item box was just set to checked or unchecked: true when the change must be
    // refused (the last checked item unchecked), with a sound and the box re-checked.
    static bool refuseUncheck(bool nowChecked, bool anotherItemChecked) { return !nowChecked && !anotherItemChecked; }

    bool rowEnabled(int row) const;
    int lastSelectedLayoutMode() const { return mLastSelectedLayoutMode; }
    int lastSelectedLayoutRow() const { return mLastSelectedLayoutRow; }
    int lastStackSideBySideChoice() const { return mLastStackSideBySideChoice; }

private:
    int mLastSelectedLayoutMode = 0;
    int mLastSelectedLayoutRow = 0;
    int mLastStackSideBySideChoice = 0;  // 0 no choice yet, 1 stacked, 2 side by side
    std::array<bool, kRowCount> mListboxRowEnabledStatus{};
};
