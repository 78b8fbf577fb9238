#pragma once
// The rows of the all-pages check list: one per listed report, in the order shown.
// A row keeps the page (the row's tag), the percentage text with the share it came
// from and the changed pixels; the number the percentage text begins with is read
// once, when the row is made, since sorting and colouring go by the value as shown.
//
// A pair the coordinator could not compare (share or count below 0, or a share that
// is not a number) is an error row: it says "Error", is drawn in the error colour,
// sorts below every compared pair and is never a page "with differences".
#include "windows/autocheck/clsAutoCheckResult.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <array>
#include <vector>

struct AutoCheckRow {
    qint64 page = 0;           // the row's tag
    QString percentText;       // column 1
    double percentTag = 0;     // column 1's tag: the share as reported
    qint64 pixelTag = 0;       // column 2's tag
    double shownPercent = 0;   // the number column 1 begins with
    bool failed = false;
    QString failure;           // why it failed, where known: the row's tool tip

    // The row a report becomes, its numbers written in the locale's way.
    static AutoCheckRow fromResult(const clsAutoCheckResult &r, const QLocale &locale = QLocale());
    // Compared, with a share above 0 (NaN and error rows are not).
    bool hasDifferences() const { return !failed && percentTag > 0; }
};

namespace modAutoCheckRows {

// The number a text begins with (blanks skipped) in the locale's decimal mark; 0
// when it begins with none: "12.5 %" gives 12.5, "0" and "" give 0.
double leadingNumber(const QString &text, const QLocale &locale = QLocale());

// The ascending order of two rows by a column (0 page, 1 percentage as shown, 2
// changed pixels): -1 before, 0 equal, 1 after.
int compareRows(const AutoCheckRow &a, const AutoCheckRow &b, int column);

// The rows the hotkeys go to from the selected row: one up or down, or the nearest
// up or down with differences; -1 when there is none (no wrapping).
int stepRow(int selected, int count, bool down);
int nearestRowWithDifferences(const std::vector<AutoCheckRow> &rows, int selected, bool down);

}  // namespace modAutoCheckRows

class clsAutoCheckListModel : public QAbstractTableModel {
public:
    explicit clsAutoCheckListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void addRow(const AutoCheckRow &row);
    void removeAllRows();
    // Stable, so rows that compare equal keep their order; the selection follows its row.
    void sortByColumn(int column, Qt::SortOrder order);
    void setHeading(int column, const QString &text);
    QString heading(int column) const { return mHeadings.at(size_t(column)); }

    const std::vector<AutoCheckRow> &rows() const { return mRows; }
    const AutoCheckRow &row(int index) const { return mRows.at(size_t(index)); }
    // Column texts as shown.
    QString cellText(int row, int column) const;

private:
    std::vector<AutoCheckRow> mRows;
    std::array<QString, 3> mHeadings;
};
