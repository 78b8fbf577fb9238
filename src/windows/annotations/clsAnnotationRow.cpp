#include "windows/annotations/clsAnnotationRow.h"

#include <QTextDocument>
#include <algorithm>
#include <utility>

clsAnnotationRow::clsAnnotationRow(DynaPDFAnnotationExRef annotation, qint64 pdfNum, qint64 number,
                                   const QString &dateText)
    : QTreeWidgetItem({QString::number(pdfNum), QString::number(number).rightJustified(4, QLatin1Char('0')), dateText,
                       cellText(annotation->Content)},
                      kRowType),
      mAnnotation(std::move(annotation)), mPdfNum(pdfNum)
{
}

QVariant clsAnnotationRow::data(int column, int role) const
{
    // Made when asked: a page of thousands of rows keeps no second copy of each text.
    if (role == Qt::ToolTipRole)
        return toolTipText(mAnnotation->Content);
    if (column == 0 && role == Qt::UserRole)
        return mPdfNum;
    return QTreeWidgetItem::data(column, role);
}

QString clsAnnotationRow::cellText(const QString &contents)
{
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    const QStringView head = QStringView(contents).left(kMaxCellText);
    if (head.size() == contents.size() && std::none_of(head.begin(), head.end(), isBreak))
        return contents;  // shared, not copied: the usual one-line comment
    QString shown = head.toString();
    std::replace_if(shown.begin(), shown.end(), isBreak, QLatin1Char(' '));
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
