#pragma once
// Carries a rectangle of a page between PDF page coordinates and the enclosing group
// of the comparison-rectangle picker: member 0 the page outline (the media box, its
// top-left corner at the group's origin, y downwards), member 1 a clsDraggableRect
// over the rectangle. The group's own X, Y, Scale and Rotation are left to its user.
#include "engine/overlays/clsDraggableRect.h"
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"

#include <QtGlobal>
#include <memory>
#include <optional>

class ifOverlaySource;

namespace modOverlays {

// The enclosing group for a rectangle over a media box.
std::shared_ptr<Group2D> getDraggabelRectGroupForPDFFromDynaPDFRect(const PdfRect &media, const PdfRect &rect);
// The same over the media box of document n's current page (1 for PDF 1, any other
// value for PDF 2); throws NilObjectException when that document or its media box
// is missing.
std::shared_ptr<Group2D> getDraggabelRectGroupForPDFFromDynaPDFRect(const ifOverlaySource &source, qint64 n,
                                                                    const PdfRect &rect);

// The page rectangle the group's draggable rectangle covers, for a group drawn
// turned by rotationDegrees (0, 90, 180 or 270; any other value centres the
// rectangle on the page) and at the group's Scale. None for a null group or one
// that does not hold exactly two members; throws NilObjectException when the
// members are not an outline and a draggable rectangle.
std::optional<PdfRect> getDynaPDFRectForPDFFromRectShapeGroup(const PdfRect &media, qint64 rotationDegrees,
                                                              const Group2D *group);
// The same with document n's media box and its rotation of the raster parameters
// (PDF1RotAngle / PDF2RotAngle); the document and its media box are required even
// for a null group.
std::optional<PdfRect> getDynaPDFRectForPDFFromRectShapeGroup(const ifOverlaySource &source, qint64 n,
                                                              const Group2D *group);

// Gives the group the scale it is drawn at and lets the rectangle re-place its
// handles. Throws NilObjectException when member 1 is not a draggable rectangle; a
// scale that is not above 0 is refused (logged) and changes nothing.
void scaleDraggabelRectGroup(Group2D &group, double scale);

// The media box of document n's current page; throws NilObjectException when that
// document or its media box is missing.
PdfRect mediaBoxOf(const ifOverlaySource &source, qint64 n, const char *caller);

}  // namespace modOverlays
