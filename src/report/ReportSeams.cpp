/*
 * Holds the default bodies of the roles: the settings dialog, report and progress window only log
 * a line and then cancel, return no document or start the check directly. The file dialog role is
 * a working one that builds a QFileDialog from the request and returns the chosen path.
 */
#include "report/ReportSeams.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {
void notYet(const QString &what)
{
    modDebug::debug("Roles - not built yet: " + what);
}
}  // namespace

modV4Globals::vhExportSettings ifExportSettingsDialogRole::getExportSettingsOK(const modV4Globals::vhExportSettings &,
                                                                               bool &cancelled)
{
    notYet(QStringLiteral("the export settings dialog"));
    cancelled = true;
    return {};
}

std::shared_ptr<ifAutocheckReport> ifResultsReportRole::createExportResultsPDFContext(const QString &file)
{
    notYet(QStringLiteral("createExportResultsPDFContext ") + file);
    return nullptr;
}

void ifProgressWindowRole::updateLabel(const QString &text)
{
    notYet(QStringLiteral("the progress window: ") + text);
}

void ifProgressWindowRole::doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                                                 std::shared_ptr<ifAutocheckReport> report)
{
    notYet(QStringLiteral("the progress window; the check with export starts without it"));
    // The report is moved on, so this role keeps no share in it once the check has started.
    modSingletonInstances::thePDFManager()->doAutocheck(settings, std::move(report));
}

QString ifJobFileDialogsRole::askSaveFile(const SaveDialogRequest &r)
{
    QFileDialog dialog(nullptr, r.title, r.initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!r.nameFilter.isEmpty())
        dialog.setNameFilter(r.nameFilter);
    if (!r.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(r.defaultSuffix);
    if (r.chooseNewFolder) {
        // A desktop save dialog steps into an existing folder instead of naming it,
        // and has no room for the prompt.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Naming an existing folder is no overwrite yet: prepareFolder looks into it afterwards
        // and asks its own question before it deletes items.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Folder name:"));
    }
    if (!r.acceptCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, r.acceptCaption);
    // The prompt needs a row in Qt's own dialog, which is laid out as a grid; with the desktop's
    // dialog or another layout it is left out. The label belongs to the dialog and goes with it.
    if (dialog.testOption(QFileDialog::DontUseNativeDialog) && !r.prompt.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            auto *prompt = new QLabel(r.prompt, &dialog);
            prompt->setWordWrap(true);
            grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    dialog.selectFile(r.suggestedName);
    // A cancel and an empty selection both come back as an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
