#pragma once
// What the all-pages check's parts share (CoordinatorAutoCheck*.cpp).
#include "foundation/modDebug.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <QString>

namespace modAutoCheckParts {

inline void logLine(const char *method, const QString &message)
{
    modDebug::debug(QStringLiteral("clsRasterizationManager.") + QLatin1String(method) + QStringLiteral(" - ") +
                    message);
}

inline qint64 originalPage(const clsDynaPDFMBSPtr &pdf, qint64 pageNum)
{
    const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
    if (!map || pageNum < 1)
        return -1;
    return map->getOriginalPageNumber(pageNum);
}

// The working document's one page becomes the frame of page `original` of its file,
// in place where it can be (a page deleted stays among the document's objects, and a
// check of a million pages would keep a million), else as a page imported anew.
inline bool showPageFrame(clsDynaPDFMBS &pdf, qint64 original)
{
    const pdflib::MainThreadReadAllowed allowed("a checked page's frame");
    if (original >= 1 && pdf.RefitPageFrame(original))
        return true;
    if (pdf.HaveOpenPage())
        pdf.EndPage();
    while (pdf.GetPageCount() > 0)
        if (!pdf.DeletePage(1))
            break;
    pdf.Append();
    return original >= 1 && pdf.ImportPageFrame(original);
}

// A check with a report holds the difference of its pairs too, and the report's pictures
// waiting to be deflated hold memory of their own: its pairs stay within a smaller
// budget, so it holds about as much as the check without one. (At 150 ppi on 15
// threads, 192 MiB took the report of a 311-page manual to a peak of 488 MiB; with
// 128 MiB and the report's own 64 MiB, benchmarks/README.md, about 350, in less time.)
constexpr double kReportPicturesBudgetBytes = 128.0 * 1024 * 1024;

inline qint64 mappedCount(const clsDynaPDFMBSPtr &pdf)
{
    const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
    return map ? map->getMappedPageCount() : 0;
}

}  // namespace modAutoCheckParts
