#include "OverlayTestSupport.h"
#include "engine/overlays/DraggableRectGroup.h"
#include "engine/overlays/clsDraggableRect.h"
#include "foundation/modV4Geometry.h"

#include <array>
#include <cmath>

using namespace OverlayCursors;
using modV4Globals::degreesToRadians;

namespace {

// Offsets of the handle types from the rectangle's centre, in units of (w/2, h/2).
constexpr std::array<std::array<int, 2>, 9> kOffsets = {{{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                        {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

clsHandleRef handleOf(const clsDraggableRect &d, qint64 k)
{
    return std::dynamic_pointer_cast<clsHandle>(d.Item(k));
}

// An enclosing group over a Letter page holding a rectangle w x h (points) centred at
// (cx, cy) of the group frame, turned by degrees and drawn at scale.
struct Scene {
    std::shared_ptr<Group2D> group;
    clsDraggableRectRef rect;

    Scene(double degrees, double scale, double w = 100, double h = 60)
    {
        const PdfRect media(0, 792, 612, 0);
        group = modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect(media, PdfRect(200, 500, 200 + w, 500 - h));
        group->setRotation(degreesToRadians(degrees));
        modOverlays::scaleDraggabelRectGroup(*group, scale);
        rect = std::dynamic_pointer_cast<clsDraggableRect>(group->Item(1));
    }
    QPointF handlePos(qint64 k) const { return handleOf(*rect, k)->absolutePosition(); }
    // The hover test at the handle's place on the screen.
    bool hoverHandle(qint64 k, MouseCursor &cursor)
    {
        bool inside = false;
        const QPointF p = handlePos(k);
        return rect->checkMousePosRequiresChange(std::lround(p.x()), std::lround(p.y()), cursor, inside) && inside;
    }
};

}  // namespace

TEST(DraggableRect, ConstructedWithOutlineAndHandlesAroundItsCentre)
{
    clsDraggableRect d(120, 80, 300, 200);
    ASSERT_EQ(d.Count(), 9);
    auto r = d.getRectShape();
    EXPECT_EQ(d.Item(0), r);
    EXPECT_EQ(r->Width(), 120);
    EXPECT_EQ(r->Height(), 80);
    EXPECT_EQ(r->BorderWidth(), 1);
    EXPECT_EQ(r->BorderColor(), rgbColor(0x12EA00));
    EXPECT_EQ(r->Fill(), 0);
    EXPECT_EQ(r->Border(), 100);
    for (qint64 k = 1; k <= 8; ++k) {
        auto h = handleOf(d, k);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->mType, k);
        EXPECT_EQ(h->Width(), 10);
        EXPECT_EQ(h->Height(), 10);
        EXPECT_EQ(h->Border(), 0);
        EXPECT_EQ(h->Fill(), 100);
        EXPECT_EQ(h->X(), kOffsets[k][0] * 60.0);
        EXPECT_EQ(h->Y(), kOffsets[k][1] * 40.0);
    }
    EXPECT_EQ(d.X(), 300);
    EXPECT_EQ(d.Y(), 200);
    EXPECT_EQ(d.Scale(), 1);
    EXPECT_EQ(d.Rotation(), 0);
    EXPECT_EQ(d.controlTypeUnderMouse(), 0);

    clsDraggableRect empty(0, 0, 5, 5);
    for (qint64 k = 1; k <= 8; ++k) {
        EXPECT_EQ(handleOf(empty, k)->X(), 0);
        EXPECT_EQ(handleOf(empty, k)->Y(), 0);
    }
}

TEST(DraggableRect, HandlesAndOutlineKeepTheirScreenSizeAtAnyScale)
{
    clsDraggableRect d(100, 60, 0, 0);
    d.setGroupScale(2);
    EXPECT_EQ(d.getRectShape()->BorderWidth(), 0.5);
    for (qint64 k = 1; k <= 8; ++k) {
        auto h = handleOf(d, k);
        EXPECT_EQ(h->Width(), 5);
        EXPECT_EQ(h->Width() * h->Scale(), 10);
        // The places follow the scaled rectangle: its corners are drawn 200 x 120.
        EXPECT_DOUBLE_EQ(h->X(), kOffsets[k][0] * 100.0);
        EXPECT_DOUBLE_EQ(h->Y(), kOffsets[k][1] * 60.0);
    }

    // Turned a quarter and drawn three times larger through the enclosing group.
    Scene s(90, 3);
    EXPECT_EQ(s.rect->Scale(), 3);
    EXPECT_EQ(s.rect->Rotation(), degreesToRadians(90));
    for (qint64 k = 1; k <= 8; ++k) {
        auto h = handleOf(*s.rect, k);
        EXPECT_DOUBLE_EQ(h->Width(), 10.0 / 3);
        // Own offset (ox, oy) times 3, turned clockwise: (-oy, ox).
        EXPECT_NEAR(h->X(), -kOffsets[k][1] * 30.0 * 3, 1e-9);
        EXPECT_NEAR(h->Y(), kOffsets[k][0] * 50.0 * 3, 1e-9);
    }
}

TEST(DraggableRect, ResizedOrMovedRectangleCarriesItsHandles)
{
    clsDraggableRect d(100, 60, 0, 0);
    d.getRectShape()->setWidth(40);
    d.getRectShape()->setHeight(20);
    d.positionHandles();
    EXPECT_EQ(handleOf(d, 8)->X(), 20);
    EXPECT_EQ(handleOf(d, 8)->Y(), 10);
    EXPECT_EQ(handleOf(d, 2)->Y(), -10);
    d.setX(50);
    d.setY(70);
    EXPECT_EQ(handleOf(d, 8)->absolutePosition(), QPointF(70, 80));
}

TEST(DraggableRect, ContainsCountsTheHandlesSquares)
{
    Scene s(0, 2, 100, 60);  // drawn 200 x 120 pixels, handles 10 pixels
    const QPointF corner = s.handlePos(3);
    EXPECT_TRUE(s.rect->contains(corner.x() + 4.5, corner.y() - 4.5));
    EXPECT_FALSE(s.rect->contains(corner.x() + 5.5, corner.y() - 4.5));
    EXPECT_FALSE(s.rect->contains(corner.x() + 8, corner.y() - 8));
    const QPointF centre = s.rect->getRectShape()->absolutePosition();
    EXPECT_TRUE(s.rect->contains(centre.x(), centre.y()));
}

TEST(DraggableRect, HandleCursorsAndFills)
{
    const std::array<MouseCursor, 9> expected = {std::nullopt,           ArrowNorthwestSoutheast, ArrowNorthSouth,
                                                 ArrowNortheastSouthwest, ArrowEastWest,           ArrowEastWest,
                                                 ArrowNortheastSouthwest, ArrowNorthSouth,         ArrowNorthwestSoutheast};
    for (qint64 k = 0; k <= 8; ++k)
        EXPECT_EQ(clsHandle(k).getCursor(), expected[size_t(k)]) << k;
    EXPECT_EQ(clsHandle(9).getCursor(), std::nullopt);
    EXPECT_EQ(clsHandle(-1).getCursor(), std::nullopt);

    clsHandle h(1);
    h.setFill(true);
    EXPECT_EQ(h.FillColor(), rgbColor(0x000000));
    h.setFill(false);
    EXPECT_EQ(h.FillColor(), rgbColor(0xAFAFAF));
    EXPECT_EQ(h.Fill(), 100);  // the opacity is untouched
}

// --- hover test ----------------------------------------------------------------------

TEST(DraggableRectHover, HandleWinsOverBodyAndHigherTypeOverLowerOne)
{
    Scene s(0, 1);
    MouseCursor cursor = StandardPointer;
    bool inside = false;
    const QPointF c1 = s.handlePos(1);
    EXPECT_TRUE(s.rect->checkMousePosRequiresChange(std::lround(c1.x()) + 2, std::lround(c1.y()) + 2, cursor, inside));
    EXPECT_TRUE(inside);
    EXPECT_EQ(s.rect->controlTypeUnderMouse(), 1);
    EXPECT_EQ(cursor, ArrowNorthwestSoutheast);

    const QPointF centre = s.rect->getRectShape()->absolutePosition();
    EXPECT_TRUE(s.rect->checkMousePosRequiresChange(std::lround(centre.x()), std::lround(centre.y()), cursor, inside));
    EXPECT_EQ(s.rect->controlTypeUnderMouse(), 9);
    EXPECT_EQ(cursor, ArrowAllDirections);

    // A rectangle 4 x 4 points at scale 1: the handles of the top edge overlap.
    Scene tiny(0, 1, 4, 4);
    const QPointF top = tiny.handlePos(2);
    cursor = StandardPointer;
    EXPECT_TRUE(tiny.rect->checkMousePosRequiresChange(std::lround(top.x()), std::lround(top.y()), cursor, inside));
    EXPECT_EQ(tiny.rect->controlTypeUnderMouse(), 8);  // every handle is within 5 pixels
    for (qint64 k = 1; k <= 8; ++k)
        EXPECT_EQ(handleOf(*tiny.rect, k)->FillColor(), rgbColor(0x000000)) << k;
}

TEST(DraggableRectHover, MissLeavesCursorAndGreysEveryHandle)
{
    Scene s(0, 1);
    MouseCursor cursor = StandardPointer;
    bool inside = true;
    ASSERT_TRUE(s.hoverHandle(5, cursor));
    EXPECT_EQ(handleOf(*s.rect, 5)->FillColor(), rgbColor(0x000000));
    cursor = ArrowEastWest;
    EXPECT_FALSE(s.rect->checkMousePosRequiresChange(-500, -500, cursor, inside));
    EXPECT_FALSE(inside);
    EXPECT_EQ(cursor, ArrowEastWest);
    EXPECT_EQ(s.rect->controlTypeUnderMouse(), -1);
    for (qint64 k = 1; k <= 8; ++k)
        EXPECT_EQ(handleOf(*s.rect, k)->FillColor(), rgbColor(0xAFAFAF));

    // The same cursor again: no change asked, but the fills follow the mouse.
    const QPointF p = s.handlePos(5);
    EXPECT_FALSE(s.rect->checkMousePosRequiresChange(std::lround(p.x()), std::lround(p.y()), cursor, inside));
    EXPECT_TRUE(inside);
    EXPECT_EQ(handleOf(*s.rect, 5)->FillColor(), rgbColor(0x000000));

    // A drag after a miss moves and resizes nothing.
    s.rect->checkMousePosRequiresChange(-500, -500, cursor, inside);
    const double x = s.rect->X(), w = s.rect->getRectShape()->Width();
    s.rect->mouseDown(-500, -500);
    s.rect->mouseDrag(-400, -450);
    EXPECT_EQ(s.rect->X(), x);
    EXPECT_EQ(s.rect->getRectShape()->Width(), w);
}

TEST(DraggableRectHover, CursorsTurnOnlyAtQuarterTurns)
{
    struct Case {
        double degrees;
        qint64 handle;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {90, 1, ArrowNortheastSouthwest}, {90, 2, ArrowEastWest},         {180, 1, ArrowNorthwestSoutheast},
        {270, 2, ArrowEastWest},          {270, 3, ArrowNorthwestSoutheast}, {45, 1, ArrowNorthwestSoutheast},
        {-90, 2, ArrowNorthSouth},        {360, 2, ArrowNorthSouth},
    };
    for (const Case &c : cases) {
        Scene s(c.degrees, 1);
        MouseCursor cursor;
        EXPECT_TRUE(s.hoverHandle(c.handle, cursor)) << c.degrees << " " << c.handle;
        EXPECT_EQ(cursor, c.cursor) << c.degrees << " " << c.handle;
    }
    // After a quarter turn the own top-left corner shows at the top right, and the
    // own top edge at 270 degrees on the left.
    Scene q(90, 1);
    const QPointF centre = q.rect->getRectShape()->absolutePosition();
    EXPECT_GT(q.handlePos(1).x(), centre.x());
    EXPECT_LT(q.handlePos(1).y(), centre.y());
    Scene r(270, 1);
    EXPECT_LT(r.handlePos(2).x(), r.rect->getRectShape()->absolutePosition().x());
    EXPECT_NEAR(r.handlePos(2).y(), r.rect->getRectShape()->absolutePosition().y(), 1e-9);
}

// --- dragging --------------------------------------------------------------------------

TEST(DraggableRectDrag, ScreenPlacesFollowTheTurn)
{
    // Own place -> screen place at 90, 180 and 270 degrees.
    const int table[9][3] = {{0, 0, 0}, {3, 8, 6}, {5, 7, 4}, {8, 6, 1}, {2, 5, 7},
                             {7, 4, 2}, {1, 3, 8}, {4, 2, 5}, {6, 1, 3}};
    for (qint64 k = 1; k <= 8; ++k) {
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, 0), k);
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, 90), table[k][0]);
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, 180), table[k][1]);
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, 270), table[k][2]);
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, 45), 0);
        EXPECT_EQ(clsDraggableRect::controlTypeForRotation(k, -90), 0);
    }
    EXPECT_EQ(clsDraggableRect::controlTypeForRotation(9, 45), 9);
    EXPECT_EQ(clsDraggableRect::controlTypeForRotation(10, 90), 0);
    EXPECT_EQ(clsDraggableRect::controlTypeForRotation(-1, 0), -1);
    EXPECT_EQ(clsDraggableRect::controlTypeForRotation(5, 90.7), 7);  // truncated toward zero

    double u = 7, v = 7;
    clsDraggableRect::getRotatedDeltasFromUnrotated(1, 2, 45, u, v);
    EXPECT_EQ(u, 7);
    EXPECT_EQ(v, 7);
}

// Every handle at every quarter turn, at scale 2, against the resize table: the size
// entries by screen place and rotation; the centre moves half the movement along X
// unless the place is a top or bottom edge and along Y unless it is a left or right edge.
TEST(DraggableRectDrag, HandleDragsFollowTheResizeTable)
{
    // Per screen place 1..8 and rotation 0/90/180/270: the signs of u in W and of v in H
    // (0: that size is not touched).
    struct Entry {
        int w, h;
    };
    const Entry table[9][4] = {
        {},
        {{-1, -1}, {-1, +1}, {+1, +1}, {+1, -1}},
        {{0, -1}, {-1, 0}, {0, +1}, {+1, 0}},
        {{+1, -1}, {-1, -1}, {-1, +1}, {+1, +1}},
        {{-1, 0}, {0, +1}, {+1, 0}, {0, -1}},
        {{+1, 0}, {0, -1}, {-1, 0}, {0, +1}},
        {{-1, +1}, {+1, +1}, {+1, -1}, {-1, -1}},
        {{0, +1}, {+1, 0}, {0, -1}, {-1, 0}},
        {{+1, +1}, {+1, -1}, {-1, -1}, {-1, +1}},
    };
    const int rotations[4] = {0, 90, 180, 270};
    const double scale = 2;
    const qint64 mx = 6, my = 10;  // pixels
    for (int ri = 0; ri < 4; ++ri) {
        for (qint64 own = 1; own <= 8; ++own) {
            Scene s(rotations[ri], scale, 100, 60);
            MouseCursor cursor;
            ASSERT_TRUE(s.hoverHandle(own, cursor));
            ASSERT_EQ(s.rect->controlTypeUnderMouse(), own);
            const qint64 t = clsDraggableRect::controlTypeForRotation(own, rotations[ri]);
            const QPointF p = s.handlePos(own);
            const qint64 px = std::lround(p.x()), py = std::lround(p.y());
            const double x0 = s.rect->X(), y0 = s.rect->Y();
            s.rect->mouseDown(px, py);
            s.rect->mouseDrag(px + mx, py + my);

            const double dx = mx / scale, dy = my / scale;
            double u = 0, v = 0;
            clsDraggableRect::getRotatedDeltasFromUnrotated(dx, dy, rotations[ri], u, v);
            const Entry e = table[t][ri];
            const double w = std::fabs(100 + e.w * u), h = std::fabs(60 + e.h * v);
            SCOPED_TRACE(testing::Message() << "rotation " << rotations[ri] << " own " << own << " place " << t);
            EXPECT_DOUBLE_EQ(s.rect->getRectShape()->Width(), w);
            EXPECT_DOUBLE_EQ(s.rect->getRectShape()->Height(), h);
            EXPECT_DOUBLE_EQ(s.rect->X(), x0 + (t == 2 || t == 7 ? 0 : mx / 2.0));
            EXPECT_DOUBLE_EQ(s.rect->Y(), y0 + (t == 4 || t == 5 ? 0 : my / 2.0));
            // The handles were placed again for the new size: the bottom-right one at
            // its own corner, scaled and turned with the group.
            const double ox = w / 2 * scale, oy = h / 2 * scale;
            const double ex[4] = {ox, -oy, -ox, oy}, ey[4] = {oy, ox, -oy, -ox};
            EXPECT_NEAR(handleOf(*s.rect, 8)->X(), ex[ri], 1e-9);
            EXPECT_NEAR(handleOf(*s.rect, 8)->Y(), ey[ri], 1e-9);

            // Back at the press point everything is as it was.
            s.rect->mouseDrag(px, py);
            EXPECT_DOUBLE_EQ(s.rect->getRectShape()->Width(), 100);
            EXPECT_DOUBLE_EQ(s.rect->getRectShape()->Height(), 60);
            EXPECT_DOUBLE_EQ(s.rect->X(), x0);
            EXPECT_DOUBLE_EQ(s.rect->Y(), y0);
        }
    }
}

TEST(DraggableRectDrag, WorkedExamples)
{
    // 90 degrees: the own top-left handle (shown top right) dragged 10 pixels right
    // at scale 2 keeps the width, adds 5 to the height, moves the centre 5 pixels.
    {
        Scene s(90, 2);
        MouseCursor c;
        ASSERT_TRUE(s.hoverHandle(1, c));
        EXPECT_EQ(c, ArrowNortheastSouthwest);
        const double x0 = s.rect->X(), y0 = s.rect->Y();
        s.rect->mouseDown(100, 100);
        s.rect->mouseDrag(110, 100);
        EXPECT_EQ(s.rect->getRectShape()->Width(), 100);
        EXPECT_EQ(s.rect->getRectShape()->Height(), 65);
        EXPECT_EQ(s.rect->X(), x0 + 5);
        EXPECT_EQ(s.rect->Y(), y0);
    }
    // 180 degrees: the own top-left handle shows bottom right; d pixels right add d / scale.
    {
        Scene s(180, 2);
        MouseCursor c;
        ASSERT_TRUE(s.hoverHandle(1, c));
        EXPECT_EQ(c, ArrowNorthwestSoutheast);
        const QPointF p = s.handlePos(1), centre = s.rect->getRectShape()->absolutePosition();
        EXPECT_GT(p.x(), centre.x());
        EXPECT_GT(p.y(), centre.y());
        s.rect->mouseDown(0, 0);
        s.rect->mouseDrag(16, 0);
        EXPECT_EQ(s.rect->getRectShape()->Width(), 108);
    }
    // 0 degrees: the left edge dragged beyond the right edge turns over it.
    {
        Scene s(0, 2, 100, 60);  // left edge at x0 - 100 px, right edge at x0 + 100 px
        MouseCursor c;
        ASSERT_TRUE(s.hoverHandle(4, c));
        const double x0 = s.rect->X();
        const qint64 left = std::lround(x0 - 100);
        s.rect->mouseDown(left, 300);
        s.rect->mouseDrag(left + 260, 300);  // 60 pixels beyond the right edge
        EXPECT_EQ(s.rect->getRectShape()->Width(), 30);
        EXPECT_EQ(s.rect->X(), x0 + 130);  // midway between the right edge and the mouse
        s.rect->mouseDrag(left + 200, 300);
        EXPECT_EQ(s.rect->getRectShape()->Width(), 0);
    }
}

TEST(DraggableRectDrag, BodyDragsFollowTheMouseAtAnyAngle)
{
    for (double degrees : {0.0, 90.0, 45.0, -90.0, 360.0}) {
        Scene s(degrees, 2);
        MouseCursor c;
        bool inside = false;
        const QPointF centre = s.rect->getRectShape()->absolutePosition();
        s.rect->checkMousePosRequiresChange(std::lround(centre.x()), std::lround(centre.y()), c, inside);
        ASSERT_EQ(s.rect->controlTypeUnderMouse(), 9) << degrees;
        const double x0 = s.rect->X(), y0 = s.rect->Y();
        s.rect->mouseDown(10, 10);
        s.rect->mouseDrag(33, -7);
        EXPECT_DOUBLE_EQ(s.rect->X(), x0 + 23) << degrees;
        EXPECT_DOUBLE_EQ(s.rect->Y(), y0 - 17) << degrees;
        EXPECT_EQ(s.rect->getRectShape()->Width(), 100);
    }
}

TEST(DraggableRectDrag, HandleDragsDoNothingAtOtherAngles)
{
    for (double degrees : {45.0, -90.0, 360.0}) {
        Scene s(degrees, 1);
        MouseCursor c;
        ASSERT_TRUE(s.hoverHandle(8, c)) << degrees;
        const double x0 = s.rect->X(), y0 = s.rect->Y();
        s.rect->mouseDown(0, 0);
        s.rect->mouseDrag(20, 20);
        EXPECT_EQ(s.rect->X(), x0);
        EXPECT_EQ(s.rect->Y(), y0);
        EXPECT_EQ(s.rect->getRectShape()->Width(), 100);
        EXPECT_EQ(s.rect->getRectShape()->Height(), 60);
    }
}

TEST(DraggableRectDrag, PressWithoutHoverAndUnusableScaleChangeNothing)
{
    Scene s(0, 1);
    const double x0 = s.rect->X();
    s.rect->mouseDown(0, 0);  // code 0: no hover test yet
    s.rect->mouseDrag(40, 40);
    EXPECT_EQ(s.rect->X(), x0);
    EXPECT_EQ(s.rect->getRectShape()->Width(), 100);

    clsDraggableRect d(100, 60, 0, 0);
    d.setGroupScale(0);  // refused: from a scale of 0 no place could be recovered
    EXPECT_EQ(d.Scale(), 1);
    EXPECT_EQ(handleOf(d, 8)->X(), 50);
    EXPECT_EQ(handleOf(d, 8)->Width(), 10);

    MouseCursor c;
    bool inside = false;
    d.checkMousePosRequiresChange(0, 0, c, inside);
    d.mouseDown(0, 0);
    d.setScale(0);
    d.mouseDrag(10, 10);  // nothing divided by 0
    EXPECT_EQ(d.X(), 0);
    EXPECT_EQ(d.getRectShape()->Width(), 100);
}
