// The box pop-ups, the custom crop and alignment seams, "Map", the split-pages rule
// and the anchor on the real coordinator.
#include "SettingsTestSupport.h"

#include <QEventLoop>
#include <QTimer>

namespace {

class BoxesAndMapping : public SettingsTest {
protected:
    // PDF 1's pages have a trim box, PDF 2's only a media box; 3 pages each.
    void loadTrimmedPair()
    {
        std::vector<PdfFixture::Page> trimmed = textPages(3);
        for (PdfFixture::Page &p : trimmed)
            p.trim = PdfRect(20, 772, 592, 20);
        window().loadPDF1(write("trim.pdf", trimmed));
        window().loadPDF2(write("plain.pdf", textPages(3, {2})));
        ASSERT_TRUE(waitForDifference());
        settle();
    }
    static clsPageMapPtr mapOf(qint64 pdfNum, qint64 pageCount, const std::vector<std::pair<qint64, qint64>> &pages)
    {
        auto map = std::make_shared<clsPageMap>(pdfNum, pageCount);
        auto list = std::make_shared<clsVirtualPageList>();
        for (const auto &[page, side] : pages)
            list->push_back(std::make_shared<clsVirtualPage>(pdfNum, page, side));
        map->setVirtualPages(list);
        return map;
    }
};

}  // namespace

TEST_F(BoxesAndMapping, PopUpsOfferTheBoxesOfTheCurrentPagesAndHandThemOver)
{
    loadTrimmedPair();
    winController &w = window();
    EXPECT_EQ(rows(w.myBBAlign2Box()), QStringList({"Media", "-", "Custom..."}));
    EXPECT_EQ(rows(w.myBBBox2Rasterize()), QStringList({"PDF 1 Media", "PDF 1 Trim", "PDF 2 Media", "-", "Custom..."}));
    EXPECT_EQ(w.myBBBox2Rasterize()->getCaptionForCurrentItem(), "PDF 1 Media");

    observer.reset();
    choose(w.myBBBox2Rasterize(), "PDF 1 Trim");
    EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), 3);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);
    EXPECT_EQ(coordinator->getP1().width(), 572);
    EXPECT_EQ(w.myBBBox2Rasterize()->getCaptionForCurrentItem(), "PDF 1 Trim");

    // The box already in force: nothing rendered; the custom-alignment marks go.
    w.bbAlignByPoints()->menuItem(0)->setChecked(true);
    observer.reset();
    choose(w.myBBAlign2Box(), "Media");
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_FALSE(w.bbAlignByPoints()->menuItem(0)->isChecked());
    EXPECT_EQ(w.mLastSelectedStandardCrop2BoxListIndex, 0);

    // "Custom..." of "Align to Box" runs the custom alignment; its place is kept.
    choose(w.myBBAlign2Box(), "Custom...");
    EXPECT_EQ(pickers.calls, QStringList({"align 0"}));
    EXPECT_EQ(w.mLastSelectedStandardCrop2BoxListIndex, 2);
    pickers.calls.clear();
    choose(w.bbAlignAndScaleByPoints(), "By objects");
    EXPECT_EQ(pickers.calls, QStringList({"align 3"}));
    EXPECT_TRUE(w.bbAlignAndScaleByPoints()->menuItem(1)->isChecked());
    EXPECT_EQ(w.bbAlignAndScaleByPoints()->caption(), "Cust. Align & Scale");
    EXPECT_EQ(w.bbAlignAndScaleByPoints()->getListIndex(), -1);
}

TEST_F(BoxesAndMapping, CustomCropGivesThePickerTheComparedPagesAndTakesItsAnswer)
{
    loadTrimmedPair();
    winController &w = window();
    // PDF 2's map starts at its page 3.
    coordinator->getPDF2()->setPageMap(mapOf(2, 3, {{3, 0}, {1, 0}, {2, 0}}));
    coordinator->setPage(1);
    settle();

    observer.reset();
    w.bbManualCrop()->click();  // cancelled
    EXPECT_EQ(pickers.calls, QStringList({"crop"}));
    EXPECT_EQ(pickers.page1, 1);
    EXPECT_EQ(pickers.page2, 3);
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);

    // A rectangle drawn on PDF 2: code 15, both pages rendered again; "Custom..." shows.
    pickers.cropAnswer = 15;
    choose(w.myBBBox2Rasterize(), "Custom...");
    EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), 15);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);
    EXPECT_EQ(w.myBBBox2Rasterize()->getCaptionForCurrentItem(), "Custom...");

    // Without both documents no picker opens.
    coordinator->clear(true);
    settle();
    pickers.calls.clear();
    w.doCustomCrop();
    EXPECT_TRUE(pickers.calls.isEmpty());
}

TEST_F(BoxesAndMapping, MapAppliesTheEditorsMapsAndAlwaysRefreshesTheSummary)
{
    loadTrimmedPair();
    winController &w = window();
    EXPECT_EQ(w.LabelMappingStats()->text(), "PDF 1: 3 PDF pages; 3 mapped pages\nPDF 2: 3 PDF pages; 3 mapped pages");

    // Cancelled: maps and page stay, the summary is written again.
    coordinator->setPage(2);
    settle();
    w.LabelMappingStats()->clear();
    w.pbMapping()->click();
    EXPECT_EQ(pickers.calls, QStringList({"map"}));
    EXPECT_EQ(coordinator->getCurrentPageNum(), 2);
    EXPECT_FALSE(w.LabelMappingStats()->text().isEmpty());

    // Confirmed: both maps applied, back to compared page 1.
    pickers.maps = {mapOf(1, 3, {{1, 0}, {2, 0}}), mapOf(2, 3, {{2, 0}, {3, 0}})};
    w.pbMapping()->click();
    EXPECT_EQ(coordinator->getCurrentPageNum(), 1);
    EXPECT_EQ(coordinator->getActualPageNumPDF2(1), 2);
    EXPECT_EQ(w.LabelMappingStats()->text(), "PDF 1: 3 PDF pages; 2 mapped pages\nPDF 2: 3 PDF pages; 2 mapped pages");
}

TEST_F(BoxesAndMapping, SplitPagesResetRotationsOnceAndTellEveryObserverOnce)
{
    loadTrimmedPair();
    winController &w = window();
    clsPDFRasterParams r = coordinator->getRasterParamsClone();
    r.setPDF1RotAngle(90);
    r.setPDF2RotAngle(180);
    coordinator->setRasterParams(r, true);
    settle();

    // An observer after the window hears both notifications once each too.
    RecordingObserver late;
    coordinator->subscribe(&late);
    // The alert runs an event loop of its own, as a real one does.
    QStringList shown;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> nested(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &a) {
            shown << a.explanation;
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
            return 1;
        }));
    coordinator->getPDF1()->setPageMap(mapOf(1, 3, {{1, 1}, {1, 2}, {2, 0}}));
    auto ignoredHalf = mapOf(2, 3, {{1, 0}, {2, 0}, {3, 0}});
    ignoredHalf->setVirtualPagesHidden(std::make_shared<clsVirtualPageList>(
        clsVirtualPageList{std::make_shared<clsVirtualPage>(2, 3, 2)}));  // only an ignored half
    coordinator->getPDF2()->setPageMap(ignoredHalf);
    observer.reset();
    coordinator->notifyListenersPageMappingChanged();
    settle();
    EXPECT_EQ(shown, QStringList({"Rotation of PDF 1 will be reset to 0\u00B0.", "Rotation of PDF 2 will be reset to 0\u00B0."}));
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), 0);
    EXPECT_EQ(coordinator->getRasterParams().PDF2RotAngle(), 0);
    for (const RecordingObserver *o : {&observer, &late}) {
        EXPECT_EQ(o->count("updatePageMapping"), 1);
        EXPECT_EQ(o->count("paramsChanged"), 1);
    }
    // Unrotated now: the pop-ups are disabled, and a second summary shows no alert.
    shown.clear();
    w.updatePageMapping();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(w.myBBPDF1Rot()->isEnabled());
    EXPECT_FALSE(w.myBBPDF2Rot()->isEnabled());
    coordinator->getPDF2()->setPageMap(mapOf(2, 3, {{1, 0}}));
    w.updatePageMapping();
    EXPECT_TRUE(w.myBBPDF2Rot()->isEnabled());
    coordinator->unSubscribe(&late);
}

TEST_F(BoxesAndMapping, TheAnchorGoesToTheCoordinator)
{
    loadTrimmedPair();
    winController &w = window();
    cls9Point *anchor = w.cls9Point1();
    ASSERT_TRUE(anchor->MyEnbaled());
    observer.reset();
    emit anchor->modeChanged(4);
    EXPECT_EQ(coordinator->getRasterParams().Align2Anchor(), 4);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);
    observer.reset();
    emit anchor->modeChanged(4);
    EXPECT_EQ(heard("paramsChanged"), 0);
}
