#pragma once
// The annotations of both current pages: lists, the hit test and the two relays to
// the coordinator's observers. Nothing is cached; every call reads the library.
#include "engine/overlays/DynaPDFAnnotationExMBS.h"
#include "platform/pdflib/PdfTypes.h"

#include <QPointF>
#include <QtGlobal>
#include <optional>
#include <vector>

class clsDynaPDFMBS;
class ifOverlaySource;

namespace modOverlays {

using AnnotationList = std::vector<DynaPDFAnnotationExRef>;

// Every annotation of the document's current page in the library's order, none
// dropped; none (not an empty list) when the document is not loaded.
std::optional<AnnotationList> getAnnotations(const clsDynaPDFMBS *pdf, qint64 pdfNum);
std::optional<AnnotationList> getAnnotationsPDF1(const ifOverlaySource &source);
std::optional<AnnotationList> getAnnotationsPDF2(const ifOverlaySource &source);

// The first annotation (lowest index) whose box holds the page point (x, y) strictly
// inside; null for a document number other than 1 or 2 or a document not loaded.
DynaPDFAnnotationExRef getAnnotationAtPoint(const ifOverlaySource &source, qint64 pdfNum, double x, double y);

// The page point under a point of a picture that shows the media box turned
// clockwise by orientation (0, 90, 180, 270; any other value is taken as 0): x from
// the picture's left edge, y down from its top edge, in points.
QPointF pagePointFromPicturePoint(const PdfRect &media, qint64 orientation, double x, double y);

// The hover relay: while annotations are shown, sends the observers the annotation
// under the mouse (PDF 1 first, then PDF 2): (annotation, 1), else (result, 2), or
// (null, 0) when PDF 2 is not loaded. The displayed document is not consulted.
void mouseCorrdinatesChanged(ifOverlaySource &source, float x, float y, qint64 displayedPDF);
// The selection relay, arguments unchanged.
void selectAnnotation(ifOverlaySource &source, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo);
// The highlight relay, arguments unchanged.
void setAnnotation2Highlight(ifOverlaySource &source, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum);

}  // namespace modOverlays
