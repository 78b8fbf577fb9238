#pragma once
// Job files and the report's export choices, as the shell and the coordinator reach them.
#include "foundation/modV4Records.h"

#include <QString>
#include <QtGlobal>

class ifDocumentFilesRole {
public:
    virtual ~ifDocumentFilesRole() = default;

    // clsRasterizationManager.settingsLoadFromFile: a settings file handed over by the desktop.
    virtual void settingsLoadFromFile(const QString &path);
    // A page map handed over by the desktop: applied as File > Load Page Map applies
    // it, or the user is told why not.
    virtual void pageMapLoadFromFile(const QString &path);
    // modResultsRendering.CurrentExportSettings. Stand-in: the last confirmed choices.
    virtual modV4Globals::vhExportSettings currentExportSettings();
};
