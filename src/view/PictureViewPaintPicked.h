#pragma once
// The content rectangle picked in the rectangle-picking mode, outlined so that it is
// seen at every zoom and on any colour: the shape's own outline is one point wide and
// fades with the zoom (at Fit it is lost on the faded page, and on a red object at
// any zoom). Here it is a red band two device pixels wide along the rectangle's edge
// over a white halo a device pixel wider on either side, on whole device pixels.
class QPainter;
class RectShape;

namespace modPictureViewPaint {

// shape as drawn in its group, the group's origin at (originX, originY) on the canvas.
// A shape turned by a quarter turn (a turned page) has its sides swapped.
void paintPickedOutline(QPainter &g, const RectShape &shape, double originX, double originY);

}  // namespace modPictureViewPaint
