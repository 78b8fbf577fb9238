// Jitter reduction, resolution, colour management and units on the real coordinator.
#include "SettingsTestSupport.h"

namespace {
// These tests work the blur, resolution, colour and unit controls of the real window and check the
// coordinator's records, the observer's counts and the caption shown. Each test loads a pair of
// documents first, so that a changed setting has something to render. observer.reset() stands
// before an action so that the counts belong to that action alone, while the settings themselves
// carry over to the next one.
class RenderingSettings : public SettingsTest {};
}  // namespace

TEST_F(RenderingSettings, JitterRowsSwitchTheBlurAndKeepItsAmount)
{
    loadPairThroughWindow(1);
    winController &w = window();
    struct Step {
        const char *row;
        bool on;
        double amount;
        qsizetype notified;
        const char *shown;
    };
    // From the default (off, 4): "Off" changes nothing, "4" switches on at 4, the same
    // row again sends nothing, "Off" keeps 5, "Max" is 8.
    for (const Step &s : std::vector<Step>{{"Off", false, 4, 0, "Off"},
                                           {"4", true, 4, 1, "4"},
                                           {"4", true, 4, 0, "4"},
                                           {"5", true, 5, 1, "5"},
                                           {"Off", false, 5, 1, "Off"},
                                           {"Max", true, 8, 1, "Max"}}) {
        // Only the counts start afresh here. The blur record runs on from step to step, so the
        // order of the table matters: the second "Off" finds the amount 5 left by the step before
        // it.
        observer.reset();
        choose(w.myBBReduceJitter(), s.row);
        const auto d = coordinator->getDifferenceParams();
        EXPECT_EQ(d->doGaussianBlurTreatment(), s.on) << s.row;
        EXPECT_EQ(d->gaussianBlurAmount(), s.amount) << s.row;
        // heard() settles before it counts. It has to come before the plain observer.count()
        // below, which does not wait for the render.
        EXPECT_EQ(heard("paramsChanged"), s.notified) << s.row;
        EXPECT_EQ(observer.count("picReady 3"), s.notified) << s.row;
        EXPECT_EQ(w.myBBReduceJitter()->getCaptionForCurrentItem(), s.shown) << s.row;
    }
}

TEST_F(RenderingSettings, ResolutionColourManagementAndUnits)
{
    loadPairThroughWindow(1);
    winController &w = window();

    observer.reset();
    choose(w.myBBRes(), "300");
    // The factor is pixels per point, with 72 points to the inch: 300 / 72 is about 4.17, so a
    // page 612 points wide becomes 2550 pixels wide.
    EXPECT_EQ(coordinator->getRasterParams().rasterizeFactor(), 300.0 / 72.0);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);  // both pages rendered again
    EXPECT_EQ(observer.count("picReady 2"), 1);
    EXPECT_EQ(w.myBBRes()->getCaptionForCurrentItem(), "300");
    EXPECT_EQ(coordinator->getP1().width(), qRound(612 * 300.0 / 72.0));
    observer.reset();
    choose(w.myBBRes(), "300");
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_EQ(observer.count("picReady 1"), 0);

    observer.reset();
    w.cbColorManage()->click();
    EXPECT_FALSE(coordinator->getRasterParams().doColorManage());
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);

    // Every choice of a unit is told, the one in force too.
    observer.reset();
    choose(w.myBBUnits(), "Millimeters");
    choose(w.myBBUnits(), "Millimeters");
    // The stored unit is the row's position counted from 0: Points, Picas, Inches, Millimeters
    // gives 3.
    EXPECT_EQ(coordinator->getUOM(), 3);
    EXPECT_EQ(observer.count("uomChanged 3"), 2);
    EXPECT_EQ(w.myBBUnits()->caption(), "Millimeters");
}

TEST_F(RenderingSettings, AResolutionPastTheRenderLimitIsRefusedWithAnAlert)
{
    loadPairThroughWindow(1);
    winController &w = window();
    clsPDFRasterParams r = coordinator->getRasterParamsClone();
    r.setPDF1Scale(4);  // 400 %: at 600 ppi beyond what can be rendered
    // At 72 ppi the scale of 4 still renders. At 600 ppi a page 612 points wide would need 612 * 4
    // * 600 / 72 = 20400 pixels across.
    coordinator->setRasterParams(r, true);
    settle();
    observer.reset();
    alerts.clear();
    choose(w.myBBRes(), "600");
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.value(0).startsWith("Oops | ")) << qPrintable(alerts.value(0));
    EXPECT_EQ(coordinator->getRasterParams().rasterizeFactor(), 1.0);
    // The menu row for 600 was triggered, so the caption must be set back to the factor still in
    // force.
    EXPECT_EQ(w.myBBRes()->getCaptionForCurrentItem(), "72");
    EXPECT_EQ(heard("paramsChanged"), 0);
}
