#pragma once
// The group that marks one rectangle of a page over its picture (a text line's box),
// and the media-box outlines of both current pages. Both are built in page points in
// the overlays' frame: x the page's own x, y downwards from the media box's top.
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"

#include <QColor>
#include <QtGlobal>
#include <memory>

class ifOverlaySource;

namespace modOverlays {

inline constexpr quint32 kBoxHiliteFill = 0xFFE411;
inline constexpr quint32 kPDF1MediaOutline = 0x00FF00;
inline constexpr quint32 kPDF2MediaOutline = 0x0000FF;

// Member 0 an invisible frame over the media box (its Height is the page height),
// member 1 the rectangle, red-bordered and tinted yellow. Sizes are absolute,
// centres are midpoints: a reversed rectangle gives the same group.
std::shared_ptr<Group2D> buildBoxGroup(const PdfRect &media, const PdfRect &rect, const QColor &borderColor);

// The box group of document n (1 for PDF 1, any other value for PDF 2); null when the
// coordinator does not hold both documents. The media box comes from the page object
// of the current page, or from page 1 of the document's working document when the
// page object has none. Throws NilObjectException when the page object or every
// media box is missing. The border is the red accent of the moment.
std::shared_ptr<Group2D> getPDFGroup2DForBBox(const ifOverlaySource &source, qint64 n, const PdfRect &rect);

// Appends an outline of the media box of PDF 1's current page (green) to group1 and
// of PDF 2's (blue) to group2. Throws NilObjectException for a missing document or
// media box; PDF 1's outline stays appended when PDF 2's fails.
void getAllPDFMediaBoxGroups(const ifOverlaySource &source, Group2D &group1, Group2D &group2);

}  // namespace modOverlays
