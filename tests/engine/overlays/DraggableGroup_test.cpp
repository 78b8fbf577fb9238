/*
 * Checks the editing group made of a page outline (item 0) and a draggable rectangle (item 1), and
 * the way back from it to a PDF rectangle. A rectangle is placed relative to the top-left corner
 * of the media box, then the group is turned, scaled and perhaps dragged, and the reader recovers
 * the rectangle from the offset between the two members. The reader is told the rotation in
 * degrees, so that value has to match the turn given to the group. The last test runs the same
 * path through document numbers, with media box and rotation taken from the source.
 */
#include "OverlayTestSupport.h"
#include "engine/overlays/DraggableRectGroup.h"
#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"

using modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect;
using modOverlays::getDynaPDFRectForPDFFromRectShapeGroup;
using modOverlays::scaleDraggabelRectGroup;
using modV4Globals::degreesToRadians;

namespace {

const PdfRect kLetter(0, 792, 612, 0);
const PdfRect kExample(100, 500, 300, 200);

// The cast gives null when item 1 is of another type.
clsDraggableRectRef draggerOf(const Group2D &g) { return std::dynamic_pointer_cast<clsDraggableRect>(g.Item(1)); }

// Turning goes through sine and cosine and zooming through a division, so results are compared
// within 1e-9 instead of exactly.
void expectRectNear(const PdfRect &a, const PdfRect &b)
{
    EXPECT_NEAR(a.Left, b.Left, 1e-9);
    EXPECT_NEAR(a.Bottom, b.Bottom, 1e-9);
    EXPECT_NEAR(a.Right, b.Right, 1e-9);
    EXPECT_NEAR(a.Top, b.Top, 1e-9);
}

}  // namespace

TEST(DraggableGroup, BuildsPageOutlineAndRectangleInTheFlippedFrame)
{
    auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
    ASSERT_EQ(g->Count(), 2);
    auto o = rectAt(*g, 0);
    EXPECT_EQ(o->Width(), 612);
    EXPECT_EQ(o->Height(), 792);
    EXPECT_EQ(o->X(), 306);
    EXPECT_EQ(o->Y(), 396);
    EXPECT_EQ(o->Border(), 100);
    EXPECT_EQ(o->BorderWidth(), 7);
    EXPECT_EQ(o->Fill(), 0);
    auto d = draggerOf(*g);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getRectShape()->Width(), 200);
    EXPECT_EQ(d->getRectShape()->Height(), 300);
    EXPECT_EQ(d->X(), 200);
    EXPECT_EQ(d->Y(), 442);
    EXPECT_EQ(g->X(), 0);
    EXPECT_EQ(g->Scale(), 1);
    EXPECT_EQ(g->Rotation(), 0);

    // A rectangle equal to the media box covers the outline.
    auto full = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kLetter);
    EXPECT_EQ(draggerOf(*full)->X(), 306);
    EXPECT_EQ(draggerOf(*full)->Y(), 396);
    EXPECT_EQ(draggerOf(*full)->getRectShape()->Height(), 792);

    // Offset media box: measured from its top-left corner.
    auto off = getDraggabelRectGroupForPDFFromDynaPDFRect(PdfRect(10, 812, 622, 20), PdfRect(110, 520, 310, 220));
    // The left edge counts too: the centre is (210, 370) in PDF units, so X is 210 - 10 = 200 and
    // Y is 812 - 370 = 442, the same as for kExample on kLetter.
    EXPECT_EQ(draggerOf(*off)->X(), 200);
    EXPECT_EQ(draggerOf(*off)->Y(), 442);
}

// Built, turned by the document's rotation, drawn at a zoom, read back: the same
// rectangle at every zoom, not only at 1.
TEST(DraggableGroup, RoundTripAtEveryRotationAndZoom)
{
    struct Case {
        PdfRect media, rect;
    };
    const Case cases[] = {
        {kLetter, kExample},
        {PdfRect(10, 812, 622, 20), PdfRect(110, 520, 310, 220)},
        {kLetter, PdfRect(-50, 900, 80, 700)},  // partly outside the page: not clamped
        {kLetter, PdfRect(700, 1000, 800, 950)},
    };
    for (const Case &c : cases)
        for (qint64 degrees : {0, 90, 180, 270})
            for (double zoom : {1.0, 2.0, 0.5, 3.7}) {
                SCOPED_TRACE(testing::Message() << degrees << " degrees at zoom " << zoom);
                auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(c.media, c.rect);
                // The group takes radians, while the reader below takes the same angle in whole
                // degrees.
                g->setRotation(degreesToRadians(double(degrees)));
                scaleDraggabelRectGroup(*g, zoom);
                g->setX(37);  // placed in the view: no effect on the offset
                g->setY(-12);
                const auto back = getDynaPDFRectForPDFFromRectShapeGroup(c.media, degrees, g.get());
                ASSERT_TRUE(back);
                expectRectNear(*back, c.rect);
            }
}

TEST(DraggableGroup, QuarterTurnReportsTheTurnedOffset)
{
    auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
    g->setRotation(degreesToRadians(90));
    auto o = rectAt(*g, 0);
    auto d = draggerOf(*g);
    // Unturned, the offset from the page centre is (200 - 306, 442 - 396) = (-106, 46). A
    // clockwise quarter turn maps (x, y) to (-y, x), which gives (-46, -106).
    EXPECT_NEAR(d->X() - o->X(), -46, 1e-9);
    EXPECT_NEAR(d->Y() - o->Y(), -106, 1e-9);
}

TEST(DraggableGroup, OtherRotationsCentreTheRectangleOnThePage)
{
    for (qint64 a : {45, -90, 360}) {
        auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
        const auto back = getDynaPDFRectForPDFFromRectShapeGroup(kLetter, a, g.get());
        ASSERT_TRUE(back);
        // For angles other than 0, 90, 180 and 270 the offset counts as zero and the size is kept:
        // 200 x 300 around (306, 396) gives 206 to 406 across and 246 to 546 up. Even 360 is not
        // reduced to 0, so callers have to normalise the angle first.
        EXPECT_EQ(*back, PdfRect(206, 546, 406, 246)) << a;
    }
}

TEST(DraggableGroup, DraggedRightEdgeComesBackAsTheNewRight)
{
    for (double zoom : {1.0, 2.0}) {
        auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
        scaleDraggabelRectGroup(*g, zoom);
        auto d = draggerOf(*g);
        // Item 5 is the handle in the middle of the right edge.
        const QPointF edge = std::dynamic_pointer_cast<clsHandle>(d->Item(5))->absolutePosition();
        MouseCursor cursor;
        bool inside = false;
        // The hover test has to come before the press, because it records which handle the drag
        // will act on. It returns true here because the cursor starts out empty and so has to
        // change.
        ASSERT_TRUE(d->checkMousePosRequiresChange(std::lround(edge.x()), std::lround(edge.y()), cursor, inside));
        d->mouseDown(std::lround(edge.x()), std::lround(edge.y()));
        // Mouse movement is in pixels: at zoom 2, 100 pixels make 50 points. The width grows to
        // 250 and the centre moves 25 points to 225, so the left edge stays at 100 and the right
        // one lands on 350.
        d->mouseDrag(std::lround(edge.x()) + qint64(50 * zoom), std::lround(edge.y()));
        const auto back = getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, g.get());
        ASSERT_TRUE(back);
        expectRectNear(*back, PdfRect(100, 500, 350, 200));
    }
}

TEST(DraggableGroup, WrongGroupsAndRescaling)
{
    // A null group or a wrong member count gives an empty result, while two members with the wrong
    // type in second place throw. Callers have to handle both outcomes.
    EXPECT_FALSE(getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, nullptr));
    auto one = Group2D::create();
    one->Append(std::make_shared<RectShape>());
    EXPECT_FALSE(getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, one.get()));
    auto three = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
    three->Append(std::make_shared<RectShape>());
    EXPECT_FALSE(getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, three.get()));
    one->Append(std::make_shared<RectShape>());  // two members, the second no draggable rectangle
    EXPECT_THROW(getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, one.get()), NilObjectException);
    EXPECT_THROW(scaleDraggabelRectGroup(*one, 2), NilObjectException);
    // The type of the second member is checked before anything is scaled, so the failed call
    // leaves the group as it was.
    EXPECT_EQ(one->Scale(), 1);

    auto g = getDraggabelRectGroupForPDFFromDynaPDFRect(kLetter, kExample);
    scaleDraggabelRectGroup(*g, 2);
    EXPECT_EQ(g->Scale(), 2);
    EXPECT_EQ(rectAt(*g, 0)->BorderWidth(), 7);
    auto d = draggerOf(*g);
    // The rectangle's border (1 / 2 = 0.5) and the handles (10 / 2 = 5) shrink as the scale grows,
    // which keeps their size on screen. The page outline's width of 7 is left alone.
    EXPECT_EQ(d->getRectShape()->BorderWidth(), 0.5);
    EXPECT_EQ(std::dynamic_pointer_cast<clsHandle>(d->Item(1))->Width(), 5);
    scaleDraggabelRectGroup(*g, 0);  // refused
    EXPECT_EQ(g->Scale(), 2);
    // The refused scale must not disturb the read-back, which divides by the zoom: the group still
    // counts as drawn at 2.
    expectRectNear(*getDynaPDFRectForPDFFromRectShapeGroup(kLetter, 0, g.get()), kExample);
}

class DraggableGroupDocs : public OverlayDocTest {};

TEST_F(DraggableGroupDocs, DocumentNumbersPickMediaBoxAndRotation)
{
    PdfFixture::Page p1, p2;
    p2.media = PdfRect(10, 812, 622, 20);
    source.pdf1 = load(p1);
    source.pdf2 = load(p2);
    source.params.setPDF1RotAngle(0);
    source.params.setPDF2RotAngle(90);
    const PdfRect r(110, 520, 310, 220);
    // Numbers 0 and 3 act like 2 and use the second document, whose media box starts at 10, so X
    // is 210 - 10 = 200.
    for (qint64 n : {0, 2, 3}) {
        auto g = modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect(source, n, r);
        EXPECT_EQ(draggerOf(*g)->X(), 200) << n;
        // Has to equal the 90 degrees stored for the second document, because the reader takes its
        // angle from the parameters and not from the group.
        g->setRotation(degreesToRadians(90));
        scaleDraggabelRectGroup(*g, 2);
        expectRectNear(*modOverlays::getDynaPDFRectForPDFFromRectShapeGroup(source, n, g.get()), r);
    }
    auto g1 = modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect(source, 1, r);
    // The first page starts at 0, so the same rectangle keeps its centre of 210. Its stored
    // rotation is 0, and the group is read back unturned.
    EXPECT_EQ(draggerOf(*g1)->X(), 210);
    expectRectNear(*modOverlays::getDynaPDFRectForPDFFromRectShapeGroup(source, 1, g1.get()), r);

    // A missing document fails, even for a group that would give nothing.
    source.pdf2.reset();
    // The document is looked up before the group is examined, so a null group throws here instead
    // of giving the empty result of the media box overload.
    EXPECT_THROW(modOverlays::getDynaPDFRectForPDFFromRectShapeGroup(source, 2, nullptr), NilObjectException);
    EXPECT_THROW(modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect(source, 2, r), NilObjectException);
}
