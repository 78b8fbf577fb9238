#pragma once
// The picker's alignment preview: PDF 1's region and PDF 2's region laid over each
// other, each moved so that its picked point lies at the centre, PDF 2 inverted and
// pressed into the light half of the tones, blended at 50 %. Where the points mark
// the same feature it comes out in one place; where they are off it shows twice.
#include "platform/rawbitmap/Effects.h"

#include <QImage>
#include <QPoint>

namespace modAlignmentPreview {

// The tone table applied to PDF 2: entry i is 128 + i div 2.
qv::ChannelTable fiftyPercentMapping();

// The preview, as large as pic1; pic1 drawn at -offset1, pic2 at -offset2 (offsets of
// each picked point from its view's centre). Null when either picture is missing.
// Throws std::runtime_error when the kit refuses a step. `reuse`, when of the preview's
// size and held nowhere else, is written over instead of a fresh picture: a zoom step
// then faults in no new pages for it.
QImage build(const QImage &pic1, QPoint offset1, const QImage &pic2, QPoint offset2,
             const qv::ChannelTable &mapping, QImage reuse = {});

}  // namespace modAlignmentPreview
