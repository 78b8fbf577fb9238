#pragma once
// One row of the "Comments" list: the document number in the first cell (and as that
// cell's tag), the hidden running number, the date and the contents, holding its
// annotation as a shared record for as long as the row lives. The row's tooltip is
// the annotation's contents. The cells' texts are made when the list asks for them:
// a page of thousands of annotations shows a screenful, and keeps no second copy of
// each text.
#include "engine/overlays/DynaPDFAnnotationExMBS.h"

#include <QTreeWidgetItem>
#include <memory>

class clsAnnotationDates;

class clsAnnotationRow : public QTreeWidgetItem {
public:
    // A contents cell shows at most this many characters of a longer text, which no
    // list is wide enough to show; the details box and the tooltip show more.
    static constexpr qsizetype kMaxCellText = 4096;
    static constexpr qsizetype kMaxToolTipText = 4096;
    static constexpr int kRowType = QTreeWidgetItem::UserType + 30;

    // number: the value of the hidden column, written with at least four digits;
    // dates: the date texts of the fill the row belongs to.
    clsAnnotationRow(DynaPDFAnnotationExRef annotation, qint64 pdfNum, qint64 number,
                     std::shared_ptr<clsAnnotationDates> dates);

    // The row tag: never null.
    const DynaPDFAnnotationExRef &annotation() const { return mAnnotation; }
    // The cell tag of the first column: 1 or 2.
    qint64 pdfNum() const { return mPdfNum; }

    QVariant data(int column, int role) const override;

    // The text a cell shows of an annotation's contents: line breaks as blanks, cut
    // at kMaxCellText.
    static QString cellText(const QString &contents);
    // The contents cell of a link, which carries no contents: "Link at x, y pt on the
    // page", its top left corner in page points.
    static QString linkText(const DynaPDFAnnotationExMBS &link);
    // The tooltip of a contents text: shown as plain text whatever it holds; empty for
    // empty contents.
    static QString toolTipText(const QString &contents);

private:
    QString cell(int column) const;

    DynaPDFAnnotationExRef mAnnotation;
    std::shared_ptr<clsAnnotationDates> mDates;
    qint64 mPdfNum = 0;
    qint64 mNumber = 0;
};
