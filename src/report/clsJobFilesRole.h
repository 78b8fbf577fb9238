#pragma once
// The job files' share of the document-files role: a settings file or page map handed
// over by the desktop is applied to the program's coordinator, and the all-pages check reads the
// current export choices. The document types and the "Which PDF ?" question stay with
// the role's own bodies until their part lands.
#include "foundation/roles/ifDocumentFilesRole.h"

class clsJobFilesRole : public ifDocumentFilesRole {
public:
    void settingsLoadFromFile(const QString &path) override;
    void pageMapLoadFromFile(const QString &path) override;
    modV4Globals::vhExportSettings currentExportSettings() override;
};
