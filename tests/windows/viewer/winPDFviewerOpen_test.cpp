#include "ViewerTestSupport.h"

#include "windows/viewer/ViewerStatusLine.h"

TEST_F(ViewerTest, OpensOnPdf1WithTheDifferenceInTheStatusLineAndTheTitle)
{
    loadMovedSquare();
    // The first results opened it.
    ASSERT_EQ(registry->getViewerWindowCount(), 1);
    winPDFviewer &v = firstViewer();
    EXPECT_EQ(v.contentArea()->size(), QSize(940, 760));
    EXPECT_EQ(v.mPDFBeingDisplayed, 0);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("a / b @ 100 %"));
    EXPECT_EQ(v.myBBDisplayPDF()->caption(), QStringLiteral("PDF 1"));
    EXPECT_TRUE(v.myBBDisplayPDF()->isEnabled());
    EXPECT_TRUE(v.slidAnimSpeed()->isEnabled());
    EXPECT_TRUE(v.cbPDF()->isChecked());
    EXPECT_TRUE(v.cbBoxes()->isChecked());
    EXPECT_FALSE(v.Separator1()->isVisible());
    EXPECT_FALSE(v.labelPleaseWait()->isVisible());
    EXPECT_EQ(v.PictureViewContainer1()->mCurrentPicIndex, 1);
    const QString expected = modViewerStatus::statusText(1, coordinator->getPercentDiffPixels(),
                                                         coordinator->getNumDiffPixels());
    EXPECT_TRUE(coordinator->getNumDiffPixels() > 0);
    EXPECT_EQ(v.stNumBadPxels()->text(), expected);
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Page 1 - "))) << expected.toStdString();
    EXPECT_FALSE(expected.contains(QStringLiteral("  "))) << expected.toStdString();
}

TEST_F(ViewerTest, BeforeBothDocumentsTheChoicesAreOffAndTheTitleEmpty)
{
    winPDFviewer &v = newViewer();
    EXPECT_FALSE(v.myBBDisplayPDF()->isEnabled());
    EXPECT_FALSE(v.bbAnimate()->isEnabled());
    EXPECT_FALSE(v.slidAnimSpeed()->isEnabled());
    EXPECT_FALSE(v.zoomCtrl1()->myButtonPlus()->isEnabled());
    EXPECT_TRUE(v.windowTitle().isEmpty());
    EXPECT_TRUE(v.stNumBadPxels()->text().isEmpty());
    // The empty side panel starts collapsed.
    EXPECT_EQ(v.WindowSplitter1()->Position(), 20);
    EXPECT_TRUE(v.mSplitterIsDocked);
}

TEST_F(ViewerTest, StatusTextsAndColours)
{
    using namespace modViewerStatus;
    // One blank either side of the dash, as in the no-difference form.
    EXPECT_EQ(statusText(3, 0.256, 640), QStringLiteral("Page 3 - 25.6 % differences (640 pixels)"));
    EXPECT_EQ(statusText(3, 0.00016, 3), QStringLiteral("Page 3 - 0.016 % differences (3 pixels)"));
    EXPECT_EQ(statusText(2, 0, 0), QStringLiteral("Page 2 - No differences detected"));
    EXPECT_EQ(statusColour(0), QColor(0x00, 0xA0, 0x00));
    // A small share is grey, dark enough to read on the light window; the dark
    // appearance keeps its light grey.
    EXPECT_EQ(statusColour(0.00016), QColor(0x59, 0x59, 0x59));
    EXPECT_EQ(statusColour(0.1), QColor(0x59, 0x59, 0x59));
    modV4Globals::gDarkModeOn = true;
    EXPECT_EQ(statusColour(0.00016), QColor(0xE4, 0xE4, 0xE4));
    modV4Globals::gDarkModeOn = false;
    // Just above 0.1: red at saturation 0.45; at 0.65 and above pure red.
    EXPECT_EQ(statusColour(0.65), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(statusColour(0.9), QColor(0xFF, 0x00, 0x00));
}

TEST_F(ViewerTest, RenderingBegunCoversTheViewAndTheNextPictureUncoversIt)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    v.resize(v.width() + 200, v.height() + 100);
    coordinator->DoRasterize();
    EXPECT_TRUE(v.labelPleaseWait()->isVisible() || !v.isVisible());
    EXPECT_EQ(v.stNumBadPxels()->text(), QStringLiteral("Rasterization in Progress"));
    const QRect view = v.PictureViewContainer1()->geometry();
    EXPECT_EQ(v.rectPleaseWait()->geometry(),
              QRect(view.left() + 32, view.top() + 45, view.width() - 59, view.height() - 76));
    ASSERT_TRUE(waitFor([&] { return !v.labelPleaseWait()->isVisible() && !coordinator->getP1().isNull(); }));
    settle();
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 1 -")));
}

TEST_F(ViewerTest, DisplayCodesFollowTheMenuThePopUpAndThePdfBox)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    // Toggle: PDF 1 -> PDF 2, and every other picture back to PDF 1.
    const struct {
        qint64 from, to;
    } toggles[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}};
    for (const auto &t : toggles) {
        v.mPDFBeingDisplayed = t.from;
        EXPECT_TRUE(v._ViewToggle_Action());
        EXPECT_EQ(v.mPDFBeingDisplayed, t.to) << t.from;
    }
    // "View Difference" chooses the difference over the page whatever "PDF" says.
    v.cbPDF()->setChecked(false);
    EXPECT_TRUE(v._ViewDiff_Action());
    EXPECT_EQ(v.mPDFBeingDisplayed, 2);
    EXPECT_EQ(v.PictureViewContainer1()->mCurrentPicIndex, 3);
    // Clearing "PDF" on the difference gives the differences alone with no row checked.
    v.cbPDF()->setChecked(true);
    v.cbPDF()->setChecked(false);
    EXPECT_EQ(v.mPDFBeingDisplayed, 3);
    EXPECT_EQ(v.myBBDisplayPDF()->caption(), QStringLiteral("Difference"));
    EXPECT_FALSE(v.myBBDisplayPDF()->menuItem(2)->isChecked());
    v.cbPDF()->setChecked(true);
    EXPECT_EQ(v.mPDFBeingDisplayed, 2);
    EXPECT_TRUE(v.myBBDisplayPDF()->menuItem(2)->isChecked());
    // On PDF 1 or 2 the box changes only the view's flag.
    EXPECT_TRUE(v._ViewPDF2_Action());
    v.cbPDF()->setChecked(false);
    EXPECT_EQ(v.mPDFBeingDisplayed, 1);
    EXPECT_FALSE(v.PictureViewContainer1()->getParams().pdfVisible);
    // A pick in the pop-up is saved at once.
    pick(*v.myBBDisplayPDF(), QStringLiteral("Difference"));
    EXPECT_EQ(v.mPDFBeingDisplayed, 2);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winViewer_0_DisplayPDF")).toLongLong(), 2);
    EXPECT_EQ(v.PictureViewContainer1()->mCurrentPicIndex, 3);
}

// A choice made by the View menu's commands (and so by their keys) is saved as a pick
// in the pop-up is, and the viewer opened at the next start shows it.
TEST_F(ViewerTest, TheViewMenusChoicesAreSavedAndComeBack)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    const auto stored = [] {
        return modV4Globals::gThePrefs->getPref(QStringLiteral("winViewer_0_DisplayPDF")).toLongLong();
    };
    const struct {
        const char *item;
        qint64 code;
    } commands[] = {{"ViewDiff", 2}, {"ViewPDF2", 1}, {"ViewToggle", 0}, {"ViewToggle", 1}, {"ViewPDF1", 0},
                    {"ViewDiff", 2}};
    for (const auto &c : commands) {
        EXPECT_TRUE(v.doMenuItem(QString::fromLatin1(c.item)));
        EXPECT_EQ(v.mPDFBeingDisplayed, c.code) << c.item;
        EXPECT_EQ(stored(), c.code) << c.item;
    }
    // The next start: a new registry opens its first viewer on the difference.
    registry.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry = std::make_shared<clsWindowManager>(coordinator.get());
    const modRoles::ScopedRole<ifWindowRegistryRole> again(registry);
    EXPECT_EQ(newViewer().mPDFBeingDisplayed, 2);
}

TEST_F(ViewerTest, CommentsAndTextDifferencesFollowTheCoordinatorInEveryViewer)
{
    loadMovedSquare();
    winPDFviewer &a = firstViewer();
    winPDFviewer &b = newViewer();
    a.cbShowTextDiffs()->setChecked(true);
    EXPECT_TRUE(coordinator->getRasterParams().showTextDiffs());
    EXPECT_TRUE(b.cbShowTextDiffs()->isChecked());
    coordinator->setShowTextDiffs(false);
    EXPECT_FALSE(a.cbShowTextDiffs()->isChecked());
    EXPECT_FALSE(b.cbShowTextDiffs()->isChecked());
}

TEST_F(ViewerTest, ClearEmptiesTheViewerAndDisablesItsChoices)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    coordinator->clear(true);
    EXPECT_TRUE(v.stNumBadPxels()->text().isEmpty());
    EXPECT_FALSE(v.myBBDisplayPDF()->isEnabled());
    EXPECT_FALSE(v.bbAnimate()->isEnabled());
    EXPECT_TRUE(v.windowTitle().isEmpty());
    EXPECT_TRUE(v.PictureViewContainer1()->mDisplayPic.isNull());
}

TEST_F(ViewerTest, AChosenLineIsShownOnItsDocumentAndTheViewerComesForward)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    v._ViewDiff_Action();
    coordinator->notifyListeners2HighlightBBox(PdfRect(100, 400, 200, 300), 2);
    EXPECT_EQ(v.mPDFBeingDisplayed, 1);
    EXPECT_EQ(v.myBBDisplayPDF()->caption(), QStringLiteral("PDF 2"));
    EXPECT_TRUE(v.PictureViewContainer1()->mPDF2BoxToHilite.has_value());
    EXPECT_TRUE(v.isVisible());
    const double zoomed = v.PictureViewContainer1()->mScaleFactor;
    coordinator->notifyListeners2ClearHighlightedBBox();
    EXPECT_FALSE(v.PictureViewContainer1()->mPDF2BoxToHilite.has_value());
    EXPECT_DOUBLE_EQ(v.PictureViewContainer1()->mScaleFactor, zoomed);
    EXPECT_EQ(v.mPDFBeingDisplayed, 1);
}

TEST_F(ViewerTest, TheViewerActivatedLastIsTheRegistrysActiveOne)
{
    winPDFviewer &a = newViewer();
    winPDFviewer &b = newViewer();
    EXPECT_EQ(registry->getFrontMostViewerWindow(), &b);
    a.activateWindow();
    QApplication::setActiveWindow(&a);
    QCoreApplication::processEvents();
    EXPECT_EQ(registry->activeViewerWindow(), &a);
    EXPECT_EQ(registry->getFrontMostViewerWindow(), &a);
    // Without the Command key nothing is overridden.
    EXPECT_FALSE(a.mCommandKeyModeOverride);
    // The menu's View items reach the viewer in front.
    EXPECT_TRUE(a.handlesMenuItem(QStringLiteral("viewpdf2")));
    EXPECT_FALSE(a.handlesMenuItem(QStringLiteral("ViewLarger")));
    EXPECT_TRUE(a.doMenuItem(QStringLiteral("ViewPDF2")));
    EXPECT_EQ(a.mPDFBeingDisplayed, 1);
    modV4Globals::gMaintainOneOpenWindow = false;
    registry->closeAllWindows(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry->getViewerWindowCount(), 0);
    EXPECT_EQ(registry->activeViewerWindow(), nullptr);
}
