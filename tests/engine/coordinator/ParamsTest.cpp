// What each kind of setting change renders, recomputes and tells.
#include "foundation/modRoles.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "CoordinatorTestSupport.h"

#include "foundation/tqXMLPrefs.h"
#include "foundation/modV4Globals.h"

namespace {
// One row changes a clone of the settings then in force. notify is handed on as the second
// argument of setRasterParams; renders and tells are what must follow. The two are independent: a
// change may render in silence, or be told without rendering.
struct RasterCase {
    const char *name;
    std::function<void(clsPDFRasterParams &)> change;
    bool notify;
    bool renders;
    bool tells;
};
}  // namespace

TEST_F(CoordinatorTest, EachRasterFieldRendersOrOnlyTells)
{
    loadPair(write("a.pdf", textPages(1)), write("b.pdf", textPages(1, {1})));
    // The rows run in order on one coordinator, so each starts from what the rows before it left.
    // That is how "custom box again" sets 5 over 5 and still has to render and tell, where the
    // "nothing" row must do neither.
    const std::vector<RasterCase> cases = {
        {"nothing", [](clsPDFRasterParams &) {}, true, false, false},
        {"box", [](clsPDFRasterParams &p) { p.setPdfBox2Rasterize(2); }, true, true, true},
        {"factor", [](clsPDFRasterParams &p) { p.setRasterizeFactor(2); }, true, true, true},
        {"one rotation", [](clsPDFRasterParams &p) { p.setPDF2RotAngle(90); }, true, true, true},
        {"colour management", [](clsPDFRasterParams &p) { p.setDoColorManage(!p.doColorManage()); }, true, true, true},
        {"Y of a second point", [](clsPDFRasterParams &p) { p.setPDF2RefPt2({0, 5}); }, true, true, true},
        {"anchor", [](clsPDFRasterParams &p) { p.setAlign2Anchor(4); }, true, true, true},
        {"scale", [](clsPDFRasterParams &p) { p.setPDF1Scale(0.5); }, true, true, true},
        {"text differences only", [](clsPDFRasterParams &p) { p.setShowTextDiffs(!p.showTextDiffs()); }, true, false, true},
        {"annotations, no notice", [](clsPDFRasterParams &p) { p.setShowAnnotations(!p.showAnnotations()); }, false, false, false},
        {"factor, no notice", [](clsPDFRasterParams &p) { p.setRasterizeFactor(1.5); }, false, true, false},
        {"custom box, unchanged code", [](clsPDFRasterParams &p) { p.setPdfBox2Rasterize(5); }, true, true, true},
        {"custom box again", [](clsPDFRasterParams &p) { p.setPdfBox2Rasterize(5); }, true, true, true},
        {"custom box of PDF 2", [](clsPDFRasterParams &p) { p.setPdfBox2Rasterize(15); }, true, true, true},
    };
    for (const RasterCase &c : cases) {
        SCOPED_TRACE(c.name);
        observer.reset();
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        c.change(p);
        // Taken before the change: the raster record is updated in place, so a reference obtained
        // earlier still refers to the settings in force.
        const clsPDFRasterParams *identity = &coordinator->getRasterParams();
        coordinator->setRasterParams(p, c.notify);
        EXPECT_EQ(&coordinator->getRasterParams(), identity);
        EXPECT_EQ(observer.count("paramsChanged"), c.tells ? 1 : 0);
        EXPECT_EQ(observer.count("rasterizationBegun"), c.renders ? 1 : 0);
        if (c.renders) {
            // Looked at before any waiting: the old pictures must be gone by the time
            // setRasterParams returns, not once the new ones arrive.
            EXPECT_TRUE(coordinator->getP1().isNull());
            EXPECT_TRUE(coordinator->getPDiff(false).isNull());
            // The notice comes before the rendering starts.
            if (c.tells) {
                // indexOf gives -1 for an event that never came, which would pass here; the counts
                // above rule that out.
                EXPECT_LT(observer.events.indexOf("paramsChanged"), observer.events.indexOf("rasterizationBegun"));
            }
            // The next row needs pictures in hand again, or the null checks above would prove
            // nothing for it.
            ASSERT_TRUE(waitForDifference());
        }
        settle();
    }
    // The last row set 15 and the two before it 5, yet both documents end on box 5.
    EXPECT_EQ(coordinator->getPDF1()->getPDFBox(), 5);
    EXPECT_EQ(coordinator->getPDF2()->getPDFBox(), 5);
}

TEST_F(CoordinatorTest, DifferenceChangesRecomputeFromThePicturesInHand)
{
    loadPair(write("a.pdf", textPages(1)), write("b.pdf", textPages(1, {1})));
    const auto before = coordinator->getDifferenceParams();

    observer.reset();
    // Notice is asked for, but the values are equal, so not even paramsChanged is sent.
    coordinator->setDiffParams(coordinator->getDifferenceParamsClone(), true);
    EXPECT_TRUE(observer.events.isEmpty());
    EXPECT_EQ(coordinator->getDifferenceParams(), before);  // an equal record is not adopted

    clsPDFDifferenceParams changed = coordinator->getDifferenceParamsClone();
    changed.setToleranceValue(0.5);
    coordinator->setDiffParams(changed, true);
    // A pointer comparison: unlike the raster record, a changed difference record is replaced by
    // another object.
    EXPECT_NE(coordinator->getDifferenceParams(), before);
    // The whole list is compared before the wait, so whatever the recomputation tells later is not
    // in it.
    EXPECT_EQ(observer.events, QStringList{"paramsChanged"});
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);
    EXPECT_EQ(coordinator->getDifferenceParams()->toleranceValue(), 0.5);

    // With a page picture missing both pages are rendered first.
    coordinator->clear(false);
    observer.reset();
    // 0.25 differs from the 0.5 in force, so this is a real change and not the equal record tried
    // above.
    changed.setToleranceValue(0.25);
    coordinator->setDiffParams(changed, false);
    EXPECT_EQ(observer.count("rasterizationBegun"), 1);
    EXPECT_EQ(observer.count("paramsChanged"), 0);
    ASSERT_TRUE(waitForDifference());
    settle();
}

TEST_F(CoordinatorTest, NewFlagColourRecoloursTheOverlayAtOnce)
{
    clsPDFDifferenceParams flagged = coordinator->getDifferenceParamsClone();
    flagged.setDoFlagDifferences(true);
    // Set before the pair is loaded, so that its first difference already comes with a highlight
    // group.
    coordinator->setDiffParams(flagged, false);
    loadPair(write("a.pdf", textPages(1)), write("b.pdf", textPages(1, {1})));
    const auto group = coordinator->PDiffHighlightGroup2D();
    ASSERT_TRUE(group && group->Count() > 0);

    // Cloned from the settings in force, so flagging stays on and the colour alone differs.
    clsPDFDifferenceParams green = coordinator->getDifferenceParamsClone();
    green.setDiffHilite(QColor(0, 255, 0));
    coordinator->setDiffParams(green, true);
    // Recoloured before the new difference arrives, which then drops the group.
    EXPECT_EQ(group->Item(0)->FillColor(), QColor(0, 255, 0));
    ASSERT_TRUE(waitForDifference());
    settle();
}

TEST_F(CoordinatorTest, DisplayChoicesAndUnitTellTheirObservers)
{
    // Logs the calls in order as words; "again" stands for any Show other than WithKeys.
    struct Windows : ifFloatingWindowsRole {
        QStringList calls;
        bool annotationsVisible = false;
        bool annotationsWindowVisible() override { return annotationsVisible; }
        void showAnnotationsWindow(Show how) override { calls << (how == Show::WithKeys ? "show annotations" : "again"); }
        void closeAnnotationsWindow() override { calls << "close annotations"; }
        void showTextDiffsWindow(Show how) override { calls << (how == Show::WithKeys ? "show text" : "again"); }
        void closeTextDiffsWindow() override { calls << "close text"; }
    };
    auto windows = std::make_shared<Windows>();
    const modRoles::ScopedRole<ifFloatingWindowsRole> windowsRole(windows);

    coordinator->setShowAnnotations(true);
    EXPECT_EQ(observer.events, (QStringList{"paramsChanged", "refresh"}));
    EXPECT_EQ(windows->calls, QStringList{"show annotations"});
    observer.reset();
    coordinator->setShowAnnotations(true);
    EXPECT_TRUE(observer.events.isEmpty());
    coordinator->setShowAnnotations(false);
    coordinator->setShowTextDiffs(true);
    coordinator->setShowTextDiffs(false);
    // The observer was reset but this log was not, so the first "show annotations" is still in it.
    // The repeated setShowAnnotations(true) added no entry.
    EXPECT_EQ(windows->calls, (QStringList{"show annotations", "close annotations", "show text", "close text"}));
    EXPECT_EQ(observer.count("refresh"), 1);

    observer.reset();
    coordinator->setUOM(3);
    coordinator->setUOM(3);
    // Setting the unit has no check for an equal value: 3 over 3 is told a second time, unlike the
    // repeated annotations choice above.
    EXPECT_EQ(observer.events, (QStringList{"uomChanged 3", "uomChanged 3"}));
    EXPECT_EQ(coordinator->getUOM(), 3);
}

TEST_F(CoordinatorTest, PreferencesRoundTripThroughANewCoordinator)
{
    // The preferences are a global, put back on the last line. The checks in between are EXPECTs,
    // which do not leave the test early and skip that.
    const auto saved = modV4Globals::gThePrefs;
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), QStringLiteral("prefs"));
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    p.setRasterizeFactor(2.5);
    p.setAlign2Anchor(8);
    coordinator->setRasterParams(p, false);
    clsPDFDifferenceParams d = coordinator->getDifferenceParamsClone();
    d.setLineArtColor2(QColor(1, 2, 3));
    d.setToleranceValue(0.4);
    coordinator->setDiffParams(d, false);
    coordinator->savePrefs();

    // Built after savePrefs and while the global still points at the test's preferences, so what
    // it holds can be compared with what was saved.
    clsRasterizationManager second;
    EXPECT_EQ(second.getRasterParams(), coordinator->getRasterParams());
    // Compared by content: each coordinator has its own record, so the pointers would differ.
    EXPECT_EQ(*second.getDifferenceParams(), *coordinator->getDifferenceParams());
    modV4Globals::gThePrefs = saved;
}
