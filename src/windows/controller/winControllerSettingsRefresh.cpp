// The settings refresh: every settings control rewritten from the coordinator's two
// records when it reports a change, without handing anything back; and the colour
// well's swatch.
#include "windows/controller/winController.h"

#include "controls/cls9Point.h"
#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/settings/ScaleText.h"
#include "windows/controller/settings/SettingsPictures.h"
#include "windows/controller/settings/SettingsRows.h"
#include "windows/controller/settings/UIUpdateGuard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

void winController::paramsChanged()
{
    // Refreshes the controls in two parts: everything inside the guarded block is a write from the
    // records, and the "Set" button is judged only afterwards, when both scale fields and both
    // rotation pop-ups hold their final contents.
    const clsPDFRasterParams &r = manager()->getRasterParams();
    // Shared ownership keeps this difference record alive until the method returns, even if the
    // coordinator takes another one meanwhile.
    const std::shared_ptr<const clsPDFDifferenceParams> d = manager()->getDifferenceParams();
    {
        // While this guard lives, the handlers that test mUIUpdateInProgress (jitter, resolution,
        // colour management, "Set") return before they hand anything over, so a programmatic write
        // is not taken for a user's choice.
        const UIUpdateGuard writing(mUIUpdateInProgress);
        enableMappingButon();
        mcbHiliteDiffs->setChecked(d->doFlagDifferences());
        if (d->comparisonMode() == 2) {
            fillImageWell(d->LineArtColor1(), d->LineArtColor2());
            mstHighlight->setText(QStringLiteral("Line Art Colors"));
        } else {
            fillImageWell(d->diffHilite());
            mstHighlight->setText(QStringLiteral("Difference Color"));
        }
        // cls9Point1_modeChanged does not look at mUIUpdateInProgress, so the guard would not hold
        // back a hand-over from there; the anchor is written only when it differs from the record.
        if (mcls9Point1->getMode() != r.Align2Anchor())
            mcls9Point1->setMode(r.Align2Anchor());
        // The reverse of myBBRes_MenuAction, which stores the row's tag divided by 72: the row
        // tagged 144 is stored as the factor 2.0.
        modSettingsRows::selectByTag(*mmyBBRes, modSettingsRows::resolutionTagForFactor(r.rasterizeFactor()));
        mcls9Point1->setMyEnbaled(r.Align2Box() != clsPDFRasterParams::kAlignByRefPoints);
        modSettingsRows::selectByTag(*mmyBBAlign2Box, r.Align2Box());
        modSettingsRows::selectByTag(*mmyBBBox2Rasterize, modSettingsRows::cropRowTagForBox(r.pdfBox2Rasterize()));
        // This replaces whatever was typed but not yet handed over with "Set", so a refresh for
        // any other setting drops pending scale edits too.
        mtfPDF1Scale->setText(modScaleText::formatScalePercent(r.PDF1Scale()));
        mtfPDF2Scale->setText(modScaleText::formatScalePercent(r.PDF2Scale()));
        modSettingsRows::selectByTag(*mmyBBMode, d->comparisonMode());
        mcontSensitivtySlider1->setValue(d->toleranceValue());
        mcbColorManage->setChecked(r.doColorManage());
        mmyBBReduceJitter->setListIndex(modSettingsRows::jitterRowFor(*d));
        // An angle that has no row leaves the pop-up on the row it already had.
        if (const std::optional<qint64> row = modSettingsRows::rotationRowForAngle(r.PDF1RotAngle()))
            mmyBBPDF1Rot->setListIndex(*row);
        if (const std::optional<qint64> row = modSettingsRows::rotationRowForAngle(r.PDF2RotAngle()))
            mmyBBPDF2Rot->setListIndex(*row);
        SetAllControlsEnabled(true);
    }
    // Has to follow SetAllControlsEnabled(true), because it decides whether "Set" is enabled and
    // the last call wins.
    colorizeScaleFields();
}

void winController::uomChanged(qint64)
{
    // The unit shows in the viewers and pickers; nothing of this window depends on it.
}

// Without a second colour the swatch shows color1 alone. It is drawn for the well's size at this
// moment, so a well that changes size needs another call.
void winController::fillImageWell(const QColor &color1, const std::optional<QColor> &color2)
{
    const QImage swatch = color2 ? modSettingsPictures::wellSwatch(mImageWell1->size(), color1, *color2)
                                 : modSettingsPictures::wellSwatch(mImageWell1->size(), color1);
    mImageWell1->setPixmap(QPixmap::fromImage(swatch));
}
