// The viewer's keys and wheel, on the real viewer with the program's key tracker: Ctrl
// with the wheel steps through the zoom control's steps at the mouse, and the Command
// key (Ctrl) is followed from the key events, not polled.
#include "ViewerTestSupport.h"

#include "view/ScrollCanvas.h"
#include "view/clsKeyTracker.h"

#include <QTimer>
#include <QWheelEvent>

namespace {

class ViewerKeysAndWheelTest : public ViewerTest {
protected:
    // A turn of the wheel (Qt's angle: positive away from the user) with Ctrl held,
    // over canvas point at of the viewer's picture view.
    static void activate(winPDFviewer &v)
    {
        v.activateWindow();
        QApplication::setActiveWindow(&v);
        QCoreApplication::processEvents();
        ASSERT_TRUE(v.isActiveWindow());
    }
    static void enter(winPDFviewer &v)
    {
        QEnterEvent e(QPointF(50, 50), QPointF(50, 50), v.mapToGlobal(QPointF(50, 50)));
        QApplication::sendEvent(&v, &e);
    }
    static void leave(winPDFviewer &v)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&v, &e);
    }

    // As X reports it: the state before the event, which Qt turns for the key itself.
    static void releaseCtrl(winPDFviewer &v) { QTest::keyRelease(&v, Qt::Key_Control, Qt::ControlModifier); }

    static void ctrlWheel(winPDFviewer &v, QPoint at, int angle)
    {
        PictureViewContainer *view = v.PictureViewContainer1();
        const QPointF p = view->Canvas1()->mapTo(view, at);
        QWheelEvent e(p, view->mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
        EXPECT_TRUE(e.isAccepted());
    }

    std::shared_ptr<clsKeyTracker> tracker = std::make_shared<clsKeyTracker>();
    modRoles::ScopedRole<ifKeyTrackerRole> trackerRole{tracker};
};

}  // namespace

TEST_F(ViewerKeysAndWheelTest, CtrlWheelStepsTheZoomAtTheMouseAndTheSynchronisedViewerFollows)
{
    loadMovedSquare();
    winPDFviewer &a = firstViewer();
    winPDFviewer &b = newViewer();
    a.myButtonSynch_Action();
    ASSERT_TRUE(registry->areWindowsSynched());
    PictureViewContainer *view = a.PictureViewContainer1();
    const QPoint at(300, 200);  // canvas point

    struct Case {
        const char *name;
        std::vector<int> angles;
        qint64 percent;  // after, from 200 %
    };
    // Each case but the last uses up what it turned.
    const Case cases[] = {
        {"a notch away zooms in a step", {120}, 300},
        {"a notch back zooms out a step", {-120}, 175},
        {"a fine wheel's quarter notches add up to one step", {30, 30, 30, 30}, 300},
        {"two notches at once are two steps", {240}, 400},
        {"three quarters of a notch are no step yet", {30, 30, 30}, 200},
    };
    for (const Case &c : cases) {
        // Scrolled into the page, so that the point can stay where it is either way.
        a.setViewPercent(200);
        a.PictureViewContainer1_containerScrollEvent(300, 300);
        ASSERT_EQ(a.getRenderParams().hScrollValue, 300);
        double pageX = 0, pageY = 0;
        view->translateScreenCoordToRealCoord(at.x(), at.y(), pageX, pageY);

        for (const int angle : c.angles)
            ctrlWheel(a, at, angle);

        EXPECT_DOUBLE_EQ(view->mScaleFactor, c.percent / 100.0) << c.name;
        EXPECT_EQ(a.zoomCtrl1()->getCurrentVal(), c.percent) << c.name;
        EXPECT_TRUE(a.windowTitle().endsWith(QStringLiteral("@ %1 %").arg(c.percent))) << c.name;
        // The page point under the mouse stays under it.
        qint64 x = 0, y = 0;
        view->translateRealCoordToScreenCoord(pageX, pageY, x, y);
        EXPECT_LE(std::abs(x - at.x()), 1) << c.name << ": x " << x;
        EXPECT_LE(std::abs(y - at.y()), 1) << c.name << ": y " << y;
        // The other viewer shows the same.
        EXPECT_EQ(b.zoomCtrl1()->getCurrentVal(), c.percent) << c.name;
        EXPECT_EQ(b.getRenderParams().hScrollValue, a.getRenderParams().hScrollValue) << c.name;
        EXPECT_EQ(b.getRenderParams().vScrollValue, a.getRenderParams().vScrollValue) << c.name;
    }
}

TEST_F(ViewerKeysAndWheelTest, TheCommandKeyIsFollowedAtItsPressAndReleaseWithoutPolling)
{
    winPDFviewer &a = newViewer();
    winPDFviewer &b = newViewer();
    activate(a);
    // No repeating timer of the window runs for it: nothing asks the window system over
    // and over. (A resize settles on a single shot.)
    for (QTimer *t : a.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(t->isActive() && !t->isSingleShot()) << "a timer of " << t->interval() << " ms";

    enter(a);
    QTest::keyPress(&a, Qt::Key_Control);
    EXPECT_TRUE(a.mCommandKeyModeOverride) << "at the press itself";
    releaseCtrl(a);
    EXPECT_FALSE(a.mCommandKeyModeOverride);

    // With the mouse outside the key does nothing; the mouse coming in with it held counts.
    leave(a);
    QTest::keyPress(&a, Qt::Key_Control);
    EXPECT_FALSE(a.mCommandKeyModeOverride);
    enter(a);
    EXPECT_TRUE(a.mCommandKeyModeOverride);

    // Behind another viewer the window no longer follows the key until it is in front again.
    activate(b);
    releaseCtrl(a);
    EXPECT_TRUE(a.mCommandKeyModeOverride);
    activate(a);
    EXPECT_FALSE(a.mCommandKeyModeOverride);
}
