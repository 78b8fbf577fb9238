/*
 * Drives a picture button through simulated clicks, direct calls and a rendered image, and checks
 * the result by signal counts and pixels. A small subclass stands in for a host that can refuse a
 * press and counts how often it is opened. The signal spies record only what is emitted after they
 * are built, so each is set up before the step it watches.
 */
#include "platform/widgets/PictureButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Refusing : public PictureButton {
public:
    bool take = true;
    int opens = 0;

protected:
    bool Event_MouseDown(int, int) override { return take; }
    void Event_Open() override { ++opens; }
};

}  // namespace

TEST(PictureButton, APressNotTakenMakesNoClick)
{
    Refusing b;
    b.resize(30, 20);
    b.show();
    QSignalSpy action(&b, &PictureButton::Action);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(action.count(), 1);
    b.take = false;
    // The spy's count is cumulative, so a refused press has to leave it at 1.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(action.count(), 1);
    // Showing the button again must not open it a second time.
    b.hide();
    b.show();
    EXPECT_EQ(b.opens, 1);
}

TEST(PictureButton, OpenReachesTheHostAndMenuPicksAreReported)
{
    PictureButton b;
    QSignalSpy open(&b, &PictureButton::Open);
    b.ensureOpened();
    b.ensureOpened();
    EXPECT_EQ(open.count(), 1);

    b.setHasMenu(1);
    QAction *item = b.rootMenu()->addAction("Row");
    QSignalSpy picked(&b, &PictureButton::MenuAction);
    item->trigger();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QAction *>(), item);
    EXPECT_EQ(b.menu(), b.rootMenu());
}

TEST(PictureButton, ACaptionNeverRunsUnderThePicture)
{
    // The viewer's animation button: a right-aligned caption pulled left, and a picture
    // pulled left of centre; with a wide font the two would meet.
    PictureButton b;
    b.resize(100, 22);
    b.setHasMenu(1);
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 0, 255));
    b.setIconPicture(picture);
    b.setIconAlign(2);
    b.setIconDelta(-35, 1);
    b.setCaptionAlign(1);
    b.setCaptionDelta(-13, -10);
    QFont wide = b.font();
    wide.setPixelSize(15);
    b.setFont(wide);
    b.setCaption(QStringLiteral("Animation"));

    const QImage shot = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // (100 - 16) / 2 = 42 centred, 7 after the shift of -35, so the picture covers columns 7 to 22
    // and this is 23.
    const int pictureRight = (100 - 16) / 2 - 35 + 16;  // first column right of the picture
    int firstInk = shot.width();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Pure blue has a qGray of about 39, below the ink limit of 90, so the picture would
            // count as caption without this.
            const bool pictureBlue = c.blue() > 200 && c.red() < 60;
            if (!pictureBlue && qGray(c.rgb()) < 90)
                firstInk = std::min(firstInk, x);
        }
    // With no dark pixel firstInk stays at the image width, and the check below would pass on a
    // missing caption.
    ASSERT_LT(firstInk, shot.width()) << "no caption drawn";
    EXPECT_GE(firstInk, pictureRight);
}
