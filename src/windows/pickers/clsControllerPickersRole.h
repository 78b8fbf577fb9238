#pragma once
// The control window's pickers as the program has them: the four custom alignments
// (by points or matching rectangles, with or without PDF 2's scale). The other
// pickers of the role still answer with the role's stand-ins.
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

private:
    std::shared_ptr<clsRasterizationManager> manager() const;
    std::shared_ptr<clsRasterizationManager> mManager;
    std::shared_ptr<ifAlignmentPickers> mAlignmentPickers;
};
