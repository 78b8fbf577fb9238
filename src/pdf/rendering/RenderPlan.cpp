/*
 * Works out, from rectangles in points and before any pixel memory is needed, how large a page
 * picture gets, which part of the page it shows and where that part goes. The three planners
 * follow one path: fold the rotation, cut the page to the box, derive the centre, then turn
 * lengths into pixels through one rounding rule. Nothing here throws or allocates a picture: a
 * length that cannot be used leaves a size empty, and a caller must look at that and at emptyClip
 * before it renders. No state is kept between calls.
 */
#include "pdf/rendering/RenderPlan.h"

#include "foundation/modV4Geometry.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"

#include <algorithm>
#include <cmath>

namespace modRenderPlan {

namespace {

// Far beyond any picture, small enough that products of two stay in 64 bits.
constexpr double kLargestLength = 1e9;

// Empty only when a side is not finite or is beyond kLargestLength. A side of 0 still gives a
// size, which checkPictureSize then refuses.
std::optional<PixelSize> sizeOf(double width, double height)
{
    const auto w = pixels(width);
    const auto h = pixels(height);
    if (!w || !h)
        return std::nullopt;
    return PixelSize{*w, *h};
}

// An overhang of the raster rectangle past one page edge, in pixels; 0 when it
// does not reach past it (or is not a number).
int64_t overhang(double points, double factor, double scale)
{
    // Written as a negation so that NaN ends here too; a plain "points <= 0" would let it through.
    if (!(points > 0))
        return 0;
    return pixels(points * factor * scale).value_or(0);
}

double round4(double v) { return modV4ClassExtenders::roundToNearest(v, 4); }

}  // namespace

// A type in neither group is not refused: it gets scale 1, rotation 0 and document number 0, so
// the number tells whether a document was chosen.
DocumentSelection selectByType(qint64 type, const clsPDFRasterParams &params)
{
    switch (type) {
    case 1: case 11: case 13: case 101:
        return {params.PDF1Scale(), params.PDF1RotAngle(), 1};
    case 2: case 12: case 14: case 102:
        return {params.PDF2Scale(), params.PDF2RotAngle(), 2};
    default:
        return {1.0, 0, 0};
    }
}

qint64 foldRotation(qint64 degrees) { return modV4Globals::standardizePDFRotationAngle(degrees); }

// Rounds towards zero, but lifts a value within a millionth of the next whole number, so that
// floating-point error does not cost a pixel: 99.9999995 gives 100, 99.9 gives 99. Negative values
// mirror this: -2.5 gives -2.
std::optional<int64_t> pixels(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestLength)
        return std::nullopt;
    if (value >= 0)
        return int64_t(std::floor(value + 1e-6));
    return -int64_t(std::floor(-value + 1e-6));
}

// An empty text means the size may be rendered; otherwise the text is the reason for refusing it.
std::string checkPictureSize(const PixelSize &size)
{
    const std::string text = std::to_string(size.width) + " x " + std::to_string(size.height);
    if (size.width <= 0 || size.height <= 0)
        return "a picture of " + text + " pixels has no area";
    // Dividing keeps the test free of overflow for sides of any length. It relies on the check
    // above, which has ruled out a height of 0.
    if (size.width > pdflib::kMaxRenderPixels / size.height)
        return "a picture of " + text + " pixels is too large to render";
    return {};
}

// Rectangles that do not meet come out with crossed edges: a page from 0 to 100 and a box from 200
// to 300 give Left 200 and Right 100. The planners take absolute widths, so that clip would still
// measure 100; only isEmptyClip tells it apart.
PdfRect clipRect(const PdfRect &media, const PdfRect &box)
{
    PdfRect c;
    c.Left = std::max(media.Left, box.Left);
    c.Bottom = std::max(media.Bottom, box.Bottom);
    c.Right = std::min(media.Right, box.Right);
    c.Top = std::min(media.Top, box.Top);
    return c;
}

bool isEmptyClip(const PdfRect &clip)
{
    // Also catches NaN edges: no comparison with them is true.
    return !(clip.Left < clip.Right) || !(clip.Bottom < clip.Top);
}

// Expects a folded angle; one that is not a quarter turn gives (0, 0).
VectorCenter vectorCenter(const PdfRect &media, const PdfRect &box, qint64 a)
{
    const double mL = round4(media.Left), mR = round4(media.Right), mT = round4(media.Top),
                 mB = round4(media.Bottom);
    const double bL = round4(box.Left), bR = round4(box.Right), bT = round4(box.Top), bB = round4(box.Bottom);
    const double mW = std::fabs(round4(media.Width()));
    const double mH = std::fabs(round4(media.Height()));
    // With the page's edges in order its own position cancels out, leaving the negated left edge
    // of the box: page 10 to 610, box from 20 gives -10 + 300 - 310 = -20. In the same way
    // fromRight comes to the box's right edge.
    const double alongX = (mL - bL) + mW / 2 - (mL + mR) / 2;
    const double fromRight = mW / 2 + (bR - mR) + (mL + mR) / 2;
    switch (a) {
    case 0: return {alongX, bT - mT};
    case 90: return {mH - (bB - mB), alongX};
    case 180: return {fromRight, (mB - bB) + mH};
    case 270: return {bT - mT, fromRight};
    default: return {0, 0};
    }
}

// M is the page, B the box that cuts it and R the raster rectangle, which sets the target size.
// The offsets are how far R reaches past the page at the edges that end up left and top after
// turning. With f = 2, s = 1.5 and R starting 10 points left of the page, the offset is 30 pixels:
// offsetX at 0 degrees, offsetY at 90.
WorkerPlan planWorker(const PdfRect &M, const PdfRect &B, const PdfRect &R, qint64 rotation, double f, double s)
{
    WorkerPlan p;
    p.rotation = foldRotation(rotation);
    p.clip = clipRect(M, B);
    p.emptyClip = isEmptyClip(p.clip);
    p.centre = vectorCenter(M, B, p.rotation);
    const double iw = std::fabs(p.clip.Right - p.clip.Left) * f * s;
    const double ih = std::fabs(p.clip.Top - p.clip.Bottom) * f * s;
    const double rw = R.Width() * f * s;
    const double rh = R.Height() * f * s;
    switch (p.rotation) {
    case 0:
        p.render = sizeOf(iw, ih);
        p.target = sizeOf(rw, rh);
        p.offsetY = overhang(R.Top - M.Top, f, s);
        p.offsetX = overhang(M.Left - R.Left, f, s);
        break;
    case 90:
        p.render = sizeOf(ih, iw);
        p.target = sizeOf(rh, rw);
        p.offsetY = overhang(M.Left - R.Left, f, s);
        p.offsetX = overhang(M.Bottom - R.Bottom, f, s);
        break;
    case 180:
        p.render = sizeOf(iw, ih);
        p.target = sizeOf(rw, rh);
        p.offsetY = overhang(M.Bottom - R.Bottom, f, s);
        p.offsetX = overhang(R.Right - M.Right, f, s);
        break;
    case 270:
        // Turned by 270 the page's right edge is at the top of the picture (where the
        // picture renderer places its clip too), its top edge at the left.
        p.render = sizeOf(ih, iw);
        p.target = sizeOf(rh, rw);
        p.offsetY = overhang(R.Right - M.Right, f, s);
        p.offsetX = overhang(R.Top - M.Top, f, s);
        break;
    default:
        // Without a quarter turn the size comes from the whole box, and the 0 x 0 target is one
        // that checkPictureSize refuses.
        p.render = sizeOf(std::fabs(B.Left - B.Right) * f * s, std::fabs(B.Top - B.Bottom) * f * s);
        p.target = PixelSize{0, 0};
        break;
    }
    return p;
}

// Here the box itself is the target, and the clip is drawn into it at (drawX, drawY).
PicturePlan planPicture(const PdfRect &M, const PdfRect &B, qint64 rotation, double f, double s)
{
    PicturePlan p;
    p.rotation = foldRotation(rotation);
    p.clip = clipRect(M, B);
    p.emptyClip = isEmptyClip(p.clip);
    p.centre = vectorCenter(M, B, p.rotation);
    const double bw = std::fabs(B.Left - B.Right) * f * s;
    const double bh = std::fabs(B.Top - B.Bottom) * f * s;
    p.target = isTurned(p.rotation) ? sizeOf(bh, bw) : sizeOf(bw, bh);
    const double cw = std::fabs(p.clip.Right - p.clip.Left) * f * s;
    const double ch = std::fabs(p.clip.Top - p.clip.Bottom) * f * s;
    double offX = 0, offY = 0;
    switch (p.rotation) {
    case 0:
        p.render = sizeOf(cw, ch);
        offX = M.Left - B.Left;
        offY = B.Top - M.Top;
        break;
    case 90:
        p.render = sizeOf(ch, cw);
        offX = M.Bottom - B.Bottom;
        offY = M.Left - B.Left;
        break;
    case 180:
        p.render = sizeOf(cw, ch);
        offX = B.Right - M.Right;
        offY = M.Bottom - B.Bottom;
        break;
    case 270:
        p.render = sizeOf(ch, cw);
        offX = B.Top - M.Top;
        offY = B.Right - M.Right;
        break;
    default:
        p.render = p.target;
        break;
    }
    // A box that starts inside the page gives a negative difference, which becomes 0, as the clip
    // then begins at the box's own edge. At f * s = 2, a box starting 20 points left of the page
    // puts the clip at 40.
    p.drawX = overhang(offX, f, s);
    p.drawY = overhang(offY, f, s);
    return p;
}

RawBitmapPlan planRawBitmap(const PdfRect &M, const PdfRect &B, qint64 rotation, double f, double s)
{
    RawBitmapPlan p;
    p.rotation = foldRotation(rotation);
    p.clip = clipRect(M, B);
    p.emptyClip = isEmptyClip(p.clip);
    p.centre = vectorCenter(M, B, p.rotation);
    const double bw = std::fabs(B.Left - B.Right) * f * s;
    const double bh = std::fabs(B.Top - B.Bottom) * f * s;
    p.full = isTurned(p.rotation) ? sizeOf(bh, bw) : sizeOf(bw, bh);
    const double cw = std::fabs(p.clip.Right - p.clip.Left) * f * s;
    const double ch = std::fabs(p.clip.Top - p.clip.Bottom) * f * s;
    if (isQuarterTurn(p.rotation))
        p.render = isTurned(p.rotation) ? sizeOf(ch, cw) : sizeOf(cw, ch);
    else
        p.render = p.full;
    return p;
}

// Fits the page into a square of twice maxDimPixels, keeping its proportions: 612 x 792 points
// with a maximum of 100 gives 154 x 200.
std::optional<PixelSize> thumbnailSize(const PdfRect &media, qint64 orientation, int64_t maxDimPixels)
{
    double W = std::fabs(media.Left - media.Right);
    double H = std::fabs(media.Top - media.Bottom);
    if (orientation == 90 || orientation == 270 || orientation == -90 || orientation == -270)
        std::swap(W, H);
    if (!std::isfinite(W) || !std::isfinite(H) || maxDimPixels < 1)
        return std::nullopt;
    // Cut to whole points first; a side under one point ends here, before it could be a divisor of
    // 0 below.
    const double w = std::trunc(W), h = std::trunc(H);
    if (w < 1 || h < 1)
        return std::nullopt;
    const double m = double(maxDimPixels);
    const double s = std::min(m / h, m / w);
    const auto size = sizeOf(w * (2 * s), h * (2 * s));
    // A very narrow page can still lose a side: 1 x 5000 points with a maximum of 100 scales to a
    // width of 0.04, so 0 pixels.
    if (!size || size->width < 1 || size->height < 1)
        return std::nullopt;
    return size;
}

}  // namespace modRenderPlan
