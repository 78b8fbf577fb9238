// The two-sided switch: when it raises Open and Action, its drawn place for the
// alignment, size and width settings, the side it shows, and the mouse.
#include "platform/widgets/ZirconSwitch.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The click and colour tests start from this setup too: a widget of 95 x 16 holding size 1, whose
// drawn height is also 16. Animation is off, so a grab or check straight after a change sees the
// end state.
void makeHelpSwitch(ZirconSwitch &s)
{
    s.setGeometry(112, 14, 95, 16);
    s.setAnimated(false);
    s.setAlign(1);
    s.setControlSize(1);
    // With -1 the drawn width follows the captions; a positive number fixes it, as the 60 in the
    // place test.
    s.setControlWidth(-1);
    s.setLeftSideCaption("Online");
    s.setRightSideCaption("Local");
}

// A pixel counts when its red, green and blue each differ by less than 6 from the wanted colour:
// 0x17 is 23, so reds from 18 to 28 match. Alpha is not compared.
int countNear(const QImage &shot, QColor c)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 6 && std::abs(p.green() - c.green()) < 6 && std::abs(p.blue() - c.blue()) < 6)
                ++n;
        }
    return n;
}

}  // namespace

TEST(ZirconSwitch, ActionOnlyForChangesAfterOpen)
{
    ZirconSwitch s;
    QSignalSpy open(&s, &ZirconSwitch::Open);
    QSignalSpy action(&s, &ZirconSwitch::Action);
    EXPECT_TRUE(s.Value());
    EXPECT_EQ(s.focusPolicy(), Qt::NoFocus);
    s.setValue(false);  // before open: kept, not told
    EXPECT_FALSE(s.Value());
    EXPECT_EQ(action.count(), 0);
    s.show();
    s.hide();
    // Showing again after a hide must not raise Open a second time.
    s.show();
    EXPECT_EQ(open.count(), 1);
    s.setValue(false);  // the value it has
    EXPECT_EQ(action.count(), 0);
    s.setValue(true);
    s.setValue(false);
    EXPECT_EQ(action.count(), 2);
}

TEST(ZirconSwitch, ActionSeesTheNewValueAndMayReenter)
{
    ZirconSwitch s;
    // Opens the switch without showing it. Otherwise the change below would count as one before
    // open and raise no Action.
    s.ensureOpened();
    QList<bool> seen;
    // The inner setValue runs this handler again before the outer call returns. The value is
    // appended before the size is tested, so the second run finds two entries and stops there.
    QObject::connect(&s, &ZirconSwitch::Action, &s, [&] {
        seen << s.Value();
        if (seen.size() == 1)
            s.setValue(true);  // a handler that turns it back
    });
    s.setValue(false);
    EXPECT_EQ(seen, (QList<bool>{false, true}));
    EXPECT_TRUE(s.Value());
}

TEST(ZirconSwitch, PlaceFollowsAlignSizeAndWidth)
{
    ZirconSwitch s;
    makeHelpSwitch(s);
    const QRect fitted = s.drawnRect();
    EXPECT_EQ(fitted.height(), 16);
    EXPECT_EQ(fitted.left(), (95 - fitted.width()) / 2);
    EXPECT_LE(fitted.width(), 95);
    s.setLeftSideCaption("A much longer caption");
    EXPECT_GT(s.drawnRect().width(), fitted.width());

    s.setControlWidth(60);
    // In 95 pixels a width of 60 leaves 35, so the three alignments start at 0, 35 / 2 = 17 and
    // 35. The last two rows go out of range and land on the nearest end: align -5 acts as 0, size
    // 9 as 2.
    const struct {
        int align, size, left, height;
    } cases[] = {{0, 0, 0, 20}, {1, 1, 17, 16}, {2, 2, 35, 12}, {-5, 9, 0, 12}, {7, -1, 35, 20}};
    for (const auto &c : cases) {
        s.setAlign(c.align);
        s.setControlSize(c.size);
        // The tallest size exceeds the widget: (16 - 20) / 2 puts its top at -2.
        EXPECT_EQ(s.drawnRect(), QRect(c.left, (16 - c.height) / 2, 60, c.height)) << c.align << " " << c.size;
    }
}

TEST(ZirconSwitch, ShowsTheLeftSideOnItsColourWhenTrue)
{
    ZirconSwitch s;
    makeHelpSwitch(s);
    s.setLeftSideColor(QColor(0x17, 0x7D, 0xF2));
    s.setRightSideColor(QColor(0xEE, 0xEE, 0xEE));
    s.show();
    const QImage online = s.grab().toImage();
    s.setValue(false);
    const QImage local = s.grab().toImage();
    const int area = s.drawnRect().width() * s.drawnRect().height();
    // A quarter of the area leaves room for the caption and the knob, which cover part of the
    // side's colour.
    EXPECT_GT(countNear(online, QColor(0x17, 0x7D, 0xF2)), area / 4);
    EXPECT_EQ(countNear(local, QColor(0x17, 0x7D, 0xF2)), 0);
    EXPECT_GT(countNear(local, QColor(0xEE, 0xEE, 0xEE)), area / 4);
}

TEST(ZirconSwitch, AClickFlipsAndADragPastTheMiddleSets)
{
    ZirconSwitch s;
    makeHelpSwitch(s);
    s.show();
    QSignalSpy action(&s, &ZirconSwitch::Action);
    const QRect r = s.drawnRect();
    const QPoint middle = r.center();
    QTest::mouseClick(&s, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(s.Value());
    // Three pixels left of the drawn switch, or right of it when that would fall outside the
    // widget. The value is false by now, so a wrongly accepted click would turn it true.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(r.left() - 3 < 0 ? r.right() + 3 : r.left() - 3, middle.y()));
    EXPECT_FALSE(s.Value()) << "a click beside the drawn switch";

    // The knob is at the left end now: dragged right past the middle it sets true.
    auto drag = [&](int from, int to) {
        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(from, middle.y()));
        // One move for each pixel, stopping before `to`; the release then comes at `to` itself.
        for (int x = from; x != to; x += (to > from ? 1 : -1)) {
            // A move has no button of its own, but the left one is given as held, which makes it a
            // drag and not a hover.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, middle.y()), s.mapToGlobal(QPointF(x, middle.y())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&s, &move);
        }
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(to, middle.y()));
    };
    drag(r.left() + 4, r.left() + 10);  // short of the middle: slides back
    EXPECT_FALSE(s.Value());
    drag(r.left() + 4, r.right() - 2);
    EXPECT_TRUE(s.Value());
    // The first click and the long drag; the click beside and the short drag add nothing.
    EXPECT_EQ(action.count(), 2);
}
