/*
 * Draws and drives a table over a row model it holds only by pointer; until setRowsModel attaches
 * one, ListIndex gives -1 and sorting does nothing. Keys are offered to the owner's handler before
 * the view, while mouse events pass through QTableView first. The selection lives in Qt's
 * selection model, so no copy of it is kept here. Painting is layered: stripes, cells, then column
 * lines.
 */
#include "windows/autocheck/AutoCheckListbox.h"

#include "foundation/modV4Alerts.h"
#include "windows/autocheck/AutoCheckListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

AutoCheckListbox::AutoCheckListbox(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setTabKeyNavigation(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Without tracking, moves would arrive only while a button is held and onMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    verticalHeader()->hide();
    // A fixed row height: rows are laid out without being measured, however many.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(0);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &AutoCheckListbox::sortByHeading);
}

void AutoCheckListbox::setRowsModel(clsAutoCheckListModel *model)
{
    mRows = model;
    setModel(model);
    // The font height is read once, here, so the font has to be set before the model. A height of
    // 12 gives rows of 16 pixels, the step paintEvent uses for its stripes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

int AutoCheckListbox::ListIndex() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AutoCheckListbox::setListIndex(int row)
{
    if (!mRows || !selectionModel())
        return;
    if (row < 0 || row >= mRows->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    // The Rows flag matters to ListIndex: selectedRows() reports a row only when its cells in all
    // columns are selected.
    selectionModel()->setCurrentIndex(mRows->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AutoCheckListbox::sortByHeading(int column)
{
    if (!mRows)
        return;
    // Worked out before mSortColumn is overwritten: column 1 clicked three times gives ascending,
    // descending, ascending; column 2 after that starts ascending.
    mSortOrder = column == mSortColumn && mSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    mSortColumn = column;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, mSortOrder);
    mRows->sortByColumn(column, mSortOrder);
}

void AutoCheckListbox::keyPressEvent(QKeyEvent *event)
{
    if (onKeyDown && onKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Ctrl with an arrow that went nowhere (no selection, the first or last row, no
    // page with differences) leaves the selection alone: the view's own Ctrl+arrow
    // would move it without showing its page.
    const bool ctrlArrow = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
                           (event->modifiers() & Qt::ControlModifier);
    if (ctrlArrow) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AutoCheckListbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (onDoubleClick)
        onDoubleClick();
}

void AutoCheckListbox::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (onMouseMove)
        onMouseMove();
}

void AutoCheckListbox::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QTableView opens its own on the same viewport.
        QPainter p(viewport());
        const int rowHeight = verticalHeader()->defaultSectionSize();
        const int count = mRows ? mRows->rowCount() : 0;
        int row = count > 0 ? rowAt(0) : 0;
        int y = count > 0 && row >= 0 ? rowViewportPosition(row) : 0;
        if (count > 0 && row < 0) {
            // Below the last row: the stripes go on where it ends.
            row = count;
            y = rowViewportPosition(count - 1) + rowHeight;
        }
        const QColor stripe = modV4Globals::getAlternatingRowColor();
        // Parity follows the row's place in the list, so stripes scroll with their rows. Three
        // 16-pixel rows in an unscrolled 100-pixel viewport give stripes at y 0, 32, 64 and 96,
        // the last two below the rows.
        for (; y < viewport()->height(); ++row, y += rowHeight)
            if (row % 2 == 0)
                p.fillRect(QRect(0, y, viewport()->width(), rowHeight), stripe);
    }
    QTableView::paintEvent(event);
    QPainter p(viewport());
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    for (int column = 0; column < 2; ++column) {
        // The line takes the column's last pixel: 46 for a width of 47 at 0. A next column of
        // width 0 would land on 46 again, so it is skipped.
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        if (columnWidth(column) > 0 && x < viewport()->width())
            p.drawLine(x, 0, x, viewport()->height());
    }
}
