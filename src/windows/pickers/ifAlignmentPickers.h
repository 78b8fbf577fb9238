#pragma once
// The two modal pickers the custom alignments ask: the matching points and the
// matching rectangles. The program's are clsAlignmentPickers; tests script their own.
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"

#include <QPointF>
#include <QString>

class ifAlignmentPickers {
public:
    virtual ~ifAlignmentPickers() = default;

    // "Select Matching Points", a dialog of its own per call. Starts from pt1 and pt2
    // (reference points: page points carrying the media box's left edge by the
    // document's rotation). OK: true, pt1 and pt2 hold the picked reference points;
    // Cancel: false, both unchanged.
    virtual bool getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1, qint64 page2,
                                       QPointF &pt1, QPointF &pt2, const QString &prompt) = 0;

    // "Select Matching Rectangles": one of the rectangles found in each current page.
    // OK: true, index1 and index2 hold the rectangles' numbers in the coordinator's
    // lists (from 1; 0 when none was chosen in that view); Cancel: false, both
    // unchanged. params is the comparison's, for the picker's own renderings.
    virtual bool getMatchingRects(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                                  const QString &file2, qint64 page1, qint64 page2, qint64 &index1, qint64 &index2,
                                  const QString &prompt, const clsPDFRasterParams &params) = 0;
};
