// The control window from the keyboard: Tab reaches every control in the order the
// window shows them, a focused pop-up opens from the keyboard as a combo box does and
// its menu chooses, the other controls answer their keys, and the control the keyboard
// brought the focus to shows a ring.
#include "settings/SettingsTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QTimer>

namespace {

// Top to bottom and left to right, a line of the table per line of the window; the
// scale and rotation block by its columns.
const QStringList kTabOrder = {
    "myButton1",
    "PushButton3",
    "PushButton4",
    "pbMapping",
    "contPageSelector1",
    "pbAutocheck", "pbClear",
    "myBBRes", "cbColorManage",
    "contSensitivtySlider1",
    "myBBMode", "ImageWell1",
    "cbHiliteDiffs", "myBBReduceJitter",
    "pbResetComparisonSettings1", "pbResetComparisonSettings",
    "myBBAlign2Box", "cls9Point1",
    "myBBBox2Rasterize",
    "bbAlignByPoints", "bbAlignAndScaleByPoints", "bbManualCrop",
    "tfPDF1Scale", "tfPDF2Scale", "bbSetPDFScalesAndRots", "myBBPDF1Rot", "myBBPDF2Rot",
    "pbResetAlignAndScale",
    "cbKeepViewerOpen", "myBBUnits",
};

// The control that holds the focus; a part of a control (the slider's own slider)
// counts as the control.
QString focusedControl()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (kTabOrder.contains(w->objectName()))
            return w->objectName();
    return focus ? "other: " + focus->objectName() : QStringLiteral("none");
}

// Presses the key on the focused control. Answers the menu it opened (closed again
// after inMenu ran in it), or null.
QMenu *menuOpenedBy(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const std::function<void(QMenu &)> &inMenu = {})
{
    QPointer<QMenu> opened;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        looked = true;
        opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!opened)
            return;
        if (inMenu)
            inMenu(*opened);
        if (opened && opened->isVisible())
            opened->close();
    });
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    // Without a menu the look happens now.
    while (!looked)
        QCoreApplication::processEvents();
    return opened;
}

// The pixels of the palette's highlight colour in the control's picture.
int highlightPixels(QWidget *control)
{
    const QImage picture = control->grab().toImage();
    const QRgb highlight = control->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            count += std::abs(qRed(c) - qRed(highlight)) + std::abs(qGreen(c) - qGreen(highlight)) +
                         std::abs(qBlue(c) - qBlue(highlight)) <
                     60;
        }
    return count;
}

class ControllerKeyboard : public ControllerTest {
protected:
    // The window with two documents loaded, so every control that waits for them is
    // enabled, and active.
    winController &activeWindow()
    {
        loadPairThroughWindow();
        winController &w = window();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // The control a name of the table stands for, to be focused.
    QWidget *focusTarget(const QString &name)
    {
        QWidget *control = window().findChild<QWidget *>(name);
        if (auto *slider = qobject_cast<contSensitivtySlider *>(control))
            return slider->Slider1();
        return control;
    }
    // Brings the focus to a control with Tab, from the enabled control before it. (The
    // offscreen platform leaves a closed menu the active window: the window is made
    // active again first.)
    void tabTo(QWidget *control)
    {
        QApplication::setActiveWindow(&window());
        qsizetype at = kTabOrder.indexOf(control->objectName());
        if (at < 0 && control->parentWidget())
            at = kTabOrder.indexOf(control->parentWidget()->objectName());
        QWidget *before = nullptr;
        for (qsizetype i = 1; i < kTabOrder.size() && !(before && before->isEnabled()); ++i)
            before = focusTarget(kTabOrder.at((at - i + kTabOrder.size()) % kTabOrder.size()));
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
};

TEST_F(ControllerKeyboard, TabReachesEveryControlInTheOrderTheWindowShowsThem)
{
    winController &w = activeWindow();
    // Never enabled, and enabled only with a change pending: here both take part.
    w.pbResetComparisonSettings1()->setEnabled(true);
    w.bbSetPDFScalesAndRots()->setEnabled(true);

    tabTo(w.myButton1());
    QStringList forward{focusedControl()};
    for (qsizetype i = 1; i <= kTabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusedControl();
    }
    EXPECT_EQ(forward.join(' ').toStdString(), (kTabOrder + QStringList{kTabOrder.first()}).join(' ').toStdString())
        << "Tab goes round the window";

    QStringList backward;
    for (qsizetype i = 0; i < kTabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focusedControl());
    }
    EXPECT_EQ(backward.join(' ').toStdString(), kTabOrder.join(' ').toStdString());

    // A disabled control is passed by; so is what the collapsed window cuts off.
    w.pbResetComparisonSettings1()->setEnabled(false);
    tabTo(w.pbResetComparisonSettings());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedControl(), QString("myBBReduceJitter"));
    w.setContentHeight(winController::kHalfHeight);
    tabTo(w.pbClear());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), QString("myButton1")) << "the settings below the cut are out of reach";
    w.setContentHeight(winController::kFullHeight);
    tabTo(w.pbClear());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), QString("myBBRes"));
}

TEST_F(ControllerKeyboard, AFocusedPopUpOpensFromTheKeyboardAndItsMenuChooses)
{
    winController &w = activeWindow();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier},
                   {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_F4, Qt::NoModifier}};
    for (myBevelButton *popup : {w.myBBMode(), w.myBBUnits(), w.bbAlignByPoints()}) {
        for (const auto &opener : openers) {
            SCOPED_TRACE(popup->objectName().toStdString() + " key " + std::to_string(opener.key));
            tabTo(popup);
            EXPECT_EQ(menuOpenedBy(opener.key, opener.modifiers), popup->rootMenu());
        }
    }

    // "Color" is current; opened from the keyboard the menu starts on it, so Down and
    // Return choose the row after it.
    ASSERT_EQ(coordinator->getDifferenceParams()->comparisonMode(), 1);
    tabTo(w.myBBMode());
    QMenu *menu = menuOpenedBy(Qt::Key_Down, Qt::NoModifier, [&](QMenu &open) {
        EXPECT_EQ(open.activeAction(), w.myBBMode()->menuItem(1));
        QTest::keyClick(&open, Qt::Key_Down);
        QTest::keyClick(&open, Qt::Key_Return);
    });
    EXPECT_TRUE(menu);
    EXPECT_EQ(coordinator->getDifferenceParams()->comparisonMode(), 2);
    EXPECT_EQ(w.myBBMode()->caption(), QString("Line Art"));
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(focusedControl(), QString("myBBMode")) << "the focus stays on the pop-up";

    // Up, Escape: nothing chosen.
    menuOpenedBy(Qt::Key_Space, Qt::NoModifier, [](QMenu &open) {
        QTest::keyClick(&open, Qt::Key_Up);
        QTest::keyClick(&open, Qt::Key_Escape);
    });
    EXPECT_EQ(coordinator->getDifferenceParams()->comparisonMode(), 2);
}

TEST_F(ControllerKeyboard, TheOtherControlsAnswerTheirKeys)
{
    FakeColorPicker colors;
    modRoles::ScopedRole<ifColorPickerRole> picker(std::shared_ptr<ifColorPickerRole>(&colors, [](auto *) {}));
    winController &w = activeWindow();

    // The page selector steps through the pages, and opens its list.
    tabTo(w.contPageSelector1());
    const struct {
        Qt::Key key;
        qint64 page;
    } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2},
                 {Qt::Key_Up, 1},    {Qt::Key_End, 3},  {Qt::Key_Home, 1}};
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        ASSERT_TRUE(waitFor([&] { return coordinator->getCurrentPage() == step.page; })) << step.key;
        settle();
    }
    EXPECT_EQ(menuOpenedBy(Qt::Key_Space), w.contPageSelector1()->myBevelButton1()->rootMenu());
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(focusedControl(), QString("contPageSelector1"));

    // The slider moves one position (5 on its label) per arrow.
    tabTo(w.contSensitivtySlider1()->Slider1());
    const int at = w.contSensitivtySlider1()->Slider1()->value();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.contSensitivtySlider1()->Slider1()->value(), at + 1);
    EXPECT_DOUBLE_EQ(coordinator->getDifferenceParams()->toleranceValue(), 1.0 - (at + 1) / 20.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(coordinator->getDifferenceParams()->toleranceValue(), 1.0);

    // The anchor moves to the neighbouring cell, and not off the grid.
    tabTo(w.cls9Point1());
    ASSERT_TRUE(w.cls9Point1()->MyEnbaled());
    const qint64 anchor = coordinator->getRasterParams().Align2Anchor();
    ASSERT_EQ(anchor, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(coordinator->getRasterParams().Align2Anchor(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(coordinator->getRasterParams().Align2Anchor(), 1);

    // The colour well asks for a colour on Space.
    tabTo(w.ImageWell1());
    colors.answers.push_back(QColor(0, 200, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(colors.prompts.size(), 1);
    EXPECT_EQ(coordinator->getDifferenceParams()->diffHilite(), QColor(0, 200, 0));

    // Space clicks a plain picture button: the collapse button halves the window.
    tabTo(w.myButton1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w.contentHeight(), winController::kHalfHeight);
}

TEST_F(ControllerKeyboard, TheControlTheKeyboardFocusedShowsARing)
{
    winController &w = activeWindow();
    for (QWidget *control : std::initializer_list<QWidget *>{w.myBBMode(), w.myButton1(), w.bbManualCrop(),
                                                              w.contPageSelector1(), w.ImageWell1(), w.cls9Point1(),
                                                              w.contSensitivtySlider1()->Slider1()}) {
        SCOPED_TRACE(control->objectName().toStdString());
        const int unfocused = highlightPixels(control);
        tabTo(control);
        EXPECT_GT(highlightPixels(control), unfocused + 20);
        QTest::keyClick(control, Qt::Key_Tab);
        EXPECT_EQ(highlightPixels(control), unfocused) << "the ring goes with the focus";
    }
}

}  // namespace
