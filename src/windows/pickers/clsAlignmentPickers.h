#pragma once
// The program's pickers for the custom alignments: the matching-points and the
// matching-rectangles dialogs on the coordinator, a new dialog for each request.
#include "windows/pickers/ifAlignmentPickers.h"

#include <memory>

class clsRasterizationManager;

class clsAlignmentPickers : public ifAlignmentPickers {
public:
    explicit clsAlignmentPickers(std::shared_ptr<clsRasterizationManager> manager);

    bool getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1, qint64 page2, QPointF &pt1,
                               QPointF &pt2, const QString &prompt) override;
    bool getMatchingRects(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                          const QString &file2, qint64 page1, qint64 page2, qint64 &index1, qint64 &index2,
                          const QString &prompt, const clsPDFRasterParams &params) override;

private:
    std::shared_ptr<clsRasterizationManager> mManager;
};
