#pragma once
// What the all-pages check's parts share (CoordinatorAutoCheck*.cpp).
#include "foundation/modDebug.h"
#include "pdf/clsDynaPDFMBS.h"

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

// A check with a report holds the difference of its pairs too, and the report's pictures
// waiting to be deflated hold memory of their own: its pairs stay within a smaller
// budget, so it holds about as much as the check without one.
constexpr double kReportPicturesBudgetBytes = 192.0 * 1024 * 1024;

inline qint64 mappedCount(const clsDynaPDFMBSPtr &pdf)
{
    const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
    return map ? map->getMappedPageCount() : 0;
}

}  // namespace modAutoCheckParts
