#pragma once
// The marks drawn over the page pictures for the annotations of both current pages:
// one per annotation by its type (caret, circle, box or bar; pop-ups and links get
// none), the selected annotation drawn stronger. Built in unscaled page points, x the
// page's own x and y downwards from the media box's top; the caller places, scales
// and turns each group as a whole.
#include "engine/overlays/Annotations.h"
#include "engine/overlays/DynaPDFAnnotationExMBS.h"
#include "platform/shapes/Group2D.h"

#include <QColor>
#include <QtGlobal>

class ifOverlaySource;

namespace modOverlays {

enum class AnnotationMark { None, Caret, Circle, Box, Bar };
AnnotationMark markForType(qint64 typeCode);

// The values every mark of one annotation is built from.
struct AnnotationFrame {
    float boxWidth = 0;    // Right - Left - 2
    float boxHeight = 0;   // Bottom - Top - 2: negative for the usual box
    float boxLeft = 0;
    double boxCenterX = 0; // 0.5 * boxWidth + boxLeft
    float boxCenterY = 0;  // the box's vertical centre, down from the media box's top
    QColor fillColor, borderColor;
    bool isSelected = false;
};
AnnotationFrame annotationFrame(const DynaPDFAnnotationExMBS &a, double mediaTop, bool isSelected);

// Appends the mark of one annotation to group (nothing for types without a mark).
// pass is 1 or 2: the PDF 1 pass gives most marks fixed border widths, the PDF 2
// pass widths that follow the zoom.
void appendAnnotationMark(Group2D &group, const DynaPDFAnnotationExMBS &a, double mediaTop, double scale, int pass,
                          const DynaPDFAnnotationExRef &highlightAnnot);

// Appends PDF 1's marks to pdf1Group and PDF 2's to pdf2Group, in list order after
// what the groups hold. A document that is not loaded adds nothing; a missing group
// or media box throws NilObjectException at its document's first mark. An
// annotation is drawn as selected when it is the same annotation of the same
// document as highlightAnnot (isSameAnnotation). A zoom that is not above 0 is taken
// as 1.
void getAllAnnotationGraphics(const ifOverlaySource &source, double scale, Group2D *pdf1Group, Group2D *pdf2Group,
                              const DynaPDFAnnotationExRef &highlightAnnot);

}  // namespace modOverlays
