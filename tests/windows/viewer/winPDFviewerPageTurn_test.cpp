// A page turn in the viewer: while the new page's pictures are being made the cover
// stays over an empty view, so no picture of the page before shows for the new one,
// and however fast the pages are turned, the last page's own picture is what stays.
#include "ViewerTestSupport.h"

#include "../../model/LogCapture.h"
#include "fixtures/DamagedPdfFixtures.h"
#include "view/ScrollCanvas.h"
#include "windows/viewer/ViewerStatusLine.h"

#include <map>

namespace {

// Told after the viewer (it subscribes later): what the viewer shows at each result.
struct ShownAtEachResult : ifPDFRasterizationObserver {
    winPDFviewer &viewer;
    std::vector<QString> seen;
    explicit ShownAtEachResult(winPDFviewer &v) : viewer(v) {}
    void picReady(const clsRasterizationResult &r) override
    {
        const PictureViewContainer &view = *viewer.PictureViewContainer1();
        seen.push_back(QStringLiteral("%1 %2 %3 %4")
                           .arg(r.mType)
                           .arg(view.mDisplayPic.isNull() ? "empty" : "picture")
                           .arg(viewer.labelPleaseWait()->isVisible() ? "covered" : "open")
                           .arg(viewer.stNumBadPxels()->text().section(QLatin1Char(' '), 0, 1)));
    }
};

// The canvas's paints: the page turned to, and which picture of which kind was drawn.
struct PaintWatch : QObject {
    clsRasterizationManager &m;
    PictureViewContainer &view;
    std::vector<std::pair<qint64, qint64>> differencesPainted;  // page, picture
    PaintWatch(clsRasterizationManager &coordinator, PictureViewContainer &v) : m(coordinator), view(v)
    {
        view.Canvas1()->installEventFilter(this);
    }
    ~PaintWatch() override { view.Canvas1()->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && view.mCurrentPicIndex == 3 && !view.mDisplayPic.isNull())
            differencesPainted.emplace_back(m.getCurrentPage(), view.mDisplayPic.cacheKey());
        return false;
    }
};

}  // namespace

// Each page pair differs; the viewer shows PDF 1, PDF 2 or the difference. Until the
// picture shown has arrived, each result leaves the cover up over an empty view, as
// "Rasterization in Progress" says; from then on the picture shows with its figures.
TEST_F(ViewerTest, ATurnKeepsTheCoverUpUntilThePictureShownIsThere)
{
    loadPair(write(QStringLiteral("a.pdf"), textPages(3)), write(QStringLiteral("b.pdf"), textPages(3, {1, 2, 3})));
    winPDFviewer &v = firstViewer();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const struct {
        qint64 display, shownType, page;
    } cases[] = {{2, ResultType::kDifference, 2}, {1, ResultType::kPDF2Page, 3}, {0, ResultType::kPDF1Page, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "display " << c.display);
        v.setPDFbeingDisplayed(c.display);
        ShownAtEachResult watch(v);
        coordinator->subscribe(&watch);
        coordinator->setPage(c.page);
        ASSERT_TRUE(waitFor([&] { return watch.seen.size() >= 3; }));
        settle();
        coordinator->unSubscribe(&watch);
        std::vector<QString> expected;
        bool arrived = false;
        for (const QString &seen : watch.seen) {
            arrived = arrived || seen.section(QLatin1Char(' '), 0, 0).toLongLong() == c.shownType;
            expected.push_back(seen.section(QLatin1Char(' '), 0, 0) +
                               (arrived ? QStringLiteral(" picture open Page %1").arg(c.page)
                                        : QStringLiteral(" empty covered Rasterization in")));
        }
        EXPECT_EQ(watch.seen, expected);
        EXPECT_TRUE(arrived);
        EXPECT_FALSE(v.labelPleaseWait()->isVisible());
    }
}

// Pages turned faster than they are drawn: every difference the canvas paints is the
// one of the page turned to at the time, and the last page's own is what stays, with
// its figures.
TEST_F(ViewerTest, QuickTurnsShowOnlyEachPagesOwnDifferenceAndEndOnTheLast)
{
    loadPair(write(QStringLiteral("a.pdf"), textPages(4)), write(QStringLiteral("b.pdf"), textPages(4, {1, 2, 3, 4})));
    winPDFviewer &v = firstViewer();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setPDFbeingDisplayed(2);
    PictureViewContainer &view = *v.PictureViewContainer1();

    // Which page each delivered difference belongs to.
    struct DifferencePages : ifPDFRasterizationObserver {
        clsRasterizationManager &m;
        std::map<qint64, qint64> pageOf;
        explicit DifferencePages(clsRasterizationManager &c) : m(c) {}
        void picReady(const clsRasterizationResult &r) override
        {
            if (r.mType == ResultType::kDifference && !m.getPDiff(false).isNull())
                pageOf[m.getPDiff(false).cacheKey()] = m.getCurrentPage();
        }
    } pages(*coordinator);
    pages.pageOf[coordinator->getPDiff(false).cacheKey()] = 1;
    coordinator->subscribe(&pages);
    PaintWatch paints(*coordinator, view);

    for (const qint64 page : {2, 3, 4, 1, 3, 2, 4}) {
        coordinator->setPage(page);
        // Now and then the results of the turn before come in, and a paint or two.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return !v.labelPleaseWait()->isVisible() && !view.mDisplayPic.isNull(); }));
    settle();
    QCoreApplication::processEvents();
    coordinator->unSubscribe(&pages);

    EXPECT_EQ(coordinator->getCurrentPage(), 4);
    EXPECT_EQ(view.mCurrentPicIndex, 3);
    EXPECT_EQ(view.mDisplayPic.cacheKey(), coordinator->getPDiff(false).cacheKey());
    EXPECT_EQ(pages.pageOf[view.mDisplayPic.cacheKey()], 4);
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 4 - "))) << v.stNumBadPxels()->text().toStdString();
    for (const auto &[page, picture] : paints.differencesPainted) {
        ASSERT_TRUE(pages.pageOf.count(picture)) << "a difference painted that was never delivered";
        EXPECT_EQ(pages.pageOf[picture], page) << "the difference of page " << pages.pageOf[picture]
                                               << " was painted for page " << page;
    }
}

// A page that cannot be rendered leaves no blank view without a word, whichever
// picture is shown: the status line names the document, and says when the page is too
// large for the resolution; the other page's picture is never "No differences detected".
TEST_F(ViewerTest, APageThatCannotBeRenderedIsNamedInTheStatusLine)
{
    PdfFixture::Page poster;  // 200 x 200 inches
    poster.media = PdfRect(0, 14400, 14400, 0);
    clsPDFRasterParams params = coordinator->getRasterParamsClone();
    params.setRasterizeFactor(300.0 / 72.0);
    coordinator->setRasterParams(params, false);
    coordinator->setPDF1(write(QStringLiteral("poster.pdf"), {poster}));
    coordinator->setPDF2(write(QStringLiteral("b.pdf"), squarePage(100)));
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 1 failed")) == 1; }));
    settle();
    winPDFviewer &v = firstViewer();
    const QString tooLarge = QStringLiteral("Page 1 - The page is too large to render at this resolution and scale");
    for (const qint64 display : {0, 1, 2}) {
        v.setPDFbeingDisplayed(display);
        v.renderChanged();
        EXPECT_EQ(v.stNumBadPxels()->text(), tooLarge) << "display " << display;
        EXPECT_FALSE(v.labelPleaseWait()->isVisible()) << "display " << display;
    }

    // A page its file lacks cannot be rendered at any size.
    coordinator->setPDF1(write(QStringLiteral("a.pdf"), squarePage(140)));
    params.setRasterizeFactor(1.0);
    coordinator->setRasterParams(params, false);
    settle();
    auto map = coordinator->getPDF2PageMap();
    auto pages = map->getVirtualPagesClone();
    (*pages)[0]->setParentPageNum(99);
    map->setVirtualPages(pages);
    observer.reset();
    coordinator->DoRasterize();
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 2 failed")) == 1 &&
                                     observer.count(QStringLiteral("picReady 1")) == 1; }));
    settle();
    v.setPDFbeingDisplayed(0);
    v.renderChanged();
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 1 - PDF 2 could not be rendered")))
        << v.stNumBadPxels()->text().toStdString();
}

// A page whose picture claims gigabytes of pixels is failed and named as a page its
// file lacks is, with the reason; the pages around it show as ever.
TEST_F(ViewerTest, APageWithADamagedPictureIsNamedInTheStatusLine)
{
    const QString claims = dir.filePath(QStringLiteral("claims.pdf"));
    PdfFixture::writeOverclaimingPicture(claims);
    loadPair(claims, write(QStringLiteral("b.pdf"), textPages(3)));
    winPDFviewer &v = firstViewer();
    LogCapture log;
    observer.reset();
    coordinator->setPage(2);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 1 failed")) == 1 &&
                                     observer.count(QStringLiteral("picReady 2")) == 1; }));
    settle();
    v.renderChanged();
    // With the reason, as the log has it.
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 2 - PDF 1 could not be rendered: page 2 needs more than")))
        << v.stNumBadPxels()->text().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("page 2 needs more than")));

    observer.reset();
    coordinator->setPage(3);
    ASSERT_TRUE(waitForDifference());
    settle();
    v.renderChanged();
    EXPECT_EQ(observer.count(QStringLiteral("picReady 1 failed")), 0);
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 3 - "))) << v.stNumBadPxels()->text().toStdString();
    EXPECT_FALSE(v.stNumBadPxels()->text().contains(QStringLiteral("could not be rendered")));
}
