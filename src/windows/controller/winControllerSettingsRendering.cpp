// The rendering settings (jitter reduction, resolution, colour management) and the
// unit of measure.
#include "windows/controller/winController.h"

#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4Alerts.h"
#include "windows/controller/settings/RenderSizeCheck.h"
#include "windows/controller/settings/SettingsRows.h"
#include "windows/controller/settings/UIUpdateGuard.h"

#include <QCheckBox>

void winController::myBBReduceJitter_Open() { modSettingsRows::fillJitterRows(*mmyBBReduceJitter); }

void winController::myBBReduceJitter_MenuAction(QAction *item)
{
    // The pop-up takes over the picked row before any early return, because the index read next
    // comes from the pop-up and not from the menu item.
    mmyBBReduceJitter->setListIndexToMenuItem(item);
    const int64_t index = mmyBBReduceJitter->getListIndex();
    if (index < 0 || mUIUpdateInProgress)
        return;
    // The choice is worked out on a copy of the difference record. An empty result means the row
    // asks for no change, and nothing is handed over.
    const std::optional<clsPDFDifferenceParams> choice =
        modSettingsRows::jitterChoice(manager()->getDifferenceParamsClone(), index);
    if (choice)
        manager()->setDiffParams(*choice, true);
}

void winController::myBBRes_Open() { buildResPopup(); }

void winController::buildResPopup() { modSettingsRows::buildResPopup(*mmyBBRes); }

void winController::myBBRes_MenuAction(QAction *item)
{
    mmyBBRes->setListIndexToMenuItem(item);
    if (mUIUpdateInProgress)
        return;
    const std::optional<qint64> ppi = modSettingsRows::currentTag(*mmyBBRes);
    // A pop-up whose current row carries no tag gives no resolution, so the record stays as it is.
    if (!ppi)
        return;
    clsPDFRasterParams clone = manager()->getRasterParamsClone();
    // The tag is divided by 72 as a double: 144 gives 2.0 and 108 gives 1.5, where integer
    // division would give 1.
    clone.setRasterizeFactor(static_cast<double>(*ppi) / 72.0);
    // The size is checked on the trial copy before the hand-over, so a refused resolution never
    // reaches the coordinator's record.
    if (const std::optional<QString> problem = modRenderSizeCheck::renderSizeProblem(*manager(), clone)) {
        modV4Globals::doErrorAlert(QStringLiteral("Oops"), *problem, nullptr, false);
        // Puts the pop-up back on the resolution in force. The record is read after the alert
        // closes, so the row matches what holds by then, and the guard keeps this selection from
        // being handled as a new pick.
        const UIUpdateGuard writing(mUIUpdateInProgress);
        modSettingsRows::selectByTag(
            *mmyBBRes, modSettingsRows::resolutionTagForFactor(manager()->getRasterParams().rasterizeFactor()));
        return;
    }
    manager()->setRasterParams(clone, true);
}

void winController::cbColorManage_Action()
{
    if (mUIUpdateInProgress)
        return;
    clsPDFRasterParams clone = manager()->getRasterParamsClone();
    clone.setDoColorManage(mcbColorManage->isChecked());
    manager()->setRasterParams(clone, true);
}

void winController::myBBUnits_Open() { modSettingsRows::fillUnitsRows(*mmyBBUnits); }

void winController::myBBUnits_MenuAction(QAction *item)
{
    mmyBBUnits->setListIndexToMenuItem(item);
    const int64_t unit = mmyBBUnits->getListIndex();
    if (unit < 0)
        return;
    // The row index itself is handed over as the unit, so the order of the rows from fillUnitsRows
    // must match the coordinator's unit numbers.
    manager()->setUOM(unit);
    mmyBBUnits->setCaption(mmyBBUnits->getCaptionForCurrentItem());
}
