/*
 * Narrows a list widget to one selected row that the user can move but not clear. The mouse
 * handlers replace the base class's: a left press goes through selectRow, while moves and releases
 * are swallowed, so no drag selection starts. Other input, such as keys, passes through
 * selectionCommand.
 */
#include "windows/exportsettings/ExportLayoutList.h"

#include <QMouseEvent>
#include <QPalette>

ExportLayoutList::ExportLayoutList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

int ExportLayoutList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void ExportLayoutList::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        // Clearing goes past selectionCommand's guard, which only stops the user.
        selectionModel()->clear();
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void ExportLayoutList::setRowLooksEnabled(int row, bool enabled)
{
    // item() gives null for a row outside the list. Only the text colour changes, not the item's
    // flags.
    if (QListWidgetItem *it = item(row))
        it->setForeground(palette().brush(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}

QItemSelectionModel::SelectionFlags ExportLayoutList::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Without an event the base class's answer stands.
    if (event && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ExportLayoutList::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on the empty area below the rows has no valid index and leaves the selection alone.
    if (event->button() == Qt::LeftButton && index.isValid())
        selectRow(index.row());
    event->accept();
}

void ExportLayoutList::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void ExportLayoutList::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

// The second press of a quick pair arrives as a double click; without this it would be lost.
void ExportLayoutList::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }
