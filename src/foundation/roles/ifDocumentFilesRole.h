#pragma once
// Document types, the "Which PDF ?" question, job files and the report's export choices.
#include "foundation/modV4Records.h"

#include <QString>
#include <QtGlobal>

class ifDocumentFilesRole {
public:
    virtual ~ifDocumentFilesRole() = default;

    // FileTypes._Initialize: the table of document types.
    virtual void registerDocumentTypes() {}
    // winFileDropAsk.askWhich: 1 PDF 1, 2 PDF 2, 0 Cancel. Stand-in: Cancel.
    virtual qint64 askWhich();
    // clsRasterizationManager.settingsLoadFromFile: a settings file handed over by the desktop.
    virtual void settingsLoadFromFile(const QString &path);
    // modResultsRendering.CurrentExportSettings. Stand-in: the last confirmed choices.
    virtual modV4Globals::vhExportSettings currentExportSettings();
};
