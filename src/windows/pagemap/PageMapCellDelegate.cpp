/*
 * Paints a list cell entirely by itself, without the base class's paint. paint() works from the
 * bottom layer up inside the cell's clip and calls paintPicture either before or after the
 * selection fill, depending on the list's kind. paintPicture draws the framed thumbnail in column
 * 0 and a tint in the other columns, and takes large pictures through drawable, whose reduced
 * copies stay in mReduced from one repaint to the next.
 */
#include "windows/pagemap/PageMapCellDelegate.h"

#include "foundation/modV4Alerts.h"
#include "windows/pagemap/PageMapGeometry.h"
#include "windows/pagemap/PageMapTableModel.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kReducedSide = 400;
constexpr int kReducedKept = 512;
}  // namespace

// The model is held by reference and must outlive the delegate. dropTarget may be empty; paint
// then draws no drop line.
PageMapCellDelegate::PageMapCellDelegate(Kind kind, const PageMapTableModel &model, const QImage &placeholder,
                                         std::function<modPageMapRows::DropTarget()> dropTarget, QObject *parent)
    : QStyledItemDelegate(parent), mKind(kind), mModel(model), mPlaceholder(placeholder),
      mDropTarget(std::move(dropTarget))
{
}

QSize PageMapCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {modPageMapGeometry::kPictureColumnWidth, modPageMapGeometry::kRowHeight};
}

// A 1600 x 800 picture becomes 400 x 200; one of 400 x 400 is returned as it is. The key is
// QImage's cacheKey, which changes when the image is modified, so a changed thumbnail does not get
// the old copy.
QImage PageMapCellDelegate::drawable(const QImage &picture) const
{
    if (picture.width() <= kReducedSide && picture.height() <= kReducedSide)
        return picture;
    const auto it = mReduced.constFind(picture.cacheKey());
    if (it != mReduced.constEnd())
        return *it;
    // Bounds the cache: at 512 copies it is emptied whole, and the ones still needed are made
    // again as they are painted.
    if (mReduced.size() >= kReducedKept)
        mReduced.clear();
    const QImage reduced = picture.scaled(kReducedSide, kReducedSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    mReduced.insert(picture.cacheKey(), reduced);
    return reduced;
}

void PageMapCellDelegate::paintPicture(QPainter *painter, const QRect &cell, int column,
                                       const clsVirtualPagePtr &page) const
{
    if (column == 0) {
        const QImage thumbnail = page->Thumbnail();
        // The rectangle comes from the picture as the page has it, however it is drawn.
        const QImage &picture = thumbnail.isNull() ? mPlaceholder : thumbnail;
        const QRectF at = modPageMapGeometry::thumbnailRect(QSizeF(picture.size()), modPageMapGeometry::kRowHeight,
                                                            inset(), topOffset())
                              .translated(cell.topLeft());
        // A picture without width or height has no place, so neither it nor a frame is drawn.
        if (at.isEmpty())
            return;
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(at, drawable(picture));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(page->DoIgnorePage() ? QColor(0xDD, 0xDD, 0xDD) : QColor(0x99, 0x99, 0x99), 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-wide pen on the pixels just inside the picture's
        // edge.
        painter->drawRect(at.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (mKind != Kind::Ignored && page->DoIgnorePage()) {
        painter->fillRect(cell, QColor(0xF7, 0xEA, 0xEC));
    }
}

void PageMapCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const int row = index.row(), column = index.column();
    const bool selected = option.state & QStyle::State_Selected;
    const clsVirtualPagePtr page = mModel.page(row);
    painter->save();
    painter->setClipRect(cell);

    // PDF 1's list and the ignored lists paint the page under the selection, which
    // then leaves the thumbnail cell bare; PDF 2's list paints it over the selection.
    const bool pictureUnder = mKind != Kind::PDF2Pages;
    if (selected && pictureUnder && column == 0)
        painter->fillRect(cell, option.palette.brush(QPalette::Base));  // over the style's row highlight
    if (row % 2 == 0 && !selected)
        painter->fillRect(cell, modV4Globals::getAlternatingRowColor());
    if (mKind != Kind::Ignored && mDropTarget) {
        const modPageMapRows::DropTarget target = mDropTarget();
        if (target.row == row) {
            // For a cell with top 100 and height 50 the lower line starts at 146 and fills the
            // last 4 pixel rows.
            const int y = target.upper ? cell.top() : cell.top() + cell.height() - 4;
            painter->fillRect(QRect(cell.left(), y, cell.width(), 4), Qt::black);
        }
    }
    if (pictureUnder && page)
        paintPicture(painter, cell, column, page);
    // In the lists that paint the picture first, the highlight skips column 0, where it would
    // cover the thumbnail.
    if (selected && !(pictureUnder && column == 0)) {
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    }
    if (!pictureUnder && page)
        paintPicture(painter, cell, column, page);

    if (column == 1) {
        const QString name = index.data(Qt::DisplayRole).toString();
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QRect text = cell.adjusted(4, 0, -4, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(name, Qt::ElideRight, text.width()));
    }
    painter->restore();
}
