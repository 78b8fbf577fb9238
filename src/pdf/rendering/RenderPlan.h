#pragma once
// The geometry of one page render, worked out before anything is allocated: which
// part of the page is rendered, how large the pictures are, where the rendered part
// goes in the picture handed back, and the vector centre of the page's overlays.
// Pure and stateless; safe on any thread.
#include "platform/pdflib/PdfTypes.h"

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string>

class clsPDFRasterParams;

namespace modRenderPlan {

// What a result type selects of the raster parameters: the document's scale and
// rotation, and the document number whose page-box outlines are asked for.
struct DocumentSelection {
    double scale = 1.0;
    qint64 rotation = 0;  // degrees, as the record holds them
    qint64 pdfNum = 0;
};
DocumentSelection selectByType(qint64 type, const clsPDFRasterParams &params);

// A rotation as the alignment geometry takes it: -90 is 270, 450 is 90. Angles that
// are not quarter turns stay what they are (and are refused by the renderers).
qint64 foldRotation(qint64 degrees);
inline bool isQuarterTurn(qint64 folded) { return folded == 0 || folded == 90 || folded == 180 || folded == 270; }
inline bool isTurned(qint64 folded) { return folded == 90 || folded == 270; }

// Whole pixels of a length in pixels, truncated toward zero. The last bits of
// rounding noise are forgiven (199.99999999999997 is 200) the same way the PDF
// layer sizes its pictures, so planned and rendered sizes agree. None for a value
// that is not finite or far beyond any picture.
std::optional<int64_t> pixels(double value);

struct PixelSize {
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const PixelSize &) const = default;
};

// Empty when the size can be allocated; otherwise why not (zero, negative, or above
// the PDF layer's limit of pixels per picture).
std::string checkPictureSize(const PixelSize &size);

struct VectorCenter {
    double x = 0;
    double y = 0;
};

// The part of the rendering box that lies on the page (edges taken unrounded).
PdfRect clipRect(const PdfRect &media, const PdfRect &box);
// True when the clip has no area: equal edges, or reversed ones (the box does not
// reach onto the page at all).
bool isEmptyClip(const PdfRect &clip);

// The vector centre in PDF points from the media box, the rendering box and the
// folded rotation; edges rounded to 4 decimals first. (0, 0) for other angles.
VectorCenter vectorCenter(const PdfRect &media, const PdfRect &box, qint64 foldedRotation);

// The threaded page worker: the clip is rendered at its own size and drawn at
// (offsetX, offsetY) into a target as large as the raster rectangle, turned.
struct WorkerPlan {
    qint64 rotation = 0;   // folded
    PdfRect clip;
    bool emptyClip = false;
    std::optional<PixelSize> render;   // none when a size is not a number
    std::optional<PixelSize> target;
    int64_t offsetX = 0, offsetY = 0;
    VectorCenter centre;
};
WorkerPlan planWorker(const PdfRect &media, const PdfRect &box, const PdfRect &raster, qint64 rotation,
                      double factor, double scale);

// The picture renderer of the matching-points picker: the target is as large as the
// rendering box; the clip is drawn where it lies in the box.
struct PicturePlan {
    qint64 rotation = 0;
    PdfRect clip;
    bool emptyClip = false;
    std::optional<PixelSize> target;
    std::optional<PixelSize> render;
    int64_t drawX = 0, drawY = 0;
    VectorCenter centre;
};
PicturePlan planPicture(const PdfRect &media, const PdfRect &box, qint64 rotation, double factor, double scale);

// The raw-bitmap renderer of the rectangle pickers: the clip alone is handed back.
struct RawBitmapPlan {
    qint64 rotation = 0;
    PdfRect clip;
    bool emptyClip = false;
    std::optional<PixelSize> full;    // the whole rendering box, turned
    std::optional<PixelSize> render;  // the clip, turned
    VectorCenter centre;
};
RawBitmapPlan planRawBitmap(const PdfRect &media, const PdfRect &box, qint64 rotation, double factor,
                            double scale);

// A thumbnail of a page: the long side is twice maxDimPixels, the short one in
// proportion, turned with the page's own rotation. None for a media box without area
// or a limit below 1.
std::optional<PixelSize> thumbnailSize(const PdfRect &media, qint64 orientation, int64_t maxDimPixels);

}  // namespace modRenderPlan
