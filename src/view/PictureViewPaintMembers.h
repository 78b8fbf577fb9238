#pragma once
// An overlay group's members as the pass draws them. Unturned rectangles (nearly every
// overlay member) are painted from plain fills (PictureViewPaintRects.h); a large group
// at a high zoom (the difference cells) lies mostly off the canvas, so members that do
// not reach it are passed over.
#include <QRect>
#include <QtGlobal>

class Group2D;
class RectShape;

namespace modPictureViewPaint {

class PixelSink;

// With Fills::OnWholePixels a rectangle that is only a fill is one fill on whole
// pixels, so neighbouring cells meet without seams.
enum class Fills { AsDrawn, OnWholePixels };

// Draws the members of group from `first` on that reach canvas, as the group would
// draw them, the group's holder at (originX, originY).
void drawMembers(PixelSink &sink, const Group2D &group, double originX, double originY, const QRect &canvas,
                 Fills fills, qsizetype first = 0);

// An unturned rectangle or oval painted from plain fills; false where the shape must
// paint itself.
bool paintUpright(PixelSink &sink, const RectShape &shape, double originX, double originY, const QRect &canvas);

}  // namespace modPictureViewPaint
