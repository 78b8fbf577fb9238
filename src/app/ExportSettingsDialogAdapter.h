#pragma once
// Connects the job files' request for export choices to the export settings dialog,
// and the dialog's files to the job files' reader, writer and file dialogs. Owns the
// one dialog, made on first use and kept (hidden) until the adapter goes at quit.
#include "report/ReportSeams.h"
#include "windows/exportsettings/ifExportSettingsFiles.h"

#include <memory>

class winExportSettings;

class ExportSettingsDialogAdapter : public ifExportSettingsDialogRole, public ifExportSettingsFiles {
public:
    ExportSettingsDialogAdapter();
    ~ExportSettingsDialogAdapter() override;

    // winExportSettings: the one dialog, made when first asked for.
    winExportSettings &dialog();

    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &offered,
                                                       bool &cancelled) override;

    QString chooseFileToLoad(const QString &title, const QString &prompt, const QString &nameFilter) override;
    QString chooseFileToSave(const ExportSettingsSaveRequest &request) override;
    modV4Globals::vhExportSettings loadExportSettings(const QString &file) override;
    bool saveExportSettingsOK(const modV4Globals::vhExportSettings &settings, const QString &file,
                              QString &errorText) override;

private:
    std::unique_ptr<winExportSettings> mDialog;
};
