// The View menu's commands: which viewer each addresses, the zoom steps on a real
// picture view, the comments and text differences switches and the drop pad.
#include "CommandsTestSupport.h"
#include "app/commands/ViewCommands.h"
#include "view/PictureViewContainer.h"
#include "windows/filedrop/winFileOpenPad.h"
#include "windows/viewer/winPDFviewer.h"

#include <QCoreApplication>
#include <QEvent>

using namespace modMenuCommands;

namespace {

// Holds the viewers a test creates. They have no parent to delete them, so the fixture does it,
// through guarded pointers that turn null when a viewer has deleted itself.
class ViewTest : public CommandsTest {
protected:
    // The viewers go before the base class cleans up, because each was given a pointer to the
    // coordinator. Deleting a null pointer does nothing, so viewers already closed need no check.
    void TearDown() override
    {
        // A closed viewer deletes itself; the others go here.
        for (const QPointer<winPDFviewer> &v : viewers)
            delete v.data();
        CommandsTest::TearDown();
    }
    winPDFviewer *viewer()
    {
        viewers.push_back(new winPDFviewer(nullptr, coordinator.get()));
        return viewers.back();
    }
    static double scaleOf(winPDFviewer *v) { return v->PictureViewContainer1()->mScaleFactor; }
    std::vector<QPointer<winPDFviewer>> viewers;
};

TEST_F(ViewTest, WithoutAViewerEveryViewerCommandIsHandledAndDoesNothing)
{
    for (qint64 percent : {100, 200, 300, 400, 500, 600})
        EXPECT_TRUE(zoomToPercent(percent));
    EXPECT_TRUE(fitInView());
    EXPECT_TRUE(zoomStep(true));
    EXPECT_TRUE(zoomStep(false));
    EXPECT_TRUE(closeView());
    EXPECT_TRUE(windows->calls.isEmpty()) << qPrintable(windows->calls.join('\n'));
}

TEST_F(ViewTest, ZoomTakesTheFrontMostViewerAndCloseViewTheOneActivatedLast)
{
    loadPair(doc("a.pdf", textPages(1)), doc("b.pdf", textPages(1, {1})));
    winPDFviewer *front = viewer();
    winPDFviewer *last = viewer();
    // The front and the active viewer are deliberately different, so a command that picked the
    // wrong one would change or close the other window and be noticed.
    windows->front = front;
    windows->active = last;
    windows->viewerCount = 2;  // a last viewer would refuse to close
    // Both are shown because the visibility checks at the end would mean nothing for a window that
    // had not been visible before.
    front->show();
    last->show();
    for (qint64 percent : {100, 200, 300, 400, 500, 600}) {
        EXPECT_TRUE(zoomToPercent(percent));
        EXPECT_DOUBLE_EQ(scaleOf(front), percent / 100.0);
    }
    EXPECT_DOUBLE_EQ(scaleOf(last), 1.0) << "only the viewer in front";
    EXPECT_TRUE(fitInView());
    // The loop left this viewer at 6.0, so a factor below 2.0 shows that the fit really changed
    // the scale.
    EXPECT_LT(scaleOf(front), 2.0);
    EXPECT_GT(scaleOf(front), 0.0);

    EXPECT_TRUE(newView());
    EXPECT_TRUE(closeView());
    // Close View acts on the viewer itself, so New View's call is the one entry in the list.
    EXPECT_EQ(windows->calls, QStringList{"makeNewViewerWindow"});
    EXPECT_FALSE(last->isVisible());
    EXPECT_TRUE(front->isVisible());
    settle();
}

TEST_F(ViewTest, LargerAndSmallerStepThePictureViewAboutItsMiddle)
{
    winPDFviewer *v = viewer();
    PictureViewContainer *view = v->PictureViewContainer1();
    windows->front = v;
    // A factor between two steps moves to the nearest step on the wanted side: 1.1 goes up to 1.25
    // or down to 1.0. At the ends, 10.0 and 0.25, the factor stays as it is.
    const struct {
        double from;
        bool larger;
        double to;
    } cases[] = {
        {1.1, true, 1.25}, {1.1, false, 1.0}, {2.0, true, 3.0}, {6.0, true, 8.0},
        {10.0, true, 10.0}, {0.25, false, 0.25}, {0.75, false, 0.5},
    };
    for (const auto &c : cases) {
        // Set directly, so each case starts from its own factor and not from the result of the
        // case before.
        view->mScaleFactor = c.from;
        EXPECT_TRUE(zoomStep(c.larger));
        EXPECT_DOUBLE_EQ(view->mScaleFactor, c.to) << c.from << (c.larger ? " larger" : " smaller");
    }
}

TEST_F(ViewTest, ShowCommentsAndTextDifferencesSwitchTheFlagAndItsWindow)
{
    // The commands invert the flag, so the expectations below hold just for a start with comments
    // off.
    ASSERT_FALSE(coordinator->getRasterParams().showAnnotations());
    EXPECT_TRUE(toggleShowComments(*coordinator));
    EXPECT_TRUE(coordinator->getRasterParams().showAnnotations());
    EXPECT_TRUE(toggleShowComments(*coordinator));
    EXPECT_FALSE(coordinator->getRasterParams().showAnnotations());
    EXPECT_TRUE(toggleShowTextDiffs(*coordinator));
    EXPECT_TRUE(toggleShowTextDiffs(*coordinator));
    EXPECT_FALSE(coordinator->getRasterParams().showTextDiffs());
    EXPECT_EQ(windows->calls, (QStringList{"showAnnotationsWindow", "closeAnnotationsWindow", "showTextDiffsWindow",
                                           "closeTextDiffsWindow"}));
    // Four switches, on and off for each of the two flags, give one notification apiece.
    EXPECT_EQ(observer.count("paramsChanged"), 4);
}

TEST_F(ViewTest, TheDropWindowFollowsTheFlagAndClearsItHoweverItCloses)
{
    // A closed pad is deleted through a posted event. No event loop runs between the steps, so the
    // deletion is delivered by hand before the test asks whether a pad is still there.
    auto flushDeletes = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    ASSERT_FALSE(windows->ShowDropWindow());
    EXPECT_TRUE(toggleDropWindow());
    ASSERT_NE(winFileOpenPad::openPad(), nullptr);
    EXPECT_TRUE(winFileOpenPad::openPad()->isVisible());
    EXPECT_TRUE(windows->ShowDropWindow());

    EXPECT_TRUE(toggleDropWindow());
    flushDeletes();
    EXPECT_EQ(winFileOpenPad::openPad(), nullptr);
    EXPECT_FALSE(windows->ShowDropWindow());

    // Closed by its own close box: the next command shows it again.
    toggleDropWindow();
    ASSERT_NE(winFileOpenPad::openPad(), nullptr);
    winFileOpenPad::openPad()->close();
    flushDeletes();
    // The flag has to be cleared by the closing itself, since no command ran here. Were it left
    // set, flag and window would disagree at the next command.
    EXPECT_FALSE(windows->ShowDropWindow());
    toggleDropWindow();
    EXPECT_NE(winFileOpenPad::openPad(), nullptr);
    EXPECT_TRUE(windows->ShowDropWindow());

    // A flag left set with no pad open shows the pad rather than doing nothing for good.
    winFileOpenPad::openPad()->close();
    flushDeletes();
    // Forces the flag to disagree with the missing pad. A command that merely inverted the flag
    // would clear it and show nothing.
    windows->setShowDropWindow(true);
    toggleDropWindow();
    EXPECT_NE(winFileOpenPad::openPad(), nullptr);
    // Closes the last pad and delivers its deletion, so no window outlives the test.
    winFileOpenPad::openPad()->close();
    flushDeletes();
}

}  // namespace
