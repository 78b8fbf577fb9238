#include "windows/pickers/AlignmentPreview.h"

#include "foundation/modV4Bitmaps.h"

#include <QPainter>
#include <stdexcept>

namespace modAlignmentPreview {

namespace {

// A new white picture of the size with the picture drawn at the place.
QImage shifted(const QImage &picture, QSize size, QPoint at)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(at, picture);
    return out;
}

void check(bool ok, const std::string &error)
{
    if (!ok)
        throw std::runtime_error("createAlignmentPic - " + error);
}

}  // namespace

qv::ChannelTable fiftyPercentMapping()
{
    qv::ChannelTable table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(128 + i / 2);
    return table;
}

QImage build(const QImage &pic1, QPoint offset1, const QImage &pic2, QPoint offset2, const qv::ChannelTable &mapping)
{
    if (pic1.isNull() || pic2.isNull())
        return {};
    const QImage a = shifted(pic1, pic1.size(), -offset1);
    const QImage b = shifted(pic2, pic1.size(), -offset2);
    const auto rA = modV4Globals::p2rbm(a);
    auto rB = modV4Globals::p2rbm(b);
    std::string error;
    check(qv::InvertEffectRaw::ApplyInPlace(rB.get(), &error), error);
    check(qv::MapEffectRaw::ApplyInPlace(rB.get(), mapping, mapping, mapping, &error), error);
    qv::BlendEffectRaw blend;
    blend.BlendMode = qv::BlendEffectRaw::Multiply;
    blend.Opacity = 0.5;
    blend.FillBitmap = rA.get();
    blend.Location = qv::PointF{0, 0};
    const auto blended = blend.Apply(rB.get(), &error);
    check(blended != nullptr, error);
    return modV4Globals::rbm2p(*blended);
}

}  // namespace modAlignmentPreview
