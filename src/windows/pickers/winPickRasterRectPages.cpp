// The pages the dialog draws, the renders of both and their hand-back, and
// which of the two pictures the view shows.
#include "controls/zoomCtrl2.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "pdf/rendering/PickerJobSupport.h"
#include "pdf/rendering/RenderPlan.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/PickerShownPages.h"
#include "windows/pickers/winPickRasterRect.h"

#include <QToolButton>
#include <cmath>

void winPickRasterRect::doRasterize()
{
    const clsPDFRasterParams &p = *mMyPrivatePDFRasterParams;
    mRound = modPickerJob::nextRound();
    const auto render = [this, &p](int n, const QString &file, qint64 page, qint64 type) {
        const modPickerShownPages::ShownPage shown = modPickerShownPages::shownPage(*mManager, n, file, page);
        (n == 1 ? mMedia1 : mMedia2) = shown.media;
        // The pictures go through this dialog's coordinator (the program's, or a test's).
        modPickerShownPages::renderWhole(*mManager, QStringLiteral("winPickRasterRect"),
                                         QString::fromLatin1(n == 1 ? kJobPDF1 : kJobPDF2), type, n, shown, page, p,
                                         mRound, mStop);
    };
    render(1, mPDFfile1, mPageNum1, 13);
    render(2, mPDFfile2, mPageNum2, 14);
}

void winPickRasterRect::picReady(const clsRasterizationResult &result)
{
    // Only the dialog's own pictures count: a late result of the comparison must not
    // switch the document "Crop" applies to.
    const bool first = result.mID == QLatin1String(kJobPDF1);
    if (!first && result.mID != QLatin1String(kJobPDF2))
        return;
    // A closed dialog's render may end after this one opened.
    if (result.mGeneration != mRound)
        return;
    // A failed render hands back no picture; that side keeps the coordinator's.
    if (!result.mPic.isNull()) {
        if (first) {
            mMyMediaBox72dpiPicPDF1 = result.mPic;
            mView->setPrivatePDF1Pic(result.mPic);
        } else {
            mMyMediaBox72dpiPicPDF2 = result.mPic;
            mView->setPrivatePDF2Pic(result.mPic);
        }
        placeRectangle(first ? 1 : 2);
    }
    // The pictures come while the dialog is open: the document the user chose stays shown.
    setPDFbeingDisplayed(mPDFBeingDisplayed);
    selectSegment(mPDFBeingDisplayed);
    mView->updateScrollBars();
}

void winPickRasterRect::placeRectangle(int n)
{
    // The view placed its rectangles, when it opened, about the centre of a render of
    // this kind before this one (none in a new program). The rectangle's group has the
    // media box's top-left corner at its origin, so on this picture of the whole media
    // box it goes where that corner shows, or a turned page's rectangle lies off the page.
    const std::optional<PdfRect> &media = n == 1 ? mMedia1 : mMedia2;
    if (!media)
        return;
    const clsPDFRasterParams &p = *mMyPrivatePDFRasterParams;
    const qint64 a = modRenderPlan::foldRotation(n == 1 ? p.PDF1RotAngle() : p.PDF2RotAngle());
    // Where that corner shows depends on the page's size and turn, not on where its
    // media box lies.
    const PdfRect atOrigin(0, std::fabs(media->Height()), std::fabs(media->Width()), 0);
    const modRenderPlan::VectorCenter c = modRenderPlan::vectorCenter(atOrigin, atOrigin, a);
    (n == 1 ? mView->mPDF1MediaVectorCenterX : mView->mPDF2MediaVectorCenterX) = c.x;
    (n == 1 ? mView->mPDF1MediaVectorCenterY : mView->mPDF2MediaVectorCenterY) = c.y;
}

void winPickRasterRect::rasterizationBegun() { mView->Clear(); }

void winPickRasterRect::setPDFbeingDisplayed(qint64 n)
{
    mPDFBeingDisplayed = n;
    mCurrentDisplayPic = n;
    mTheTitle = n == 0 ? QStringLiteral("PDF 1") : QStringLiteral("PDF 2");
    renderChanged();
}

void winPickRasterRect::renderChanged()
{
    const QString caption = mPDFBeingDisplayed == 0 ? QStringLiteral("PDF 1") : QStringLiteral("PDF 2");
    mView->setDisplayPic(mPDFBeingDisplayed);
    mView->setTitle(caption);
}

void winPickRasterRect::segCtrlPDFDisplay_Action(int index)
{
    (void)index;
    if (mSelfUpdateInProgress)
        return;
    for (int i = 0; i < mSegments->segmentCount(); ++i)
        if (mSegments->segment(i)->isChecked()) {
            setPDFbeingDisplayed(i);
            return;
        }
    setPDFbeingDisplayed(0);
}

void winPickRasterRect::showDocument(qint64 n)
{
    mTheTitle = n == 0 ? QStringLiteral("PDF 1") : QStringLiteral("PDF 2");
    mCurrentDisplayPic = n;
    mPDFBeingDisplayed = n;
    mView->setDisplayPic(n);
    mView->setTitle(mTheTitle);
    selectSegment(n);
}

void winPickRasterRect::selectSegment(qint64 n)
{
    mSelfUpdateInProgress = true;
    for (int i = 0; i < mSegments->segmentCount(); ++i)
        mSegments->segment(i)->setChecked(i == n);
    mSelfUpdateInProgress = false;
}

modV4Globals::pdfViewParams winPickRasterRect::getRenderParams() const { return mView->getParams(); }

void winPickRasterRect::setScales(qint64 percent) { mView->setScaleFactor(double(percent) / 100.0, true); }
