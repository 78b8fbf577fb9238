/*
 * Checks that shapes keep their place, size and hit area when the groups around them are scaled,
 * turned or nested. A group does not leave its transform to drawing time: setting its scale or
 * rotation rewrites the members' positions and passes the value down, through inner groups as
 * well. Contains and DrawObject then work from those rewritten values, so the tests set the group
 * first and read the members afterwards.
 */
#include "platform/shapes/Shapes.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kQuarter = std::numbers::pi / 2;

// x and y are the centre of the rectangle, not its corner; the expected hits and pixels below rest
// on that.
RectShapeRef rectAt(double x, double y, double w, double h)
{
    auto r = std::make_shared<RectShape>();
    r->setX(x);
    r->setY(y);
    r->setWidth(w);
    r->setHeight(h);
    return r;
}

}  // namespace

TEST(Shapes, GroupScaleRewritesMemberPositionsAndHandsOnTheValue)
{
    auto g = Group2D::create();
    auto r = rectAt(10, -4, 6, 2);
    g->Append(r);
    g->setScale(3);
    EXPECT_DOUBLE_EQ(r->X(), 30);
    EXPECT_DOUBLE_EQ(r->Y(), -12);
    EXPECT_DOUBLE_EQ(r->Scale(), 3);
    EXPECT_DOUBLE_EQ(r->Width(), 6);  // sizes stay; they are drawn times Scale
    // A new scale replaces the old one: the member goes from 30 to 15, its first 10 times 1.5, and
    // not to 45.
    g->setScale(1.5);
    EXPECT_DOUBLE_EQ(r->X(), 15);
    EXPECT_DOUBLE_EQ(r->Y(), -6);
    g->setScale(1);
    EXPECT_DOUBLE_EQ(r->X(), 10);
}

TEST(Shapes, GroupRotationTurnsMembersClockwiseOnScreen)
{
    auto g = Group2D::create();
    auto right = rectAt(10, 0, 1, 1);
    auto topLeft = rectAt(-3, -2, 1, 1);  // y grows downwards: the top-left corner
    g->Append(right);
    g->Append(topLeft);
    // A quarter turn takes (x, y) to (-y, x), so (-3, -2) becomes (2, -3). The cosine of the
    // rounded angle is not exactly 0, hence the tolerance.
    g->setRotation(kQuarter);
    EXPECT_NEAR(right->X(), 0, 1e-12);
    EXPECT_NEAR(right->Y(), 10, 1e-12);  // right turns to below
    EXPECT_NEAR(topLeft->X(), 2, 1e-12); // top-left shows at the top right
    EXPECT_NEAR(topLeft->Y(), -3, 1e-12);
    EXPECT_DOUBLE_EQ(right->Rotation(), kQuarter);
    g->setRotation(0);
    EXPECT_NEAR(topLeft->X(), -3, 1e-12);
    EXPECT_NEAR(topLeft->Y(), -2, 1e-12);
}

TEST(Shapes, NestedGroupsComposeScaleAndRotation)
{
    auto outer = Group2D::create();
    auto inner = Group2D::create();
    auto handle = rectAt(5, 0, 10, 10);
    inner->setX(20);
    inner->Append(handle);
    outer->Append(inner);
    outer->setScale(2);
    EXPECT_DOUBLE_EQ(inner->X(), 40);
    EXPECT_DOUBLE_EQ(inner->Scale(), 2);
    // The handle's position is relative to inner, so it becomes 5 x 2 = 10; inner's own shift from
    // 20 to 40 is not added.
    EXPECT_DOUBLE_EQ(handle->X(), 10);
    EXPECT_DOUBLE_EQ(handle->Scale(), 2);
    outer->setRotation(kQuarter);
    EXPECT_NEAR(inner->X(), 0, 1e-12);
    EXPECT_NEAR(inner->Y(), 40, 1e-12);
    EXPECT_NEAR(handle->X(), 0, 1e-12);
    EXPECT_NEAR(handle->Y(), 10, 1e-12);
    EXPECT_DOUBLE_EQ(handle->Rotation(), kQuarter);
    // Unscale, edit, rescale: what a handle placement does.
    outer->setRotation(0);
    outer->setScale(1);
    EXPECT_NEAR(handle->X(), 5, 1e-12);
    EXPECT_NEAR(inner->X(), 20, 1e-12);
}

TEST(Shapes, ContainsWorksInTheOutermostGroupsFrame)
{
    auto outer = Group2D::create();
    auto inner = Group2D::create();
    auto r = rectAt(0, 0, 10, 4);
    outer->setX(100);
    outer->setY(50);
    inner->setX(20);
    inner->Append(r);
    outer->Append(inner);
    // The centre is the sum of the positions, (100 + 20 + 0, 50), so the shape spans 115 to 125
    // across and 48 to 52 down.
    EXPECT_TRUE(r->Contains(120, 50));
    EXPECT_TRUE(r->Contains(125, 52));   // edges count
    EXPECT_FALSE(r->Contains(126, 50));
    EXPECT_FALSE(r->Contains(20, 0));    // the group's own frame is not the test frame
    outer->setScale(2);                  // drawn 20 by 8 around (140, 50)
    EXPECT_TRUE(r->Contains(149, 53));
    EXPECT_FALSE(r->Contains(120, 50));
    // inner moves from (40, 0) to (0, 40) while outer's own (100, 50) stays put.
    outer->setRotation(kQuarter);        // now 8 wide and 20 high around (100, 90)
    EXPECT_TRUE(r->Contains(103, 99));
    // Half the width is now 4, so x ends at 104; before the turn 109 would have been within the
    // half width of 10.
    EXPECT_FALSE(r->Contains(109, 90));
    EXPECT_TRUE(outer->Contains(103, 99));
}

TEST(Shapes, CurvePointsMoveWithTheGroup)
{
    auto g = Group2D::create();
    auto c = std::make_shared<CurveShape>();
    c->setX(100);
    c->setY(82);
    c->setX2(124);
    c->setY2(82);
    c->setOrder(1);
    c->setControlX(0, 24);
    g->Append(c);
    g->setScale(2);
    EXPECT_DOUBLE_EQ(c->X(), 200);
    EXPECT_DOUBLE_EQ(c->X2(), 248);
    EXPECT_DOUBLE_EQ(c->ControlX(0), 48);
    // Both ends now lie at y = 164 and this point is midway between them; the next one is 6 below.
    EXPECT_TRUE(c->Contains(224, 164));
    EXPECT_FALSE(c->Contains(224, 170));
}

TEST(Shapes, AppendRefusesCyclesAndTheGroupReleasesItsMembers)
{
    auto g = Group2D::create();
    auto inner = Group2D::create();
    g->Append(inner);
    // g already holds inner, so this would close a ring of shared pointers. It is refused without
    // an exception, and only the counts tell.
    inner->Append(g);
    g->Append(g);
    EXPECT_EQ(inner->Count(), 0);
    EXPECT_EQ(g->Count(), 1);
    EXPECT_EQ(g->Item(5), nullptr);
    auto r = rectAt(0, 0, 1, 1);
    {
        auto temp = Group2D::create();
        temp->Append(r);
        EXPECT_EQ(r->parent(), temp.get());
    }
    // r is still held here and outlives its group, so the group has to clear the parent pointer or
    // it would dangle.
    EXPECT_EQ(r->parent(), nullptr);
}

TEST(Shapes, PaintDrawsSizesTimesScaleAtTheGivenOrigin)
{
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::white);
    auto g = Group2D::create();
    auto r = rectAt(10, 10, 10, 10);  // 20 by 20 around (20, 20) once scaled by 2
    r->setFill(100);
    r->setFillColor(Qt::red);
    r->setBorder(0);
    g->Append(r);
    g->setScale(2);
    {
        QPainter p(&img);
        // The square covers x 40 to 60 and y 50 to 70, so (42, 52) is just inside, while x = 38
        // and y = 72 are just outside.
        DrawObject(p, *g, 30, 40);  // centre at (50, 60)
    }
    EXPECT_EQ(img.pixelColor(50, 60), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(42, 52), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(38, 60), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(50, 72), QColor(Qt::white));
}

TEST(Shapes, TextAndPictureShapes)
{
    auto s = std::make_shared<StringShape>();
    s->setText(QStringLiteral("Ruler"));
    s->setTextSize(20);
    s->setX(50);
    s->setY(50);
    EXPECT_TRUE(s->Contains(50, 45));
    EXPECT_FALSE(s->Contains(50, 80));
    QImage pic(10, 6, QImage::Format_ARGB32);
    pic.fill(Qt::blue);
    auto px = std::make_shared<PixmapShape>(pic);
    px->setScale(2);
    // 10 by 6 pixels at scale 2 reach 10 across and 6 down from the centre.
    EXPECT_TRUE(px->Contains(9.5, 5.5));
    EXPECT_FALSE(px->Contains(11, 0));
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DrawObject(p, *px, 20, 20);
    }
    EXPECT_EQ(img.pixelColor(20 + 9, 20 + 5), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(20 + 11, 20), QColor(Qt::white));
}
