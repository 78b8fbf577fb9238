/*
 * Reads the annotations of the two current pages, finds the one under a point, and passes hover,
 * selection and highlight on to the overlay source's listeners. A hover takes three steps: the
 * picture point is turned back into a page point with the media box and orientation, the page's
 * boxes are tested in order, and one notification goes out. The lists and the hit test build new
 * shared, const annotation objects on each call, so two results for the same annotation are
 * different pointers and must be compared by content.
 */
#include "engine/overlays/Annotations.h"

#include "engine/overlays/ifOverlaySource.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <memory>

std::optional<QPointF> ifOverlaySource::pagePointFromPicturePoint(qint64 pdfNum, double x, double y) const
{
    const clsDynaPDFMBS *pdf = getPDF(pdfNum);
    if (!pdf)
        return std::nullopt;
    const auto media = pdf->GetBBox(kBoxMedia);
    if (!media)
        return std::nullopt;
    return modOverlays::pagePointFromPicturePoint(*media, pdf->GetOrientation(), x, y);
}

namespace modOverlays {

std::optional<AnnotationList> getAnnotations(const clsDynaPDFMBS *pdf, qint64 pdfNum)
{
    if (!pdf)
        return std::nullopt;
    // A named object, so it lasts until the function returns and covers the reads below; an
    // unnamed temporary would end with its own statement.
    const pdflib::MainThreadReadAllowed allowed("the shown page's annotations");
    const auto all = pdf->GetPageAnnots();
    const QString documentID = pdf->getGUID();
    AnnotationList list;
    list.reserve(all.size());
    for (const pdflib::Annotation &a : all)
        list.push_back(std::make_shared<const DynaPDFAnnotationExMBS>(
            DynaPDFAnnotationExMBS::fromPdf(a, pdfNum, documentID)));
    return list;
}

std::optional<AnnotationList> getAnnotationsPDF1(const ifOverlaySource &source)
{
    return getAnnotations(source.getPDF1(), 1);
}

std::optional<AnnotationList> getAnnotationsPDF2(const ifOverlaySource &source)
{
    return getAnnotations(source.getPDF2(), 2);
}

DynaPDFAnnotationExRef getAnnotationAtPoint(const ifOverlaySource &source, qint64 pdfNum, double x, double y)
{
    if (pdfNum != 1 && pdfNum != 2)
        return nullptr;
    const clsDynaPDFMBS *pdf = source.getPDF(pdfNum);
    if (!pdf)
        return nullptr;
    const pdflib::MainThreadReadAllowed allowed("the shown page's annotations");
    const auto all = pdf->GetPageAnnots();
    for (size_t i = 0; i < all.size(); ++i) {
        // Strict: a point on an edge is outside, and not-a-number never hits.
        const PdfRect &b = all[i].rect;
        if (b.Left < x && x < b.Right && b.Bottom < y && y < b.Top)
            return std::make_shared<const DynaPDFAnnotationExMBS>(
                DynaPDFAnnotationExMBS::fromPdf(all[i], pdfNum, pdf->getGUID()));
    }
    return nullptr;
}

// Undoes the clockwise turn first, then flips y into upward page coordinates. With a media box of
// 600 by 800 from (0, 0) turned by 90, picture point (100, 50) gives u = 50 and w = 800 - 100 =
// 700, so page point (50, 100).
QPointF pagePointFromPicturePoint(const PdfRect &media, qint64 orientation, double x, double y)
{
    const double W = media.Right - media.Left;
    const double H = media.Top - media.Bottom;
    // (u, w): the point in the unturned page, from its top-left corner, y downwards.
    double u = x, w = y;
    switch (orientation) {
    case 90: u = y; w = H - x; break;
    case 180: u = W - x; w = H - y; break;
    case 270: u = W - y; w = x; break;
    default: break;
    }
    return QPointF(media.Left + u, media.Top - w);
}

void mouseCorrdinatesChanged(ifOverlaySource &source, float x, float y, qint64 displayedPDF)
{
    (void)displayedPDF;
    if (!source.getRasterParams().showAnnotations())
        return;
    if (source.getPDF1()) {
        if (const auto p = source.pagePointFromPicturePoint(1, x, y)) {
            // The point is rounded to single precision before the strict edge test, so
            // 100.00000001 becomes 100 and misses a box whose Left is 100.
            if (auto a = getAnnotationAtPoint(source, 1, double(float(p->x())), double(float(p->y())))) {
                source.notifyListeners2HighlightAnnotation(a, 1);
                return;
            }
        }
    }
    if (!source.getPDF2()) {
        source.notifyListeners2HighlightAnnotation(nullptr, 0);
        return;
    }
    DynaPDFAnnotationExRef found;
    if (const auto p = source.pagePointFromPicturePoint(2, x, y))
        found = getAnnotationAtPoint(source, 2, double(float(p->x())), double(float(p->y())));
    // Sent with a null annotation too, when PDF 2 has no hit or no media box, so each call made
    // while annotations are shown ends in exactly one notification.
    source.notifyListeners2HighlightAnnotation(found, 2);
}

void selectAnnotation(ifOverlaySource &source, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo)
{
    source.notifyListeners2SelectAnnotation(annotation, pdfNum, zoomTo);
}

void setAnnotation2Highlight(ifOverlaySource &source, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum)
{
    source.notifyListeners2HighlightAnnotation(annotation, pdfNum);
}

}  // namespace modOverlays
