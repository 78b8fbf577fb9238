#include "windows/pickers/clsAlignmentPickers.h"

#include "foundation/modDebug.h"
#include "windows/pickers/winPickMatchingPoints.h"

clsAlignmentPickers::clsAlignmentPickers(std::shared_ptr<clsRasterizationManager> manager)
    : mManager(std::move(manager))
{
}

bool clsAlignmentPickers::getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1,
                                                qint64 page2, QPointF &pt1, QPointF &pt2, const QString &prompt)
{
    winPickMatchingPoints picker(mManager);
    return picker.getPreciseCoordinates(file1, file2, page1, page2, pt1, pt2, prompt);
}

bool clsAlignmentPickers::getMatchingRects(const clsDynaPDFMBSPtr &, const clsDynaPDFMBSPtr &, const QString &,
                                           const QString &, qint64, qint64, qint64 &, qint64 &, const QString &,
                                           const clsPDFRasterParams &)
{
    modDebug::debug(QStringLiteral("clsAlignmentPickers.getMatchingRects - not built yet: the matching-rectangles "
                                   "picker; answered as cancelled"));
    return false;
}
