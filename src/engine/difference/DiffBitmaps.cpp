// The raw-bitmap layer's converter and effects in the form the difference
// computation uses them. Pictures are read in place where the job only reads
// them, and results become pictures without a copy: on a page at 300 ppi each
// copy costs as much as the comparison itself.
#include "engine/difference/DiffKit.h"

#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/PixelConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace modDifference::kit {

namespace {

using qv::RawBitmap;
using qv::RawBitmapFormat;

// Both the first byte and the row stride must be multiples of 4, which puts each row start on a
// 32-bit boundary. A tightly packed RGB24 row of 101 pixels takes 303 bytes and fails.
bool aligned(const void *p, std::int64_t rowBytes)
{
    return (reinterpret_cast<std::uintptr_t>(p) % 4) == 0 && rowBytes % 4 == 0;
}

// QImage calls this when the last copy sharing the memory goes; the argument is the RawBitmap
// itself, not its pixels.
void freeBitmap(void *bitmap)
{
    delete static_cast<RawBitmap *>(bitmap);
}

}  // namespace

// The returned bitmap owns no pixels: it points into keep, so keep must outlive it and stay
// unmodified. For the three formats read directly, keep shares the picture's memory; anything else
// is converted to ARGB32 and only keep holds that conversion.
Bitmap viewOf(const QImage &picture, QImage &keep)
{
    if (picture.isNull())
        throw MissingBitmap("no picture");
    switch (picture.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
        keep = picture;
        break;
    default:
        keep = picture.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    if (keep.isNull())
        throw MissingBitmap("the picture cannot be converted");
    const RawBitmapFormat f =
        keep.format() == QImage::Format_RGB888 ? RawBitmapFormat::RGB24 : RawBitmapFormat::PageBGRA32;
    std::string error;
    // Reads the picture's own memory: no detach, and nothing writes through it.
    Bitmap b = RawBitmap::wrap(const_cast<std::uint8_t *>(keep.constBits()), keep.width(), keep.height(),
                               keep.bytesPerLine(), f, &error);
    if (!b)
        throw MissingBitmap(error);
    return b;
}

// The view and keep end with this call, so the clone is what makes the result independent of the
// picture.
Bitmap copyOf(const QImage &picture)
{
    QImage keep;
    Bitmap view = viewOf(picture, keep);
    std::string error;
    Bitmap b = view->clone(&error);
    if (!b)
        throw MissingBitmap(error);
    return b;
}

// Takes the bitmap by value because its memory may pass to the picture. Formats QImage cannot hold
// as they are, and unaligned rows, go through the copying overload instead; that one returns
// ARGB32, so an unaligned RGB24 bitmap does not come back as RGB888.
QImage toPicture(Bitmap bitmap)
{
    if (!bitmap)
        throw MissingBitmap("no bitmap");
    QImage::Format qf = QImage::Format_Invalid;
    if (bitmap->Format() == RawBitmapFormat::PageBGRA32)
        qf = QImage::Format_ARGB32;
    else if (bitmap->Format() == RawBitmapFormat::RGB24)
        qf = QImage::Format_RGB888;
    if (qf == QImage::Format_Invalid || !aligned(bitmap->data(), bitmap->RowBytes()))
        return toPicture(*bitmap);
    // The picture takes the bitmap's memory over: no copy.
    RawBitmap *raw = bitmap.get();
    QImage img(raw->data(), int(raw->Width()), int(raw->Height()), qsizetype(raw->RowBytes()), qf, freeBitmap,
               raw);
    // Ownership is given up only after the picture proves valid. Until then bitmap still holds the
    // pixels, so the fallback can read them and they are freed on return.
    if (img.isNull())
        return toPicture(*bitmap);
    bitmap.release();
    return img;
}

// Wraps the new picture's own memory as a bitmap and converts straight into it, so the pixels are
// written once. The source is left as it was.
QImage toPicture(const qv::RawBitmap &bitmap)
{
    QImage img(int(bitmap.Width()), int(bitmap.Height()), QImage::Format_ARGB32);
    if (img.isNull())
        throw MissingBitmap("the picture cannot be made");
    std::string error;
    Bitmap wrapped = RawBitmap::wrap(img.bits(), img.width(), img.height(), img.bytesPerLine(),
                                     RawBitmapFormat::PageBGRA32, &error);
    if (!wrapped)
        throw MissingBitmap(error);
    qv::convertPixels(bitmap, *wrapped);
    return img;
}

// Leaves the result in the format the grey effect produces; greyscale() adds the conversion to
// BGRA for callers that need a page bitmap.
Bitmap greyscaleForComparison(const qv::RawBitmap &source)
{
    std::string error;
    Bitmap grey = qv::GrayscaleEffectRaw::Apply(&source, qv::GrayscaleEffectRaw::Rec601Luma, &error);
    if (!grey)
        throw MissingBitmap("no grey bitmap: " + error);
    return grey;
}

Bitmap greyscale(const qv::RawBitmap &source)
{
    Bitmap grey = greyscaleForComparison(source);
    std::string error;
    Bitmap page = grey->Convert(RawBitmapFormat::PageBGRA32, &error);
    if (!page)
        throw MissingBitmap("no grey bitmap: " + error);
    return page;
}

// The fill is laid on the source's top left corner and multiplied in without a mask. It is passed
// by pointer, so it has to live until Apply returns.
Bitmap blend(const qv::RawBitmap &source, const qv::RawBitmap &fill, double opacity)
{
    qv::BlendEffectRaw effect;
    effect.BlendMode = qv::BlendEffectRaw::Multiply;
    effect.Opacity = opacity;
    effect.FillBitmap = &fill;
    effect.FillMask = nullptr;
    effect.Location = qv::PointF{0, 0};
    std::string error;
    Bitmap out = effect.Apply(&source, &error);
    if (!out)
        throw MissingBitmap("no blended bitmap: " + error);
    return out;
}

// Changes the pixels where they lie. A bitmap from viewOf would let this write into the QImage
// behind it, past its copy-on-write; use one from copyOf.
void mapInPlace(qv::RawBitmap &bitmap, const std::vector<std::uint8_t> &red, const std::vector<std::uint8_t> &green,
                const std::vector<std::uint8_t> &blue)
{
    // copy_n reads 256 entries from each table whatever its size, so a shorter one must be refused
    // here. Entries after the first 256 are ignored.
    if (red.size() < 256 || green.size() < 256 || blue.size() < 256)
        throw MissingBitmap("a channel table is short");
    qv::ChannelTable r, g, b;
    std::copy_n(red.begin(), 256, r.begin());
    std::copy_n(green.begin(), 256, g.begin());
    std::copy_n(blue.begin(), 256, b.begin());
    std::string error;
    if (!qv::MapEffectRaw::ApplyInPlace(&bitmap, r, g, b, &error))
        throw MissingBitmap("the channel tables cannot be applied: " + error);
}

// width and height are the target size in pixels, not factors; a refusal by the scaler surfaces as
// MissingBitmap with its reason.
Bitmap bilinearScale(const qv::RawBitmap &source, std::int64_t width, std::int64_t height)
{
    std::string error;
    Bitmap out = qv::ScaleEffectRaw::BilinearScale(&source, width, height, &error);
    if (!out)
        throw MissingBitmap("no scaled bitmap: " + error);
    return out;
}

}  // namespace modDifference::kit
