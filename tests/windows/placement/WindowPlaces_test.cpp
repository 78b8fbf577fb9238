// Real windows placed: a stored place comes back as the same kind of geometry it was
// taken from, and windows with none open beside the control window or after the last
// viewer.
#include "ControlWindowStandIn.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace modV4Globals;

namespace {

class WindowPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1280, 800)});
        gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "placement");
    }
    void TearDown() override
    {
        gThePrefs.reset();
        setDisplayAreasForTesting(std::nullopt);
    }
    QTemporaryDir dir;
};

}  // namespace

// A window with a frame (the offscreen platform gives one) is stored as its client
// area, the geometry the restore sets: under X11 a native window made before it shows
// does not know its frame yet, and a frame place given back as a client one moves the
// window by the frame's width at every start.
TEST_F(WindowPlacesTest, AStoredPlaceComesBackAsTheSameGeometry)
{
    QWidget before;
    before.setMinimumSize(200, 100);
    before.setGeometry(300, 200, 420, 310);
    before.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&before));
    ASSERT_NE(before.frameGeometry().topLeft(), before.geometry().topLeft());
    saveWindowSizeAndPos(&before, "winCycle");
    EXPECT_EQ(gThePrefs->getPref("winCycleLeft").toInt(), 300);
    EXPECT_EQ(gThePrefs->getPref("winCycleTop").toInt(), 200);
    EXPECT_EQ(gThePrefs->getPref("winCycleWidth").toInt(), 420);
    for (int start = 0; start < 3; ++start) {
        QWidget after;
        after.setMinimumSize(200, 100);
        after.winId();  // made before the restore, as the control window's is
        restoreWindowSizeAndPos(&after, "winCycle", false);
        after.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&after));
        EXPECT_EQ(after.geometry(), before.geometry()) << start;
        saveWindowSizeAndPos(&after, "winCycle");
    }
    EXPECT_TRUE(hasStoredPlacement("winCycle"));
    EXPECT_FALSE(hasStoredPlacement("winNeverStored"));
}

TEST_F(WindowPlacesTest, PlacingBesideTheControlWindowAndAfterTheLastViewer)
{
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    QWidget floating;
    floating.resize(185, 490);
    placeNewWindow(&floating);
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
    EXPECT_FALSE(floating.frameGeometry().intersects(control.window().frameGeometry()));
    EXPECT_EQ(floating.geometry().top(), control.window().geometry().top());
    // A second floating window keeps clear of both.
    QWidget pad;
    pad.resize(253, 160);
    placeNewWindow(&pad);
    pad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    EXPECT_FALSE(pad.frameGeometry().intersects(control.window().frameGeometry()));
    EXPECT_FALSE(pad.frameGeometry().intersects(floating.frameGeometry()));

    QWidget first, second;
    first.setGeometry(200, 60, 700, 500);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    second.resize(700, 500);
    placeAfter(&second, &first, false);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    const QMargins frame = frameMargins(&first);
    // The cascade below and right of the first one would lie over the control window:
    // the place the placement rule finds clear of it wins, the first one's title bar in
    // view, at the first one's size.
    const QRect firstTitle(first.frameGeometry().topLeft(), QSize(first.frameGeometry().width(), frame.top()));
    EXPECT_FALSE(second.frameGeometry().intersects(control.window().frameGeometry()));
    EXPECT_FALSE(second.frameGeometry().intersects(firstTitle));
    EXPECT_EQ(second.size(), first.size());
}

// New View: a window with a menu bar (as every viewer has) is followed one title bar and
// one menu bar down, so the first one's title and menu stay in view; on a display too
// small for the cascade the new one is cut, not pushed back over them.
TEST_F(WindowPlacesTest, ANewViewerLeavesThePreviousOnesTitleAndMenuBarsInView)
{
    for (const QRect &display : {QRect(0, 0, 1600, 1000), QRect(0, 0, 1024, 768)}) {
        setDisplayAreasForTesting(QList<QRect>{display});
        QMainWindow first, second;
        for (QMainWindow *w : {&first, &second}) {
            w->menuBar()->addMenu("File");
            // Taller than the usual step of a title bar, as a large font makes it.
            w->menuBar()->setFixedHeight(40);
            w->setCentralWidget(new QWidget);
            w->setMinimumSize(732, 419);
        }
        first.setGeometry(290, 50, 732, 700);
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        second.resize(first.size());
        placeAfter(&second, &first, false);
        second.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
        const QRect bars(first.frameGeometry().topLeft(),
                         QPoint(first.frameGeometry().right(), first.geometry().top() + first.menuBar()->height() - 1));
        EXPECT_FALSE(second.frameGeometry().intersects(bars)) << display.width();
        EXPECT_GE(second.height(), 419) << display.width();
    }
}

// The first viewer, centred on the display, leaves the control window's frame alone
// where the display has room beside it at a size down to its minimum, cut to the room
// and to the display's height; one centred clear of it keeps its place.
// A new viewer of the last one's size ends short of a window kept above on its right
// (Document Check), whose place it would otherwise hide its close button and scroll bar
// under, where it keeps its minimum width so; with no such room it keeps its size.
TEST_F(WindowPlacesTest, ANewViewerEndsShortOfAWindowKeptAboveOnItsRight)
{
    setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    QWidget kept;
    kept.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    QMainWindow first, second;
    for (QMainWindow *w : {&first, &second}) {
        w->setCentralWidget(new QWidget);
        w->setMinimumSize(732, 419);
    }
    first.setGeometry(372, 60, 940, 779);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    for (const int keptLeft : {1322, 900}) {
        kept.setGeometry(keptLeft, 60, 187, 511);
        kept.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept));
        second.resize(first.size());
        placeAfter(&second, &first, true);
        second.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
        const bool room = keptLeft - second.frameGeometry().left() >= 732 + 8;
        EXPECT_EQ(second.frameGeometry().intersects(kept.frameGeometry()), !room) << keptLeft;
        if (room) {
            EXPECT_GE(second.width(), 732) << keptLeft;
            // As wide as that leaves it, within the borders guessed before it is framed.
            EXPECT_GE(second.frameGeometry().right(), keptLeft - 8 - 1 - 2 * 4) << keptLeft;
        } else {
            EXPECT_EQ(second.width(), 940) << keptLeft;
        }
        second.hide();
    }
}

TEST_F(WindowPlacesTest, AWindowOverTheControlWindowMovesBesideItWhereThereIsRoom)
{
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    const QRect controlFrame = control.window().frameGeometry();
    const QSize viewer(940, 790), minimum(732, 419);
    const struct {
        const char *what;
        QRect display;
        bool moves;
        bool keepsSize;
    } cases[] = {
        {"room right of the control window", QRect(0, 0, 1600, 1000), true, true},
        {"room right of it on a display lower than the window", QRect(0, 0, 1366, 768), true, false},
        {"room right of it for a narrower window", QRect(0, 0, 1280, 800), true, false},
        {"centred clear of it already", QRect(0, 0, 1920, 1200), false, true},
    };
    for (const auto &c : cases) {
        setDisplayAreasForTesting(QList<QRect>{c.display});
        QWidget window;
        window.setMinimumSize(minimum);
        window.resize(viewer);
        const QPoint centred = c.display.center() - QPoint(viewer.width() / 2, viewer.height() / 2);
        window.move(centred);
        placeClearOfControlWindow(&window);
        if (!c.moves) {
            EXPECT_EQ(window.pos(), centred) << c.what;
            continue;
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        EXPECT_FALSE(frame.intersects(controlFrame)) << c.what;
        EXPECT_GT(frame.left(), controlFrame.right()) << c.what;
        EXPECT_TRUE(c.display.contains(frame)) << c.what;
        EXPECT_EQ(window.size() == viewer, c.keepsSize) << c.what;
        EXPECT_GE(window.width(), minimum.width()) << c.what;
        if (frame.height() + 50 <= c.display.height()) {
            // Beside it, tops aligned, as the floating windows open.
            EXPECT_EQ(window.geometry().top(), control.window().geometry().top()) << c.what;
        }
    }
}

// A window with no place stored that is no viewer (the error report, help) opens clear
// of the control window where there is room, covering it least where there is not, and
// always wholly on the display with its title bar; without a control window it is only
// brought onto the display.
TEST_F(WindowPlacesTest, ANewWindowOpensWhollyInViewAndClearOfTheControlWindowWhereItCan)
{
    const QRect display(0, 0, 1280, 800);
    const struct {
        const char *what;
        bool control;
        QRect before;  // its client area as made
        bool clear;
    } cases[] = {
        {"room beside the control window", true, QRect(900, 600, 523, 580), true},
        {"too wide to be beside it, even at its minimum", true, QRect(0, 0, 1100, 500), false},
        {"no control window, pushed into the bottom right corner", false, QRect(1100, 700, 523, 580), false},
    };
    for (const auto &c : cases) {
        std::optional<support::ControlWindowStandIn> control;
        if (c.control) {
            control.emplace(QRect(10, 60, 357, 700));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&control->window()));
        }
        QWidget window;
        window.setMinimumSize(c.before.size());
        window.setGeometry(c.before);
        placeNewWindow(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        // Its client area and title bar in view; a border may pass the display's edge.
        EXPECT_TRUE(display.contains(QRect(QPoint(window.x(), frame.top()), window.geometry().bottomRight())))
            << c.what;
        EXPECT_EQ(window.size(), c.before.size()) << c.what;
        if (!control)
            continue;
        const QRect controlFrame = control->window().frameGeometry();
        EXPECT_EQ(frame.intersects(controlFrame), !c.clear) << c.what;
        if (!c.clear) {
            // Where it covers least: beside the control window as far as the display allows.
            EXPECT_EQ(frame.right(), display.right()) << c.what;
        }
    }
}

// Real windows: beside the control window and a viewer (its picture marked as the
// viewer's picture view is), a window that fits in the free space goes there, and one
// that does not lies over the viewer's picture only, never over its title bar, menu bar
// or the controls around the picture; with one viewer and with two.
TEST_F(WindowPlacesTest, ANewWindowLiesInFreeSpaceOrOverAViewersPictureOnly)
{
    const QRect display(0, 0, 1600, 1000);
    setDisplayAreasForTesting(QList<QRect>{display});
    support::ControlWindowStandIn control(QRect(4, 50, 357, 746));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    const QMargins frame = frameMargins(&control.window());
    ASSERT_GT(frame.top(), 0);
    struct Viewer {
        QWidget window;
        QWidget *picture = new QWidget(&window);
        QRect pictureOnScreen() const { return QRect(window.geometry().topLeft() + picture->pos(), picture->size()); }
    };
    const auto open = [&](Viewer &v, QPoint client) {
        v.window.setGeometry(QRect(client, QSize(940, 784)));
        v.picture->setGeometry(207, 49, 713, 647);
        markPictureArea(v.picture);
        v.window.show();
        return QTest::qWaitForWindowExposed(&v.window);
    };
    Viewer first, second;
    const QPoint firstAt = control.window().frameGeometry().topRight() + QPoint(1 + 8 + frame.left(), frame.top());
    ASSERT_TRUE(open(first, firstAt));

    const struct {
        const char *what;
        bool twoViewers;
        QSize size;
        bool newWindow;  // placeNewWindow, as help and the error report open
        bool free;
    } cases[] = {
        {"Document Check, into the free space", false, {187, 511}, false, true},
        {"Comments, over the picture", false, {400, 500}, false, false},
        {"the error report, over the picture", false, {523, 580}, true, false},
        {"two viewers: Document Check", true, {187, 511}, false, true},
        {"two viewers: Comments", true, {400, 500}, false, false},
    };
    for (const auto &c : cases) {
        if (c.twoViewers && !second.window.isVisible()) {
            ASSERT_TRUE(open(second, firstAt + QPoint(38, 38)));
        }
        QWidget window;
        window.resize(c.size);
        if (c.newWindow)
            placeNewWindow(&window);
        else
            placeNewWindow(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect placed = window.frameGeometry();
        EXPECT_TRUE(display.contains(placed)) << c.what;
        EXPECT_FALSE(placed.intersects(control.window().frameGeometry())) << c.what;
        for (const Viewer *v : {&first, &second}) {
            if (!v->window.isVisible())
                continue;
            const QRect over = placed & v->window.frameGeometry();
            EXPECT_TRUE(over.isEmpty() || (!c.free && v->pictureOnScreen().contains(over)))
                << c.what << ": over " << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();
        }
    }
}
