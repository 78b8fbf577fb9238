/*
 * Copies pixels and metadata between QImage and RawBitmap, or lays a RawBitmap over a QImage's
 * memory. Both copying directions go through copyRows, which works with each side's own row stride
 * and spreads the rows over runBanded. Both wrapping functions pass no release to wrap, so the
 * picture stays the owner of the pixels. Everything here meets in PageBGRA32, four bytes per
 * pixel. Functions that return a bitmap report failure as nullptr with a text in *error, while
 * ToPicture reports it only as a null QImage.
 */
#include "platform/rawbitmap/RawBitmapConverter.h"

#include "platform/rawbitmap/RowRunner.h"

#include <QColorSpace>

#include <cstring>

namespace qv {

namespace {

void takeMetadata(const QImage &picture, RawBitmap &bitmap)
{
    // Without a valid colour space the profile stays empty, which ToPicture reads as no profile to
    // set.
    if (picture.colorSpace().isValid()) {
        const QByteArray icc = picture.colorSpace().iccProfile();
        bitmap.setIccProfile(std::vector<uint8_t>(icc.begin(), icc.end()));
    }
    bitmap.setDotsPerMeter(picture.dotsPerMeterX(), picture.dotsPerMeterY());
}

// The strides may differ, so rows are copied singly and only rowBytes of each; padding in dst
// keeps what it had.
void copyRows(const uint8_t *src, int64_t srcStride, uint8_t *dst, int64_t dstStride, int64_t rowBytes, int64_t rows)
{
    // The work estimate is in pixels: 1000 x 100 gives 100000, under two shares of 65536, so the
    // calling thread copies alone. Bands cover separate rows and need no lock.
    runBanded(rows, rowBytes / 4, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y)
            std::memcpy(dst + y * dstStride, src + y * srcStride, size_t(rowBytes));
    });
}

}  // namespace

std::unique_ptr<RawBitmap> RawBitmapConverter::FromPicture(const QImage &picture, std::string *error)
{
    if (picture.isNull()) {
        if (error)
            *error = "RawBitmapConverter.FromPicture - no picture";
        return nullptr;
    }
    // ARGB32 (not premultiplied) has the page format's memory order.
    const QImage argb = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    // convertToFormat gives a null picture when it cannot get the memory.
    if (argb.isNull()) {
        if (error)
            *error = "RawBitmapConverter.FromPicture - the picture cannot be converted";
        return nullptr;
    }
    // Clearing the memory first would be wasted, as copyRows writes every pixel.
    auto bitmap = RawBitmap::create(argb.width(), argb.height(), RawBitmapFormat::PageBGRA32, 0, error,
                                    RawBitmap::Init::Uninitialised);
    if (!bitmap)
        return nullptr;
    // argb may still share its pixels with the caller's picture; constBits reads them without
    // forcing a deep copy.
    copyRows(argb.constBits(), argb.bytesPerLine(), bitmap->data(), bitmap->RowBytes(), int64_t(argb.width()) * 4,
             argb.height());
    if (argb.format() == QImage::Format_RGB32) {
        // RGB32 keeps 0xFF in the alpha byte by contract, but say so explicitly.
        for (int64_t y = 0; y < bitmap->Height(); ++y) {
            uint8_t *row = bitmap->row(y);
            for (int64_t x = 0; x < bitmap->Width(); ++x)
                row[4 * x + 3] = 255;
        }
    }
    takeMetadata(picture, *bitmap);
    return bitmap;
}

QImage RawBitmapConverter::ToPicture(const RawBitmap &bitmap, bool /*favorAlphaChannelOverMask*/)
{
    std::unique_ptr<RawBitmap> converted;
    const RawBitmap *page = &bitmap;
    if (bitmap.Format() != RawBitmapFormat::PageBGRA32) {
        converted = bitmap.Convert(RawBitmapFormat::PageBGRA32);
        if (!converted)
            return {};
        page = converted.get();
    }
    // Checked before the casts to int below; the width limit also keeps four bytes per pixel
    // within an int.
    if (bitmap.Width() > INT32_MAX / 4 || bitmap.Height() > INT32_MAX)
        return {};
    // Alpha is judged by the bitmap passed in, not by page: a BGR24 bitmap becomes RGB32 although
    // its converted page has an alpha channel.
    QImage picture(int(bitmap.Width()), int(bitmap.Height()),
                   bitmap.HasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    copyRows(page->data(), page->RowBytes(), picture.bits(), picture.bytesPerLine(), page->Width() * 4, page->Height());
    if (!bitmap.iccProfile().empty()) {
        const QColorSpace cs = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char *>(bitmap.iccProfile().data()), qsizetype(bitmap.iccProfile().size())));
        // A profile that Qt cannot read is dropped and the picture is still returned.
        if (cs.isValid())
            picture.setColorSpace(cs);
    }
    if (bitmap.dotsPerMeterX() > 0 && bitmap.dotsPerMeterY() > 0) {
        picture.setDotsPerMeterX(bitmap.dotsPerMeterX());
        picture.setDotsPerMeterY(bitmap.dotsPerMeterY());
    }
    return picture;
}

std::unique_ptr<RawBitmap> RawBitmapConverter::Borrow(QImage &picture, std::string *error)
{
    // Other formats are refused, not converted: the bitmap would point into a temporary picture
    // that dies on return.
    if (picture.isNull() ||
        (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)) {
        if (error)
            *error = "RawBitmapConverter.Borrow - only ARGB32 or RGB32 pictures can be borrowed";
        return nullptr;
    }
    // bits() detaches a picture that shares its pixels, so writes through the bitmap don't show in
    // other copies of it.
    auto bitmap = RawBitmap::wrap(picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(),
                                  RawBitmapFormat::PageBGRA32, error);
    if (bitmap)
        takeMetadata(picture, *bitmap);
    return bitmap;
}

std::unique_ptr<const RawBitmap> RawBitmapConverter::View(const QImage &picture, std::string *error)
{
    if (picture.isNull() ||
        (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)) {
        if (error)
            *error = "RawBitmapConverter.View - only ARGB32 or RGB32 pictures can be viewed";
        return nullptr;
    }
    // The bitmap is handed out const, so nothing writes through the pointer that
    // wrap takes; the picture's shared pixels stay as they are.
    auto bitmap = RawBitmap::wrap(const_cast<uint8_t *>(picture.constBits()), picture.width(), picture.height(),
                                  picture.bytesPerLine(), RawBitmapFormat::PageBGRA32, error);
    if (bitmap)
        takeMetadata(picture, *bitmap);
    return bitmap;
}

}  // namespace qv
