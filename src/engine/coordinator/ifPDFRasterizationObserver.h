#pragma once
// What a window that follows the comparison is told. Every notification arrives on
// the main thread, synchronously, inside the coordinator operation that sends it;
// the receiver then reads what it needs through the coordinator's accessors.
// Every operation has an empty body, so a window overrides only what it acts on.
// An observer leaves every coordinator it is subscribed to when it is destroyed, so
// a window that forgets to unsubscribe is never called afterwards.
#include "engine/overlays/DynaPDFAnnotationExMBS.h"
#include "model/clsRasterizationResult.h"
#include "platform/pdflib/PdfTypes.h"

#include <QtGlobal>
#include <vector>

class clsDynaPDFMBS;
class clsRasterizationManager;

class ifPDFRasterizationObserver {
public:
    ifPDFRasterizationObserver() = default;
    // A copy is subscribed nowhere.
    ifPDFRasterizationObserver(const ifPDFRasterizationObserver &) {}
    ifPDFRasterizationObserver &operator=(const ifPDFRasterizationObserver &) { return *this; }
    virtual ~ifPDFRasterizationObserver();

    // The all-pages check ended without completing; clearList asks to empty the list.
    virtual void autoCheckCancelled(bool clearList) { (void)clearList; }
    virtual void autoCheckComplete(const std::vector<double> &results) { (void)results; }
    // One more page pair of the all-pages check is done. percentDiffs is a fraction
    // 0..1; a pair that could not be compared comes with percentDiffs and numDiffs -1.
    virtual void autoCheckProgress(qint64 numPages, qint64 currentPage, double percentDiffs, qint64 numDiffs,
                                   qint64 numTextDiffs)
    {
        (void)numPages, (void)currentPage, (void)percentDiffs, (void)numDiffs, (void)numTextDiffs;
    }
    virtual void clear() {}
    virtual void clearHilitedBBox() {}
    virtual void diffHighlightChanged() {}
    virtual void hiliteBBox(qint64 pdfNum, const PdfRect &rect) { (void)pdfNum, (void)rect; }
    virtual void mouseClickedAtPointInDoc(double x, double y) { (void)x, (void)y; }
    virtual void mouseCorrdinatesChanged(float x, float y, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum)
    {
        (void)x, (void)y, (void)annotation, (void)pdfNum;
    }
    virtual void newPage() {}
    virtual void paramsChanged() {}
    virtual void pdfLoaded(qint64 pdfNum, clsDynaPDFMBS *pdf) { (void)pdfNum, (void)pdf; }
    // A file was opened into PDF pdfNum's slot (at once, or when its read on a thread of
    // its own ended).
    virtual void pdfOpened(qint64 pdfNum) { (void)pdfNum; }
    virtual void picReady(const clsRasterizationResult &result) { (void)result; }
    virtual void rasterizationBegun() {}
    virtual void refresh() {}
    virtual void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomToAnnotation)
    {
        (void)annotation, (void)pdfNum, (void)zoomToAnnotation;
    }
    virtual void uomChanged(qint64 uom) { (void)uom; }
    virtual void updatePageMapping() {}

private:
    friend class clsRasterizationManager;
    // The coordinators this observer is subscribed to (kept by them).
    std::vector<clsRasterizationManager *> mSubscribedTo;
};
