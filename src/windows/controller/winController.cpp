// The control window's life cycle: building, opening, closing and the window's own
// events.
#include "windows/controller/winController.h"

#include "controls/cls9Point.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/tqXMLPrefs.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "view/contPageSelector.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/settings/ScaleText.h"
#include "windows/controller/settings/SettingsRows.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Row index of "Inches" in the order fillUnitsRows adds the units; it serves as the default.
constexpr int64_t kInchesRow = 2;
// The number of rows fillUnitsRows adds; a stored row is checked against it.
constexpr int64_t kUnitRows = 5;

}  // namespace

// Without a manager of its own the window uses the shared one. The order matters: the controls
// must exist before their open handlers run, and Event_Open then writes the stored settings into
// them.
winController::winController(std::shared_ptr<clsRasterizationManager> manager)
    : mManager(manager ? std::move(manager) : modSingletonInstances::thePDFManager())
{
    Layout();
    CreateControls();
    openControls();
    Event_Open();
}

// Covers a window destroyed without Event_close having run. That handler clears mSubscribed, so
// the manager is not asked to unsubscribe twice.
winController::~winController()
{
    if (mManager && mSubscribed)
        mManager->unSubscribe(this);
}

int winController::contentHeight() const
{
    return mContent->height();
}

void winController::setContentHeight(int height)
{
    // Sets minimum and maximum height together, so a layout can neither stretch nor squeeze the
    // content.
    mContent->setFixedHeight(height);
}

void winController::closeForQuit()
{
    // Must be set before close(), because closeEvent reads it to tell this close from one by the
    // user.
    mQuitting = true;
    close();
}

void winController::openControls()
{
    // In creation order; the kit controls raise their own open events.
    mcontPageSelector1->ensureOpened();
    GroupBox1_Open();
    PushButton3_Open();
    stPath1_Open();
    GroupBox2_Open();
    PushButton4_Open();
    mmyBBMode->ensureOpened();
    mmyBBReduceJitter->ensureOpened();
    mmyBBRes->ensureOpened();
    pbResetComparisonSettings_Open();
    pbResetComparisonSettings1_Open();
    pbAutocheck_Open();
    pbClear_Open();
    pbMapping_Open();
    mcls9Point1->ensureOpened();
    mbbAlignAndScaleByPoints->ensureOpened();
    mbbAlignByPoints->ensureOpened();
    mbbSetPDFScalesAndRots->ensureOpened();
    mbbManualCrop->ensureOpened();
    mmyBBAlign2Box->ensureOpened();
    mmyBBBox2Rasterize->ensureOpened();
    mmyBBPDF1Rot->ensureOpened();
    mmyBBPDF2Rot->ensureOpened();
    pbResetAlignAndScale_Open();
    mmyBBUnits->ensureOpened();
    mmyButton1->ensureOpened();
}

// Brings the window in line with the stored preferences and the manager's current parameters.
// Position and unit come from the preferences and are skipped when there are none; the remaining
// settings are read from the raster and difference records.
void winController::Event_Open()
{
    mManager->initColorManagementProfilesEx(this);
    modV4ClassExtenders::adjustControls(this);
    mManager->subscribe(this);
    mSubscribed = true;

    if (const auto &prefs = modV4Globals::gThePrefs) {
        modV4Globals::restoreWindowSizeAndPos(this, "winMain", true);
        int64_t row = kInchesRow;
        if (prefs->hasPref("uomIndex")) {
            bool ok = false;
            const int64_t stored = prefs->getPref("uomIndex").toLongLong(&ok);
            // A stored row outside the list keeps the default unit.
            row = ok && stored >= 0 && stored < kUnitRows ? stored : kInchesRow;
        }
        mmyBBUnits->setListIndex(row);
        // Takes the row back from the control, so the manager gets the unit that is actually
        // shown.
        mManager->setUOM(mmyBBUnits->getListIndex());
    }

    const clsPDFRasterParams &r = mManager->getRasterParams();
    const auto d = mManager->getDifferenceParams();
    // Mode 2 is "Line Art", which has a colour for each document; the other modes have a single
    // highlight colour.
    if (d->comparisonMode() == 2) {
        fillImageWell(d->LineArtColor1(), d->LineArtColor2());
        mstHighlight->setText("Line Art Colors");
    } else {
        fillImageWell(d->diffHilite());
        mstHighlight->setText("Difference Color");
    }
    // The rows have to be there before a tag can be looked up among them, so this comes ahead of
    // the selection by resolution.
    buildResPopup();
    modSettingsRows::selectByTag(*mmyBBRes, modSettingsRows::resolutionTagForFactor(r.rasterizeFactor()));
    modSettingsRows::selectByTag(*mmyBBMode, d->comparisonMode());
    modSettingsRows::selectByTag(*mmyBBAlign2Box, r.Align2Box());
    modSettingsRows::selectByTag(*mmyBBBox2Rasterize, r.pdfBox2Rasterize());
    mtfPDF1Scale->setText(modScaleText::formatScalePercent(r.PDF1Scale()));
    mtfPDF2Scale->setText(modScaleText::formatScalePercent(r.PDF2Scale()));
    colorizeScaleFields();
    // 100 is the tag of the "Custom..." row in "Align to Box"; the nine-point control is enabled
    // only for the other alignments.
    mcls9Point1->setMyEnbaled(r.Align2Box() != 100);
    mcontSensitivtySlider1->setValue(d->toleranceValue());
    mcbHiliteDiffs->setChecked(d->doFlagDifferences());
    mmyBBReduceJitter->setListIndex(modSettingsRows::jitterRowFor(*d));
    uomChanged(mManager->getUOM());
    mcbColorManage->setChecked(r.doColorManage());
    // An angle off the four quarter turns leaves its pop-up as it is.
    if (const auto row = modSettingsRows::rotationRowForAngle(r.PDF1RotAngle()))
        mmyBBPDF1Rot->setListIndex(*row);
    if (const auto row = modSettingsRows::rotationRowForAngle(r.PDF2RotAngle()))
        mmyBBPDF2Rot->setListIndex(*row);
    mcontSensitivtySlider1->repaint();
    mcbKeepViewerOpen->setChecked(modV4Globals::gMaintainOneOpenWindow);
    setContentHeight(kFullHeight);
    createBBPics();
    // The scale fields were just filled from the stored factors, so the button starts with the
    // picture for nothing pending.
    mbbSetPDFScalesAndRots->setIconPicture(mBevelButtonPicGray);
    // Set only after the controls are filled. Until then changeEvent and Event_MovedOrResized do
    // nothing of their own, so restoring the position above does not save it again or refresh
    // half-prepared controls.
    mOpened = true;
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::ControlWindow, true);
}

namespace {

void askToQuit()
{
    // A second close that came before the question was up asks nothing more.
    static bool asking = false;
    // The flag is static and stays up while the alert is open, since further close events can be
    // delivered during it. It is lowered once the alert has returned, so a cancelled question can
    // be asked again later.
    if (asking)
        return;
    asking = true;
    const bool quit = modV4Globals::doInfoAlert(QStringLiteral("Do you want to quit Quorvel?"),
                                                QStringLiteral("The control window closes only when Quorvel quits."),
                                                QStringLiteral("Quit"), QStringLiteral("Cancel"));
    asking = false;
    if (!quit)
        return;
    // Quitting goes through the menu item's own action, so it takes the same path as choosing it
    // by hand. Without such an item nothing happens.
    if (QAction *item = modRoles::get<ifMenuRole>().menuItemNamed(QStringLiteral("FileQuit")))
        item->trigger();
}

}  // namespace

// The window closes only as the program quits, and the window manager's close
// (Alt+F4, a window list) on the program's main palette most often means "I am
// done": it is asked whether to quit instead of being ignored without a word.
void winController::closeEvent(QCloseEvent *event)
{
    // Only a close from the window system is spontaneous; a close() call in the program is not and
    // goes through. A spontaneous one also passes once closeForQuit has run or the application is
    // already quitting.
    if (event->spontaneous() && !mQuitting && !modRoles::get<ifApplicationRole>().IsQuiting()) {
        event->ignore();
        // Asked once the close has been answered, not from inside its delivery.
        QTimer::singleShot(0, this, &askToQuit);
        return;
    }
    workaroundWindow::closeEvent(event);
}

// Saves the unit row, the drop window's state and this window's position while the controls can
// still be read, then detaches from the manager. The preferences are optional; unsubscribing and
// reporting the window as hidden happen without them too.
void winController::Event_close()
{
    if (const auto &prefs = modV4Globals::gThePrefs) {
        prefs->putIntegerPref("uomIndex", mmyBBUnits->getListIndex());
        prefs->putPref("fileDropWindowOpen", modRoles::get<ifWindowRegistryRole>().ShowDropWindow());
        modV4Globals::saveWindowSizeAndPos(this, "winMain");
    }
    if (mSubscribed) {
        mManager->unSubscribe(this);
        mSubscribed = false;
    }
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::ControlWindow, false);
}

void winController::changeEvent(QEvent *event)
{
    workaroundWindow::changeEvent(event);
    // Qt sends ActivationChange on losing activation as well as on gaining it, so isActiveWindow()
    // picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mOpened)
        Event_Activate();
}

void winController::Event_Activate()
{
    enableControls();
    mcontSensitivtySlider1->repaint();
}

void winController::mousePressEvent(QMouseEvent *event)
{
    // A press on the window's background brings the front-most viewer forward.
    if (QWidget *viewer = modRoles::get<ifWindowRegistryRole>().getFrontMostViewerWindow()) {
        // A hidden window has to be shown first, as raising alone would not make it visible. The
        // press is passed on to the base class whether or not there is a viewer.
        viewer->show();
        viewer->raise();
    }
    workaroundWindow::mousePressEvent(event);
}

void winController::enterEvent(QEnterEvent *event)
{
    workaroundWindow::enterEvent(event);
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
}

void winController::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    Event_MovedOrResized();
}

void winController::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    Event_MovedOrResized();
}

// Shared by the move and resize events, both of which can arrive while the window is still being
// built. Each later one saves the geometry at once, so the position does not depend on an orderly
// close.
void winController::Event_MovedOrResized()
{
    if (!mOpened)
        return;
    if (modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, "winMain");
    // A move can end on a screen with another scale factor, so the factor is read anew each time
    // and handed to the controls that need it.
    mcontPageSelector1->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
    mmyButton1->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
}
