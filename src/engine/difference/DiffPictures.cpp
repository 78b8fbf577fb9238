#include "engine/difference/DiffPictures.h"

#include "engine/difference/DiffKit.h"
#include "platform/rawbitmap/RawBitmap.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <string>

namespace modDifference {

namespace {
constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;

QImage paddedCopy(const QImage &src, int width, int height)
{
    QImage out = newWhitePicture(width, height);
    if (out.isNull())
        return out;
    QPainter p(&out);
    // Copy the pixels as they are (alpha included): a blend over white would
    // hide differences that exist only in the alpha channel.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, src);
    return out;
}
} // namespace

bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width * height <= kMaxPixels;
}

QImage newWhitePicture(int width, int height)
{
    if (!pictureSizeAllowed(width, height))
        return {};
    // Over the bitmaps' block cache: a page-sized picture made on every page turn
    // then takes the memory of the last one instead of fresh pages.
    std::string error;
    kit::Bitmap white = qv::RawBitmap::create(width, height, qv::RawBitmapFormat::PageBGRA32, 0, &error,
                                              qv::RawBitmap::Init::Uninitialised);
    if (!white)
        return {};
    std::memset(white->data(), 0xFF, size_t(white->RowBytes()) * size_t(height));
    try {
        return kit::toPicture(std::move(white));
    } catch (const std::exception &) {
        return {};
    }
}

bool padToCommonSize(const QImage &pic1, const QImage &pic2, QImage &out1, QImage &out2)
{
    if (pic1.isNull() || pic2.isNull())
        return false;
    if (pic1.size() == pic2.size()) {
        out1 = pic1;
        out2 = pic2;
        return true;
    }
    const int w = std::max(pic1.width(), pic2.width());
    const int h = std::max(pic1.height(), pic2.height());
    QImage a = paddedCopy(pic1, w, h);
    QImage b = paddedCopy(pic2, w, h);
    if (a.isNull() || b.isNull())
        return false;
    out1 = a;
    out2 = b;
    return true;
}

} // namespace modDifference
