#pragma once
// One list of the editor as the view sees it: a row per virtual page of the rows it
// is given (the editor owns them), an empty thumbnail column and the name column. A
// row's name is made when the view asks for it: the view asks only for the rows in view,
// so a list of a million pages opens without a name made for each.
#include "windows/pagemap/PageMapRows.h"

#include <QAbstractTableModel>
#include <QStringList>

class PageMapTableModel : public QAbstractTableModel {
public:
    PageMapTableModel(modPageMapRows::Rows &rows, const QString &pictureHeader, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The page of a row, or none past the last row.
    clsVirtualPagePtr page(qint64 row) const;
    modPageMapRows::Rows &rows() { return mRows; }
    // The name cell of a row (modPageMapRows::rowName).
    QString name(qint64 row) const;

    // The rows changed as a whole: the view starts afresh.
    void rowsReplaced();
    // One row was inserted at `row`: the view keeps its place and the rows are renamed.
    void rowInserted(qint64 row);
    // One row was removed at `row`.
    void rowRemoved(qint64 row);
    // The order, sides or flags changed but not the number of rows: names and pictures
    // are drawn again.
    void rowsRenamed();

private:
    modPageMapRows::Rows &mRows;
    QString mPictureHeader;
};
