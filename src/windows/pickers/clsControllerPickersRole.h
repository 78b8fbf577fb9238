#pragma once
// The control window's pickers as the program has them: the alignment by one
// matching point on each page. The other pickers of the role still answer with the
// role's stand-ins.
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <memory>

class clsRasterizationManager;

class clsControllerPickersRole : public ifControllerPickersRole {
public:
    // On the coordinator given (the program's when none is).
    explicit clsControllerPickersRole(std::shared_ptr<clsRasterizationManager> manager = nullptr);

    void doCustomAlignment(CustomAlignment how) override;

    // The user marks one feature on both current pages; on OK the marked points become
    // the first reference points and the pages are aligned on them.
    void doCustomAlignmentByOnePoint();

private:
    std::shared_ptr<clsRasterizationManager> manager() const;
    std::shared_ptr<clsRasterizationManager> mManager;

public:
    // The comparison-rectangle picker on the coordinator; a failing step is logged and
    // answers as a cancel.
    bool getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                             const QString &file2, qint64 page1, qint64 page2, clsPDFRasterParams &params) override;
};
