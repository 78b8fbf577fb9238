// The viewer's answers to the coordinator's rendering notifications, its central
// update (renderChanged) and the status line.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/ViewerStatusLine.h"
#include "windows/viewer/WindowSplitter.h"

#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "view/PictureViewContainer.h"
#include "view/contPageSelector.h"
#include "windows/controller/settings/RenderSizeCheck.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

namespace {

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

// Empties the view and raises the cover first, so the old page's picture cannot pass for the new
// one. The page selector follows the manager at once, without waiting for renderChanged.
void winPDFviewer::rasterizationBegun()
{
    ++mRasterizationsBegun;
    mPictureViewContainer1->Clear();
    showCover();
    // Another page can be asked for while this one is drawn, however long it takes.
    if (mManager->getPDFsValid()) {
        setDisplayEnabled(true);
        setNumPages();
        mContPageSelector1->setPage(mManager->getCurrentPage());
    }
    // On screen at once: the workers already run, so this costs them nothing.
    if (isVisible())
        repaint();
}

// The cover is inset from the picture view by 32 pixels on the left, 45 at the top, 27 on the
// right (59 - 32) and 31 at the bottom (76 - 45). A view of 800 by 600 at 0,0 gives a cover of 741
// by 524 at 32,45.
void winPDFviewer::showCover()
{
    const QRect view = mPictureViewContainer1->geometry();
    const QRect cover(view.left() + 32, view.top() + 45, view.width() - 59, view.height() - 76);
    mLabelPleaseWait->setGeometry(cover);
    mLabelPleaseWait->setText(QString::fromUtf8(modViewerStatus::kPleaseWait));
    // Starting a running timer restarts it, so the wait counts from the latest cover. hideCover in
    // renderChanged stops it.
    mTimerStillDrawing->start();
    mRectPleaseWait->setGeometry(cover);
    mRectPleaseWait->setVisible(true);
    mLabelPleaseWait->setVisible(true);
    mLabelPleaseWait->setEnabled(true);
    mRectPleaseWait->setEnabled(true);
    setTextColour(mStNumBadPxels, QColor(0, 0, 0));
    mStNumBadPxels->setText(QString::fromLatin1(modViewerStatus::kRasterizing));
    mStNumBadPxels->update();
    mPictureViewContainer1->update();
    mRectPleaseWait->update();
    mLabelPleaseWait->update();
}

// Replaces only the words on the cover; the next showCover puts the short text back. A cover
// already gone is left alone.
void winPDFviewer::tellStillDrawing()
{
    if (mLabelPleaseWait->isVisible())
        mLabelPleaseWait->setText(modViewerStatus::stillDrawingText(mManager->getCurrentPage()));
}

void winPDFviewer::picReady(const clsRasterizationResult &result)
{
    // Only a result with an empty mID redraws the view; the layer lists are updated for either
    // kind while the PDFs are valid.
    if (result.mID.isEmpty())
        renderChanged();
    if (mManager->getPDFsValid()) {
        updateLayers(1);
        updateLayers(2);
    }
}

void winPDFviewer::pdfLoaded(qint64 pdfNum, clsDynaPDFMBS *)
{
    if (pdfNum == 1 || pdfNum == 2) {
        // pdfNum counts from 1 and the scans from 0, so PDF 2 resets mLayerScans[1]. The former
        // scan is dropped before updateLayers runs.
        mLayerScans[pdfNum - 1].reset();
        updateLayers(pdfNum);
    }
}

void winPDFviewer::refresh()
{
    mPictureViewContainer1->refresh();
}

void winPDFviewer::clear()
{
    mLayerScans[0].reset();
    mLayerScans[1].reset();
    mSplitterPosWhenRead.reset();
    mLbLayers1->clear();
    mLbLayers2->clear();
    mCnvsPDF1Layers->update();
    mCnvsPDF2Layers->update();
    turnAnimationOnOff(false);
    renderChanged();
    // Last, because renderChanged may have written a status of its own.
    mStNumBadPxels->setText(QString());
}

// Brings the view, its controls, the cover and the status line in step with the manager's present
// state. While the chosen picture is still being made it leaves early with the cover up; otherwise
// it picks one status and takes the cover down.
void winPDFviewer::renderChanged()
{
    const auto hideCover = [this] {
        mTimerStillDrawing->stop();
        if (!mLabelPleaseWait->isVisible())
            return;
        mLabelPleaseWait->setVisible(false);
        mRectPleaseWait->setVisible(false);
        mLabelPleaseWait->setEnabled(false);
        mRectPleaseWait->setEnabled(false);
    };
    try {
        const qint64 page = mManager->getCurrentPage();
        QImage picture;
        QString name;
        qint64 type = ResultType::kDifference;
        switch (mPDFBeingDisplayed) {
        case 0:
            picture = mManager->getP1();
            name = QStringLiteral("PDF 1");
            type = ResultType::kPDF1Page;
            break;
        case 1:
            picture = mManager->getP2();
            name = QStringLiteral("PDF 2");
            type = ResultType::kPDF2Page;
            break;
        default:
            picture = mCbPDF->isChecked() ? mManager->getPDiff(false) : mManager->getPDiffsONLY();
            name = QStringLiteral("Difference");
            break;
        }
        // The picture shown is still being made: the cover stays (or comes back) over
        // the empty view until it is there, and nothing of another page shows meanwhile.
        // (The differences alone stay over a re-render; the difference itself goes.)
        const QImage &awaited = type == ResultType::kDifference ? mManager->getPDiff(false) : picture;
        // All three must hold: a missing picture that is not being made falls through to the
        // status below, where a failure or an empty line takes the place of an endless wait.
        const bool coming = awaited.isNull() && mManager->getPDFsValid() && mManager->isPictureComing(type);

        // Marks the index change as the viewer's own while it happens; the catch below lowers the
        // flag too, as an exception in between would leave it set.
        mSelfUpdateInProgress = true;
        mMyBBDisplayPDF->setListIndex(mPDFBeingDisplayed);
        mSelfUpdateInProgress = false;

        if (mManager->getPDFsValid()) {
            setDisplayEnabled(true);
            if (coming) {
                if (!mPictureViewContainer1->mDisplayPic.isNull())
                    mPictureViewContainer1->Clear();
            } else {
                mPictureViewContainer1->setDisplayPic(mPDFBeingDisplayed, picture);
            }
            mPictureViewContainer1->setTitle(name);
            setNumPages();
            mContPageSelector1->setPage(mManager->getCurrentPage());
        } else {
            setDisplayEnabled(false);
            mPictureViewContainer1->Clear();
            mPictureViewContainer1->setTitle(QString());
        }

        if (coming) {
            // A cover already up is left as it is: showing it again would restart the timer and
            // put the first text back over the one from tellStillDrawing.
            if (!mLabelPleaseWait->isVisible())
                showCover();
            titleSelf();
            return;
        }
        // A blank view with no word would pass for an empty page, and the other page's
        // picture with no difference for "No differences detected".
        const bool pdf1Failed = mManager->isPictureFailed(ResultType::kPDF1Page);
        const bool pdf2Failed = mManager->isPictureFailed(ResultType::kPDF2Page);
        // Tested before the empty picture, and for both pages whichever is shown. With PDF 1 on
        // view and page 3 of PDF 2 failed, with no size problem and no known reason, the line says
        // "Page 3 - PDF 2 could not be rendered".
        if ((pdf1Failed || pdf2Failed) && mManager->getPDFsValid()) {
            const bool tooLarge =
                modRenderSizeCheck::renderSizeProblem(*mManager, mManager->getRasterParams()).has_value();
            setTextColour(mStNumBadPxels, modV4Globals::getRedColor());
            mStNumBadPxels->setText(modViewerStatus::renderFailedText(page, pdf1Failed, pdf2Failed, tooLarge,
                                                                      mManager->pictureFailure()));
        } else if (picture.isNull()) {
            mStNumBadPxels->setText(QString());
        } else if (mManager->differenceFailed()) {
            // A difference that could not be computed is no "no differences".
            setTextColour(mStNumBadPxels, modV4Globals::getRedColor());
            mStNumBadPxels->setText(modViewerStatus::failedText(page));
        } else {
            const double fraction = mManager->getPercentDiffPixels();
            setTextColour(mStNumBadPxels, modViewerStatus::statusColour(fraction));
            mStNumBadPxels->setText(modViewerStatus::statusText(page, fraction, mManager->getNumDiffPixels()));
        }
        hideCover();
        titleSelf();
    } catch (const std::exception &e) {
        mSelfUpdateInProgress = false;
        modDebug::debug(QStringLiteral("winPDFviewer.renderChanged - ") + QString::fromUtf8(e.what()));
        // The cover never stays up over a picture that will not come.
        hideCover();
    }
}

// The page selector and the zoom control are not switched here; setNumPages does that from the
// page count.
void winPDFviewer::setDisplayEnabled(bool enabled)
{
    mBbAnimate->setEnabled(enabled);
    mMyBBDisplayPDF->setEnabled(enabled);
    mSlidAnimSpeed->setEnabled(enabled);
}
