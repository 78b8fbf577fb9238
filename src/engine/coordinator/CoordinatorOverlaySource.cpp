/*
 * Answers the overlay code's questions about the current documents, pages and settings by asking
 * the coordinator anew on each call, so no copy is kept here that could go stale. The two
 * notifications take the same way and reach the observers through the coordinator's own rounds.
 * The coordinator is held by reference and has to outlive this object.
 */
#include "engine/coordinator/CoordinatorOverlaySource.h"

#include "engine/coordinator/clsRasterizationManager.h"

bool CoordinatorOverlaySource::getPDFsValid() const { return mCoordinator.getPDFsValid(); }

std::shared_ptr<const PdfPageBoxes> CoordinatorOverlaySource::getPDF1PageObject() const
{
    return mCoordinator.getPDF1PageObject();
}

std::shared_ptr<const PdfPageBoxes> CoordinatorOverlaySource::getPDF2PageObject() const
{
    return mCoordinator.getPDF2PageObject();
}

// A borrowed pointer, null when no document is held; ownership stays with the coordinator's smart
// pointer.
clsDynaPDFMBS *CoordinatorOverlaySource::getPDF1() const { return mCoordinator.getPDF1().get(); }

clsDynaPDFMBS *CoordinatorOverlaySource::getPDF2() const { return mCoordinator.getPDF2().get(); }

const clsPDFRasterParams &CoordinatorOverlaySource::getRasterParams() const { return mCoordinator.getRasterParams(); }

void CoordinatorOverlaySource::notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                                   qint64 pdfNum)
{
    mCoordinator.notifyListeners2HighlightAnnotation(annotation, pdfNum);
}

void CoordinatorOverlaySource::notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                                qint64 pdfNum, bool zoomTo)
{
    mCoordinator.notifyListeners2SelectAnnotation(annotation, pdfNum, zoomTo);
}
