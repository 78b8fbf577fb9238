// The progress dialog as it opens: its window, its three controls and the button
// pair's layout, its place in the coordinator's list, the keys and closes it answers,
// and the notifications it leaves alone.
#include "ProgressTestSupport.h"

#include <QApplication>
#include <QCloseEvent>

namespace {

class ProgressForm : public ProgressTest {
protected:
    // What the window manager's close sends; true when the dialog took it.
    bool closeFromTheWindowManager(winProgress &d)
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Handed over directly: sendEvent would clear the spontaneous mark.
        static_cast<QObject &>(d).event(&close);
        return close.isAccepted();
    }
};

}  // namespace

TEST_F(ProgressForm, OpensAsTheFormSaysWithOKTheDefaultAndSubscribedOnce)
{
    winProgress &d = progress();
    EXPECT_EQ(d.windowTitle(), "Progress");
    EXPECT_EQ(d.size(), QSize(393, 122));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d.isVisible());

    EXPECT_EQ(lookOf(d), (ProgressLook{"", 0, 100, true, true}));
    EXPECT_EQ(d.ProgressBar1()->minimum(), 0) << "not indeterminate";
    EXPECT_EQ(d.Label1()->geometry(), QRect(20, 14, 353, 24));
    EXPECT_TRUE(d.Label1()->font().bold());
    EXPECT_EQ(d.ProgressBar1()->geometry(), QRect(20, 50, 353, 20));

    // Both captions are narrower than 56: two 80-wide buttons, the pair's right edge at 381.
    containerOKCancel &pair = *d.containerOKCancel1();
    EXPECT_EQ(pair.geometry(), QRect(206, 82, 175, 23));
    EXPECT_EQ(cancelButton(d)->text(), "Cancel");
    EXPECT_EQ(okButton(d)->text(), "OK");
    EXPECT_EQ(QRect(cancelButton(d)->mapTo(&d, QPoint(0, 0)), cancelButton(d)->size()), QRect(207, 81, 80, 22));
    EXPECT_EQ(QRect(okButton(d)->mapTo(&d, QPoint(0, 0)), okButton(d)->size()), QRect(300, 81, 80, 22));
    EXPECT_TRUE(okButton(d)->isDefault());
    EXPECT_FALSE(cancelButton(d)->isDefault());
    EXPECT_EQ(d.focusWidget(), okButton(d));

    // The same dialog while it is open; one entry in the coordinator's list.
    EXPECT_EQ(&progress(), &d);
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    coordinator->subscribe(&d);
    EXPECT_EQ(coordinator->subscriberCount(), 2);
}

TEST_F(ProgressForm, ALongStatusWrapsInsideTheLabelsFixedArea)
{
    winProgress &d = progress();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QString text = QString("Exporting results for all pages. ").repeated(6);
    d.updateLabel(text);
    EXPECT_EQ(d.Label1()->text(), text);
    EXPECT_TRUE(d.Label1()->wordWrap());
    EXPECT_EQ(d.Label1()->geometry(), QRect(20, 14, 353, 24)) << "the label never grows";
}

TEST_F(ProgressForm, EscapePressesNeitherButtonAndReturnPressesOK)
{
    winProgress &d = progress();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.isClosed());
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 0);

    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isClosed());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    EXPECT_TRUE(dialogGone());
    // A new one starts from the form again, subscribed anew.
    winProgress &again = progress();
    EXPECT_EQ(lookOf(again), (ProgressLook{"", 0, 100, true, true}));
    EXPECT_EQ(coordinator->subscriberCount(), 2);
}

TEST_F(ProgressForm, TheWindowManagersCloseCancelsARunAndClosesANotice)
{
    // No documents: the check never starts, and the run waits for Cancel.
    winProgress &d = progress();
    d.doAutocheckWithExport(choices, nullptr);
    ASSERT_TRUE(d.runOn());
    EXPECT_FALSE(closeFromTheWindowManager(d));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 1);
    EXPECT_EQ(lookOf(d), (ProgressLook{"Process cancelled", 0, 100, false, true}));

    EXPECT_TRUE(closeFromTheWindowManager(d));
    EXPECT_TRUE(d.isClosed());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 1);
}

TEST_F(ProgressForm, TheOtherNotificationsChangeNothing)
{
    winProgress &d = progress();
    d.updateLabel("Packaging current job.");
    d.doAutocheckWithExport(choices, nullptr);
    const ProgressLook before = lookOf(d);
    d.clear();
    d.clearHilitedBBox();
    d.diffHighlightChanged();
    d.hiliteBBox(1, PdfRect(0, 0, 10, 10));
    d.mouseClickedAtPointInDoc(1, 2);
    d.mouseCorrdinatesChanged(1, 2, nullptr, 1);
    d.newPage();
    d.paramsChanged();
    d.pdfLoaded(1, nullptr);
    d.picReady(clsRasterizationResult::failure(1, "1", 0));
    d.rasterizationBegun();
    d.refresh();
    d.selectAnnotation(nullptr, 2, true);
    d.uomChanged(2);
    d.updatePageMapping();
    EXPECT_EQ(lookOf(d), before);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ProgressForm, ProgressValuesAreShownWithinTheBarsRange)
{
    // The values pass on as the coordinator sends them; the bar shows them clamped, and
    // a count of 0 never turns it into a busy indicator.
    const struct {
        qint64 count, pair;
        double percent;
        qint64 pixels;
        int value, maximum;
    } cases[] = {
        {5, 2, 0.01, 12, 2, 5},
        {5, 3, -1, -1, 3, 5},  // a pair that failed still moves the bar
        {0, 0, 0, 0, 0, 1},
        {0, 3, 0, 0, 1, 1},
        {3, 7, 0, 0, 3, 3},
        {4, -2, 0, 0, 0, 4},
        {qint64(1) << 40, 9, 0, 0, 9, std::numeric_limits<int>::max()},
    };
    winProgress &d = progress();
    d.updateLabel("Exporting results for all pages.");
    d.doAutocheckWithExport(choices, nullptr);
    for (const auto &c : cases) {
        cancelButton(d)->setEnabled(false);
        d.autoCheckProgress(c.count, c.pair, c.percent, c.pixels, 0);
        EXPECT_EQ(lookOf(d), (ProgressLook{"Exporting results for all pages.", c.value, c.maximum, true, false}))
            << c.count << " " << c.pair;
    }
}

TEST_F(ProgressForm, ACheckThatNeverStartsWaitsForCancelWhichGivesOK)
{
    // No document loaded: the coordinator starts nothing and tells nothing.
    winProgress &d = progress();
    d.updateLabel("Exporting results for all pages.");
    d.doAutocheckWithExport(choices, std::make_shared<clsResultsReport>(dir.filePath("r.pdf"), clsResultsReport::Setup{}));
    settle();
    EXPECT_TRUE(observer.events.isEmpty()) << qPrintable(observer.events.join(", "));
    EXPECT_EQ(lookOf(d), (ProgressLook{"Exporting results for all pages.", 0, 100, true, false}));

    click(cancelButton(d));
    EXPECT_EQ(lookOf(d), (ProgressLook{"Process cancelled", 0, 100, false, true}));
    EXPECT_TRUE(d.isVisible());
    click(okButton(d));
    EXPECT_TRUE(dialogGone());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
}
