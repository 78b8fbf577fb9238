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
