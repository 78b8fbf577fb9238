// The difference settings: flagging, the colour well, the sensitivity, the comparison
// mode and the two buttons under them. Each handler hands the coordinator a changed
// clone of its difference record; the window's refresh shows what it adopted.
#include "windows/controller/winController.h"

#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/settings/SettingsRows.h"
#include "windows/controller/settings/ifColorPickerRole.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <exception>

void winController::cbHiliteDiffs_Action()
{
    if (mUIUpdateInProgress)
        return;
    clsPDFDifferenceParams clone = manager()->getDifferenceParamsClone();
    clone.setDoFlagDifferences(mcbHiliteDiffs->isChecked());
    manager()->setDiffParams(clone, true);
}

bool winController::ImageWell1_MouseDown(int, int)
{
    // The contextual click (the secondary button) is not a request for a colour.
    return !(QGuiApplication::mouseButtons() & Qt::RightButton);
}

void winController::ImageWell1_MouseUp(int x, int y)
{
    // Released outside the well: the user changed their mind (its edges are inside).
    if (x < 0 || y < 0 || x > mImageWell1->width() || y > mImageWell1->height())
        return;
    clsPDFDifferenceParams clone = manager()->getDifferenceParamsClone();
    ifColorPickerRole &picker = modRoles::get<ifColorPickerRole>();
    if (clone.comparisonMode() == 2) {
        const std::optional<QColor> first = picker.pickColor(clone.LineArtColor1(), QStringLiteral("Choose Color 1"), this);
        if (!first)
            return;
        const std::optional<QColor> second =
            picker.pickColor(clone.LineArtColor2(), QStringLiteral("Choose Color 2"), this);
        if (!second)
            return;
        clone.setLineArtColor1(*first);
        clone.setLineArtColor2(*second);
        fillImageWell(clone.LineArtColor1(), clone.LineArtColor2());
        manager()->setDiffParams(clone, true);
        return;
    }
    try {
        const std::optional<QColor> chosen = picker.pickColor(clone.diffHilite(), QString(), this);
        if (!chosen)
            return;
        clone.setDiffHilite(*chosen);
        fillImageWell(*chosen);
        manager()->setDiffParams(clone, true);
    } catch (const std::exception &e) {
        // A new highlight colour is a nicety: a failure leaves the old one and the log says why.
        modDebug::debug(QStringLiteral("winController.ImageWell1_MouseUp - ") + QString::fromUtf8(e.what()));
    }
}

void winController::contSensitivtySlider1_valueChanged(double value)
{
    if (mUIUpdateInProgress)
        return;
    clsPDFDifferenceParams clone = manager()->getDifferenceParamsClone();
    clone.setToleranceValue(value);
    manager()->setDiffParams(clone, true);
}

void winController::myBBMode_Open() { modSettingsRows::fillModeRows(*mmyBBMode); }

void winController::myBBMode_MenuAction(QAction *item)
{
    mmyBBMode->setListIndexToMenuItem(item);
    if (mmyBBMode->getListIndex() < 0 || mUIUpdateInProgress)
        return;
    const std::optional<qint64> mode = modSettingsRows::currentTag(*mmyBBMode);
    if (!mode)
        return;
    clsPDFDifferenceParams clone = manager()->getDifferenceParamsClone();
    clone.setComparisonMode(*mode);
    manager()->setDiffParams(clone, true);
}

void winController::pbResetComparisonSettings_Action() { manager()->setDiffParams(clsPDFDifferenceParams(), true); }

void winController::pbResetComparisonSettings_Open()
{
    modV4Globals::setControlSize(mpbResetComparisonSettings, modV4Globals::Small);
}

void winController::pbResetComparisonSettings1_Action()
{
    // "Save as Defaults" has no saving behind it yet and stays disabled; a click that
    // reached it anyway must not throw the user's settings away.
}

void winController::pbResetComparisonSettings1_Open()
{
    modV4Globals::setControlSize(mpbResetComparisonSettings1, modV4Globals::Small);
}
