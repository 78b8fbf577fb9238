#pragma once
// The notes' marks of a pass, within what the canvas holds. A page may carry thousands
// of notes, each over the whole page; painted one over another, the pass would blend
// the canvas's pixels once for each of them. A box or circle mark lays a quarter of its
// colour or more over its box, so a mark under a couple of dozen others is hidden by
// them: the pass paints only the topmost marks, as many as blend kNoteLayers times the
// canvas's pixels between them at most. A page of a few notes is painted whole, each
// pixel as before; a page of thousands costs what a couple of dozen over the page do.
#include <QRect>
#include <QtGlobal>

class Group2D;
class Object2D;

namespace modPictureViewPaint {

constexpr qint64 kNoteLayers = 24;

// At most the pixels of canvas that shape, its holder placed at (originX, originY),
// blends: the part of its fill on the canvas and of the band its border or line is
// drawn in (a group: its members'). The whole canvas for a shape of no known extent.
qint64 pixelsPaintedAtMost(const Object2D &shape, double originX, double originY, const QRect &canvas);

// The first of group's members that a pass paints, group placed at (originX, originY):
// the members from it to the last blend at most mostPixels of canvas between them (the
// last is always painted).
qsizetype firstMemberPainted(const Group2D &group, double originX, double originY, const QRect &canvas,
                             qint64 mostPixels);

}  // namespace modPictureViewPaint
