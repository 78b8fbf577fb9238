// Parameter changes, the two display choices, the unit of measure and the preferences.
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifFloatingWindowsRole.h"

#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

// Copies p into the coordinator's own record field by field and keeps two answers: render for
// settings that alter the pictures, changed for what observers should hear about. A call that sets
// neither tells nobody and starts no render.
void clsRasterizationManager::setRasterParams(const clsPDFRasterParams &p, bool notify)
{
    clsPDFRasterParams &own = *mRasterParams;
    bool render = false;

    // The custom rectangles live in the documents, not in the record: asking for one
    // always renders again (the picker relies on it).
    const qint64 box = p.pdfBox2Rasterize();
    // The record keeps the code as given, while the documents get it without the added 10: both 5
    // and 15 reach setPDFBox as 5.
    if (box == 5 || box == 15) {
        own.setPdfBox2Rasterize(box);
        if (mPDF1 && mPDF2) {
            mPDF1->setPDFBox(box - (box == 15 ? 10 : 0));
            mPDF2->setPDFBox(box - (box == 15 ? 10 : 0));
            render = true;
        }
    } else if (box != own.pdfBox2Rasterize()) {
        own.setPdfBox2Rasterize(box);
        render = true;
    }
    if (p.rasterizeFactor() != own.rasterizeFactor()) {
        own.setRasterizeFactor(p.rasterizeFactor());
        render = true;
    }
    if (p.PDF1RotAngle() != own.PDF1RotAngle() || p.PDF2RotAngle() != own.PDF2RotAngle()) {
        own.setPDF1RotAngle(p.PDF1RotAngle());
        own.setPDF2RotAngle(p.PDF2RotAngle());
        render = true;
    }
    if (p.doColorManage() != own.doColorManage()) {
        own.setDoColorManage(p.doColorManage());
        render = true;
    }
    // From here the two answers part: showing annotations or text differences sets changed alone,
    // so observers are told without a new render, while points, alignment and scales set both.
    bool changed = render;
    if (p.showAnnotations() != own.showAnnotations()) {
        own.setShowAnnotations(p.showAnnotations());
        changed = true;
    }
    if (p.showTextDiffs() != own.showTextDiffs()) {
        own.setShowTextDiffs(p.showTextDiffs());
        changed = true;
    }
    // One differing coordinate is enough to copy the whole point: (10, 20) against (10, 25) calls
    // the setter with (10, 25). The comparison is exact, without a tolerance.
    const auto copyPoint = [&](modV4Globals::vhPoint mine, modV4Globals::vhPoint theirs, auto setter) {
        if (mine.X != theirs.X || mine.Y != theirs.Y) {
            (own.*setter)(theirs);
            render = changed = true;
        }
    };
    copyPoint(own.PDF1RefPt1(), p.PDF1RefPt1(), &clsPDFRasterParams::setPDF1RefPt1);
    copyPoint(own.PDF1RefPt2(), p.PDF1RefPt2(), &clsPDFRasterParams::setPDF1RefPt2);
    copyPoint(own.PDF2RefPt1(), p.PDF2RefPt1(), &clsPDFRasterParams::setPDF2RefPt1);
    copyPoint(own.PDF2RefPt2(), p.PDF2RefPt2(), &clsPDFRasterParams::setPDF2RefPt2);
    if (p.Align2Box() != own.Align2Box()) {
        own.setAlign2Box(p.Align2Box());
        render = changed = true;
    }
    if (p.Align2Anchor() != own.Align2Anchor()) {
        own.setAlign2Anchor(p.Align2Anchor());
        render = changed = true;
    }
    if (p.PDF1Scale() != own.PDF1Scale()) {
        own.setPDF1Scale(p.PDF1Scale());
        render = changed = true;
    }
    if (p.PDF2Scale() != own.PDF2Scale()) {
        own.setPDF2Scale(p.PDF2Scale());
        render = changed = true;
    }

    // Told once, after the last field is copied, so no observer sees a half-filled record.
    if (notify && changed)
        notifyListenersParamsChanged();
    if (render) {
        // Empty pictures also make setDiffParams choose a full render, so it does not compare
        // pictures made with the old settings.
        mPic2 = QImage();
        mPic1 = QImage();
        mDiffOutputs.dropPDiff();
        DoRasterize();
    }
}

void clsRasterizationManager::setDiffParams(const clsPDFDifferenceParams &params, bool notify)
{
    // Works on a copy, so later edits to the caller's record do not reach the one in use.
    setDiffParams(std::make_shared<clsPDFDifferenceParams>(params), notify);
}

// Keeps the record handed in, not a copy. Pass a new one for each change: the record already held,
// edited in place, would be compared with itself and show no difference.
void clsRasterizationManager::setDiffParams(std::shared_ptr<clsPDFDifferenceParams> params, bool notify)
{
    if (!params)
        throw NilObjectException("clsRasterizationManager.setDiffParams - no record");
    if (params->operator_compare(*mDifferenceParams) == 0)
        return;
    // The flags take their new colour at once, before the new difference arrives.
    mDiffOutputs.recolourForNewParams(*mDifferenceParams, *params);
    // Replaced only after the recolouring, which needs the old record beside the new one.
    mDifferenceParams = std::move(params);
    if (notify)
        notifyListenersParamsChanged();
    // With both page pictures at hand only the difference is worked out again; if either is
    // missing, the pages are rendered first.
    if (!mPic1.isNull() && !mPic2.isNull())
        rasterizeDiffs(false);
    else
        DoRasterize();
}

void clsRasterizationManager::setShowAnnotations(bool show)
{
    const bool was = mRasterParams->showAnnotations();
    mRasterParams->setShowAnnotations(show);
    // A repeated value stops here, so an observer or window that calls back with the same choice
    // starts no second round.
    if (was == show)
        return;
    notifyListenersParamsChanged();
    notifyListeners2Refresh();
    if (show) {
        if (!modRoles::get<ifFloatingWindowsRole>().annotationsWindowVisible())
            modRoles::get<ifFloatingWindowsRole>().showAnnotationsWindow(ifFloatingWindowsRole::Show::WithKeys);
    } else {
        modRoles::get<ifFloatingWindowsRole>().closeAnnotationsWindow();
    }
}

void clsRasterizationManager::setShowTextDiffs(bool show)
{
    const bool was = mRasterParams->showTextDiffs();
    mRasterParams->setShowTextDiffs(show);
    if (was == show)
        return;
    // The record already holds the new choice, so observers that read it now see the same state as
    // the window opened or closed below.
    notifyListenersParamsChanged();
    if (show) {
        if (!modRoles::get<ifFloatingWindowsRole>().textDiffsWindowVisible())
            modRoles::get<ifFloatingWindowsRole>().showTextDiffsWindow(ifFloatingWindowsRole::Show::WithKeys);
    } else {
        modRoles::get<ifFloatingWindowsRole>().closeTextDiffsWindow();
    }
}

void clsRasterizationManager::setUOM(qint64 uom)
{
    // Stored without a comparison: observers are told even when the unit stays the same.
    mUOM = uom;
    notifyListenersNewUOM();
}

void clsRasterizationManager::savePrefs()
{
    // Checked before either record is written, so a missing store throws with nothing saved.
    if (!modV4Globals::gThePrefs)
        throw NilObjectException("clsRasterizationManager.savePrefs - no preferences store");
    getRasterParams().savePrefs(modV4Globals::gThePrefs.get());
    mDifferenceParams->savePrefs(modV4Globals::gThePrefs.get());
}
