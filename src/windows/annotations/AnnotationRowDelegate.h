#pragma once
// The "Comments" list's cells: every even row (0, 2, 4 ...) striped in the
// appearance's alternating row colour under the selection highlight, thin dotted
// lines between the columns, and rows 20 points high.
#include <QStyledItemDelegate>

class AnnotationRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 20;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Listbox1_CellBackgroundPaint: fills an even row's cell with the stripe colour;
    // answers false, so the list's own selection highlight still applies.
    static bool paintCellBackground(QPainter &g, const QRect &cell, int row);
};
