#include "windows/autocheck/winAutoCheck.h"

#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/autocheck/AutoCheckListModel.h"
#include "windows/autocheck/AutoCheckListbox.h"
#include "windows/autocheck/winAutocheckHotkeyHelp.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <limits>

namespace {

const QString kPlacementKey = QStringLiteral("winAutoCheck");
const QString kDisplayModeKey = QStringLiteral("winAutoCheck_DisplayMode");
// How often the list is drawn at once while results come in (about five times a second).
constexpr qint64 kListDrawMs = 200;
constexpr int kDesignWidth = 185, kDesignHeight = 490;

int toInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

QTimer *makeTimer(QObject *owner, const char *name, int periodMs)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(periodMs);
    return timer;
}

}  // namespace

winAutoCheck::winAutoCheck(clsRasterizationManager *manager, QWidget *parent) : workaroundWindow(parent), mManager(manager)
{
    setObjectName(QStringLiteral("winAutoCheck"));
    setWindowTitle(QStringLiteral("Document Check"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // As narrow as the form, unless the title bar would cut the title.
    const int width = std::max(kDesignWidth, modV4Globals::widthForTitle(this));
    setMinimumSize(width, 300);
    setMaximumSize(width, 32000);
    resize(width, kDesignHeight);
    createControls();
    openControls();
    Event_Open();
}

winAutoCheck::~winAutoCheck()
{
    if (mManager)
        mManager->unSubscribe(this);
}

void winAutoCheck::createControls()
{
    mContent = new QWidget(this);
    setCentralWidget(mContent);
    const QFont small = modV4Globals::smallSystemFont();

    mProgressBar1 = new QProgressBar(mContent);
    mProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    mProgressBar1->setGeometry(20, 53, 145, 16);
    mProgressBar1->setRange(0, 100);
    mProgressBar1->setValue(0);
    mProgressBar1->setTextVisible(false);

    mstCurrentPage = new QLabel(mContent);
    mstCurrentPage->setObjectName(QStringLiteral("stCurrentPage"));
    mstCurrentPage->setGeometry(20, 34, 145, 15);
    mstCurrentPage->setAlignment(Qt::AlignCenter);
    mstCurrentPage->setFont(small);
    mstCurrentPage->setTextInteractionFlags(Qt::NoTextInteraction);

    mpbCancel = new QPushButton(QStringLiteral("Cancel"), mContent);
    mpbCancel->setObjectName(QStringLiteral("pbCancel"));
    mpbCancel->setGeometry(20, 78, 80, 18);
    mpbCancel->setEnabled(false);
    mpbCancel->setAutoDefault(false);
    mpbCancel->setDefault(false);
    mpbCancel->setToolTip(QStringLiteral("Cancel the background comparison process."));
    connect(mpbCancel, &QPushButton::clicked, this, &winAutoCheck::pbCancel_Action);

    mListbox1 = new AutoCheckListbox(mContent);
    mListbox1->setObjectName(QStringLiteral("Listbox1"));
    mListbox1->setGeometry(20, 103, 145, 342);
    mListbox1->setFont(small);
    mListbox1->horizontalHeader()->setFont(small);
    mListbox1->setToolTip(QStringLiteral("Double-click a page to view it now."));
    mRows = new clsAutoCheckListModel(mListbox1);
    mListbox1->setRowsModel(mRows);
    mListbox1->setColumnWidth(0, 47);
    mListbox1->setColumnWidth(1, 99);
    mListbox1->setColumnWidth(2, 99);
    mListbox1->onDoubleClick = [this] { Listbox1_DoubleClick(); };
    // The modifiers the key came with: on a busy machine Ctrl may be let go before the
    // key is read, and asking for the keys held then would lose the hotkey.
    mListbox1->onKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { return Listbox1_KeyDown(key, modifiers); };
    mListbox1->onMouseMove = [this] { Listbox1_MouseMove(); };

    mlabelPDFExporting = new QLabel(QStringLiteral("Exporting PDF"), mContent);
    mlabelPDFExporting->setObjectName(QStringLiteral("labelPDFExporting"));
    mlabelPDFExporting->setGeometry(10, 9, 165, 20);
    QFont bold = modV4Globals::systemFont();
    bold.setBold(true);
    bold.setItalic(true);
    mlabelPDFExporting->setFont(bold);
    mlabelPDFExporting->setAlignment(Qt::AlignCenter);
    mlabelPDFExporting->hide();

    mTimer1 = makeTimer(this, "Timer1", 1000);
    connect(mTimer1, &QTimer::timeout, this, &winAutoCheck::Timer1_Action);
    mTimerHandleCancelled = makeTimer(this, "TimerHandleCancelled", 1);
    mTimerHandleCancelled->setSingleShot(true);
    connect(mTimerHandleCancelled, &QTimer::timeout, this, &winAutoCheck::TimerHandleCancelled_Action);
    mTimerHandleCompleted = makeTimer(this, "TimerHandleCompleted", 1);
    mTimerHandleCompleted->setSingleShot(true);
    connect(mTimerHandleCompleted, &QTimer::timeout, this, &winAutoCheck::TimerHandleCompleted_Action);
    // Never started: progress is listed as it comes.
    mTimerHandleProgress = makeTimer(this, "TimerHandleProgress", 1);

    mmyButton1 = new myButton(mContent);
    mmyButton1->setObjectName(QStringLiteral("myButton1"));
    mmyButton1->setGeometry(141, 452, 24, 24);
    mmyButton1->setDrawBorder(false);
    mmyButton1->setAcceptFocus(true);
    connect(mmyButton1, &myButton::Action, this, &winAutoCheck::myButton1_Action);
    connect(mmyButton1, &myButton::Open2, this, [this] {
        mmyButton1->setPic(QStringLiteral("Help"), 100, false);
        mmyButton1->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
    });
    connect(mmyButton1, &myButton::mouseEnter2, this, &winAutoCheck::showHotkeyHelp);
    connect(mmyButton1, &myButton::mouseExit2, this, &winAutoCheck::myButton1_mouseExit2);
    connect(mmyButton1, &myButton::mouseUpOutside, this, &winAutoCheck::myButton1_mouseUpOutside);

    mLabel1 = new QLabel(QStringLiteral("Hotkey Help"), mContent);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->setGeometry(20, 452, 112, 23);
    mLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLabel1->setFont(modV4Globals::systemFont());

    mmyButtonDisplayMode = new myBevelButton(mContent);
    mmyButtonDisplayMode->setObjectName(QStringLiteral("myButtonDisplayMode"));
    mmyButtonDisplayMode->setGeometry(112, 78, 53, 18);
    mmyButtonDisplayMode->setCaption(QStringLiteral("Mode"));
    mmyButtonDisplayMode->setHasMenu(1);
    mmyButtonDisplayMode->setHideDropDownArrows(false);
    mmyButtonDisplayMode->setCaptionPlacement(1);
    mmyButtonDisplayMode->setFont(small);
    mmyButtonDisplayMode->setAcceptFocus(true);
    mmyButtonDisplayMode->mCurrVal = 0;
    connect(mmyButtonDisplayMode, &myBevelButton::Open, this, [this] {
        mmyButtonDisplayMode->addrow(QStringLiteral("%"));
        mmyButtonDisplayMode->setRowTag(0, qint64(0));
        mmyButtonDisplayMode->addrow(QStringLiteral("Px"));
        mmyButtonDisplayMode->setRowTag(1, qint64(1));
    });
    connect(mmyButtonDisplayMode, &myBevelButton::MenuAction, this, &winAutoCheck::myButtonDisplayMode_MenuAction);

    // Keyboard order: reading order, the row of Cancel and Mode first.
    modV4Globals::setTabChain({mpbCancel, mmyButtonDisplayMode, mListbox1, mmyButton1});
}

void winAutoCheck::openControls()
{
    // pbCancel_Open: the small control size.
    modV4Globals::setControlSize(mpbCancel, modV4Globals::Small);
    mmyButton1->ensureOpened();
    mmyButtonDisplayMode->ensureOpened();
}

void winAutoCheck::Event_Open()
{
    modV4ClassExtenders::adjustControls(this);
    if (mManager)
        mManager->subscribe(this);
    mRows->removeAllRows();
    mTimer1->stop();
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::AutocheckWindow, true);
    // Without a stored mode, or with one that is neither mode, the list shows
    // percentages: unset, the pixel column would lie beyond the list's edge.
    qint64 mode = 0;
    // Never placed before: the form's size, beside the control window, not the
    // minimum size over it.
    if (modV4Globals::hasStoredPlacement(kPlacementKey))
        modV4Globals::restoreToolWindowPlace(this, kPlacementKey);
    else
        modV4Globals::placeNewWindow(this);
    // The first control to take the keys: the list, whose keys show its pages.
    mListbox1->setFocus(Qt::OtherFocusReason);
    if (modV4Globals::gThePrefs) {
        if (modV4Globals::gThePrefs->hasPref(kDisplayModeKey))
            mode = modV4Globals::gThePrefs->getPref(kDisplayModeKey).toLongLong();
    }
    setDisplayMode(mode == 1 ? 1 : 0);
}

void winAutoCheck::Event_close()
{
    mClosed = true;
    if (mManager)
        mManager->unSubscribe(this);
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::AutocheckWindow, false);
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putIntegerPref(kDisplayModeKey, mCurrentDisplayMode);
}

void winAutoCheck::layoutControls()
{
    if (!mContent)
        return;
    const int delta = mContent->height() - kDesignHeight, wider = mContent->width() - kDesignWidth;
    mlabelPDFExporting->resize(165 + wider, 20);
    mstCurrentPage->resize(145 + wider, 15);
    mProgressBar1->resize(145 + wider, 16);
    mmyButtonDisplayMode->move(112 + wider, 78);
    mListbox1->setGeometry(20, 103, mContent->width() - 40, std::max(0, 342 + delta));
    mmyButton1->move(mContent->width() - 44, 452 + delta);
    mLabel1->move(mContent->width() - 165, 452 + delta);
}

void winAutoCheck::savePlacement()
{
    if (modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, kPlacementKey);
    if (mmyButton1)
        mmyButton1->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
}

void winAutoCheck::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    savePlacement();
}

void winAutoCheck::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    layoutControls();
    savePlacement();
}

void winAutoCheck::enterEvent(QEnterEvent *event)
{
    workaroundWindow::enterEvent(event);
    Listbox1_MouseMove();
}

void winAutoCheck::changeEvent(QEvent *event)
{
    workaroundWindow::changeEvent(event);
    // The window's page keys are the list's: whenever the window becomes the active
    // one (by a click anywhere, Alt+Tab or the window manager), they work at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mListbox1)
        mListbox1->setFocus(Qt::ActiveWindowFocusReason);
}

// --- Cancel and the blinking label ------------------------------------------------------

void winAutoCheck::pbCancel_Action()
{
    // The window's own reaction comes with the coordinator's cancellation notice.
    if (mManager)
        mManager->cancelAutoCheck(false);
}

void winAutoCheck::Timer1_Action() { mlabelPDFExporting->setVisible(!mlabelPDFExporting->isVisible()); }

void winAutoCheck::stopFlashingPDFLabel()
{
    mTimer1->stop();
    mlabelPDFExporting->hide();
    mProgressBar1->show();
}

// --- progress -------------------------------------------------------------------------

void winAutoCheck::autoCheckProgress(qint64 numPages, qint64 currentPage, double percentDiffs, qint64 numDiffs,
                                     qint64 numTextDiffs)
{
    clsAutoCheckResult r;
    r.mCurrentPage = currentPage;
    if (currentPage == 1) {
        mQueuedResults.clear();
        mCompletedOrCancelled = false;
    }
    r.mNumPages = numPages;
    r.mPercentDiffs = percentDiffs;
    r.mNumDiffs = numDiffs;
    r.mNumTextDiffs = numTextDiffs;
    if (mManager && mManager->isAutoCheckPageError(currentPage))
        r.mFailure = mManager->autoCheckPageFailure(currentPage);
    mQueuedResults.push_back(r);
    mpbCancel->setEnabled(true);
    if (mCompletedOrCancelled)
        return;
    listQueuedResults();
}

void winAutoCheck::listQueuedResults()
{
    while (!mQueuedResults.empty()) {
        const clsAutoCheckResult &r = mQueuedResults.front();
        if (r.mCurrentPage == 1) {
            mRows->removeAllRows();
            if (mManager && mManager->autocheckExportingPDF())
                mTimer1->start();
        }
        // A count of 0 would turn the bar into a busy indicator, and a page past the
        // count is shown as the bar's end.
        const int maximum = std::max(1, toInt(r.mNumPages));
        mProgressBar1->setMaximum(maximum);
        mProgressBar1->setValue(std::min(maximum, toInt(r.mCurrentPage)));
        // While a report is written the progress window counts the pages: one count
        // shown, not two of the same pages.
        const bool exporting = mManager && mManager->autocheckExportingPDF();
        mProgressBar1->setHidden(exporting);
        mstCurrentPage->setText(exporting ? QStringLiteral("Writing the report")
                                          : QStringLiteral("Page %1 of %2").arg(r.mCurrentPage).arg(r.mNumPages));
        mRows->addRow(AutoCheckRow::fromResult(r));
        // The first row is where the keys start: the focus frame shows on it, and
        // Ctrl with an arrow steps from the selected row.
        if (mListbox1->ListIndex() < 0)
            mListbox1->setListIndex(0);
        // Drawn now, while the check goes on, not when the event loop comes round; but at
        // most every kListDrawMs: pairs that need no picture end by the hundred a second,
        // and a drawing for each held the main thread for a second at a time.
        if (!mListDrawn.isValid() || mListDrawn.elapsed() >= kListDrawMs) {
            mListbox1->viewport()->repaint();
            mListDrawn.restart();
        } else {
            mListbox1->viewport()->update();
        }
        mQueuedResults.pop_front();
    }
}

void winAutoCheck::clear() { clearList(); }

void winAutoCheck::clearList() { mRows->removeAllRows(); }

// --- completion and cancellation -----------------------------------------------------

void winAutoCheck::autoCheckComplete(const std::vector<double> &)
{
    mTimerHandleCompleted->start();
}

void winAutoCheck::autoCheckCancelled(bool clearList)
{
    mClearList = clearList;
    mCompletedOrCancelled = true;
    mTimerHandleCancelled->start();
}

void winAutoCheck::TimerHandleCompleted_Action()
{
    mpbCancel->setEnabled(false);
    mProgressBar1->setValue(0);
    mstCurrentPage->setText(QStringLiteral("Idle"));
    stopFlashingPDFLabel();
    mCompletedOrCancelled = true;
}

void winAutoCheck::TimerHandleCancelled_Action()
{
    if (mClearList)
        clearList();
    stopFlashingPDFLabel();
    mpbCancel->setEnabled(false);
    mstCurrentPage->setText(QString());
    mCompletedOrCancelled = true;
    mProgressBar1->setValue(0);
}

// --- display mode ---------------------------------------------------------------------

void winAutoCheck::setDisplayMode(qint64 mode)
{
    const int m = std::max(mListbox1->columnWidth(1), mListbox1->columnWidth(2));
    if (mode == 0) {
        mListbox1->setColumnWidth(1, m);
        mListbox1->setColumnWidth(2, 0);
    } else if (mode == 1) {
        mListbox1->setColumnWidth(1, 0);
        mListbox1->setColumnWidth(2, m);
        mRows->setHeading(2, QStringLiteral("Pixels Diff."));
    }
    mCurrentDisplayMode = mode;
    mmyButtonDisplayMode->setListIndex(mode);
}

void winAutoCheck::myButtonDisplayMode_MenuAction(QAction *item)
{
    mmyButtonDisplayMode->setListIndexToMenuItem(item);
    const qint64 index = mmyButtonDisplayMode->getListIndex();
    if (index < 0)
        return;
    bool ok = false;
    const qint64 tag = mmyButtonDisplayMode->getRowTag(index).toLongLong(&ok);
    if (ok && (tag == 0 || tag == 1)) {
        setDisplayMode(tag);
        // Kept as it is chosen: the program quits without closing this window.
        if (modV4Globals::gThePrefs)
            modV4Globals::gThePrefs->putIntegerPref(kDisplayModeKey, mCurrentDisplayMode);
    }
}

// --- showing pages --------------------------------------------------------------------

void winAutoCheck::showPage(qint64 page)
{
    if (!mManager)
        return;
    try {
        mManager->setPage(page);
    } catch (const std::exception &e) {
        modRoles::get<ifApplicationRole>().unhandledException(QStringLiteral("winAutoCheck"),
                                                              QString::fromUtf8(e.what()));
    }
}

void winAutoCheck::showRow(int row)
{
    mListbox1->setListIndex(row);
    showPage(mRows->row(row).page);
}

void winAutoCheck::Listbox1_DoubleClick()
{
    const int selected = mListbox1->ListIndex();
    if (selected < 0)
        return;
    showPage(mRows->row(selected).page);
}

bool winAutoCheck::Listbox1_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int selected = mListbox1->ListIndex();
    if (selected < 0)
        return false;
    // Return and Space on a row do what a double-click does.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        !(modifiers & ~Qt::KeypadModifier)) {
        Listbox1_DoubleClick();
        return true;
    }
    if (mManager && mManager->mRasterizationInProcess)
        return false;
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (!(modifiers & Qt::ControlModifier))
        return false;
    const bool down = key == Qt::Key_Down;
    const bool withDifferences = modifiers & (Qt::ShiftModifier | Qt::AltModifier);
    const int target = withDifferences ? mRows->nearestRowWithDifferences(selected, down)
                                       : modAutoCheckRows::stepRow(selected, mRows->rowCount(), down);
    if (target < 0)
        return false;
    showRow(target);
    return true;
}

void winAutoCheck::Listbox1_MouseMove()
{
    show();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    mListbox1->setFocus();
}

// --- hotkey help ----------------------------------------------------------------------

void winAutoCheck::myButton1_Action() { showHotkeyHelp(); }

void winAutoCheck::showHotkeyHelp()
{
    // Beside the "?" button whether the pointer or the keyboard asked: the pointer may
    // be anywhere when Space pressed the button.
    const QRect button(mmyButton1->mapToGlobal(QPoint(0, 0)), mmyButton1->size());
    winAutocheckHotkeyHelp &help = winAutocheckHotkeyHelp::instance();
    const QMargins frame = modV4Globals::expectedFrame(&help);
    const QSize outer = help.size().grownBy(frame);
    const QPoint at = modAutoCheckPlacement::hotkeyHelpTopLeft(button, outer, modV4Globals::displayAreaFor(button));
    help.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), help.size()));
    help.show();
}

void winAutoCheck::myButton1_mouseExit2()
{
    if (winAutocheckHotkeyHelp *help = winAutocheckHotkeyHelp::existing())
        help->close();
}

void winAutoCheck::myButton1_mouseUpOutside() { myButton1_mouseExit2(); }
