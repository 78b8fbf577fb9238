// Every window of the program, as stand-ins of its size and minimum, placed on displays
// from 1024 x 768 up and on two displays: at the first start and from places stored on
// a larger display. Each lies wholly on one display (a side or bottom border may pass
// its edge), the control window whole; the viewer beside the control window where the
// room beside it takes the viewer's minimum, else covering the control window least
// (from a larger display, only by what the two minimum widths lack) and never its title
// bar; a second viewer below and right of the first, whole; a floating window clear of
// the control window where it fits beside it at its minimum, and over no title bar. A
// place stored on the larger display is what is saved again while the window stays
// where the smaller display had it put.
#include "ControlWindowStandIn.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace modV4Globals;

namespace {

constexpr int kBorder = 4;  // the widest side that counts as a border

struct Display {
    const char *name;
    QList<QRect> areas;
};
const Display kDisplays[] = {
    {"1024x768", {QRect(0, 0, 1024, 768)}},
    {"1280x800", {QRect(0, 0, 1280, 800)}},
    {"1600x1000", {QRect(0, 0, 1600, 1000)}},
    {"two displays", {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)}},
};

// A window of the program: its key, client size, minimum, and whether it is a viewer
// (a picture inside, marked as the picture view marks it).
struct Kind {
    const char *name;
    const char *key;
    QSize size, minimum;
};
const Kind kViewer{"viewer", "winViewer_0_", {940, 779}, {732, 419}};
const Kind kFloating[] = {
    {"Document Check", "winAutoCheck", {187, 511}, {187, 300}},
    {"Text differences", "winTextDiffs", {829, 443}, {725, 300}},
    {"Comments", "winPDFComments", {400, 500}, {400, 500}},
    {"the drop pad", "winFileDrop", {253, 160}, {253, 160}},
    {"the error report", "", {523, 566}, {523, 566}},
    {"help", "winHelp", {668, 404}, {400, 264}},
};
// The size each window had on the larger display it was stored on.
QSize storedSize(const Kind &k) { return QString(k.key) == "winHelp" ? QSize(882, 485) : k.size; }

std::string describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class DisplaySizesTest : public ::testing::Test {
protected:
    void SetUp() override { gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "sizes"); }
    void TearDown() override
    {
        gThePrefs.reset();
        setDisplayAreasForTesting(std::nullopt);
    }

    static void store(const char *key, const QRect &r)
    {
        gThePrefs->putIntegerPref(QString(key) + "Left", r.left());
        gThePrefs->putIntegerPref(QString(key) + "Top", r.top());
        gThePrefs->putIntegerPref(QString(key) + "Width", r.width());
        gThePrefs->putIntegerPref(QString(key) + "Height", r.height());
    }

    // Shown, framed, and left alone long enough for a guessed frame to be corrected.
    static bool shown(QWidget &w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QTest::qWait(120);
        return true;
    }

    // The display area holding the frame wholly, its side and bottom borders allowed past.
    static bool onOneDisplay(const QWidget &w)
    {
        const QRect frame = w.frameGeometry(), client = w.geometry();
        const auto border = [](int m) { return m <= kBorder ? m : 0; };
        const QRect needed = frame.adjusted(border(client.left() - frame.left()), 0,
                                            -border(frame.right() - client.right()),
                                            -border(frame.bottom() - client.bottom()));
        for (const QRect &a : displayAreas())
            if (a.contains(needed))
                return true;
        return false;
    }

    static QRect titleBarOf(const QWidget &w)
    {
        const QRect f = w.frameGeometry();
        return QRect(f.left(), f.top(), f.width(), w.geometry().top() - f.top());
    }

    // The room beside the control window on its display, the larger side.
    static int roomBeside(const QRect &controlFrame)
    {
        const QRect area = displayAreaFor(controlFrame);
        return std::max(area.right() - controlFrame.right() - 8, controlFrame.left() - area.left() - 8);
    }

    void check(const Display &d, bool storedFromLarger)
    {
        SCOPED_TRACE(std::string(d.name) + (storedFromLarger ? ", stored on 1600 x 1000" : ", first start"));
        setDisplayAreasForTesting(d.areas);
        support::ControlWindowStandIn standIn(QRect(0, 0, 357, 741));
        QWidget &control = standIn.window();
        control.hide();
        control.setFixedSize(357, 741);
        if (storedFromLarger) {
            store("winMain", QRect(100, 120, 357, 741));
            store(kViewer.key, QRect(470, 120, kViewer.size.width(), kViewer.size.height()));
            for (const Kind &k : kFloating)
                if (*k.key)
                    store(k.key, QRect(QPoint(1000, 600), storedSize(k)));
        }
        restoreWindowSizeAndPos(&control, "winMain", true);
        ASSERT_TRUE(shown(control));
        EXPECT_TRUE(onOneDisplay(control)) << "control window " << describe(control.frameGeometry());

        QWidget viewer;
        QWidget *picture = new QWidget(&viewer);
        viewer.setMinimumSize(kViewer.minimum);
        viewer.resize(kViewer.size);
        picture->setGeometry(207, 49, kViewer.size.width() - 227, kViewer.size.height() - 137);
        markPictureArea(picture);
        if (storedFromLarger) {
            // As the registry restores a viewer: a stored place lost is placed anew.
            if (!restoreWindowSizeAndPos(&viewer, kViewer.key, false))
                placeClearOfControlWindow(&viewer);
        } else {
            // Centred on the main display, as the viewer's form opens.
            viewer.move(d.areas.first().center() - QPoint(viewer.width() / 2, viewer.height() / 2));
            placeClearOfControlWindow(&viewer);
        }
        ASSERT_TRUE(shown(viewer));
        const QRect viewerFrame = viewer.frameGeometry();
        // The control window may have made room for the viewer.
        const QRect controlFrame = control.frameGeometry();
        EXPECT_TRUE(onOneDisplay(control)) << "control window " << describe(controlFrame);
        EXPECT_TRUE(onOneDisplay(viewer)) << "viewer " << describe(viewerFrame);
        const int viewerMargins = viewerFrame.width() - viewer.width();
        if (roomBeside(controlFrame) >= kViewer.minimum.width() + viewerMargins) {
            EXPECT_FALSE(viewerFrame.intersects(controlFrame)) << "viewer " << describe(viewerFrame);
            // As wide as the room allows (within the borders guessed before it is framed).
            EXPECT_GE(viewer.width(), std::min(kViewer.size.width(),
                                               roomBeside(controlFrame) - viewerMargins - 2 * kBorder))
                << "viewer " << describe(viewerFrame);
        } else {
            EXPECT_EQ(viewer.width(), kViewer.minimum.width()) << "viewer covering more than it must";
            EXPECT_FALSE(viewerFrame.intersects(titleBarOf(control))) << "viewer " << describe(viewerFrame);
            // Over the control window only by what the two minimum widths lack on the
            // display (within the borders guessed before it is framed).
            const QRect area = displayAreaFor(controlFrame);
            const int lack = std::max(0, controlFrame.width() + kViewer.minimum.width() + viewerMargins - area.width());
            EXPECT_LE(viewerFrame.intersected(controlFrame).width(), lack + 2 * kBorder)
                << "viewer " << describe(viewerFrame) << " over the control window " << describe(controlFrame);
        }

        // A second viewer, of the first one's size as synchronised viewers are: below and
        // right of it, whole on the display, the first one's title bar left in view.
        QWidget second;
        second.setMinimumSize(kViewer.minimum);
        second.resize(viewer.size());
        placeAfter(&second, &viewer, true);
        ASSERT_TRUE(shown(second));
        EXPECT_TRUE(onOneDisplay(second)) << "second viewer " << describe(second.frameGeometry());
        EXPECT_FALSE(second.frameGeometry().intersects(titleBarOf(viewer)))
            << "second viewer " << describe(second.frameGeometry());
        second.hide();

        for (const Kind &k : kFloating) {
            QWidget window;
            window.setWindowFlags(Qt::Tool);
            window.setMinimumSize(k.minimum);
            window.resize(k.size);
            if (storedFromLarger && *k.key) {
                restoreWindowSizeAndPos(&window, k.key, false);
            } else {
                // Made at its form's place: the top left of its content at (0, 50).
                window.move(0, 50);
                placeNewWindow(&window);
            }
            ASSERT_TRUE(shown(window)) << k.name;
            const QRect frame = window.frameGeometry();
            EXPECT_TRUE(onOneDisplay(window)) << k.name << " " << describe(frame);
            EXPECT_FALSE(frame.intersects(titleBarOf(control))) << k.name << " " << describe(frame);
            EXPECT_FALSE(frame.intersects(titleBarOf(viewer))) << k.name << " " << describe(frame);
            if (roomBeside(controlFrame) >= k.minimum.width() + frame.width() - window.width()) {
                EXPECT_FALSE(frame.intersects(controlFrame)) << k.name << " " << describe(frame);
            }
            if (storedFromLarger && *k.key) {
                saveWindowSizeAndPos(&window, k.key);
                EXPECT_EQ(storedPlace(k.key), QRect(QPoint(1000, 600), storedSize(k))) << k.name << " stored back";
            }
        }
        if (storedFromLarger) {
            saveWindowSizeAndPos(&viewer, kViewer.key);
            saveWindowSizeAndPos(&control, "winMain");
            EXPECT_EQ(storedPlace(kViewer.key), QRect(470, 120, kViewer.size.width(), kViewer.size.height()));
            EXPECT_EQ(storedPlace("winMain").topLeft(), QPoint(100, 120));
        }
    }

    static QRect storedPlace(const char *key)
    {
        const auto get = [&](const char *what) { return int(gThePrefs->getPref(QString(key) + what).toLongLong()); };
        return QRect(get("Left"), get("Top"), get("Width"), get("Height"));
    }

    QTemporaryDir dir;
};

TEST_F(DisplaySizesTest, EveryWindowAtTheFirstStartLiesOnTheDisplayBesideTheControlWindowWhereItFits)
{
    for (const Display &d : kDisplays)
        check(d, false);
}

TEST_F(DisplaySizesTest, EveryWindowStoredOnALargerDisplayComesBackOnTheDisplay)
{
    for (const Display &d : kDisplays)
        check(d, true);
}

}  // namespace
