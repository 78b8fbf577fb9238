/*
 * Answers the list's requests for cell texts and tooltips from the shared annotation, making each
 * text anew when asked. data() serves the display, tooltip and tag roles itself and leaves the
 * others to the base class. Rows of one fill share mDates, which lives until its last holder is
 * gone.
 */
#include "windows/annotations/clsAnnotationRow.h"

#include "windows/annotations/clsAnnotationDates.h"

#include <QTextDocument>
#include <algorithm>
#include <utility>

clsAnnotationRow::clsAnnotationRow(DynaPDFAnnotationExRef annotation, qint64 pdfNum, qint64 number,
                                   std::shared_ptr<clsAnnotationDates> dates)
    : QTreeWidgetItem(kRowType), mAnnotation(std::move(annotation)), mDates(std::move(dates)), mPdfNum(pdfNum),
      mNumber(number)
{
}

QString clsAnnotationRow::cell(int column) const
{
    switch (column) {
    case 0: return QString::number(mPdfNum);
    // 7 becomes "0007" and 12345 stays "12345", so comparing the texts gives number order up to
    // 9999.
    case 1: return QString::number(mNumber).rightJustified(4, QLatin1Char('0'));
    case 2: return mDates->text(mAnnotation->ModDate);
    case 3:
        // A link has no contents of its own: it is told by what it is and where it lies.
        if (mAnnotation->Content.isEmpty() && mAnnotation->Subtype == QLatin1String("Link"))
            return linkText(*mAnnotation);
        return cellText(mAnnotation->Content);
    default: return {};
    }
}

QVariant clsAnnotationRow::data(int column, int role) const
{
    if (role == Qt::DisplayRole)
        return cell(column);
    if (role == Qt::ToolTipRole)
        return toolTipText(mAnnotation->Content);
    if (column == 0 && role == Qt::UserRole)
        return mPdfNum;
    return QTreeWidgetItem::data(column, role);
}

QString clsAnnotationRow::linkText(const DynaPDFAnnotationExMBS &link)
{
    // The corners may come in either order: Left 200, Right 100, Top 50 and Bottom 80 give "Link
    // at 100, 80 pt on the page". The larger y is the top because page points count upwards.
    const PdfRect &r = link.BBox;
    return QStringLiteral("Link at %1, %2 pt on the page")
        .arg(qRound(std::min(r.Left, r.Right)))
        .arg(qRound(std::max(r.Top, r.Bottom)));
}

QString clsAnnotationRow::cellText(const QString &contents)
{
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    const QStringView head = QStringView(contents).left(kMaxCellText);
    // Equal sizes mean that nothing was cut, so scanning the head has covered the whole text.
    if (head.size() == contents.size() && std::none_of(head.begin(), head.end(), isBreak))
        return contents;  // shared, not copied: the usual one-line comment
    QString shown = head.toString();
    // Each break character becomes its own blank, so a "\r\n" pair shows as two.
    std::replace_if(shown.begin(), shown.end(), isBreak, QLatin1Char(' '));
    return shown;
}

QString clsAnnotationRow::toolTipText(const QString &contents)
{
    if (contents.isEmpty())
        return {};
    QString shown = contents.left(kMaxToolTipText);
    // A text of 5000 characters shows its first 4096 and an ellipsis, 4097 in all.
    if (shown.size() < contents.size())
        shown += QChar(0x2026);
    // A tooltip that looks like markup would be drawn as markup.
    if (!Qt::mightBeRichText(shown))
        return shown;
    // Escaping makes the tags show as typed, and pre-wrap keeps the line breaks and runs of blanks
    // that rich text would otherwise fold.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() + QStringLiteral("</p>");
}
