/*
 * Saves and loads export choices as files and keeps the choices last confirmed in the dialog for
 * the running program. That record is separate from gLastUsedExportSettings, which is read here to
 * fill the dialog but not written. A failed save comes back as false with a text; a failed load
 * shows an alert itself.
 */
#include "report/ExportSettingsFile.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "report/ReportSeams.h"

#include <exception>

namespace modResultsRendering {
namespace {
modV4Globals::vhExportSettings &currentChoices()
{
    // Zeroed on first use. The reference lets getExportSettings replace the record, while
    // CurrentExportSettings hands out copies.
    static modV4Globals::vhExportSettings current{};
    return current;
}
}  // namespace

bool saveExportSettingsOK(const modV4Globals::vhExportSettings &settings, const QString &file, QString &errorText)
{
    if (file.isEmpty()) {
        errorText = QStringLiteral("There is a problem with the export file");
        return false;
    }
    try {
        modJobFiles::writeJobFile(file, modJobFiles::exportSettingsDocument(settings));
        return true;
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        modDebug::debug(QStringLiteral("Exception in modResultsRendering.saveExportSettingsOK: ") + why);
        errorText = why;
        return false;
    }
}

modV4Globals::vhExportSettings loadExportSettings(const QString &file)
{
    // No alert here: the caller gets a zeroed record, in which holdsValues is false.
    if (file.isEmpty())
        return {};
    QString error;
    const std::optional<QByteArray> bytes = modJobFiles::readJobFile(file, error, modJobFiles::kSettingsLimits.maxBytes);
    if (!bytes) {
        const modJobFiles::ReadAlert alert = modJobFiles::readFailure(error);
        modV4Globals::doErrorAlert(alert.message, alert.explanation);
        return {};
    }
    const modJobFiles::ExportSettingsContents read = modJobFiles::readExportSettings(*bytes);
    if (read.alert)
        modV4Globals::doErrorAlert(read.alert->message, read.alert->explanation);
    // Returned even after an alert, so callers need to look at holdsValues before relying on the
    // choices.
    return read.settings;
}

modV4Globals::vhExportSettings CurrentExportSettings()
{
    return currentChoices();
}

modV4Globals::vhExportSettings defaultExportSettings()
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
    s.layoutMode = 0;
    s.launchPDFafterCreation = false;
    // Marks these as mere defaults; packageForArchive sets the flag on its own copy once the user
    // has confirmed.
    s.holdsValues = false;
    return s;
}

modV4Globals::vhExportSettings getExportSettings(bool &cancelled)
{
    const modV4Globals::vhExportSettings offered = modV4Globals::gLastUsedExportSettings.holdsValues
                                                       ? modV4Globals::gLastUsedExportSettings
                                                       : defaultExportSettings();
    // Starts as true, so a dialog that returns without touching the flag counts as cancelled.
    bool dialogCancelled = true;
    const modV4Globals::vhExportSettings chosen =
        modRoles::get<ifExportSettingsDialogRole>().getExportSettingsOK(offered, dialogCancelled);
    cancelled = dialogCancelled;
    // Cancelling keeps the earlier current choices. The dialog's record is returned either way, so
    // callers must test cancelled first.
    if (!cancelled)
        currentChoices() = chosen;
    return chosen;
}

}  // namespace modResultsRendering
