/*
 * Stands between the job files and the export settings dialog. A request for settings goes to the
 * dialog, which is built with this adapter as its file interface, so its own requests to choose,
 * load or save a file come back here and go on to a Qt file dialog, the job file dialogs role or
 * modResultsRendering.
 */
#include "app/ExportSettingsDialogAdapter.h"

#include "foundation/modRoles.h"
#include "report/ExportSettingsFile.h"
#include "windows/exportsettings/winExportSettings.h"

#include <QFileDialog>

// Constructor and destructor are defined here, where winExportSettings is a complete type; the
// header only declares it, and unique_ptr needs the full type to delete it.
ExportSettingsDialogAdapter::ExportSettingsDialogAdapter() = default;
ExportSettingsDialogAdapter::~ExportSettingsDialogAdapter() = default;

winExportSettings &ExportSettingsDialogAdapter::dialog()
{
    if (!mDialog)
        mDialog = std::make_unique<winExportSettings>(*this);
    return *mDialog;
}

modV4Globals::vhExportSettings ExportSettingsDialogAdapter::getExportSettingsOK(
    const modV4Globals::vhExportSettings &offered, bool &cancelled)
{
    return dialog().getExportSettingsOK(offered, cancelled);
}

// The unnamed second parameter is the prompt, which is not used.
QString ExportSettingsDialogAdapter::chooseFileToLoad(const QString &title, const QString &, const QString &nameFilter)
{
    // The open dialog's title is its prompt as well.
    QFileDialog chooser(nullptr, title);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(nameFilter);
    // Cancelling gives an empty string, so callers must test for that before loading.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    return chooser.selectedFiles().constFirst();
}

QString ExportSettingsDialogAdapter::chooseFileToSave(const ExportSettingsSaveRequest &request)
{
    SaveDialogRequest r;
    r.initialFolder = request.initialFolder;
    r.prompt = request.prompt;
    r.suggestedName = request.suggestedName;
    r.title = request.title;
    r.nameFilter = request.nameFilter;
    return modRoles::get<ifJobFileDialogsRole>().askSaveFile(r);
}

modV4Globals::vhExportSettings ExportSettingsDialogAdapter::loadExportSettings(const QString &file)
{
    return modResultsRendering::loadExportSettings(file);
}

bool ExportSettingsDialogAdapter::saveExportSettingsOK(const modV4Globals::vhExportSettings &settings,
                                                       const QString &file, QString &errorText)
{
    return modResultsRendering::saveExportSettingsOK(settings, file, errorText);
}
