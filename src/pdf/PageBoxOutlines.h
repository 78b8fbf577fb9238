#pragma once
// The page-box outlines that every page renderer hands back with its picture: up to
// three rectangles for the media (teal), bleed (red) and trim (green) boxes, in PDF
// points, x from the page's x origin and y downwards from the media box's top.
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"

#include <QtGlobal>
#include <memory>
#include <optional>

class clsDynaPDFMBS;

// What the outlines need of the comparison coordinator: whether both documents are
// loaded, and the page object of each document's page on display. The coordinator
// implements it.
class ifDisplayedPageSource {
public:
    virtual ~ifDisplayedPageSource() = default;
    virtual bool getPDFsValid() const = 0;
    virtual std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const = 0;
    virtual std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const = 0;
};

namespace modPageBoxOutlines {

// Border colours.
inline constexpr quint32 kMediaColor = 0x008888;
inline constexpr quint32 kBleedColor = 0xDA0702;
inline constexpr quint32 kTrimColor = 0x16C100;

// The group for three boxes as they were found. Throws NilObjectException when a box
// that a comparison needs is missing (the media or the bleed box, or the trim box
// when media and bleed differ).
std::shared_ptr<Group2D> buildOutlines(const std::optional<PdfRect> &media, const std::optional<PdfRect> &bleed,
                                       const std::optional<PdfRect> &trim);

// The outline group of the current page of PDF 1 (pdfNum 1) or PDF 2 (any other
// number). Boxes the page object lacks come from the renderer's own document
// (getRectForBox). Null when the coordinator does not hold both documents; throws
// NilObjectException when the page object, or a needed fallback, is missing.
std::shared_ptr<Group2D> getPageRects(qint64 pdfNum, const ifDisplayedPageSource &coordinator,
                                      const clsDynaPDFMBS *renderersDocument);

// The difference worker's failure hook; it has nothing to do.
inline void handleOutOfMemory() {}

}  // namespace modPageBoxOutlines
