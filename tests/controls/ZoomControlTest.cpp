/*
 * Runs the zoom control in a host window that records both ways it talks to its owner: it asks a
 * handler for a percentage when a mode is set, and it reports a new value through valChangedEvent.
 * Opening asks for mode 0 and fills the popup with presets at rows 0 to 13, a separator at 14 and
 * the fit commands at 15 to 17, which go with modes -1 to -3. The tests use these row numbers
 * directly. Caption, marked row and popup index are checked separately, since a value without a
 * preset row changes the caption and sets the index to -1 but leaves the mark.
 */
#include "controls/zoomCtrl2.h"
#include "foundation/modV4Globals.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A host window with one zoom control; the mode-set handler answers `answer` and
// records the modes it was asked.
struct Host {
    // Handler and spy are attached before show(), because opening already asks for mode 0 and an
    // event raised then has to be seen.
    explicit Host(bool handlesModes = true)
    {
        zoom = new zoomCtrl2(&window);
        zoom->move(10, 10);
        if (handlesModes)
            zoom->setModeSetHandler([this](int64_t mode) {
                modes << mode;
                // Mode 0 gets 0 whatever the test has put in `answer`, so that value goes to the
                // fit modes alone.
                return mode == 0 ? 0 : answer;
            });
        spy = std::make_unique<QSignalSpy>(zoom, &zoomCtrl2::valChangedEvent);
        window.show();
    }
    QList<qint64> values() const
    {
        QList<qint64> v;
        for (const auto &args : *spy)
            v << args.at(0).toLongLong();
        return v;
    }
    // Changes just the text on the popup, not its index or mark, so a test can start a step from
    // any text, even "abc".
    void showCaption(const QString &text) { zoom->BevelButton1()->setCaption(text); }
    QString caption() const { return zoom->BevelButton1()->caption(); }
    QList<int64_t> checked() const
    {
        QList<int64_t> rows;
        for (int64_t i = 0; i < zoom->BevelButton1()->menuItemCount(); ++i)
            if (zoom->BevelButton1()->menuItem(i)->isChecked())
                rows << i;
        return rows;
    }

    QWidget window;
    // A child of `window`, which deletes it.
    zoomCtrl2 *zoom;
    // Held by pointer because a QSignalSpy needs its sender when it is built, and the control is
    // made in the constructor's body.
    std::unique_ptr<QSignalSpy> spy;
    QList<int64_t> modes;
    int64_t answer = 0;
};

}  // namespace

TEST(ZoomControl, TextAndValues)
{
    // Fractions are cut toward zero (87.9 gives 87, -12.5 gives -12), a percent sign in front and
    // a space between digits are skipped, an exponent is honoured, and text without a number gives
    // 0.
    struct Row {
        const char *text;
        int64_t value;
    } rows[] = {{"87 %", 87}, {"87.9 %", 87}, {"-12 %", -12}, {"-12.5", -12}, {"%50", 50},
                {"1 000 %", 1000}, {"abc", 0}, {"", 0}, {"150 %", 150}, {"1e3", 1000}};
    for (const Row &r : rows)
        EXPECT_EQ(zoomCtrl2::getValFromText(r.text), r.value) << r.text;
    EXPECT_EQ(zoomCtrl2::getTextFromVal(150), "150 %");
    EXPECT_EQ(zoomCtrl2::getTextFromVal(-5), "-5 %");
}

TEST(ZoomControl, BeforeOpeningThereAreNoRows)
{
    zoomCtrl2 zoom;
    EXPECT_EQ(zoom.BevelButton1()->listCount(), 0);
    EXPECT_EQ(zoom.BevelButton1()->caption(), "");
    EXPECT_EQ(zoom.BevelButton1()->getListIndex(), 0);
    // Differs from mode 0, so the request for mode 0 on opening counts as a change and reaches the
    // host.
    EXPECT_EQ(zoom.currentMode, -1000);
    EXPECT_EQ(zoom.Canvas1()->size(), QSize(10, 10));
}

TEST(ZoomControl, OpeningLayoutAndRows)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    EXPECT_EQ(z.size(), QSize(209, 28));
    EXPECT_EQ(z.Canvas1()->geometry(), QRect(0, 0, 207, 27));
    // The parts stand in a row: 2 + 25 = 27 and 27 + 25 = 52 lead to the popup, which ends at 130;
    // after one free pixel the fit buttons follow at 131, 156 and 181 and end at 206, inside the
    // canvas width of 207.
    EXPECT_EQ(z.myButtonMinus()->geometry(), QRect(2, 1, 25, 25));
    EXPECT_EQ(z.myButtonPlus()->geometry(), QRect(27, 1, 25, 25));
    EXPECT_EQ(z.BevelButton1()->geometry(), QRect(52, 2, 78, 24));
    EXPECT_EQ(z.myButtonFitWidth()->geometry(), QRect(131, 1, 25, 25));
    EXPECT_EQ(z.myButtonFitHeight()->geometry(), QRect(156, 1, 25, 25));
    EXPECT_EQ(z.myButtonFitPage()->geometry(), QRect(181, 1, 25, 25));
    EXPECT_EQ(z.myButtonFitPage()->CurrentResourceName(), "fitPage");
    EXPECT_TRUE(z.myButtonMinus()->drawBorder());
    EXPECT_FALSE(z.myButtonFitWidth()->drawBorder());

    EXPECT_EQ(z.BevelButton1()->listCount(), 18);
    EXPECT_EQ(z.BevelButton1()->getCaptionForListIndex(0), "25 %");
    EXPECT_EQ(z.BevelButton1()->getCaptionForListIndex(13), "1000 %");
    EXPECT_TRUE(z.BevelButton1()->menuItem(14)->isSeparator());
    EXPECT_EQ(z.BevelButton1()->getCaptionForListIndex(15), "Fit Width");
    EXPECT_EQ(z.BevelButton1()->getCaptionForListIndex(16), "Fit Height");
    EXPECT_EQ(z.BevelButton1()->getCaptionForListIndex(17), "Fit Page");

    EXPECT_EQ(h.caption(), "100 %");
    EXPECT_EQ(h.checked(), QList<int64_t>{3});
    EXPECT_EQ(z.getCurrentVal(), 100);
    EXPECT_EQ(h.modes, QList<int64_t>{0});
    EXPECT_TRUE(h.values().isEmpty());
    EXPECT_EQ(z.currentMode, 0);
    // Mode 0 is already in force, so the host is not asked a second time.
    z.setMode(0);
    EXPECT_EQ(h.modes, QList<int64_t>{0});
}

TEST(ZoomControl, PlusAndMinusStepFromTheShownPercentage)
{
    // A step goes to the nearest preset strictly above or below the shown number: 87 goes up to
    // 100 or down to 75, and 1500 goes down to the last preset, 1000. Past either end nothing
    // happens. "abc" reads as 0, so plus finds the first preset, 25.
    struct Row {
        const char *shown;
        bool plus;
        int64_t expected;  // 0: no step
    } rows[] = {{"87 %", true, 100},  {"100 %", true, 125}, {"200 %", true, 300}, {"600 %", true, 800},
                {"1000 %", true, 0},  {"1500 %", true, 0},  {"87 %", false, 75}, {"1500 %", false, 1000},
                {"25 %", false, 0},   {"10 %", false, 0},   {"abc", true, 25}};
    Host h;
    for (const Row &r : rows) {
        // Without this the steps of earlier rows would still be in values().
        h.spy->clear();
        h.showCaption(r.shown);
        if (r.plus)
            h.zoom->myButtonPlus_Action();
        else
            h.zoom->myButtonMinus_Action();
        if (r.expected == 0) {
            EXPECT_TRUE(h.values().isEmpty()) << r.shown;
            EXPECT_EQ(h.caption(), r.shown);
        } else {
            EXPECT_EQ(h.values(), QList<qint64>{r.expected}) << r.shown;
            EXPECT_EQ(h.caption(), zoomCtrl2::getTextFromVal(r.expected));
        }
    }
    // A click on the real button steps too.
    h.spy->clear();
    h.showCaption("100 %");
    QTest::mouseClick(h.zoom->myButtonPlus(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(h.values(), QList<qint64>{125});
}

TEST(ZoomControl, SilentAndReportedValues)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    // Silent values are shown as reported ones are, presets or not, and raise nothing.
    z.setValue(87, true);
    EXPECT_EQ(h.caption(), "87 %");
    EXPECT_EQ(h.checked(), QList<int64_t>{3});  // the marked row stays marked
    // -1 stands for a value that has no preset row. Selecting it empties the popup's caption, so
    // the text has to be written after the index is set.
    EXPECT_EQ(z.BevelButton1()->getListIndex(), -1);
    EXPECT_EQ(z.getCurrentVal(), 87);
    EXPECT_TRUE(h.values().isEmpty());
    z.setValue(150, true);
    EXPECT_EQ(h.caption(), "150 %");
    EXPECT_EQ(h.checked(), QList<int64_t>{5});
    EXPECT_TRUE(h.values().isEmpty());
    z.setValue(87, true);
    z.myButtonPlus_Action();  // a step goes from what is shown
    EXPECT_EQ(h.values(), QList<qint64>{100});

    h.spy->clear();
    z.setValue(150, false);
    EXPECT_EQ(h.values(), QList<qint64>{150});
    EXPECT_EQ(h.checked(), QList<int64_t>{5});
    EXPECT_EQ(h.caption(), "150 %");
    EXPECT_EQ(z.getCurrentVal(), 150);

    z.setValue(87, false);
    EXPECT_EQ(h.caption(), "87 %");
    EXPECT_EQ(h.checked(), QList<int64_t>{5});  // the marked row stays marked
    EXPECT_EQ(z.BevelButton1()->getListIndex(), -1);
}

TEST(ZoomControl, FitCommandsAskTheHost)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    // The handler's answer becomes the new value. Row 17 is marked for the command, and as 87 has
    // no preset row, the mark stays there.
    h.answer = 87;
    z.setMode(-3);
    EXPECT_EQ(h.modes, QList<int64_t>({0, -3}));
    EXPECT_EQ(h.values(), QList<qint64>{87});
    EXPECT_EQ(h.caption(), "87 %");
    EXPECT_EQ(h.checked(), QList<int64_t>{17});  // the fit row stays marked
    // A mode that does not stick falls back to 0 once it is answered. That is why the button is
    // not left pressed and why the same command can run again.
    EXPECT_EQ(z.currentMode, 0);
    EXPECT_FALSE(z.myButtonFitPage()->value);

    // 100 is a preset, so this time the mark leaves the fit row for row 3.
    h.answer = 100;
    QTest::mouseClick(z.myButtonFitPage(), Qt::LeftButton, {}, QPoint(12, 12));  // the same command again runs again
    EXPECT_EQ(h.modes, QList<int64_t>({0, -3, -3}));
    EXPECT_EQ(h.checked(), QList<int64_t>{3});

    h.spy->clear();
    // An answer of 0 is shown and stored but raises no event; the next plus then steps from 0 to
    // 25.
    h.answer = 0;
    z.setMode(-1);
    EXPECT_EQ(h.caption(), "0 %");
    EXPECT_EQ(z.getCurrentVal(), 0);
    EXPECT_EQ(z.lastGoodVal, 0);
    EXPECT_TRUE(h.values().isEmpty());
    z.myButtonPlus_Action();
    EXPECT_EQ(z.lastGoodVal, 25);
    EXPECT_EQ(h.values(), QList<qint64>{25});

    // Sticky modes stay in force until another mode is set.
    z.mModesStick = true;
    h.answer = 50;
    z.setMode(-2);
    EXPECT_EQ(z.currentMode, -2);
    EXPECT_TRUE(z.myButtonFitHeight()->value);
    // With -2 still in force, asking for -2 again is no change, so the number of requests must
    // stay the same.
    const auto asked = h.modes.size();
    z.setMode(-2);
    EXPECT_EQ(h.modes.size(), asked);
}

TEST(ZoomControl, AHostWithoutAHandlerAnswersZero)
{
    // With no handler a fit mode behaves as if the host had answered 0, yet its row, 16 for mode
    // -2, is still marked.
    Host h(false);
    h.zoom->setMode(-2);
    EXPECT_EQ(h.caption(), "0 %");
    EXPECT_TRUE(h.values().isEmpty());
    EXPECT_EQ(h.checked(), QList<int64_t>{16});
}

TEST(ZoomControl, PopupChoices)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    myBevelButton &popup = *z.BevelButton1();
    // The popup does not select a picked row by itself, so the moved mark shows that the control
    // handles MenuAction and selects row 5.
    popup.menuItem(5)->trigger();
    EXPECT_EQ(h.values(), QList<qint64>{150});
    EXPECT_EQ(h.checked(), QList<int64_t>{5});

    h.answer = 60;
    popup.menuItem(17)->trigger();  // "Fit Page"
    EXPECT_EQ(h.modes.last(), -3);
    EXPECT_EQ(h.values().last(), 60);

    h.spy->clear();
    popup.menuItem(14)->trigger();  // the separator changes nothing
    EXPECT_TRUE(h.values().isEmpty());

    // While this flag is set a pick is ignored, so the 25 % of row 0 is not reported. It has to be
    // cleared again for later picks to count.
    z.uiUpdateInProgress = true;
    popup.menuItem(0)->trigger();
    z.uiUpdateInProgress = false;
    EXPECT_TRUE(h.values().isEmpty());

    // A failure in the host's handler ends the choice quietly.
    z.setModeSetHandler([](int64_t mode) -> int64_t {
        if (mode != 0)
            throw std::runtime_error("host failed");
        return 0;
    });
    // An exception leaving a slot would pass through Qt's signal delivery, which does not support
    // that, so it has to be caught before trigger() returns.
    EXPECT_NO_THROW(popup.menuItem(15)->trigger());
}

TEST(ZoomControl, EnablingAndAppearance)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    z.setEnabled(false);
    for (myButton *b : {z.myButtonMinus(), z.myButtonPlus(), z.myButtonFitWidth(), z.myButtonFitHeight(),
                        z.myButtonFitPage()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(z.BevelButton1()->isEnabled());
    // Disabling a parent in Qt normally disables its children too. The canvas staying enabled
    // shows that the state is handed to the buttons and the popup instead.
    EXPECT_TRUE(z.Canvas1()->isEnabled());
    z.setEnabled(true);
    EXPECT_TRUE(z.BevelButton1()->isEnabled());

    const QImage light = z.grab().toImage();
    EXPECT_EQ(QColor(light.pixel(206, 13)), QColor(0x99, 0x99, 0x99));  // the frame's right edge
    // The flag is global, and changing it has to be followed by the notification that tells the
    // controls. Both are put back before the dark picture is judged, so the tests that follow
    // start in light mode.
    modV4Globals::gDarkModeOn = true;
    modV4Globals::notifyDarkModeResponders();
    const QImage dark = z.grab().toImage();
    modV4Globals::gDarkModeOn = false;
    modV4Globals::notifyDarkModeResponders();
    EXPECT_EQ(QColor(dark.pixel(206, 13)), QColor(0x33, 0x33, 0x33));
}

// Each button tells what it does when the pointer rests on it; the host's tip for
// the whole control ("Zoom Control") shows only between the buttons.
TEST(ZoomControl, EachButtonHasATipOfItsOwn)
{
    Host h;
    zoomCtrl2 &z = *h.zoom;
    // Qt offers the tooltip event of a child without a tip to its parent, so a button with an
    // empty tip would show this text.
    z.setToolTip(QStringLiteral("Zoom Control"));
    const std::pair<myButton *, const char *> tips[] = {
        {z.myButtonMinus(), "Zoom Out"},     {z.myButtonPlus(), "Zoom In"},   {z.myButtonFitWidth(), "Fit Width"},
        {z.myButtonFitHeight(), "Fit Height"}, {z.myButtonFitPage(), "Fit Page"},
    };
    for (const auto &[button, tip] : tips)
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip));
}
