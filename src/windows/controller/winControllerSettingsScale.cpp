// Each document's scale and rotation: edits stay pending in the fields and pop-ups
// until "Set" hands all four over at once; the "Set" picture is red while they differ
// from the coordinator's values.
#include "windows/controller/winController.h"

#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/settings/RenderSizeCheck.h"
#include "windows/controller/settings/ScaleText.h"
#include "windows/controller/settings/SettingsPictures.h"
#include "windows/controller/settings/SettingsRows.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

void winController::tfPDF1Scale_TextChange() { colorizeScaleFields(); }

void winController::tfPDF2Scale_TextChange() { colorizeScaleFields(); }

void winController::myBBPDF1Rot_Open() { modSettingsRows::fillRotationRows(*mmyBBPDF1Rot); }

void winController::myBBPDF2Rot_Open() { modSettingsRows::fillRotationRows(*mmyBBPDF2Rot); }

// Only the pop-up changes here; the record keeps its old angle, and the comparison in
// colorizeScaleFields is what makes the new one show as pending.
void winController::myBBPDF1Rot_MenuAction(QAction *item)
{
    mmyBBPDF1Rot->setListIndexToMenuItem(item);
    colorizeScaleFields();
}

void winController::myBBPDF2Rot_MenuAction(QAction *item)
{
    mmyBBPDF2Rot->setListIndexToMenuItem(item);
    colorizeScaleFields();
}

// Collects both scales and both angles in one copy of the raster record and hands it over once, so
// the coordinator never sees a half-applied set. The settings this method does not touch keep
// their values because the copy starts from the record in force.
void winController::bbSetPDFScalesAndRots_Action()
{
    if (mUIUpdateInProgress)
        return;
    clsPDFRasterParams clone = manager()->getRasterParamsClone();
    // A field that asks for no usable scale (blank, 0 or less, not a number) keeps
    // the one in force.
    const std::optional<double> scale1 = modScaleText::readScaleFactor(mtfPDF1Scale->text());
    const std::optional<double> scale2 = modScaleText::readScaleFactor(mtfPDF2Scale->text());
    // A pop-up without a current tag leaves the copy's angle alone, which matches
    // colorizeScaleFields, where such a pop-up never counts as pending.
    if (const std::optional<qint64> angle = modSettingsRows::currentTag(*mmyBBPDF1Rot))
        clone.setPDF1RotAngle(*angle);
    if (const std::optional<qint64> angle = modSettingsRows::currentTag(*mmyBBPDF2Rot))
        clone.setPDF2RotAngle(*angle);
    // The fallback is the clone's own scale: with the first field blank and the second readable,
    // PDF1Scale stays and only PDF2Scale changes.
    clone.setPDF1Scale(scale1.value_or(clone.PDF1Scale()));
    clone.setPDF2Scale(scale2.value_or(clone.PDF2Scale()));
    // When the size is refused, the fields and pop-ups keep what the user entered. It is still
    // pending and can be corrected, unlike a refused resolution, which is put back at once.
    if (const std::optional<QString> problem = modRenderSizeCheck::renderSizeProblem(*manager(), clone)) {
        modV4Globals::doErrorAlert(QStringLiteral("Oops"), *problem, nullptr, false);
        return;
    }
    manager()->setRasterParams(clone, true);
}

// A default-constructed record replaces the whole raster record, so the resolution factor, the box
// to rasterize and colour management return to their defaults along with alignment, scale and
// rotation.
void winController::pbResetAlignAndScale_Action() { manager()->setRasterParams(clsPDFRasterParams(), true); }

void winController::pbResetAlignAndScale_Open()
{
    modV4Globals::setControlSize(mpbResetAlignAndScale, modV4Globals::Small);
}

void winController::Canvas2_Paint(QPainter &g)
{
    modSettingsPictures::paintBracketToButton(g, mCanvas2->width(), mCanvas2->height());
}

void winController::Canvas3_Paint(QPainter &g)
{
    modSettingsPictures::paintBracketFromButton(g, mCanvas3->width(), mCanvas3->height());
}

void winController::createBBPics()
{
    // Both pictures are made for the button's size and the system font at the time of this call.
    // colorizeScaleFields only chooses between the two stored pictures, so this must run before it
    // and again if the button changes size.
    const modSettingsPictures::SetButtonPictures pics =
        modSettingsPictures::createBBPics(mbbSetPDFScalesAndRots->size(), modV4Globals::smallSystemFont());
    mBevelButtonPicRed = pics.red;
    mBevelButtonPicGray = pics.gray;
}

// Compares what the four controls show with the record and changes only the "Set" button, so it
// can run after every edit and at the end of paramsChanged.
void winController::colorizeScaleFields()
{
    const clsPDFRasterParams &r = manager()->getRasterParams();
    bool pending = modScaleText::isScalePending(mtfPDF1Scale->text(), r.PDF1Scale())
        || modScaleText::isScalePending(mtfPDF2Scale->text(), r.PDF2Scale());
    // A pop-up without a current row would change no rotation.
    const std::optional<qint64> angle1 = modSettingsRows::currentTag(*mmyBBPDF1Rot);
    const std::optional<qint64> angle2 = modSettingsRows::currentTag(*mmyBBPDF2Rot);
    // Each angle is read only if its pop-up has a tag. With 0 in the record, choosing 90 makes the
    // edit pending and choosing 0 again clears it, provided the scales match.
    pending = pending || (angle1 && *angle1 != r.PDF1RotAngle()) || (angle2 && *angle2 != r.PDF2RotAngle());
    // Enabled state and picture come from the same flag, so a red picture goes with a button that
    // can be pressed and a gray one with a disabled button.
    mbbSetPDFScalesAndRots->setEnabled(pending);
    mbbSetPDFScalesAndRots->setIconPicture(pending ? mBevelButtonPicRed : mBevelButtonPicGray);
    mbbSetPDFScalesAndRots->Invalidate(false);
}
