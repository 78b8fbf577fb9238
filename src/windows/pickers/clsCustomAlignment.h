#pragma once
// The four ways the user lines the current pages up by hand: by one matching point
// on each page, by one matching rectangle, and both again with PDF 2's scale taken
// from them (two points, or the rectangles' diagonals). Each asks its picker, writes
// the reference points (and scale) into a clone of the comparison's raster parameters
// with the alignment by reference points, and hands the clone to the coordinator.
// Cancel anywhere hands over nothing. Main thread; nothing is caught, so a failure
// reaches the caller.
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <QString>

class clsRasterizationManager;
class ifAlignmentPickers;

class clsCustomAlignment {
public:
    clsCustomAlignment(clsRasterizationManager &manager, ifAlignmentPickers &pickers);

    void run(ifControllerPickersRole::CustomAlignment how);

    void doCustomAlignment();
    void doCustomAlignmentWithRects();
    void doCustomAlignAndScale();
    void doCustomAlignAndScaleWithRects();

private:
    // The compared page pair as the pickers take it.
    struct Pages {
        QString file1, file2;
        qint64 page1 = 0, page2 = 0;
    };
    Pages comparedPages() const;
    // The rectangle picker's run and the two rectangles chosen; false when the user
    // cancelled or a number names no rectangle.
    bool pickRects(const QString &prompt, PdfRect &rect1, PdfRect &rect2);
    double mediaLeft(qint64 pdfNum) const;
    // Tells the user that the picked features give no scale.
    static void refuseScale(const QString &why);

    clsRasterizationManager &mManager;
    ifAlignmentPickers &mPickers;
};
