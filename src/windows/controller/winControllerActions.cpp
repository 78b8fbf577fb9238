// The control window as an observer of the comparison, the enabling of its buttons
// by the comparison's state, and its action buttons ("Check All Pages", "Clear",
// the collapse button, "Keep one viewer window open").
#include "windows/controller/winController.h"

#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "model/clsPDFRasterParams.h"
#include "view/contPageSelector.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/ControllerHelpers.h"
#include "windows/controller/settings/SettingsRows.h"
#include "windows/controller/settings/UIUpdateGuard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Shown in a document's label while its slot is empty. The same wording is defined again beside
// showDocumentName, so a change to one must be made to the other.
constexpr auto kNoDocument = "Select a PDF...";

}  // namespace

// --- notifications ------------------------------------------------------------------------

void winController::picReady(const clsRasterizationResult &)
{
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
    const clsPDFRasterParams &r = mManager->getRasterParams();
    // The box rows are rebuilt before anything is selected, so that the tags below are looked up
    // in the new rows.
    buildBoxesPopUps();
    {
        // The guard covers this block only. While it stands, a row selected by code is not taken
        // for the user's choice and handed back to the coordinator; the page and enabling steps
        // after the block run without it.
        const UIUpdateGuard writing(mUIUpdateInProgress);
        modSettingsRows::selectByTag(*mmyBBAlign2Box, r.Align2Box());
        // Either document's custom rectangle shows as the one "Custom..." row.
        modSettingsRows::selectByTag(*mmyBBBox2Rasterize, modSettingsRows::cropRowTagForBox(r.pdfBox2Rasterize()));
    }
    setNumPages();
    mcontPageSelector1->setPage(mManager->getCurrentPage());
    // The groups are enabled first and the single buttons are then set by the documents' state. Qt
    // keeps a child's own disabled state when its parent is enabled, so opening a group does not
    // by itself release a button that enableControls turned off.
    SetAllControlsEnabled(true);
    enableControls();
    enableMappingButon();
}

void winController::clear()
{
    // The changes are made on a clone and handed back in one call, so the four reference points
    // and the alignment box reach the coordinator together.
    clsPDFRasterParams c = mManager->getRasterParamsClone();
    c.setPDF1RefPt1({0, 0});
    c.setPDF1RefPt2({0, 0});
    c.setPDF2RefPt1({0, 0});
    c.setPDF2RefPt2({0, 0});
    c.setAlign2Box(alignBoxAfterClear());
    mManager->setRasterParams(c, true);
    mstPath1->setText(kNoDocument);
    mstPath2->setText(kNoDocument);
    mGroupBox1->setToolTip(QString());
    mGroupBox2->setToolTip(QString());
    enableControls();
}

// Goes from the remembered row position to that row's tag, and from the tag to the box value that
// clear() stores in the parameters. The position is only meaningful against the rows now in the
// menu.
int64_t winController::alignBoxAfterClear() const
{
    // The rows stay as the last rebuild left them, so the remembered position still
    // names the box the user chose.
    return ControllerHelpers::alignBoxForRowTag(mmyBBAlign2Box->getRowTag(mLastSelectedStandardCrop2BoxListIndex));
}

void winController::autoCheckCancelled(bool)
{
    // As after any other change of the check's state: a check needs both documents.
    mpbAutocheck->setEnabled(mManager->getPDFsValid() && !mManager->AutocheckInProgress());
}

void winController::autoCheckComplete(const std::vector<double> &)
{
    // Asks the coordinator instead of enabling outright, so the button stays off if a check is
    // still running at this moment.
    mpbAutocheck->setEnabled(!mManager->AutocheckInProgress());
}

// --- enabling -------------------------------------------------------------------------------

void winController::enableControls()
{
    const bool valid = mManager->getPDFsValid();
    mpbClear->setEnabled(valid);
    mpbResetAlignAndScale->setEnabled(valid);
    mpbResetComparisonSettings->setEnabled(valid);
    mpbMapping->setEnabled(valid);
    // Unlike the others, this button needs two conditions. With both documents valid and a check
    // running, "Clear" is enabled while this one stays disabled.
    mpbAutocheck->setEnabled(valid && !mManager->AutocheckInProgress());
    mcontSensitivtySlider1->update();
    mbbAlignAndScaleByPoints->setEnabled(valid);
    mbbAlignByPoints->setEnabled(valid);
    mbbManualCrop->setEnabled(valid);
}

void winController::enableMappingButon()
{
    mpbMapping->setEnabled(mManager->getPDFsValid());
}

void winController::SetAllControlsEnabled(bool enable)
{
    mGroupBox1->setEnabled(enable);
    mGroupBox2->setEnabled(enable);
    mGroupBox4->setEnabled(enable);
    mGroupBox5->setEnabled(enable);
}

// --- action buttons -------------------------------------------------------------------------

void winController::pbAutocheck_Open() { modV4Globals::setControlSize(mpbAutocheck, modV4Globals::Small); }

void winController::pbClear_Open() { modV4Globals::setControlSize(mpbClear, modV4Globals::Small); }

void winController::pbAutocheck_Action()
{
    // The results window is brought up before the check starts, so it is already there whatever
    // the check reports.
    modRoles::get<ifFloatingWindowsRole>().showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
    mManager->doAutocheck(modV4Globals::gLastUsedExportSettings, nullptr);
    // Disabled against a second start while the check runs; autoCheckComplete, autoCheckCancelled
    // or enableControls sets it again from the coordinator's state.
    mpbAutocheck->setEnabled(false);
    // A check that did not start has nothing to end it: the button follows the rule.
    if (!mManager->AutocheckInProgress())
        mpbAutocheck->setEnabled(mManager->getPDFsValid());
}

void winController::pbClear_Action()
{
    // The coordinator is emptied before enableControls runs below, because that method asks it
    // whether the documents are valid.
    mManager->clear(true);
    mstPath1->setText(kNoDocument);
    mstPath2->setText(kNoDocument);
    mLabelMappingStats->setText(QString());
    mGroupBox1->setToolTip(QString());
    mGroupBox2->setToolTip(QString());
    enableControls();
    modRoles::get<ifWindowRegistryRole>().closeAllWindows(modV4Globals::gMaintainOneOpenWindow);
}

void winController::myButton1_Open2()
{
    mmyButton1->setPic("Full", 100, false);
    mmyButton1->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
}

// Steps through the three heights by looking at the present one, with no separate state: 722 goes
// to 286, 286 to 22, and 22 back to 722. The picture is changed with each step and has to match
// the height just set.
void winController::myButton1_Action()
{
    const int height = contentHeight();
    if (height == kFullHeight) {
        setContentHeight(kHalfHeight);
        mmyButton1->setPic("Half", 100, false);
        return;
    }
    if (height == kHalfHeight) {
        setContentHeight(kStripHeight);
        mmyButton1->setPic("quarter", 100, false);
    } else {
        // Reached from the strip, but also from any height that is neither 722 nor 286, so an
        // unexpected size such as 500 returns to the full form.
        setContentHeight(kFullHeight);
        mmyButton1->setPic("Full", 100, false);
    }
    mstPath1->update();
    mstPath2->update();
    mcontSensitivtySlider1->repaint();
    activateWindow();
    setFocus();
}

void winController::cbKeepViewerOpen_Action()
{
    // The box is being set by the window itself, so neither the global setting nor the viewer
    // windows may change.
    if (mUIUpdateInProgress)
        return;
    modV4Globals::gMaintainOneOpenWindow = mcbKeepViewerOpen->isChecked();
    ifWindowRegistryRole &registry = modRoles::get<ifWindowRegistryRole>();
    const qint64 open = registry.getViewerWindowCount();
    // Switching on opens a viewer only when none exists. Switching off closes the viewers only
    // when there is no valid comparison: with two viewers open and both documents valid, both
    // stay.
    if (modV4Globals::gMaintainOneOpenWindow) {
        if (open == 0)
            registry.openNewViewerWindow();
    } else if (open >= 1 && !mManager->getPDFsValid()) {
        registry.closeAllWindows(false);
    }
}
