#pragma once
// The results list of the all-pages check window: a single-selection table whose
// even row positions are striped (also the empty ones below the last row), with thin
// dotted lines between the columns. A heading click sorts by that column (the first
// click ascending, the next the other way); keys, double-clicks and pointer moves
// go to the window first.
#include <QTableView>
#include <functional>

class clsAutoCheckListModel;

class AutoCheckListbox final : public QTableView {
public:
    explicit AutoCheckListbox(QWidget *parent = nullptr);

    void setRowsModel(clsAutoCheckListModel *model);
    clsAutoCheckListModel *rowsModel() const { return mRows; }

    // The selected row, -1 for none.
    int ListIndex() const;
    void setListIndex(int row);
    // The column the rows were last sorted by, -1 for none.
    int sortColumn() const { return mSortColumn; }
    void sortByHeading(int column);

    // The window's handlers. onKeyDown answers whether it took the key (with the
    // modifiers held when it was pressed); a key it leaves goes to the list's own handling.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<void()> onDoubleClick;
    std::function<void()> onMouseMove;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    clsAutoCheckListModel *mRows = nullptr;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
};
