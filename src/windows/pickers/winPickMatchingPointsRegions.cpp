// The pages the dialog draws and the regions its views show: taking both pages,
// the enlargement, the renders and their hand-back, and the alignment preview.
#include "windows/pickers/winPickMatchingPoints.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"
#include "pdf/rendering/PickerJobSupport.h"
#include "pdf/rendering/clsPDFRasterObj_PIC.h"
#include "windows/pickers/AlignmentPreview.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/PickerShownPages.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kCustomBox = 5;
}  // namespace

// Returns an empty string on success and otherwise the text that says what is wrong. The frame,
// shift and document members are written after the last check, so a refused page leaves them as
// they were.
QString winPickMatchingPoints::setPDF(int pdfNum, const QString &file, qint64 page)
{
    const QString which = QStringLiteral("PDF %1").arg(pdfNum);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QStringLiteral("The file of %1 cannot be found.").arg(which);
    // The page's data is the comparison's: nothing of the file is read here.
    const modPickerShownPages::ShownPage shown = modPickerShownPages::shownPage(*mManager, pdfNum, file, page);
    switch (shown.refusal) {
    case modPickerShownPages::Refusal::None: break;
    case modPickerShownPages::Refusal::NoDocument:
        throw NilObjectException(
            QStringLiteral("winPickMatchingPoints.setPDF - the comparison has no %1").arg(which).toStdString());
    case modPickerShownPages::Refusal::OtherFile:
        modDebug::debug(QStringLiteral("winPickMatchingPoints.setPDF - %1 is not the file the comparison shows").arg(which));
        return QStringLiteral("%1 (%2) cannot be read.").arg(which, QFileInfo(file).fileName());
    case modPickerShownPages::Refusal::OtherPage:
        modDebug::debug(QStringLiteral("winPickMatchingPoints.setPDF - page %1 of %2 is not the page the comparison shows")
                            .arg(page)
                            .arg(which));
        return QStringLiteral("Page %1 of %2 (%3) cannot be read.").arg(page).arg(which, QFileInfo(file).fileName());
    }
    // The angle comes from mParams, so the rotations must be set there before the pages are
    // loaded. Quarter turns pass, as 270 % 90 is 0; an angle of 45 leaves 45 and is refused.
    const qint64 rotation =
        modV4Globals::standardizePDFRotationAngle(pdfNum == 1 ? mParams.PDF1RotAngle() : mParams.PDF2RotAngle());
    if (rotation % 90 != 0)
        return QStringLiteral("%1 cannot be shown turned by %2 degrees.").arg(which).arg(rotation);
    if (!shown.media)
        return QStringLiteral("Page %1 of %2 has no media box.").arg(page).arg(which);
    modPickerGeometry::PageFrame &frame = pdfNum == 1 ? mFrame1 : mFrame2;
    // The box is normalised first because the shift below is computed from its left edge. Where
    // handBackShift gives no value, the shift is zero and reference points equal page points.
    frame.media = modPickerGeometry::normalised(*shown.media);
    frame.rotation = rotation;
    const QPointF shift = modPickerGeometry::handBackShift(rotation, frame.media.Left).value_or(QPointF(0, 0));
    (pdfNum == 1 ? mShift1 : mShift2) = shift;
    (pdfNum == 1 ? mPDF1 : mPDF2) = shown.pdf;
    return {};
}

// Stops at the first problem, so page 2 is not looked at when page 1 is refused. The enlargement
// is worked out last because it needs the media boxes that setPDF stores in both frames.
QString winPickMatchingPoints::loadDocuments()
{
    mParams.setPdfBox2Rasterize(kCustomBox);
    mParams.setRasterizeFactor(1.0);
    mParams.setDoColorManage(false);
    // With both page scales at 1, the rasterize factor, which doRasterize sets to the enlargement,
    // is the one magnification these parameters carry.
    mParams.setPDF1Scale(1.0);
    mParams.setPDF2Scale(1.0);
    for (int n = 1; n <= 2; ++n) {
        const QString problem = setPDF(n, n == 1 ? mPDFfile1 : mPDFfile2, n == 1 ? mPageNum1 : mPageNum2);
        if (!problem.isEmpty())
            return problem;
    }
    // One factor serves both pages, so they are shown at the same scale. It has no value when a
    // page has no extent.
    const std::optional<double> fit =
        modPickerGeometry::fitEnlargement(mFrame1.media, mFrame2.media, getPicDim());
    if (!fit)
        return QStringLiteral("A page to pick the points on has no extent.");
    mEnlargementFactorToFitBothPDFs = *fit;
    return {};
}

// Index 0 is Fit, and 1 to 5 pick from the table: index 2 gives kFixed[1], which is 5. Any other
// index, such as -1, changes nothing.
void winPickMatchingPoints::SegmentedControl1_Action(int index)
{
    static constexpr double kFixed[] = {2.5, 5, 10, 25, 50};
    if (index == 0)
        setEnlargement(mEnlargementFactorToFitBothPDFs);
    else if (index >= 1 && index <= 5)
        setEnlargement(kFixed[index - 1]);
}

// At Fit each view is centred on its page, at any other factor on the marked point, or on page
// point (0, 0) when none is marked. The exact comparison works because the Fit segment passes the
// stored value itself. A fixed step that equals it, say 2.5 when the fit is 2.5, is therefore
// treated as Fit.
void winPickMatchingPoints::setEnlargement(double factor)
{
    if (factor == mEnlargementFactorToFitBothPDFs) {
        mCtrPDF1 = mFrame1.centreTopDown();
        mCtrPDF2 = mFrame2.centreTopDown();
    } else {
        mCtrPDF1 = mFrame1.topDown(mSelectedRefPtPDF1.value_or(QPointF()));
        mCtrPDF2 = mFrame2.topDown(mSelectedRefPtPDF2.value_or(QPointF()));
    }
    mEnlargementFactor = factor;
    updateMatrices();
    doRasterize();
}

// Both matrices use the same enlargement but each page's own rotation and centre. They go stale
// when one of these changes, so mEnlargementFactor and the centres must be set before this call.
void winPickMatchingPoints::updateMatrices()
{
    mMasterMatrix1 = modPickerGeometry::masterMatrix(mEnlargementFactor, mFrame1.rotation, mCtrPDF1);
    mMasterMatrix2 = modPickerGeometry::masterMatrix(mEnlargementFactor, mFrame2.rotation, mCtrPDF2);
}

void winPickMatchingPoints::doRasterize()
{
    mParams.setRasterizeFactor(mEnlargementFactor);
    updateMatrices();
    // The regions of an earlier enlargement are not wanted any more.
    mStop->stop();
    // The old object stays stopped, so the new jobs need one of their own or they would be stopped
    // from the start.
    mStop = std::make_shared<pdflib::RenderStop>();
    // Set before a job runs, because picReady compares each region's result with this number and
    // drops the ones that differ.
    mRound = modPickerJob::nextRound();
    // Counts down to zero as regions arrive. A page that is skipped below is taken off at once:
    // with one of the two skipped, a single picture brings the count from 1 to 0.
    mRegionsAwaited = 2;
    for (int n = 1; n <= 2; ++n) {
        const bool first = n == 1;
        const QString &file = first ? mPDFfile1 : mPDFfile2;
        const clsDynaPDFMBSPtr &doc = first ? mPDF1 : mPDF2;
        if (file.isEmpty() || !QFileInfo::exists(file) || !doc) {
            --mRegionsAwaited;
            continue;
        }
        (first ? mCanvas1 : mCanvas2)->setPic(QImage(), std::nullopt);
        // The region shows the layers the comparison shows: the job carries them.
        clsPDFRasterObj_PIC raster(QString::fromLatin1(first ? kJobPDF1 : kJobPDF2));
        raster.setProps(first ? ResultType::kPickPDF1 : ResultType::kPickPDF2, doc, first ? mPageNum1 : mPageNum2,
                        mParams);
        // The region is derived from the master matrix, which is why the matrices are brought up
        // to date before this loop.
        raster.setRegion(modPickerGeometry::regionRect(first ? mMasterMatrix1 : mMasterMatrix2,
                                                       first ? mFrame1 : mFrame2, getPicDim()));
        // Has to come before run: it gives the job its round and its stop object, without which
        // picReady could not match the result.
        modPickerShownPages::prepare(raster, *mManager, n, mRound, mStop);
        raster.run();
    }
}

void winPickMatchingPoints::setPic(int pdfNum, const QImage &picture, const std::optional<QPointF> &point)
{
    (pdfNum == 1 ? mCanvas1 : mCanvas2)->setPic(picture, point);
}

void winPickMatchingPoints::picReady(const clsRasterizationResult &result)
{
    // Half the view as a fraction, for placing marks. The arrow positions further down use whole
    // pixels: a side of 301 would give 150.5 here and 150 there.
    const double h = getPicDim() * 0.5;
    const int n = result.mID == QLatin1String(kJobPDF1) ? 1 : result.mID == QLatin1String(kJobPDF2) ? 2 : 0;
    // A region of an earlier enlargement, or of a closed dialog, may end after this one was asked for.
    if (n != 0 && result.mGeneration != mRound)
        return;
    if (n == 0) {
        // The comparison's own results leave the views, the points and the arrow
        // positions alone.
        updateLabels();
        return;
    }
    (n == 1 ? mDX1 : mDX2) = 0;
    (n == 1 ? mDY1 : mDY2) = 0;
    QImage &pic = n == 1 ? mPic1 : mPic2;
    pic = result.mPic;
    // Away from Fit the region is centred on the marked point, so the mark belongs in the middle
    // of the view. At Fit the block below moves it.
    setPic(n, pic, QPointF(h, h));
    if (atFit()) {
        const std::optional<QPointF> &point = n == 1 ? mSelectedRefPtPDF1 : mSelectedRefPtPDF2;
        if (point) {
            // The result is an offset from the view's centre, so h is added to get view pixels:
            // with h at 150, an offset of (20, -10) puts the mark at (170, 140).
            const QPointF f = translatePDFCoordinates2FitCanvas(n, *point);
            (n == 1 ? mCanvas1 : mCanvas2)->setSelectedPoint(QPointF(f.x() + h, f.y() + h));
        }
    }
    const qint64 centre = getPicDim() / 2;
    mCanvas1CenterX = mCanvas2CenterX = mCanvas1CenterY = mCanvas2CenterY = centre;
    // Results of other rounds have returned above, so just the current regions count down, 2 to 1
    // to 0. The clamp keeps a surplus result from taking the count below zero.
    mRegionsAwaited = std::max(0, mRegionsAwaited - 1);
    // A null picture holds the preview back even when no region is awaited any more.
    if (mRegionsAwaited == 0 && !mPic1.isNull() && !mPic2.isNull())
        createAlignmentPic();
    updateLabels();
}

void winPickMatchingPoints::createAlignmentPic()
{
    // At Fit the regions are centred on the pages and not on the marked points, so laying them
    // over each other would not compare the points. The preview is left empty.
    if (atFit()) {
        mAlignmentPic = QImage();
    } else {
        // The view lets go of the last preview so that its pixels can be written over.
        mCanvasAlignment->setPicture(QImage());
        // No preview until both regions are there.
        mAlignmentPic = modAlignmentPreview::build(mPic1, QPoint(int(mDX1), int(mDY1)), mPic2,
                                                   QPoint(int(mDX2), int(mDY2)), mFiftyPercentMappingArr,
                                                   std::move(mAlignmentPic));
    }
    // Reached from both branches, so a step back to Fit also clears the earlier preview from the
    // view.
    mCanvasAlignment->setPicture(mAlignmentPic);
    mCanvasAlignment->update();
}
