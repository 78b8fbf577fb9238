#pragma once
// The matching-points picker's geometry: which page point a pixel of an enlarged view
// shows and back, which part of the page a view covers, the Fit enlargement and the
// shift of the points the picker hands back. Pure and stateless.
//
// Spaces: view pixels from the view's top left (y down); centred view pixels (the
// view's centre at 0, 0); page points in PDF user space (y up, the frame the media
// box and the alignment's reference points are in); top-down page points
// (x, Top - y) with Top the media box's top edge.
#include "platform/pdflib/PdfTypes.h"

#include <QPointF>
#include <QtGlobal>
#include <optional>

namespace modPickerGeometry {

// A view's side in pixels (both views are squares of this side).
inline constexpr int kPicDim = 300;

// One page as a view shows it: its media box, edges in order, and the clockwise
// turn it is shown with (0, 90, 180 or 270).
struct PageFrame {
    PdfRect media;
    qint64 rotation = 0;

    double width() const { return media.Right - media.Left; }
    double height() const { return media.Top - media.Bottom; }
    QPointF topDown(QPointF page) const { return {page.x(), media.Top - page.y()}; }
    QPointF fromTopDown(QPointF td) const { return {td.x(), media.Top - td.y()}; }
    // The media box's centre in top-down page space: what a view at Fit centres on.
    QPointF centreTopDown() const { return topDown({(media.Left + media.Right) * 0.5, (media.Bottom + media.Top) * 0.5}); }
};

// The rectangle with Left <= Right and Bottom <= Top.
PdfRect normalised(const PdfRect &r);

// The master matrix of a view: centred view pixels to top-down page points, one
// pixel being 1 / enlargement points, turned by the page's rotation, the view's
// centre on centreTopDown.
PdfMatrix masterMatrix(double enlargement, qint64 rotation, QPointF centreTopDown);

// The page point a view pixel shows, each coordinate rounded to 4 decimals.
QPointF viewToPage(const PdfMatrix &master, const PageFrame &page, QPointF view, int picDim = kPicDim);
// A page point's offset in pixels from the view's centre, rounded to 4 decimals.
QPointF pageToViewOffset(const PdfMatrix &master, const PageFrame &page, QPointF pagePoint);
// The part of the page the whole view covers, in page points.
PdfRect regionRect(const PdfMatrix &master, const PageFrame &page, int picDim = kPicDim);

// The enlargement at which the longest media-box side of both pages fills a view;
// none when a page has no extent (or the value is not a finite number above 0).
std::optional<double> fitEnlargement(const PdfRect &media1, const PdfRect &media2, int picDim = kPicDim);

// What the picker adds to a point it hands back: the media box's left edge, on the
// axis and with the sign of the page's rotation (0: +x, 90: +y, 180: -x, 270: -y);
// none for any other rotation, whose point is handed back unchanged.
std::optional<QPointF> handBackShift(qint64 rotation, double mediaLeft);

}  // namespace modPickerGeometry
