// The update window's picture: fetched from an HTTPS server of the test's own and
// kept, shown as a half-transparent copy unless the update says otherwise, the
// checker's default in place of a picture that cannot be had, refused past its caps
// in bytes and pixels; and the painting: the picture stretched over the content area
// and the black frame round the notes.
#include "UpdateWindowSupport.h"
#include "update/window/DiriPictures.h"

using namespace updatewindowtest;

namespace {

// Serves pictures good and bad, opens the window on updates that name them, and reads back the
// image the window holds. A test waits with picturesSettled() before it looks, since the fetch
// goes on after open() returns. The painting test goes a step further and grabs the content area
// to compare single pixels. The last test needs no window and gives small bitmaps straight to
// IsAcceptablePicture.
class UpdateWindowPicture : public UpdateWindowTest {
protected:
    UpdateWindowPicture()
    {
        server.setPage("/red.png", png(filled(40, 20, Qt::red)), "image/png");
        server.setPage("/green.png", png(filled(356, 448, Qt::green)), "image/png");
    }
};

TEST_F(UpdateWindowPicture, TheUpdatesPictureHalfTransparentOrAsItIsAndKept)
{
    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/red.png"), true},
                                {"4.1.0", "Quorvel", "<p>b</p>", https("/red.png"), false}});
    ASSERT_TRUE(picturesSettled(w));
    const QImage half = w.BackgroundImage();
    ASSERT_EQ(half.size(), QSize(40, 20));
    EXPECT_NEAR(half.pixelColor(5, 5).alpha(), 128, 1);
    EXPECT_EQ(half.pixelColor(5, 5).red(), 255) << "the colour kept, only its opacity halved";
    EXPECT_EQ(half.pixelColor(5, 5).green(), 0);
    // Taken after the first picture has settled, as the measure for the second update's fetch.
    const int fetches = server.requests("/red.png");

    w.pumUpdates()->setCurrentIndex(1);
    ASSERT_TRUE(picturesSettled(w));
    EXPECT_EQ(w.BackgroundImage().pixelColor(5, 5), QColor(Qt::red)) << "the picture itself";
    const int both = server.requests("/red.png");
    // Both updates name the same address, yet the count doubles: a picture is kept for its update,
    // not for its address.
    EXPECT_EQ(both, 2 * fetches) << "the second update's own fetch";
    w.pumUpdates()->setCurrentIndex(0);
    EXPECT_FALSE(w.PictureFetchUnderWay()) << "a kept picture is shown at once";
    EXPECT_NEAR(w.BackgroundImage().pixelColor(5, 5).alpha(), 128, 1);
    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_FALSE(w.PictureFetchUnderWay());
    EXPECT_EQ(server.requests("/red.png"), both) << "each update fetches its picture once";
}

TEST_F(UpdateWindowPicture, APictureThatCannotBeHadGivesTheCheckersDefaultOrNone)
{
    QByteArray truncated = png(filled(64, 64, Qt::red));
    // Half a file still has its header, so the size can be read but the pixel data runs out.
    truncated.truncate(truncated.size() / 2);
    server.setPage("/truncated.png", truncated, "image/png");
    server.setPage("/missing.png", "gone", "text/plain", 404);
    server.setPage("/text.png", "<p>no picture</p>", "text/html");
    // One byte more than the cap allows.
    server.setPage("/big.png", QByteArray(Diri::kMaxPictureBytes + 1, '\0'), "image/png");
    // A few bytes that claim 100000 x 100000 pixels.
    server.setPage("/huge.ppm", QByteArray("P6\n100000 100000\n255\n") + QByteArray(64, '\x7f'), "image/x-ppm");
    server.setRedirect("/loop-a.png", "/loop-b.png");
    server.setRedirect("/loop-b.png", "/loop-a.png");
    server.setStall("/slow.png");
    const QStringList addresses = {https("/truncated.png"), https("/missing.png"), https("/text.png"),
                                   https("/big.png"),       https("/huge.ppm"),    https("/loop-a.png"),
                                   https("/slow.png"),      "http://example.invalid/p.png"};
    for (const QString &address : addresses) {
        // The checker's default, with the checker's transparency flag.
        checker->DefaultImage = filled(10, 10, Qt::blue);
        checker->DefaultUseTransparency = false;
        // The update asks for transparency and the checker does not. The solid blue expected below
        // shows that the default picture goes by the checker's flag, not the update's.
        DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", address, true}, {"4.1.0"}});
        ASSERT_TRUE(picturesSettled(w)) << address.toStdString();
        EXPECT_EQ(w.BackgroundImage().size(), QSize(10, 10)) << address.toStdString();
        EXPECT_EQ(w.BackgroundImage().pixelColor(1, 1), QColor(Qt::blue)) << address.toStdString();
        EXPECT_EQ(w.pumUpdates()->count(), 2) << "the chooser stays usable";
        w.Cancel();

        // Second half of each case: with no default either, a failed picture must leave the
        // background empty.
        checker->DefaultImage = {};
        DiriUpdateWindow &without = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/red.png")}, {"4.1.0", "Quorvel",
                                                                                               "<p>b</p>", address}});
        ASSERT_TRUE(picturesSettled(without));
        EXPECT_FALSE(without.BackgroundImage().isNull());
        without.pumUpdates()->setCurrentIndex(1);
        // Checked before waiting for the new fetch, so the red picture has to be gone as soon as
        // the row changes.
        EXPECT_TRUE(without.BackgroundImage().isNull()) << "the previous picture does not linger";
        ASSERT_TRUE(picturesSettled(without)) << address.toStdString();
        EXPECT_TRUE(without.BackgroundImage().isNull()) << address.toStdString();
        EXPECT_TRUE(without.hvNotes()->toPlainText().contains("b"));
        without.Cancel();
    }
}

TEST_F(UpdateWindowPicture, ThePictureIsStretchedOverTheContentAreaUnderTheFrameRoundTheNotes)
{
    DiriUpdateWindow &w = open({{"4.2.0", "Quorvel", "<p>a</p>", https("/green.png"), false}, {"4.1.0"}});
    ASSERT_TRUE(picturesSettled(w));
    const QImage shot = w.centralWidget()->grab().toImage();
    // The equal size means one image pixel for each layout pixel, and the coordinates below depend
    // on that.
    ASSERT_EQ(shot.size(), QSize(712, 448));
    // The picture is half as wide as the area: drawn twice as wide, from the corner.
    for (const QPoint p : {QPoint(2, 2), QPoint(709, 10), QPoint(5, 445), QPoint(709, 445)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
    // The frame: the outline of (148, 83) 545 wide and 295 high.
    const QRect frame(148, 83, 545, 295);
    // QRect counts its last pixel as part of the rectangle, so the right edge is 148 + 545 - 1 =
    // 692 and the bottom edge 83 + 295 - 1 = 377. The other four points lie on the middle
    // stretches of the sides.
    for (const QPoint p : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(),
                           QPoint(400, 83), QPoint(148, 200), QPoint(692, 200), QPoint(400, 377)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(147, 82), QPoint(693, 378), QPoint(400, 82)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::green)) << "only one pixel wide: " << p.x() << "," << p.y();

    // This update names no picture and the checker has no default set here, so the background goes
    // plain while the frame is still drawn.
    w.pumUpdates()->setCurrentIndex(1);
    const QImage plain = w.centralWidget()->grab().toImage();
    EXPECT_NE(plain.pixelColor(2, 2), QColor(Qt::green)) << "no picture: the plain background";
    EXPECT_EQ(plain.pixelColor(frame.topLeft()), QColor(Qt::black));
}

}  // namespace

namespace {

// A whole black-and-white picture of the given size: a few bytes a row.
QByteArray bitmap(int width, int height)
{
    // In this format a pixel is one bit and each row is filled up to a whole byte: 4097 pixels
    // take (4097 + 7) / 8 = 513 bytes. The cast makes the product with the height a wide one.
    return QByteArray("P4\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n" +
           QByteArray(qsizetype((width + 7) / 8) * height, '\x55');
}

TEST(UpdatePictureCaps, APictureIsRefusedPastItsPixelsEvenWhenItsFileIsSmall)
{
    QString why;
    // 4096 x 4096 is 16,777,216 pixels in a file of about 2 MB, and is still accepted. One more
    // column is refused, so the limit lies exactly here.
    EXPECT_TRUE(Diri::IsAcceptablePicture(bitmap(4096, 4096), &why)) << why.toStdString();
    EXPECT_FALSE(Diri::IsAcceptablePicture(bitmap(4097, 4096), &why));
    EXPECT_TRUE(why.contains("too large")) << why.toStdString();
    // The header takes 9 of the 20 bytes kept, which leaves 11 of the 512 bytes of pixels. The
    // size is acceptable, so the refusal is due to the missing data.
    EXPECT_FALSE(Diri::IsAcceptablePicture(bitmap(64, 64).left(20), &why)) << "truncated";
}

}  // namespace
