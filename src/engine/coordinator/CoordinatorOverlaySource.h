#pragma once
// The coordinator as the overlay operations and the page renderers' outlines see it.
#include "engine/overlays/ifOverlaySource.h"

class clsRasterizationManager;

class CoordinatorOverlaySource final : public ifOverlaySource {
public:
    explicit CoordinatorOverlaySource(clsRasterizationManager &coordinator) : mCoordinator(coordinator) {}

    bool getPDFsValid() const override;
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const override;
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const override;
    clsDynaPDFMBS *getPDF1() const override;
    clsDynaPDFMBS *getPDF2() const override;
    const clsPDFRasterParams &getRasterParams() const override;
    void notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum) override;
    void notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum,
                                          bool zoomTo) override;

private:
    clsRasterizationManager &mCoordinator;
};

// The page pair the all-pages check is setting up, as its render jobs' outlines see
// it: the pages being rendered, not the pair on display (which may be another pair,
// or one that failed to import).
class CheckPageSource final : public ifDisplayedPageSource {
public:
    std::shared_ptr<const PdfPageBoxes> page1, page2;

    bool getPDFsValid() const override { return true; }
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const override { return page1; }
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const override { return page2; }
};
