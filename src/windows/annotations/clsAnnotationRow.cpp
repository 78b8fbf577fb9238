#include "windows/annotations/clsAnnotationRow.h"

#include "foundation/modV4TextHelpers.h"

#include <QTextDocument>
#include <utility>

clsAnnotationRow::clsAnnotationRow(DynaPDFAnnotationExRef annotation, qint64 pdfNum, qint64 number)
    : QTreeWidgetItem(kRowType), mAnnotation(std::move(annotation)), mPdfNum(pdfNum)
{
    setText(0, QString::number(pdfNum));
    setText(1, QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    setText(2, modV4ClassExtenders::getPDFDateStrForUI(mAnnotation->ModDate));
    setText(3, cellText(mAnnotation->Content));
    setData(0, Qt::UserRole, pdfNum);
}

QVariant clsAnnotationRow::data(int column, int role) const
{
    // Made when asked: a page of thousands of rows keeps no second copy of each text.
    if (role == Qt::ToolTipRole)
        return toolTipText(mAnnotation->Content);
    return QTreeWidgetItem::data(column, role);
}

QString clsAnnotationRow::cellText(const QString &contents)
{
    QString shown = contents.left(kMaxCellText);
    for (QChar &c : shown)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return shown;
}

QString clsAnnotationRow::toolTipText(const QString &contents)
{
    if (contents.isEmpty())
        return {};
    QString shown = contents.left(kMaxToolTipText);
    if (shown.size() < contents.size())
        shown += QChar(0x2026);
    // A tooltip that looks like markup would be drawn as markup.
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() + QStringLiteral("</p>");
}
