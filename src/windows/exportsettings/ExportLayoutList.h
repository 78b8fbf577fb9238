#pragma once
// The layout list of the export settings dialog: one row always selected. A click
// selects its row as code would (so a handler that turns a refused row back has the
// last word), and nothing the user does clears the selection: no Ctrl-click or
// Ctrl-Space deselects, no drag sweeps over rows. Rows the rules disable are drawn
// greyed but still take a click, which the dialog then turns back.
#include <QListWidget>

class ExportLayoutList final : public QListWidget {
public:
    explicit ExportLayoutList(QWidget *parent = nullptr);

    // The selected row, -1 when none.
    int selectedRow() const;
    // Selects a row (-1: none). Reported through currentRowChanged when it changes.
    void selectRow(int row);
    void setRowLooksEnabled(int row, bool enabled);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
