#pragma once
// "Document Check": the narrow floating window that follows the coordinator's
// all-pages check. It names the page being checked, moves a progress bar, offers
// Cancel, lists one row per checked page pair with its changed share or pixels
// ("Mode": "%" or "Px"), blinks "Exporting PDF" while the check writes a report, goes
// back to an idle look when the check completes or is cancelled, and shows a row's
// page on a double-click or with Ctrl+Up/Down (Ctrl+Shift or Ctrl+Alt: the nearest
// page with differences). Main thread only; one window at a time (see
// clsAutoCheckWindow, its accessor).
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "windows/autocheck/clsAutoCheckResult.h"
#include "windows/workaroundWindow.h"

#include <QElapsedTimer>

#include <deque>

class AutoCheckListbox;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class clsAutoCheckListModel;
class clsRasterizationManager;
class myBevelButton;
class myButton;

class winAutoCheck final : public workaroundWindow, public ifPDFRasterizationObserver {
public:
    // Builds the form, opens the controls and then the window (which subscribes to
    // the coordinator and restores the stored placement and display mode). The
    // caller shows it.
    explicit winAutoCheck(clsRasterizationManager *manager, QWidget *parent = nullptr);
    ~winAutoCheck() override;

    // --- the coordinator's notifications --------------------------------------------
    void autoCheckCancelled(bool clearList) override;
    void autoCheckComplete(const std::vector<double> &results) override;
    void autoCheckProgress(qint64 numPages, qint64 currentPage, double percentDiffs, qint64 numDiffs,
                           qint64 numTextDiffs) override;
    void clear() override;

    // --- the window's own operations ------------------------------------------------
    void clearList();
    void hideLoupes() {}
    void loupePropsChanged() {}
    void pointPickingComplete(bool) {}
    // Places the hotkey help above the pointer, on the main screen, and shows it.
    void showHotkeyHelp();
    void stopFlashingPDFLabel();

    // --- controls (by their names) ---------------------------------------------------
    QProgressBar *ProgressBar1() const { return mProgressBar1; }
    QLabel *stCurrentPage() const { return mstCurrentPage; }
    QPushButton *pbCancel() const { return mpbCancel; }
    AutoCheckListbox *Listbox1() const { return mListbox1; }
    clsAutoCheckListModel *rows() const { return mRows; }
    QLabel *labelPDFExporting() const { return mlabelPDFExporting; }
    QTimer *Timer1() const { return mTimer1; }
    QTimer *TimerHandleCancelled() const { return mTimerHandleCancelled; }
    QTimer *TimerHandleCompleted() const { return mTimerHandleCompleted; }
    QTimer *TimerHandleProgress() const { return mTimerHandleProgress; }
    myButton *myButton1() const { return mmyButton1; }
    QLabel *Label1() const { return mLabel1; }
    myBevelButton *myButtonDisplayMode() const { return mmyButtonDisplayMode; }

    // Closed by the user or the program; Qt deletes it later.
    bool isClosed() const { return mClosed; }
    qint64 currentDisplayMode() const { return mCurrentDisplayMode; }
    bool completedOrCancelled() const { return mCompletedOrCancelled; }
    bool clearListFlag() const { return mClearList; }
    qsizetype queuedResultCount() const { return static_cast<qsizetype>(mQueuedResults.size()); }

    // --- handlers (the controls' events call them) ----------------------------------
    void pbCancel_Action();
    void Listbox1_DoubleClick();
    // The key the list got; true when it was taken. The modifiers are the keyboard's
    // state at that moment: Ctrl stands for Command, Shift or Alt for Option.
    bool Listbox1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Listbox1_MouseMove();
    void Timer1_Action();
    void TimerHandleCancelled_Action();
    void TimerHandleCompleted_Action();
    void myButton1_Action();
    void myButton1_mouseExit2();
    void myButton1_mouseUpOutside();
    void myButtonDisplayMode_MenuAction(QAction *item);

protected:
    void Event_close() override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void openControls();
    void Event_Open();
    // Keeps the anchored controls at their distances from the bottom edge.
    void layoutControls();
    void listQueuedResults();
    void setDisplayMode(qint64 mode);
    void savePlacement();
    // Selects the row and shows its page.
    void showRow(int row);
    void showPage(qint64 page);

    clsRasterizationManager *mManager = nullptr;

    bool mClosed = false;
    bool mClearList = false;
    bool mCompletedOrCancelled = false;
    qint64 mCurrentDisplayMode = 0;
    std::deque<clsAutoCheckResult> mQueuedResults;
    QElapsedTimer mListDrawn;  // since the list was last drawn at once

    QWidget *mContent = nullptr;
    QProgressBar *mProgressBar1 = nullptr;
    QLabel *mstCurrentPage = nullptr;
    QPushButton *mpbCancel = nullptr;
    AutoCheckListbox *mListbox1 = nullptr;
    clsAutoCheckListModel *mRows = nullptr;
    QLabel *mlabelPDFExporting = nullptr;
    QTimer *mTimer1 = nullptr;
    QTimer *mTimerHandleCancelled = nullptr;
    QTimer *mTimerHandleCompleted = nullptr;
    QTimer *mTimerHandleProgress = nullptr;
    myButton *mmyButton1 = nullptr;
    QLabel *mLabel1 = nullptr;
    myBevelButton *mmyButtonDisplayMode = nullptr;
};
