#include "windows/viewer/ViewerStatusLine.h"

#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"

namespace modViewerStatus {

QString statusText(qint64 page, double fraction, qint64 count)
{
    const QString pageText = QStringLiteral("Page ") + QString::number(page);
    if (fraction == 0)
        return pageText + QStringLiteral(" - No differences detected");
    return pageText + QStringLiteral(" - ") + modV4Globals::getFormattedPercentageString(fraction) +
           QStringLiteral(" differences (") + QString::number(count) + QStringLiteral(" pixels)");
}

QColor statusColour(double fraction)
{
    if (fraction == 0)
        return QColor(0x00, 0xA0, 0x00);
    const QColor colour = modV4Globals::getColorForPercentage(fraction);
    // The list grey of small shares reads too faint as a line of its own on the light
    // window; a darker grey keeps it quiet and readable.
    if (colour == modV4Globals::getGrayColor() && !modV4Globals::gDarkModeOn)
        return QColor(0x59, 0x59, 0x59);
    return colour;
}

QString stillDrawingText(qint64 page)
{
    return QStringLiteral("<p>Still drawing page %1\u2026</p>"
                          "<p style=\"font-size:16px; font-weight:normal; font-style:normal; text-decoration:none\">"
                          "This page takes long to draw. Another page can be shown meanwhile: "
                          "Page Down, Page Up or a page number below.</p>")
        .arg(page);
}

QString failedText(qint64 page)
{
    return QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" - The difference could not be computed");
}

QString renderFailedText(qint64 page, bool pdf1, bool pdf2, bool tooLarge, const QString &why)
{
    const QString head = QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" - ");
    // Too large is the picture at this size, which may be the other page's box.
    if (tooLarge)
        return head + QStringLiteral("The page is too large to render at this resolution and scale");
    const QString which = pdf1 && pdf2 ? QStringLiteral("PDF 1 and PDF 2")
                          : pdf1      ? QStringLiteral("PDF 1")
                                      : QStringLiteral("PDF 2");
    const QString failed = head + which + QStringLiteral(" could not be rendered");
    return why.isEmpty() ? failed : failed + QStringLiteral(": ") + why;
}

}  // namespace modViewerStatus
