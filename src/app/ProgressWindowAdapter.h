#pragma once
// Connects the export of all pages and the package to the progress dialog. Owns the
// one dialog: made (and shown) when asked for while none is open, forgotten when it
// closes, so the next run gets a fresh one; one left open goes with the adapter at quit.
#include "report/ReportSeams.h"

#include <QPointer>

class clsRasterizationManager;
class winProgress;

class ProgressWindowAdapter final : public ifProgressWindowRole {
public:
    // The dialog follows the given coordinator; none: the program's.
    explicit ProgressWindowAdapter(clsRasterizationManager *manager = nullptr);
    ~ProgressWindowAdapter() override;
    ProgressWindowAdapter(const ProgressWindowAdapter &) = delete;
    ProgressWindowAdapter &operator=(const ProgressWindowAdapter &) = delete;

    // winProgress: the open dialog, or a new one, subscribed and shown.
    winProgress &dialog();
    // The dialog if one is open.
    winProgress *existingDialog() const;

    void updateLabel(const QString &text) override;
    void doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                               std::shared_ptr<ifAutocheckReport> report) override;

private:
    clsRasterizationManager *mManager = nullptr;
    mutable QPointer<winProgress> mDialog;
};
