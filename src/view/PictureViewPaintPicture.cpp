#include "view/PictureViewPaintPicture.h"
#include "view/PictureViewMath.h"

#include "foundation/modDebug.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapConverter.h"
#include "platform/rawbitmap/RowRunner.h"
#include "platform/rawbitmap/ShrinkEffect.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

// The part of a picture that falls on the canvas: the source pixels (whole ones)
// and where they go. Drawing only them keeps huge zooms within the painter's range.
struct VisiblePart {
    QRectF target, source;
};

std::optional<VisiblePart> visiblePart(const QImage &pic, double x0, double y0, double k, int width, int height)
{
    const double dw = pic.width() * k, dh = pic.height() * k;
    const double left = std::max(x0, 0.0), top = std::max(y0, 0.0);
    const double right = std::min(x0 + dw, double(width)), bottom = std::min(y0 + dh, double(height));
    if (!(right > left) || !(bottom > top))
        return std::nullopt;
    const double sx0 = std::max(0.0, std::floor((left - x0) / k));
    const double sy0 = std::max(0.0, std::floor((top - y0) / k));
    const double sx1 = std::min(double(pic.width()), std::ceil((right - x0) / k));
    const double sy1 = std::min(double(pic.height()), std::ceil((bottom - y0) / k));
    if (!(sx1 > sx0) || !(sy1 > sy0))
        return std::nullopt;
    return VisiblePart{QRectF(x0 + sx0 * k, y0 + sy0 * k, (sx1 - sx0) * k, (sy1 - sy0) * k),
                       QRectF(sx0, sy0, sx1 - sx0, sy1 - sy0)};
}

// Device pixels per view pixel where the painter only scales (and shifts) on its way to
// the device, as on any screen; nullopt for a turned or sheared painter.
std::optional<double> deviceRatio(const QPainter &g)
{
    const QTransform t = g.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22())
        return std::nullopt;
    return t.m11();
}

class RenderHintScope {
public:
    RenderHintScope(QPainter &g, bool smooth) : mG(g), mWas(g.testRenderHint(QPainter::SmoothPixmapTransform))
    {
        g.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    ~RenderHintScope() { mG.setRenderHint(QPainter::SmoothPixmapTransform, mWas); }
    RenderHintScope(const RenderHintScope &) = delete;
    RenderHintScope &operator=(const RenderHintScope &) = delete;

private:
    QPainter &mG;
    bool mWas;
};

// The difference worker's pictures (the differences alone) are 24-bit RGB, which the
// shrink does not read: widened to opaque 32-bit words over all cores first, in memory
// the bitmaps reuse, they cost a fraction of the framework's scaling on one core.
std::unique_ptr<const qv::RawBitmap> widenedCopy(const QImage &pic)
{
    std::string error;
    std::unique_ptr<qv::RawBitmap> wide = qv::RawBitmap::create(
        pic.width(), pic.height(), qv::RawBitmapFormat::PageBGRA32, 0, &error, qv::RawBitmap::Init::Uninitialised);
    if (!wide) {
        modDebug::debug(QStringLiteral("modPictureViewPaint.widenedCopy - ") + QString::fromStdString(error));
        return nullptr;
    }
    const int64_t w = pic.width();
    qv::runBanded(pic.height(), w, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) {
            const uchar *s = pic.constScanLine(int(y));
            uint8_t *d = wide->row(y);
            for (int64_t x = 0; x < w; ++x) {
                const uint32_t word = 0xFF000000u | uint32_t(s[3 * x]) << 16 | uint32_t(s[3 * x + 1]) << 8 |
                                      uint32_t(s[3 * x + 2]);
                std::memcpy(d + 4 * x, &word, 4);
            }
        }
    });
    return wide;
}

}  // namespace

namespace modPictureViewPaint {

QImage opaqueView(const QImage &pic)
{
    // The difference pictures are 32-bit with alpha but opaque. Drawn as they are, the
    // painter converts the whole picture to premultiplied form on every pass; the same
    // pixels read as RGB32 (one layout, alpha ignored) are drawn straight, without a copy.
    if (pic.format() != QImage::Format_ARGB32)
        return pic;
    return QImage(pic.constBits(), pic.width(), pic.height(), pic.bytesPerLine(), QImage::Format_RGB32);
}

QImage shrunkCopy(const QImage &pic, QSize size)
{
    if (pic.isNull() || size.isEmpty())
        return {};
    std::unique_ptr<const qv::RawBitmap> source = qv::RawBitmapConverter::View(pic);
    if (!source && pic.format() == QImage::Format_RGB888)
        source = widenedCopy(pic);
    if (!source)
        return pic.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Straight into the copy's memory, over all cores. The alpha bytes average to the
    // 255 of opaque pixels, as RGB32 wants them.
    QImage copy(size, QImage::Format_RGB32);
    if (copy.isNull()) {
        modDebug::debug(QStringLiteral("modPictureViewPaint.shrunkCopy - no memory for %1 x %2 pixels")
                            .arg(size.width())
                            .arg(size.height()));
        return {};
    }
    std::string error;
    try {
        const auto target = qv::RawBitmapConverter::Borrow(copy, &error);
        if (target && qv::ShrinkEffectRaw::ApplyInto(*source, *target, &error))
            return copy;
    } catch (const std::bad_alloc &) {
        error = "no memory for the weights";
    }
    // The caller draws the picture through the painter's filter instead.
    modDebug::debug(QStringLiteral("modPictureViewPaint.shrunkCopy - ") + QString::fromStdString(error));
    return {};
}

const QImage &ShrunkPicture::of(const QImage &pic, QSize size, double ratio)
{
    if (size != mSize || ratio != mRatio) {
        clear();
        mSize = size;
        mRatio = ratio;
    }
    const qint64 key = pic.cacheKey();
    const auto kept = std::find_if(mCopies.begin(), mCopies.end(), [key](const Copy &c) { return c.key == key; });
    if (kept != mCopies.end()) {
        std::rotate(kept, kept + 1, mCopies.end());
        return mCopies.back().image;
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > mMostPixels) {
        clear();
        return mNone;
    }
    // Room first: one more page-sized copy than kept need not live at once.
    const auto keptPixels = [this] {
        qint64 sum = 0;
        for (const Copy &c : mCopies)
            sum += qint64(c.image.width()) * c.image.height();
        return sum;
    };
    while (!mCopies.empty() && (mCopies.size() >= kPicturesKept || keptPixels() + pixels > mMostPixels))
        mCopies.erase(mCopies.begin());
    QImage copy = shrunkCopy(pic, size);
    if (copy.isNull())
        return mNone;
    // Set before the copy is shared with anyone, so it is never copied for it.
    copy.setDevicePixelRatio(ratio);
    mCopies.push_back({key, std::move(copy)});
    return mCopies.back().image;
}

void ShrunkPicture::clear()
{
    mCopies.clear();
    mSize = QSize();
    mRatio = 0;
}

void drawPicture(QPainter &g, const QImage &picture, double x0, double y0, double k, int width, int height,
                 ShrunkPicture &shrunk)
{
    if (picture.isNull() || !modPictureViewMath::isUsableFactor(k))
        return;
    const std::optional<double> ratio = deviceRatio(g);
    const double onDevice = k * ratio.value_or(1.0);
    if (ratio && onDevice < 1.0) {
        const QSize size(std::max(1, int(std::lround(picture.width() * onDevice))),
                         std::max(1, int(std::lround(picture.height() * onDevice))));
        const QImage &copy = shrunk.of(picture, size, *ratio);
        if (!copy.isNull()) {
            // One copy pixel on each device pixel: no filter, nothing more to average.
            const RenderHintScope hint(g, false);
            g.drawImage(QPointF(x0, y0), copy);
            return;
        }
    } else {
        shrunk.clear();
    }
    const QImage pic = opaqueView(picture);
    const auto part = visiblePart(pic, x0, y0, k, width, height);
    if (!part)
        return;
    // Enlarged, pixels are repeated as they are. Only where no copy is made (a picture
    // beyond the bound, no memory, a painter that turns) is a shrunk picture left to
    // the painter's filter, which loses no stroke down to half the size.
    const RenderHintScope hint(g, onDevice < 1.0);
    g.drawImage(part->target, pic, part->source);
}

}  // namespace modPictureViewPaint
