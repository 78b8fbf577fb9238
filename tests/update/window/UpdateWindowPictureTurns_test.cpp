// Updates shown in turn while a picture is still on its way: each update's picture is
// its own fetch, so the one of an update shown later comes whatever the first's does.
#include "UpdateWindowSupport.h"

using namespace updatewindowtest;

namespace {

constexpr int kPatienceMs = 5000;

class UpdateWindowPictureTurns : public UpdateWindowTest {
protected:
    UpdateWindowPictureTurns()
    {
        // Only the stop ends a transfer: the first picture is still coming when the
        // second row is shown, and at the end.
        DiriUpdateWindow::setTransferTimeoutForTesting(600);
        DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::minutes(10));
        server.setStall("/slow.png");
        server.setPage("/green.png", png(filled(30, 30, Qt::green)), "image/png");
        checker->DefaultImage = filled(10, 10, Qt::blue);
        checker->DefaultUseTransparency = false;
    }
};

}  // namespace

TEST_F(UpdateWindowPictureTurns, TheSecondUpdatesPictureIsFetchedWhileTheFirstsIsStillComing)
{
    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/slow.png"), false},
                                {"4.1.0", "Quorvel", "<p>b</p>", https("/green.png"), false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/slow.png") >= 1; }, kPatienceMs));
    ASSERT_TRUE(w.PictureFetchUnderWay());

    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.BackgroundImage().size() == QSize(30, 30); }, kPatienceMs))
        << "the second update's picture never came; its fetches: " << server.requests("/green.png");
    EXPECT_EQ(w.BackgroundImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_TRUE(w.PictureFetchUnderWay()) << "the first's still comes";

    // Back to the first, and on to the second again: each fetch is made once.
    const int fetches = server.requests("/green.png");
    w.pumUpdates()->setCurrentIndex(0);
    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_EQ(w.BackgroundImage().pixelColor(5, 5), QColor(Qt::green)) << "kept";
    EXPECT_EQ(server.requests("/green.png"), fetches);
    EXPECT_EQ(server.requests("/slow.png"), 1);
}
