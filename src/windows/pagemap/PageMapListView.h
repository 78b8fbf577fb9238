#pragma once
// One list of the editor: a page list (several rows selectable, rows reordered by
// dragging, ignored pages of its document dropped on it, a contextual menu) or an
// ignored-page list (one row at a time, a row dragged out to its document's page
// list, contextual clicks swallowed). Drags carry the editor's own data types, and
// only drags that start in the same editor are taken.
#include "windows/pagemap/PageMapRows.h"

#include <QImage>
#include <QPointer>
#include <QTableView>
#include <functional>

class PageMapTableModel;
class PageMapCellDelegate;
class QMimeData;

class PageMapListView : public QTableView {
public:
    // The data type of an ignored page dragged out ("PDF1|" or "PDF2|" and its row) and
    // of a page list's own rows being reordered.
    static const char *const kIgnoredRowType;
    static const char *const kPageRowsType;

    enum class Kind { Pages, Ignored };
    PageMapListView(Kind kind, qint64 pdfNum, PageMapTableModel *model, const QImage &placeholder, QWidget *parent);

    Kind kind() const { return mKind; }
    qint64 pdfNum() const { return mPdfNum; }
    PageMapTableModel *pageModel() const { return mModel; }

    // The selected rows, ascending.
    modPageMapRows::Indexes selectedRows() const;
    // Selects exactly these rows (-1 ignored); the first becomes the current row.
    void selectRows(qint64 listIndex, const modPageMapRows::Indexes &also = {});

    // Where a drop would land now; row -1 for none.
    modPageMapRows::DropTarget dropTarget() const { return mDropTarget; }
    // The target for the pointer at a point of the viewport, as a hover records it.
    modPageMapRows::DropTarget targetAt(QPoint viewportPoint) const;

    // Page lists: the ignored-page list whose rows they take.
    void setIgnoredSource(PageMapListView *ignored) { mIgnoredSource = ignored; }

    // What the editor does when the user acts on this list.
    std::function<void(qint64 pdfNum, qint64 ignoredRow, modPageMapRows::DropTarget target)> onIgnoredDropped;
    std::function<void(qint64 pdfNum, const modPageMapRows::Indexes &rows, qint64 insertAt)> onRowsMoved;
    std::function<void(qint64 pdfNum, QPoint globalPos)> onContextMenu;
    // focus: the list's number when it gains the focus or its selection changes, -1 when
    // it loses the focus to another control of the editor.
    std::function<void(qint64 focus)> onFocus;

    // The data a drag of the selected rows carries (none without a selection); a drop
    // takes only data made here, by the list it expects.
    QMimeData *makeDragData();
    static PageMapListView *dragOrigin(const QDropEvent *event);

    // The payload of an ignored row: "PDF1|" and the row number.
    static QByteArray ignoredRowPayload(qint64 pdfNum, qint64 row);
    // The row such a payload names for this document, or -1.
    static qint64 ignoredRowFromPayload(const QByteArray &payload, qint64 pdfNum);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool acceptsDrag(const QDropEvent *event) const;
    void setDropTarget(const modPageMapRows::DropTarget &target);

    Kind mKind;
    qint64 mPdfNum;
    PageMapTableModel *mModel;
    PageMapCellDelegate *mDelegate = nullptr;
    QPointer<PageMapListView> mIgnoredSource;
    modPageMapRows::DropTarget mDropTarget;
    QImage mPlaceholder;
};
