#pragma once
// The control window's pickers as the program has them: the four custom alignments
// (by points or matching rectangles, with or without PDF 2's scale) and the
// comparison rectangle, and the page-map editor.
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <memory>

class clsRasterizationManager;
class ifAlignmentPickers;

class clsControllerPickersRole : public ifControllerPickersRole {
public:
    // On the coordinator given (the program's when none is), asking the alignment
    // pickers given (the program's dialogs when none are).
    explicit clsControllerPickersRole(std::shared_ptr<clsRasterizationManager> manager = nullptr,
                                      std::shared_ptr<ifAlignmentPickers> alignmentPickers = nullptr);

    void doCustomAlignment(CustomAlignment how) override;
    // The comparison-rectangle picker on the coordinator; a failing step is logged and
    // answers as a cancel.
    bool getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                             const QString &file2, qint64 page1, qint64 page2, clsPDFRasterParams &params) override;
    // The page-map editor on the coordinator; a failing step is logged and answers as
    // a cancel, so no document's map changes.
    PageMapEdit getPageMapping() override;

private:
    std::shared_ptr<clsRasterizationManager> manager() const;
    std::shared_ptr<clsRasterizationManager> mManager;
    std::shared_ptr<ifAlignmentPickers> mAlignmentPickers;
};
