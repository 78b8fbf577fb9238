#pragma once
// What the overlay operations read of the comparison coordinator and what they ask
// it to send. The coordinator implements it; the operations hold no state of their
// own. Main thread only.
#include "engine/overlays/DynaPDFAnnotationExMBS.h"
#include "pdf/PageBoxOutlines.h"
#include "platform/pdflib/PdfTypes.h"

#include <QPointF>
#include <QtGlobal>
#include <optional>

class clsDynaPDFMBS;
class clsPDFRasterParams;

class ifOverlaySource : public ifDisplayedPageSource {
public:
    // The document wrappers (mPDF1, mPDF2); null until loaded. Their working
    // documents hold the current page.
    virtual clsDynaPDFMBS *getPDF1() const = 0;
    virtual clsDynaPDFMBS *getPDF2() const = 0;
    // The coordinator's raster parameters in use (never a copy).
    virtual const clsPDFRasterParams &getRasterParams() const = 0;

    // The relays: every observer, from the last subscribed to the first.
    virtual void notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum) = 0;
    virtual void notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum,
                                                  bool zoomTo) = 0;

    // The page point (PDF coordinates, y upwards) under a point of document pdfNum's
    // shown picture (points from its top-left corner, y downwards); none when the
    // document or its media box is missing. By default the picture is taken to show
    // the media box as the page's own rotation turns it (modOverlays::
    // pagePointFromPicturePoint); a coordinator that knows the rendered rectangle
    // answers from that instead.
    virtual std::optional<QPointF> pagePointFromPicturePoint(qint64 pdfNum, double x, double y) const;

    clsDynaPDFMBS *getPDF(qint64 pdfNum) const { return pdfNum == 1 ? getPDF1() : getPDF2(); }
};
