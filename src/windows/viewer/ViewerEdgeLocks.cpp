/*
 * Lays controls out from remembered design frames: add() records them, and apply() recomputes each
 * one for a new area size. Working from the design frame, not the current geometry, keeps repeated
 * resizing from adding up errors.
 */
#include "windows/viewer/ViewerEdgeLocks.h"

#include <QWidget>

void ViewerEdgeLocks::add(QWidget *control, const QRect &designFrame, int edges)
{
    // The pointer is kept without ownership, so the control must still exist at each later
    // apply().
    mEntries.push_back({control, designFrame, edges});
    control->setGeometry(designFrame);
}

QRect ViewerEdgeLocks::frameFor(const QRect &designFrame, int edges, QSize size) const
{
    const int dw = size.width() - mDesign.width();
    const int dh = size.height() - mDesign.height();
    QRect r = designFrame;
    // In an area 100 wider than the design, a control at left 300 and 80 wide moves to 400 when
    // locked right, and grows to 180 when locked left and right.
    if ((edges & Right) && (edges & Left))
        r.setWidth(designFrame.width() + dw);
    else if (edges & Right)
        r.moveLeft(designFrame.left() + dw);
    if ((edges & Bottom) && (edges & Top))
        r.setHeight(designFrame.height() + dh);
    else if (edges & Bottom)
        r.moveTop(designFrame.top() + dh);
    // A stretched control in a very small area would get a negative width; it stops at 0.
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

void ViewerEdgeLocks::apply(QSize size) const
{
    for (const Entry &e : mEntries)
        e.control->setGeometry(frameFor(e.design, e.edges, size));
}
