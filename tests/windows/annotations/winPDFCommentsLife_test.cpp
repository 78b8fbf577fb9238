// The "Comments" window's form and life cycle: opened by the display choice, shown
// and hidden by parameter changes, closing switches the choice off.
#include "AnnotationsTestSupport.h"
#include "ControlWindowStandIn.h"

TEST_F(AnnotationsWindowTest, FirstUseOpensAtTheMinimumSizeWithItsTopAt50)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Comments"));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
    // At the left edge, its frame (as guessed before it is framed) in view.
    EXPECT_EQ(w.geometry().size(), QSize(400, 500));
    EXPECT_EQ(w.geometry().top(), 50);
    EXPECT_LE(w.geometry().left(), 4);
    EXPECT_EQ(w.minimumSize(), QSize(400, 500));

    const QHeaderView &header = *w.Listbox1().header();
    const QTreeWidgetItem &labels = *w.Listbox1().headerItem();
    EXPECT_EQ(labels.text(0), QStringLiteral("PDF "));
    EXPECT_EQ(labels.text(1), QStringLiteral("#(Hidden)"));
    EXPECT_EQ(labels.text(2), QStringLiteral("Date"));
    EXPECT_EQ(labels.text(3), QStringLiteral("Contents"));
    EXPECT_EQ(header.sectionSize(0), 36);
    EXPECT_EQ(header.sectionSize(1), 0);
    EXPECT_EQ(header.sectionSize(2), 140);
    EXPECT_EQ(w.GroupBox1().title(), QStringLiteral("Details"));
    EXPECT_EQ(w.StaticText6().text(), QStringLiteral("User:"));
    EXPECT_TRUE(w.StaticText1().font().italic());

    // Taller: only the list grows; the fields keep their width, the contents widen.
    w.resize(600, 700);
    EXPECT_EQ(w.Listbox1().geometry(), QRect(20, 38, 560, 500));
    EXPECT_EQ(w.GroupBox1().geometry(), QRect(20, 577, 560, 103));
    EXPECT_EQ(w.StaticText1().geometry(), QRect(20, 539, 562, 37));
    EXPECT_EQ(w.tfType1().width(), 143);
    EXPECT_EQ(w.taContents1().width(), 359);
}

// With a control window on the screen the first opening keeps the minimum size but
// opens beside it, as the other floating windows do, not over it at the top left.
TEST_F(AnnotationsWindowTest, FirstUseOpensBesideTheControlWindow)
{
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    loadTheUsualPair();
    winPDFComments &w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.size(), QSize(400, 500));
    EXPECT_FALSE(w.frameGeometry().intersects(control.window().frameGeometry()));
    EXPECT_TRUE(QRect(0, 0, 1440, 900).contains(w.frameGeometry()));
    // A place of its own, once stored, wins.
    w.setGeometry(700, 300, 420, 520);
    coordinator->setShowAnnotations(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open().geometry(), QRect(700, 300, 420, 520));
}

TEST_F(AnnotationsWindowTest, AMovedAndResizedWindowComesBackWhereItWas)
{
    loadTheUsualPair();
    open().setGeometry(120, 140, 520, 610);
    coordinator->setShowAnnotations(false);
    EXPECT_EQ(window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open().geometry(), QRect(120, 140, 520, 610));
}

TEST_F(AnnotationsWindowTest, ParameterChangesShowAndHideTheSameWindow)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    auto params = coordinator->getRasterParamsClone();
    params.setShowAnnotations(false);
    coordinator->setRasterParams(params, true);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(window(), &w);  // hidden, not closed
    EXPECT_FALSE(windows->annotationsWindowVisible());
    coordinator->clear(false);  // hidden, it still follows the comparison
    EXPECT_EQ(w.ListCount(), 0);
    params.setShowAnnotations(true);
    coordinator->setRasterParams(params, true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(window(), &w);
}

TEST_F(AnnotationsWindowTest, ClosingSwitchesTheChoiceOffOnceAndOpensNoSecondWindow)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    observer.reset();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(coordinator->getRasterParams().showAnnotations());
    EXPECT_EQ(observer.count(QStringLiteral("paramsChanged")), 1);
    EXPECT_EQ(observer.count(QStringLiteral("refresh")), 1);
    EXPECT_EQ(window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowsOpen(), 0);
    EXPECT_EQ(coordinator->subscriberCount(), 2);  // the two observers of the test

    // Switching it on again opens a new window, listing the page anew.
    EXPECT_EQ(open().ListCount(), 3);
    EXPECT_EQ(windowsOpen(), 1);
}
