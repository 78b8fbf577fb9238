#pragma once
// "Progress": the small dialog over an all-pages check whose results go into a report
// (the export of all pages, the package). It shows the caller's status line, counts the
// compared page pairs on its bar ("k of n"), closes itself when the check completes and
// turns into a "Process cancelled" notice with OK when the check is cancelled, which
// says where the partial report went and how many pairs it holds. It follows the
// coordinator from its opening to its closing and keeps nothing of the run itself:
// what it shows is all there is. Main thread only; one dialog at a time (the shell's
// adapter is its accessor).
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "foundation/modV4Records.h"
#include "windows/workaroundWindow.h"

#include <memory>

class QLabel;
class QShortcut;
class QProgressBar;
class clsRasterizationManager;
class containerOKCancel;
class ifAutocheckReport;

class winProgress final : public workaroundDialog, public ifPDFRasterizationObserver {
public:
    // Builds the form, opens the button pair and then the window, which subscribes to
    // the coordinator (none: the program's). The caller shows it.
    explicit winProgress(clsRasterizationManager *manager = nullptr, QWidget *parent = nullptr);
    ~winProgress() override;

    // --- the run ----------------------------------------------------------------------
    // Cancel on, OK off, the coordinator's check started with the choices and the
    // report as they are, and the dialog brought up; returns at once.
    void doAutocheckWithExport(const modV4Globals::vhExportSettings &settings,
                               std::shared_ptr<ifAutocheckReport> report);
    // The status line; drawn when the event loop next paints.
    void updateLabel(const QString &text);

    // --- the coordinator's notifications --------------------------------------------
    void autoCheckCancelled(bool clearList) override;
    void autoCheckComplete(const std::vector<double> &results) override;
    void autoCheckProgress(qint64 numPages, qint64 currentPage, double percentDiffs, qint64 numDiffs,
                           qint64 numTextDiffs) override;

    // --- controls (by their names) ---------------------------------------------------
    QLabel *Label1() const { return mLabel1; }
    // Under the notice of a cancelled run: the partial report it left (hidden otherwise).
    QLabel *LabelPartialReport() const { return mLabelPartialReport; }
    QProgressBar *ProgressBar1() const { return mProgressBar1; }
    containerOKCancel *containerOKCancel1() const { return mcontainerOKCancel1; }

    // Closed by the user or the program; Qt deletes it later.
    bool isClosed() const { return mClosed; }
    // A run is on: Cancel is the way out, OK waits for its end.
    bool runOn() const;

    // --- handlers (the pair's events call them) --------------------------------------
    void containerOKCancel1_cancelPushed();
    void containerOKCancel1_okPushed();

protected:
    void Event_close() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void Event_Open();
    // The form's places, with room for the partial report's note under the status line.
    void placeControls(bool withNote);

    clsRasterizationManager *mManager = nullptr;
    bool mSubscribed = false;
    bool mClosed = false;

    QLabel *mLabel1 = nullptr;
    QLabel *mLabelPartialReport = nullptr;
    QProgressBar *mProgressBar1 = nullptr;
    containerOKCancel *mcontainerOKCancel1 = nullptr;
    // Quit while the check runs: the dialog's modality keeps the key from the menus.
    std::unique_ptr<QShortcut> mQuitKey;
};
