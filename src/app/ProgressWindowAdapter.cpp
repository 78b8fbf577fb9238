/*
 * Routes label updates and the export run to a single progress dialog, looked up or made on each
 * call through a guarded pointer that turns null when Qt deletes the dialog.
 */
#include "app/ProgressWindowAdapter.h"

#include "windows/progress/winProgress.h"

ProgressWindowAdapter::ProgressWindowAdapter(clsRasterizationManager *manager) : mManager(manager) {}

ProgressWindowAdapter::~ProgressWindowAdapter()
{
    // At quit the dialog goes with the role, before the coordinator and the application.
    delete mDialog.data();
}

winProgress *ProgressWindowAdapter::existingDialog() const
{
    // A closed dialog can still exist for a while, since WA_DeleteOnClose defers the deletion to
    // the event loop; forgetting it here keeps it from being reused.
    if (mDialog && mDialog->isClosed())
        mDialog = nullptr;
    return mDialog.data();
}

winProgress &ProgressWindowAdapter::dialog()
{
    if (winProgress *open = existingDialog())
        return *open;
    auto *made = new winProgress(mManager);
    made->setAttribute(Qt::WA_DeleteOnClose);
    mDialog = made;
    made->show();
    return *made;
}

void ProgressWindowAdapter::updateLabel(const QString &text)
{
    dialog().updateLabel(text);
}

void ProgressWindowAdapter::doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                                                  std::shared_ptr<ifAutocheckReport> report)
{
    dialog().doAutocheckWithExport(settings, std::move(report));
}
