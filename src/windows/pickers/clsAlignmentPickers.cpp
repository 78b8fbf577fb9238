/*
 * Answers each alignment request by building the dialog for it on the stack, running it on the
 * shared coordinator and returning its answer unchanged. Only the coordinator pointer is kept
 * between requests, so no selection or view state carries over from one dialog to the next.
 */
#include "windows/pickers/clsAlignmentPickers.h"

#include "windows/pickers/winPickMatchingPoints.h"
#include "windows/pickers/winPickMatchingRects.h"

clsAlignmentPickers::clsAlignmentPickers(std::shared_ptr<clsRasterizationManager> manager)
    : mManager(std::move(manager))
{
}

bool clsAlignmentPickers::getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1,
                                                qint64 page2, QPointF &pt1, QPointF &pt2, const QString &prompt)
{
    // The dialog's destructor ends its subscription to the coordinator, so leaving this scope is
    // part of the closing.
    winPickMatchingPoints picker(mManager);
    return picker.getPreciseCoordinates(file1, file2, page1, page2, pt1, pt2, prompt);
}

bool clsAlignmentPickers::getMatchingRects(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                           const QString &file1, const QString &file2, qint64 page1, qint64 page2,
                                           qint64 &index1, qint64 &index2, const QString &prompt,
                                           const clsPDFRasterParams &params)
{
    winPickMatchingRects picker(mManager);
    return picker.getMatchingRects(pdf1, pdf2, file1, file2, page1, page2, index1, index2, prompt, params);
}
