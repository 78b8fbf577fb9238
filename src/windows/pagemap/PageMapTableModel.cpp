#include "windows/pagemap/PageMapTableModel.h"

PageMapTableModel::PageMapTableModel(modPageMapRows::Rows &rows, const QString &pictureHeader, QObject *parent)
    : QAbstractTableModel(parent), mRows(rows), mPictureHeader(pictureHeader)
{
    rename();
}

int PageMapTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

int PageMapTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant PageMapTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.column() != 1 || index.row() < 0 || std::size_t(index.row()) >= mNames.size())
        return {};
    return mNames[std::size_t(index.row())];
}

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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

clsVirtualPagePtr PageMapTableModel::page(qint64 row) const
{
    return row >= 0 && row < qint64(mRows.size()) ? mRows[std::size_t(row)] : nullptr;
}

void PageMapTableModel::rename() { mNames = modPageMapRows::rowNames(mRows, mNames); }

void PageMapTableModel::rowsReplaced()
{
    beginResetModel();
    mNames.clear();
    rename();
    endResetModel();
}

void PageMapTableModel::rowInserted(qint64 row)
{
    beginInsertRows({}, int(row), int(row));
    mNames.insert(mNames.begin() + row, QString());
    endInsertRows();
    rowsRenamed();
}

void PageMapTableModel::rowRemoved(qint64 row)
{
    beginRemoveRows({}, int(row), int(row));
    mNames.erase(mNames.begin() + row);
    endRemoveRows();
    rowsRenamed();
}

void PageMapTableModel::rowsRenamed()
{
    rename();
    if (!mRows.empty())
        emit dataChanged(index(0, 0), index(int(mRows.size()) - 1, 1), {Qt::DisplayRole});
}
