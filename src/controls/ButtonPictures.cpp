/*
 * Derives a button's state pictures from one icon by per-pixel work. The icon is brought to a
 * 32-bit format and, where asked, given cut corners; the pictures are then made from that common
 * base, two through darkening tables and one by greying. The source image is never changed, since
 * each step works on a copy.
 */
#include "controls/ButtonPictures.h"

#include "controls/clsIconRenderManager.h"
#include "platform/rawbitmap/RawBitmapConverter.h"

#include <QPainter>

namespace ButtonPictures {

qv::ChannelTable darkeningTable(double factor)
{
    qv::ChannelTable table{};
    // For a factor from 0 to 1 the product fits a byte: at 0.8, 101 gives 80.8 and is stored as
    // 80.
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = static_cast<uint8_t>(static_cast<int>(i * factor));
    return table;
}

const qv::ChannelTable &overTable()
{
    static const qv::ChannelTable table = darkeningTable(0.8);
    return table;
}

const qv::ChannelTable &hitTable()
{
    static const qv::ChannelTable table = darkeningTable(0.6);
    return table;
}

QImage mapped(const QImage &picture, const qv::ChannelTable &table)
{
    QImage copy = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // convertToFormat may return an image sharing the caller's pixels when the format already
    // fits; detaching keeps the in-place mapping off the original.
    copy.detach();
    auto bitmap = qv::RawBitmapConverter::Borrow(copy);
    if (bitmap)
        qv::MapEffectRaw::ApplyInPlace(bitmap.get(), table, table, table);
    return copy;
}

QImage dimmedPicture(const QImage &picture)
{
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faded.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            const QRgb c = row[x];
            const int grey = qGray(c);
            // Multiplying before dividing keeps the integer result: alpha 255 becomes 102, whereas
            // 40 / 100 first would give 0.
            row[x] = qRgba(grey, grey, grey, qAlpha(c) * kDimmedOpacityPercent / 100);
        }
    }
    return faded;
}

namespace {

// Opaque outside the rounded rectangle is cut: black (kept) inside, white outside.
QImage roundedMask(const QSize &size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // An arc 4 wide and 4 high is a corner radius of 2.
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 2, 2);
    return mask;
}

}  // namespace

StatePictures build(const QImage &icon, bool drawBorder)
{
    QImage base = icon.convertToFormat(icon.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Cut before the four pictures are made, so they all get the same corners.
    if (!icon.hasAlphaChannel() && drawBorder)
        applyMask(base, roundedMask(base.size()));
    base.setDevicePixelRatio(icon.devicePixelRatio());
    StatePictures pictures;
    pictures.normal = base.copy();
    pictures.over = mapped(base, overTable());
    pictures.dimmed = dimmedPicture(base);
    pictures.hit = mapped(base, hitTable());
    for (QImage *p : {&pictures.normal, &pictures.over, &pictures.dimmed, &pictures.hit})
        p->setDevicePixelRatio(icon.devicePixelRatio());
    return pictures;
}

}  // namespace ButtonPictures
