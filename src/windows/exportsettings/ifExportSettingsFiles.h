#pragma once
// What the export settings dialog needs to keep its choices in files: the two file
// dialogs and the reader and writer of export-settings files. The job files own
// these; the shell hands the dialog an adapter to them, tests a fake.
#include "foundation/FileTypes.h"
#include "foundation/modV4Records.h"

#include <QString>

// The export-settings document type as the file dialogs filter by it: the program's own export-settings type when the type table is built; the plain
// ending otherwise (tests that build no table).
inline QString exportSettingsFileFilter()
{
    if (const auto type = FileTypes::ExportSettings())
        return FileTypes::dialogFilter({type});
    return QStringLiteral("Quorvel Export Settings (*.qrvle)");
}

struct ExportSettingsSaveRequest {
    QString initialFolder;
    QString prompt;
    QString suggestedName;
    QString title;
    QString nameFilter;
};

class ifExportSettingsFiles {
public:
    virtual ~ifExportSettingsFiles() = default;
    // The application-modal open-file dialog for one file: the file, or empty when
    // the user cancels.
    virtual QString chooseFileToLoad(const QString &title, const QString &prompt, const QString &nameFilter) = 0;
    // The application-modal save-file dialog: the file, or empty when cancelled.
    virtual QString chooseFileToSave(const ExportSettingsSaveRequest &request) = 0;
    // Tells the user of a file it cannot read; holdsValues false then.
    virtual modV4Globals::vhExportSettings loadExportSettings(const QString &file) = 0;
    // False with the reason in errorText when the file could not be written.
    virtual bool saveExportSettingsOK(const modV4Globals::vhExportSettings &settings, const QString &file,
                                      QString &errorText) = 0;
};
