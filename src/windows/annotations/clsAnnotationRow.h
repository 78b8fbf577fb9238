#pragma once
// One row of the "Comments" list: the document number in the first cell (and as that
// cell's tag), the hidden running number, the date and the contents, holding its
// annotation as a shared record for as long as the row lives. The row's tooltip is
// the annotation's contents.
#include "engine/overlays/DynaPDFAnnotationExMBS.h"

#include <QTreeWidgetItem>

class clsAnnotationRow : public QTreeWidgetItem {
public:
    // A contents cell shows at most this many characters of a longer text, which no
    // list is wide enough to show; the details box and the tooltip show more.
    static constexpr qsizetype kMaxCellText = 4096;
    static constexpr qsizetype kMaxToolTipText = 4096;
    static constexpr int kRowType = QTreeWidgetItem::UserType + 30;

    // number: the value of the hidden column, written with at least four digits;
    // dateText: the annotation's date as shown.
    clsAnnotationRow(DynaPDFAnnotationExRef annotation, qint64 pdfNum, qint64 number, const QString &dateText);

    // The row tag: never null.
    const DynaPDFAnnotationExRef &annotation() const { return mAnnotation; }
    // The cell tag of the first column: 1 or 2.
    qint64 pdfNum() const { return mPdfNum; }

    QVariant data(int column, int role) const override;

    // The text a cell shows of an annotation's contents: line breaks as blanks, cut
    // at kMaxCellText.
    static QString cellText(const QString &contents);
    // The tooltip of a contents text: shown as plain text whatever it holds; empty for
    // empty contents.
    static QString toolTipText(const QString &contents);

private:
    DynaPDFAnnotationExRef mAnnotation;
    qint64 mPdfNum = 0;
};
