#pragma once
// Paints the cells of one editor list in the layers the editor shows: the stripe of
// even rows, the drop line of a drag in progress, the thumbnail (or the placeholder)
// in its frame, the tint of an ignored page, the selection and the name. The lists
// differ in where the thumbnail sits and in whether the selection lies under or over it.
#include "windows/pagemap/PageMapRows.h"

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>

class PageMapTableModel;

class PageMapCellDelegate : public QStyledItemDelegate {
public:
    enum class Kind { PDF1Pages, PDF2Pages, Ignored };
    // dropTarget: where a drop would land now (page lists only).
    PageMapCellDelegate(Kind kind, const PageMapTableModel &model, const QImage &placeholder,
                        std::function<modPageMapRows::DropTarget()> dropTarget, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The square's inset and the top offset of the thumbnail in this list.
    int inset() const { return mKind == Kind::PDF2Pages ? 10 : 2; }
    int topOffset() const { return mKind == Kind::PDF2Pages ? 5 : 1; }

private:
    void paintPicture(QPainter *painter, const QRect &cell, int column, const clsVirtualPagePtr &page) const;
    // A picture far larger than its cell is drawn from a reduced copy, made once.
    QImage drawable(const QImage &picture) const;

    Kind mKind;
    const PageMapTableModel &mModel;
    QImage mPlaceholder;
    std::function<modPageMapRows::DropTarget()> mDropTarget;
    mutable QHash<qint64, QImage> mReduced;
};
