#pragma once
// What the job files and the package need of parts that are not built yet, one role
// each, and the modal file dialogs they show. The bodies are the stand-ins; the shell
// installs the real parts (modRoles::install) as they land: the export settings dialog
// and the progress window are windows, so the shell installs a small adapter that
// calls them.
#include "engine/coordinator/ifAutocheckReport.h"
#include "foundation/modV4Records.h"

#include <QString>
#include <memory>

// winExportSettings.getExportSettingsOK: fills the dialog from the record and shows it
// modally. Confirmed: cancelled false and the edited choices (holdsValues false).
// Cancelled: cancelled true and an all-zero record. Stand-in: a log line and a cancel.
class ifExportSettingsDialogRole {
public:
    virtual ~ifExportSettingsDialogRole() = default;
    virtual modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &offered,
                                                               bool &cancelled);
};

// modResultsRendering.createExportResultsPDFContext: a new report document bound to
// the file, open for pages. Stand-in: a log line and no document.
class ifResultsReportRole {
public:
    virtual ~ifResultsReportRole() = default;
    virtual std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file);
};

// winProgress: the progress window of the all-pages check with export.
// Stand-in: updateLabel only logs; doAutocheckWithExport starts the program
// coordinator's check with export directly (no window shows its progress).
class ifProgressWindowRole {
public:
    virtual ~ifProgressWindowRole() = default;
    virtual void updateLabel(const QString &text);
    virtual void doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                                       std::shared_ptr<ifAutocheckReport> report);
};

// The modal save dialogs of the job files. The body shows a QFileDialog; tests install
// an answer of their own.
struct SaveDialogRequest {
    QString initialFolder;   // empty: where the platform chooses
    QString prompt;
    QString suggestedName;
    QString title;
    QString nameFilter;      // e.g. "PDF (*.pdf)"; empty: none
    QString defaultSuffix;   // added to a name typed without one
    QString acceptCaption;   // empty: the dialog's own
    bool chooseNewFolder = false;  // names a folder to create: our own dialog, never the desktop's
};

class ifJobFileDialogsRole {
public:
    virtual ~ifJobFileDialogsRole() = default;
    // The chosen path, or empty when the user cancels.
    virtual QString askSaveFile(const SaveDialogRequest &request);
};
