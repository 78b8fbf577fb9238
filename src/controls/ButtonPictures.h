#pragma once
// The icon button's state pictures: the over and hit pictures are the icon
// darkened through a 256-entry table, the normal one a plain copy and the dimmed one
// grey and see-through, so a disabled button fades into the window in either
// appearance as disabled Qt icons do.
#include "platform/rawbitmap/Effects.h"

#include <QImage>

namespace ButtonPictures {

// Entry i is i x factor, truncated toward zero.
qv::ChannelTable darkeningTable(double factor);
const qv::ChannelTable &overTable();  // 0.8
const qv::ChannelTable &hitTable();   // 0.6

struct StatePictures {
    QImage normal, over, hit, dimmed;
};

// The four pictures of an icon. The icon's own mask (its alpha) is kept; an icon
// without one gets the rounded-corner mask when drawBorder is set. All four share
// the icon's device pixel ratio.
StatePictures build(const QImage &icon, bool drawBorder);

// How much of the icon a disabled button still shows.
inline constexpr int kDimmedOpacityPercent = 40;

// The disabled look: each pixel's grey value, at kDimmedOpacityPercent of its alpha.
QImage dimmedPicture(const QImage &picture);

// A copy of the picture with red, green and blue mapped through the table
// (the raw-bitmap map effect); alpha stays.
QImage mapped(const QImage &picture, const qv::ChannelTable &table);

}  // namespace ButtonPictures
