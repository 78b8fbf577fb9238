/*
 * Shows one list of pages as a table and turns drags, drops, focus changes and selections into
 * calls to the callbacks set on it. It changes no rows itself: a drag packs the selection into
 * mime data, a hover over a page list records a drop target that the delegate can read, and the
 * drop passes on that target or an insertion index. The enter, move and drop handlers each ask
 * acceptsDrag, so they agree on what is taken.
 */
#include "windows/pagemap/PageMapListView.h"

#include "foundation/modV4Alerts.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/pagemap/PageMapCellDelegate.h"
#include "windows/pagemap/PageMapGeometry.h"
#include "windows/pagemap/PageMapTableModel.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <cmath>

const char *const PageMapListView::kIgnoredRowType = "application/x-quorvel-ignored-row";
const char *const PageMapListView::kPageRowsType = "application/x-quorvel-page-rows";

PageMapListView::PageMapListView(Kind kind, qint64 pdfNum, PageMapTableModel *model, const QImage &placeholder,
                                 QWidget *parent)
    : QTableView(parent), mKind(kind), mPdfNum(pdfNum), mModel(model), mPlaceholder(placeholder)
{
    // The model comes first: the header calls below address column 0, which the header has only
    // once a model gives it columns.
    setModel(model);
    const auto delegateKind = kind == Kind::Ignored ? PageMapCellDelegate::Kind::Ignored
                              : pdfNum == 1         ? PageMapCellDelegate::Kind::PDF1Pages
                                                    : PageMapCellDelegate::Kind::PDF2Pages;
    // The delegate gets a function rather than a value, so that each call reads the target of that
    // moment; setDropTarget then needs only to repaint.
    const auto target = [this] { return mDropTarget; };
    mDelegate = new PageMapCellDelegate(delegateKind, *model, placeholder, target, this);
    setItemDelegate(mDelegate);
    setFont(modV4Globals::smallSystemFont());
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control, as in the form's tab order.
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(kind == Kind::Pages ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(modPageMapGeometry::kRowHeight);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->resizeSection(0, modPageMapGeometry::kPictureColumnWidth);
    setDragEnabled(true);
    setDropIndicatorShown(false);
    setDragDropMode(kind == Kind::Pages ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setAcceptDrops(kind == Kind::Pages);
    setDefaultDropAction(Qt::MoveAction);
    setAutoScroll(true);
}

modPageMapRows::Indexes PageMapListView::selectedRows() const
{
    modPageMapRows::Indexes rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    return modPageMapRows::liveSelection(std::move(rows), mModel->rowCount());
}

void PageMapListView::selectRows(qint64 listIndex, const modPageMapRows::Indexes &also)
{
    // The rows are gathered first and selected in one call, replacing the old selection in a
    // single change. With 5 rows, listIndex 2 and also {0, 9} select rows 0 and 2.
    QItemSelection selection;
    const auto add = [&](qint64 row) {
        if (row >= 0 && row < mModel->rowCount())
            selection.select(mModel->index(int(row), 0), mModel->index(int(row), 1));
    };
    add(listIndex);
    for (const qint64 row : also)
        add(row);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without touching the selection just made. A listIndex outside
    // the list leaves the current row as it was.
    if (listIndex >= 0 && listIndex < mModel->rowCount())
        selectionModel()->setCurrentIndex(mModel->index(int(listIndex), 0), QItemSelectionModel::NoUpdate);
}

QByteArray PageMapListView::ignoredRowPayload(qint64 pdfNum, qint64 row)
{
    return (pdfNum == 1 ? QByteArrayLiteral("PDF1|") : QByteArrayLiteral("PDF2|")) + QByteArray::number(row);
}

// The prefix ties the row to one document, and the whole remainder must be a number. For document
// 1, "PDF1|7" gives 7, while "PDF2|7", "PDF1|" and a list such as "PDF1|3,5" give -1.
qint64 PageMapListView::ignoredRowFromPayload(const QByteArray &payload, qint64 pdfNum)
{
    const QByteArray prefix = pdfNum == 1 ? QByteArrayLiteral("PDF1|") : QByteArrayLiteral("PDF2|");
    if (!payload.startsWith(prefix))
        return -1;
    bool ok = false;
    const qint64 row = payload.mid(prefix.size()).toLongLong(&ok);
    return ok && row >= 0 ? row : -1;
}

namespace {
// The data of a drag that one of this program's lists started, naming that list: data
// that reaches a list from anywhere else is of another class.
class PageMapDragData : public QMimeData {
public:
    explicit PageMapDragData(PageMapListView *origin) : origin(origin) {}
    // A QPointer, so that it turns null if the list is destroyed while its data lives on.
    const QPointer<PageMapListView> origin;
};
}  // namespace

// The caller owns the result. Selected rows 3, 5 and 6 of document 1's page list travel as
// "PDF1|3,5,6"; the prefix is written once, with the first row.
QMimeData *PageMapListView::makeDragData()
{
    const modPageMapRows::Indexes rows = selectedRows();
    if (rows.empty())
        return nullptr;
    auto *data = new PageMapDragData(this);
    if (mKind == Kind::Ignored) {
        data->setData(kIgnoredRowType, ignoredRowPayload(mPdfNum, rows.front()));
    } else {
        QByteArray list = ignoredRowPayload(mPdfNum, rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i)
            list += ',' + QByteArray::number(rows[i]);
        data->setData(kPageRowsType, list);
    }
    return data;
}

// Qt's source object names the list when it is known; otherwise the class of the mime data tells.
// When both fail the result is null.
PageMapListView *PageMapListView::dragOrigin(const QDropEvent *event)
{
    if (auto *source = dynamic_cast<PageMapListView *>(event->source()))
        return source;
    const auto *data = dynamic_cast<const PageMapDragData *>(event->mimeData());
    return data ? data->origin.data() : nullptr;
}

void PageMapListView::startDrag(Qt::DropActions)
{
    QMimeData *data = makeDragData();
    if (!data)
        return;
    // Not empty here, as makeDragData has just returned data for the same selection, so front() is
    // valid.
    const modPageMapRows::Indexes rows = selectedRows();
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // A small picture of the first page, beside the pointer rather than under it.
    const clsVirtualPagePtr first = mModel->page(rows.front());
    QImage picture = first ? first->Thumbnail() : QImage();
    if (picture.isNull())
        picture = mPlaceholder;
    drag->setPixmap(QPixmap::fromImage(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->setHotSpot(QPoint(-12, -12));
    // The rows are moved by the drop itself, never removed here afterwards.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool PageMapListView::acceptsDrag(const QDropEvent *event) const
{
    if (mKind != Kind::Pages)
        return false;
    const QMimeData *data = event->mimeData();
    // Only this editor's own drags: another program's data, even of the same type, is refused.
    const PageMapListView *origin = dragOrigin(event);
    // The test for a null origin matters when no ignored source is set: two null pointers would
    // compare equal and let the drag in.
    if (data->hasFormat(kIgnoredRowType))
        return origin && origin == mIgnoredSource.data()
               && ignoredRowFromPayload(data->data(kIgnoredRowType), mPdfNum) >= 0;
    if (data->hasFormat(kPageRowsType))
        return origin == this;
    return false;
}

modPageMapRows::DropTarget PageMapListView::targetAt(QPoint viewportPoint) const
{
    // Comparing the row under the pointer with the row half a row height higher tells the halves
    // apart. With rows of 102 from the viewport's top, y 130 looks at 79 and finds rows 1 and 0,
    // the upper half of row 1; y 170 looks at 119 and finds row 1 twice, the lower half.
    const double h = verticalHeader()->defaultSectionSize();
    const int y = viewportPoint.y();
    const int above = int(std::trunc(y - h / 2));
    const qint64 r = rowAt(y);
    const qint64 rAbove = above < 0 ? -1 : rowAt(above);
    // The list's own coordinates put the header above the rows.
    const double listY = y + viewport()->mapTo(this, QPoint(0, 0)).y();
    return modPageMapRows::dropTarget(r, rAbove, listY, h, mModel->rowCount());
}

void PageMapListView::setDropTarget(const modPageMapRows::DropTarget &target)
{
    mDropTarget = target;
    viewport()->update();
}

void PageMapListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    // The base handler is not called, so the view's state is set by hand; dragLeaveEvent and
    // dropEvent put it back to NoState.
    setState(DraggingState);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PageMapListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    // Recorded on each move because dropEvent uses this target and does not work one out from its
    // own position.
    setDropTarget(targetAt(event->position().toPoint()));
    startAutoScroll();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PageMapListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    setDropTarget({});
    event->accept();
}

void PageMapListView::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    // Copied before it is cleared, and cleared before the callbacks run, so that no old target is
    // left over once they change the rows.
    const modPageMapRows::DropTarget target = mDropTarget;
    setDropTarget({});
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(kIgnoredRowType)) {
        if (onIgnoredDropped)
            onIgnoredDropped(mPdfNum, ignoredRowFromPayload(data->data(kIgnoredRowType), mPdfNum), target);
    } else if (onRowsMoved) {
        // The rows come from the selection, not from the payload: acceptsDrag has made sure that
        // this list started the drag. The index counts the rows before any is taken out, as
        // moveRows expects.
        onRowsMoved(mPdfNum, selectedRows(), modPageMapRows::dropInsertIndex(target, mModel->rowCount()));
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PageMapListView::mousePressEvent(QMouseEvent *event)
{
    // A contextual click in an ignored-page list does nothing at all, not even select.
    if (mKind == Kind::Ignored && event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void PageMapListView::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted for both kinds, so that the event does not go on to the parent widget.
    event->accept();
    if (mKind == Kind::Pages && onContextMenu)
        onContextMenu(mPdfNum, event->globalPos());
}

void PageMapListView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (mKind == Kind::Pages && onFocus)
        onFocus(mPdfNum);
}

void PageMapListView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // A menu or another window taking the keyboard for a moment leaves the list current.
    const Qt::FocusReason reason = event->reason();
    if (mKind == Kind::Pages && onFocus && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason
        && reason != Qt::ActiveWindowFocusReason)
        onFocus(-1);
}

void PageMapListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // Runs for changes made through selectRows too, so onFocus can be called while code, not the
    // user, sets the selection.
    if (mKind == Kind::Pages && onFocus)
        onFocus(mPdfNum);
}

void PageMapListView::paintEvent(QPaintEvent *event)
{
    // The empty rows below the last one keep the stripes of the rows above.
    const int h = verticalHeader()->defaultSectionSize();
    const int count = mModel->rowCount();
    // With 3 rows of 102 and no scrolling, end is 306: row 3 there is odd and stays plain, row 4
    // at 408 gets the stripe. An empty list starts at 0 with row 0 striped.
    const int end = count == 0 ? 0 : rowViewportPosition(count - 1) + h;
    if (end < viewport()->height()) {
        // The painter must be gone before the base class paints, as only one may be active on the
        // viewport at a time; the end of this block destroys it.
        QPainter painter(viewport());
        const QColor stripe = modV4Globals::getAlternatingRowColor();
        for (int row = count, y = end; y < viewport()->height(); ++row, y += h)
            if (row % 2 == 0)
                painter.fillRect(QRect(0, y, viewport()->width(), h), stripe);
    }
    QTableView::paintEvent(event);
}
