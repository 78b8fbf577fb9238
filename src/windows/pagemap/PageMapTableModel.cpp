/*
 * Presents a row list to the views as a two-column table. Column 0 stands for the picture and gets
 * no data here, while column 1 shows the name that rowName works out. The reporting methods touch
 * no rows themselves and only tell the views what has changed.
 */
#include "windows/pagemap/PageMapTableModel.h"

PageMapTableModel::PageMapTableModel(modPageMapRows::Rows &rows, const QString &pictureHeader, QObject *parent)
    : QAbstractTableModel(parent), mRows(rows), mPictureHeader(pictureHeader)
{
}

int PageMapTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

int PageMapTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant PageMapTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.column() != 1 || index.row() < 0 || std::size_t(index.row()) >= mRows.size())
        return {};
    return name(index.row());
}

QString PageMapTableModel::name(qint64 row) const { return modPageMapRows::rowName(mRows, row); }

QVariant PageMapTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? mPictureHeader : QStringLiteral(" ");
}

Qt::ItemFlags PageMapTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No drop flag: PageMapListView handles drops in its own event handlers without asking the
    // model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

clsVirtualPagePtr PageMapTableModel::page(qint64 row) const
{
    return row >= 0 && row < qint64(mRows.size()) ? mRows[std::size_t(row)] : nullptr;
}

void PageMapTableModel::rowsReplaced()
{
    // A reset makes views lose their selection, so rows meant to stay selected must be selected
    // again.
    beginResetModel();
    endResetModel();
}

void PageMapTableModel::rowInserted(qint64 row)
{
    beginInsertRows({}, int(row), int(row));
    endInsertRows();
    // A new shown page raises the numbers of the shown pages below it, so the names are announced
    // too.
    rowsRenamed();
}

void PageMapTableModel::rowRemoved(qint64 row)
{
    beginRemoveRows({}, int(row), int(row));
    endRemoveRows();
    rowsRenamed();
}

void PageMapTableModel::rowsRenamed()
{
    // An empty list has no last row to name in the signal.
    if (!mRows.empty())
        emit dataChanged(index(0, 0), index(int(mRows.size()) - 1, 1), {Qt::DisplayRole});
}
