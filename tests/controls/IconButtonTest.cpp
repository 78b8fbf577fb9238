/*
 * Checks an icon button from its pixel rules up to its behaviour in a shown window. The darkening
 * tables feed the builder that makes the normal, over, hit and dimmed pictures; setPic fetches an
 * icon by name and scale and builds them, and pointer, enabling and appearance changes pick which
 * one shows. The tests tell pictures apart by QImage cache key, which reveals whether a picture
 * was rebuilt or merely kept. The dark mode flag is global, so tests that set it also put it back.
 */
#include "LogCatcher.h"
#include "controls/ButtonPictures.h"
#include "controls/myButton.h"
#include "foundation/modV4Globals.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reaches the button's own event handlers as the kit calls them.
class ProbeButton : public myButton {
public:
    using myButton::Event_MouseDown;
    using myButton::Event_MouseEnter;
    using myButton::Event_MouseUp;
};

// The window owns the button as its Qt child and deletes it. A test may also delete the button
// first, because a destroyed child takes itself off its parent's list.
struct Shown {
    Shown()
    {
        window.resize(100, 60);
        button = new ProbeButton;
        button->setParent(&window);
        button->setGeometry(10, 10, 25, 25);
    }
    QWidget window;
    ProbeButton *button;
};

}  // namespace

TEST(IconButton, DarkeningTables)
{
    const auto &over = ButtonPictures::overTable();
    const auto &hit = ButtonPictures::hitTable();
    // Over is 80 % and hit 60 % of the channel, with the fraction dropped: 128 gives 102.4 and
    // 76.8, stored as 102 and 76, and 1 falls to 0 in both.
    EXPECT_EQ(over[255], 204);
    EXPECT_EQ(over[128], 102);
    EXPECT_EQ(over[10], 8);
    EXPECT_EQ(over[1], 0);
    EXPECT_EQ(hit[255], 153);
    EXPECT_EQ(hit[128], 76);
    EXPECT_EQ(hit[10], 6);
    EXPECT_EQ(hit[1], 0);
}

TEST(IconButton, StatePicturesAndMasks)
{
    // RGB32 carries no alpha, which is the case where the builder cuts the corners itself when
    // asked for a border.
    QImage plain(25, 25, QImage::Format_RGB32);
    plain.fill(QColor(255, 10, 128));
    const auto bordered = ButtonPictures::build(plain, true);
    EXPECT_EQ(qAlpha(bordered.normal.pixel(0, 0)), 0);  // corners cut
    EXPECT_EQ(qAlpha(bordered.normal.pixel(12, 12)), 255);
    // The channels go through the tables separately: 255, 10 and 128 become 204, 8 and 102. QColor
    // made from a QRgb ignores alpha, so alpha is checked on its own.
    EXPECT_EQ(QColor(bordered.over.pixel(12, 12)), QColor(204, 8, 102));
    EXPECT_EQ(QColor(bordered.hit.pixel(12, 12)), QColor(153, 6, 76));
    // Dimmed: the grey of (255, 10, 128), (255 x 11 + 10 x 16 + 128 x 5) / 32 = 112,
    // at 40 % of full alpha.
    EXPECT_EQ(qRed(bordered.dimmed.pixel(12, 12)), 112);
    EXPECT_EQ(qGreen(bordered.dimmed.pixel(12, 12)), 112);
    EXPECT_EQ(qBlue(bordered.dimmed.pixel(12, 12)), 112);
    EXPECT_EQ(qAlpha(bordered.dimmed.pixel(12, 12)), 102);
    EXPECT_EQ(qAlpha(bordered.dimmed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(bordered.hit.pixel(0, 0)), 0);

    // With no border asked for and no mask in the icon, the result stays opaque.
    EXPECT_FALSE(ButtonPictures::build(plain, false).normal.hasAlphaChannel());

    // An icon with a mask of its own keeps it; the corners are not cut.
    QImage masked(25, 25, QImage::Format_ARGB32);
    masked.fill(QColor(0, 0, 255, 255));
    // One see-through pixel stands for the icon's own mask; it must still be see-through in the
    // darkened copy.
    masked.setPixel(5, 5, qRgba(0, 0, 255, 0));
    const auto own = ButtonPictures::build(masked, true);
    EXPECT_EQ(qAlpha(own.normal.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(own.over.pixel(5, 5)), 0);
}

TEST(IconButton, SetPicSkipRule)
{
    Shown s;
    myButton &b = *s.button;
    b.setPic("Plus", 100, false);
    ASSERT_FALSE(b.myNormalPic.isNull());
    EXPECT_EQ(b.CurrentResourceName(), "Plus");
    EXPECT_EQ(b.CurrentResourceScalePercent(), 100);
    EXPECT_EQ(b.myNormalPic.size(), QSize(25, 25));
    // Equal cache keys mean the same image data, so this shows the button displays the normal
    // picture itself and not a lookalike.
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myNormalPic.cacheKey());
    const QRgb face = b.myNormalPic.pixel(12, 3);
    // The same drop of the fraction as in the over table.
    EXPECT_EQ(qRed(b.myOverPic.pixel(12, 3)), int(qRed(face) * 0.8));

    const qint64 built = b.myNormalPic.cacheKey();
    b.setPic("PLUS", 100, false);  // letter case ignored: skipped
    EXPECT_EQ(b.myNormalPic.cacheKey(), built);
    b.setPic("Plus", 200, false);  // another scale: rebuilt
    EXPECT_NE(b.myNormalPic.cacheKey(), built);
    EXPECT_EQ(b.myNormalPic.size(), QSize(50, 50));
    const qint64 rebuilt = b.myNormalPic.cacheKey();
    b.setPic("Plus", 200, true);  // forced: rebuilt
    EXPECT_NE(b.myNormalPic.cacheKey(), rebuilt);

    LogCatcher log;
    const qint64 before = b.myNormalPic.cacheKey();
    // An unknown name must leave the button as it was, with the old name and picture still in
    // step, and leave a line in the log.
    b.setPic("NoSuchIcon", 100, false);
    EXPECT_EQ(b.CurrentResourceName(), "Plus");
    EXPECT_EQ(b.myNormalPic.cacheKey(), before);
    EXPECT_TRUE(log.hasPart("PDF resource named 'NoSuchIcon' does not exist"));
}

TEST(IconButton, OpenRegistersRaisesOpen2ThenShowsNormal)
{
    Shown s;
    // The count covers the whole process, so the test compares against its starting value rather
    // than a fixed number.
    const qsizetype responders = modV4Globals::darkModeResponderCount();
    // Runs during the signal, so the picture set here must already be in place when opening goes
    // on to show the normal one.
    QObject::connect(s.button, &myButton::Open2, [&] { s.button->setPic("Minus", 100, false); });
    QSignalSpy opened(s.button, &myButton::Open2);
    s.window.show();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(modV4Globals::darkModeResponderCount(), responders + 1);
    EXPECT_EQ(s.button->iconPicture().cacheKey(), s.button->myNormalPic.cacheKey());
    s.window.hide();
    s.window.show();
    EXPECT_EQ(opened.count(), 1);  // opens once
    // Destroying the button must also take it off the list of dark mode responders; the count
    // returning to its start shows that.
    delete s.button;
    EXPECT_EQ(modV4Globals::darkModeResponderCount(), responders);
}

TEST(IconButton, PointerStatesAndEvents)
{
    Shown s;
    ProbeButton &b = *s.button;
    s.window.show();
    b.setPic("Plus", 100, false);
    QSignalSpy down(&b, &myButton::mouseDown2), outside(&b, &myButton::mouseUpOutside),
        enter(&b, &myButton::mouseEnter2), action(&b, &PictureButton::Action);

    // Called directly, so the test does not depend on where the real pointer is.
    b.Event_MouseEnter();
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myOverPic.cacheKey());
    EXPECT_EQ(enter.count(), 1);

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myHitPic.cacheKey());
    // A release inside returns to the over picture, not the normal one, because the pointer is
    // still on the button.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myOverPic.cacheKey());
    EXPECT_EQ(outside.count(), 0);
    EXPECT_EQ(action.count(), 1);

    // Column 0 and row 0 lie outside, and a release there is no click.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(outside.count(), 1);
    EXPECT_EQ(action.count(), 1);
    outside.clear();
    // The button is 25 wide, so its columns run from 0 to 24 and x = 25 is just past the right
    // edge. These direct calls give one outside release for each point, three in total.
    for (const QPoint p : {QPoint(0, 5), QPoint(5, 0), QPoint(25, 5)}) {
        b.Event_MouseDown(5, 5);
        b.Event_MouseUp(p.x(), p.y());
        EXPECT_EQ(b.iconPicture().cacheKey(), b.myNormalPic.cacheKey());
    }
    EXPECT_EQ(outside.count(), 3);

    b.setEnabled(false);
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myDimmedPic.cacheKey());
    EXPECT_NE(b.myDimmedPic.pixel(12, 3), b.myNormalPic.pixel(12, 3));
    const int downs = down.count();
    // A disabled button refuses the press: it returns false, sends no signal and keeps the dimmed
    // picture.
    EXPECT_FALSE(b.Event_MouseDown(5, 5));
    EXPECT_EQ(down.count(), downs);
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myDimmedPic.cacheKey());
    b.Event_MouseEnter();
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myDimmedPic.cacheKey());

    b.setEnabled(true);
    // Puts the over picture up first; from the normal picture, a needless reset by the next line
    // could not be seen.
    b.Event_MouseEnter();
    b.setEnabled(true);  // unchanged: the over picture stays
    EXPECT_EQ(b.iconPicture().cacheKey(), b.myOverPic.cacheKey());
}

TEST(IconButton, AppearanceSwitchRebuildsFromTheDarkVariant)
{
    Shown s;
    myButton &b = *s.button;
    b.refreshForDarkMode();  // before any setPic: nothing to build, nothing changes
    EXPECT_TRUE(b.myNormalPic.isNull());
    b.setPic("Plus", 100, false);
    const int lightFace = qRed(b.myNormalPic.pixel(12, 3));
    modV4Globals::gDarkModeOn = true;
    // No new setPic is made: the button has to rebuild from the name and scale it remembers,
    // although neither has changed.
    b.refreshForDarkMode();
    const int darkFace = qRed(b.myNormalPic.pixel(12, 3));
    modV4Globals::gDarkModeOn = false;
    EXPECT_GT(lightFace, 200);
    EXPECT_LT(darkFace, 100);
}

namespace {

// How far the button's pixels lie from the window behind it, summed over the button.
qint64 inkAgainst(QWidget &button, const QColor &background)
{
    const QImage shot = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Adds up the three channel differences of each pixel. One matching the background adds 0,
    // while black on the light window's 239 grey adds 3 x 239 = 717.
    qint64 ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            ink += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue());
        }
    return ink;
}

}  // namespace

// A disabled button must not pass for a live one: in both appearances it shows much
// less of its icon against the window than when enabled.
TEST(IconButton, DisabledButtonLooksDimmedInBothAppearances)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the button exists, so its pictures come from the matching variant.
        modV4Globals::gDarkModeOn = dark;
        Shown s;
        const QColor background = dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEF, 0xEF, 0xEF);
        QPalette palette = s.window.palette();
        palette.setColor(QPalette::Window, background);
        s.window.setPalette(palette);
        // The window must really paint the chosen colour, or the sums would measure some other
        // background as well as the icon.
        s.window.setAutoFillBackground(true);
        s.window.show();
        for (const char *icon : {"First", "Back", "Plus"}) {
            SCOPED_TRACE(icon);
            s.button->setPic(icon, 100, true);
            s.button->setEnabled(true);
            const qint64 live = inkAgainst(*s.button, background);
            s.button->setEnabled(false);
            const qint64 dimmed = inkAgainst(*s.button, background);
            EXPECT_GT(live, 0);
            // Less than half of the live button's ink may remain.
            EXPECT_LT(dimmed * 2, live);
        }
    }
    modV4Globals::gDarkModeOn = false;
}
