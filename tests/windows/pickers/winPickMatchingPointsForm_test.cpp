// The dialog's form as it opens: window, controls, zoom segments and OK/Cancel.
#include "PickerTestSupport.h"

#include <QLabel>

class PickerForm : public PickerTest {};

TEST_F(PickerForm, AsLaidOut)
{
    // No pair is loaded and no request made, so everything checked here comes from the constructor
    // alone.
    winPickMatchingPoints d(shared());
    EXPECT_EQ(d.windowTitle(), "Select Matching Points");
    EXPECT_EQ(d.size(), QSize(966, 468));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // not resizable
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(d.isModal());

    // Three views of 300 with gaps of 13 between them: 20 + 300 + 13 = 333, and 333 + 313 = 646.
    // The last ends at 946, which leaves the same margin of 20 in the width of 966.
    EXPECT_EQ(d.Canvas1()->geometry(), QRect(20, 94, 300, 300));
    EXPECT_EQ(d.CanvasAlignment()->geometry(), QRect(333, 94, 300, 300));
    EXPECT_EQ(d.Canvas2()->geometry(), QRect(646, 94, 300, 300));
    EXPECT_EQ(d.Label2()->text(), "PDF1");
    EXPECT_EQ(d.Label3()->text(), "PDF2");
    EXPECT_EQ(d.Label4()->text(), "Alignment");
    EXPECT_EQ(d.Label1()->text(),
              "Click on the corresponding feature in both views below. Press 'OK' or 'Cancel' when done.");
    EXPECT_TRUE(d.Label1()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(d.labelPrompt()->wordWrap());
    EXPECT_EQ(d.labelPrompt()->geometry(), QRect(20, 14, 924, 27));
    EXPECT_EQ(d.labelCoords1()->geometry(), QRect(20, 399, 298, 20));
    EXPECT_EQ(d.labelCoords2()->geometry(), QRect(648, 399, 298, 20));
    EXPECT_TRUE(d.labelCoords1()->text().isEmpty());
    EXPECT_TRUE(d.labelPrompt()->text().isEmpty());
    // The picking views take focus by click and Tab, since the arrow keys move the point of the
    // view that has it. The preview takes none, so it cannot draw the keys away from them.
    EXPECT_EQ(d.Canvas1()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(d.CanvasAlignment()->focusPolicy(), Qt::NoFocus);

    const QStringList titles = {"Fit", "2.5X", "5X", "10X", "25X", "50X"};
    // An assertion that stops the test, because the loop below uses the segment pointers of all
    // six.
    ASSERT_EQ(d.SegmentedControl1()->segmentCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.SegmentedControl1()->segment(i)->text(), titles[i]);
        EXPECT_EQ(d.SegmentedControl1()->segment(i)->width(), 49);
    }
    EXPECT_EQ(d.SegmentedControl1()->selectedIndex(), 0);
    // Six segments of 49 make up the width of 294.
    EXPECT_EQ(d.SegmentedControl1()->geometry(), QRect(20, 426, 294, 24));
    EXPECT_FALSE(d.okPushed());
    // The dialog subscribes to the coordinator on construction, before any request.
    EXPECT_TRUE(d.subscribed());
    EXPECT_EQ(d.fiftyPercentMappingArr()[2], 129);

    // The pair keeps its right edge at 946 once it has laid out its buttons.
    d.show();
    d.containerOKCancel1()->ensureOpened();
    // QRect::right() is left + width - 1, so 1 is added to get the true edge, in line with the
    // right edge of Canvas2.
    EXPECT_EQ(d.containerOKCancel1()->geometry().right() + 1, 946);
    // The numbering runs against what one may expect: PushButton2 is OK and PushButton1 is Cancel,
    // which the tests' pushOK and pushCancel rely on.
    EXPECT_EQ(d.containerOKCancel1()->PushButton2()->text(), "OK");
    EXPECT_EQ(d.containerOKCancel1()->PushButton1()->text(), "Cancel");
    EXPECT_TRUE(d.containerOKCancel1()->PushButton2()->isDefault());
    d.hide();
}
