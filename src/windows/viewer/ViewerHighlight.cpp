// The viewer's answers to the page-box, annotation and difference highlight requests
// other windows send through the coordinator.
#include "windows/viewer/winPDFviewer.h"

#include "controls/myBevelButton.h"
#include "view/PictureViewContainer.h"

// Scrolls the box into view, switches the display to its document and brings the window to the
// front.
void winPDFviewer::hiliteBBox(qint64 pdfNum, const PdfRect &rect)
{
    mPictureViewContainer1->scaleAndScrollToFitBBoxInView(rect, pdfNum, false);
    // Documents count from 1 and rows from 0: PDF 2 is row 1, whose tag is code 1. An invalid tag
    // leaves the displayed picture as it is.
    const QVariant tag = mMyBBDisplayPDF->getRowTag(pdfNum - 1);
    if (tag.isValid())
        setPDFbeingDisplayed(tag.toLongLong());
    mMyBBDisplayPDF->setCaption(mMyBBDisplayPDF->getCaptionForCurrentItem());
    show();
    raise();
    activateWindow();
}

void winPDFviewer::clearHilitedBBox()
{
    mPictureViewContainer1->clearHighlightedBBox();
}

void winPDFviewer::selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomToAnnotation)
{
    // A request that arrives while the window is updating itself is dropped, which stops a
    // selection from setting off another one.
    if (mSelfUpdateInProgress)
        return;
    mSelfUpdateInProgress = true;
    try {
        mPictureViewContainer1->selectAnnotation(annotation, pdfNum, zoomToAnnotation);
    } catch (...) {
        // If the flag stayed set after an exception, later selections and check box clicks would
        // be ignored.
        mSelfUpdateInProgress = false;
        throw;
    }
    mSelfUpdateInProgress = false;
}

// The viewer does nothing with pointer positions reported to it.
void winPDFviewer::mouseCorrdinatesChanged(float, float, const DynaPDFAnnotationExRef &, qint64) {}

void winPDFviewer::diffHighlightChanged()
{
    renderChanged();
}
