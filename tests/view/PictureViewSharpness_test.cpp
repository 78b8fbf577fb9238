// What the screen shows of a picture drawn smaller or larger than its pixels: shrunk,
// every fine line still shows as the grey of its share of the area; enlarged, every
// picture pixel is a solid block, never blended with its neighbours. The pictures
// handed to the view are left as they are.
#include "ViewTestSupport.h"

#include "model/clsPDFRasterParams.h"
#include "view/PictureViewPaintPicture.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr double k300ppi = 300.0 / 72.0;

// A white picture of 1-pixel black lines every 4 pixels: upright ones in the top half,
// level ones in the bottom half (a quarter of each half is ink).
QImage finePattern(int w, int h)
{
    QImage pic(w, h, QImage::Format_RGB32);
    pic.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y < h / 2 ? x % 4 == 0 : y % 4 == 0)
                pic.setPixel(x, y, qRgb(0, 0, 0));
    return pic;
}

// Pixels of random black and white, or of random colours.
QImage randomPixels(int w, int h, bool colours)
{
    QRandomGenerator random(38);
    QImage pic(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.setPixel(x, y, colours ? (0xFF000000u | random.bounded(0x1000000u))
                                       : (random.bounded(2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
    return pic;
}

// Ink (1 - grey / 255) over a rectangle of a picture.
double ink(const QImage &img, const QRect &r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += 1.0 - qGray(img.pixel(x, y)) / 255.0;
    return sum / (double(r.width()) * r.height());
}

class PictureViewSharpnessTest : public PictureViewTest {
protected:
    void showAt(const QImage &pic, double rasterizeFactor, double zoom)
    {
        auto params = std::make_shared<clsPDFRasterParams>();
        params->setRasterizeFactor(rasterizeFactor);
        view->setRasterParams(params);
        view->setPDFVisible(true);
        view->setDoShowRectangles(false);
        view->setDisplayPic(0, pic);
        view->setScaleFactor(zoom, false);
    }

    // One pass into a picture of w x h device pixels at the device pixel ratio.
    QImage passOnDevice(int w, int h, double ratio, int xOrigin = 0, int yOrigin = 0)
    {
        QImage out(w, h, QImage::Format_RGB32);
        out.setDevicePixelRatio(ratio);
        out.fill(Qt::magenta);
        QPainter g(&out);
        view->paintPass(g, int(w / ratio), int(h / ratio), xOrigin, yOrigin);
        return out;
    }
};

}  // namespace

// A 300 ppi picture shown smaller: each group of screen columns (rows) that spans one
// period of the pattern holds its line as grey, none is white, and the band as a whole
// keeps its quarter of ink. Dropping pixels to shrink leaves white gaps where lines were.
TEST_F(PictureViewSharpnessTest, ShrunkFineLinesAreAllKeptAsTheirShareOfGrey)
{
    openView();
    loadPair({squarePage(200, 150, PdfRect(20, 130, 60, 90))}, {squarePage(200, 150, PdfRect(20, 130, 60, 90))});
    const QImage pic = finePattern(1200, 800);
    const QImage before = pic.copy();
    for (const double k : {0.24, 0.45, 0.7}) {
        SCOPED_TRACE(testing::Message() << "k " << k);
        showAt(pic, k300ppi, k * k300ppi);
        const QImage shot = passOnDevice(900, 600, 1);
        const int w = int(std::floor(1200 * k)) - 1, h = int(std::floor(800 * k)) - 1;
        const QRect upright(0, 2, w, h / 2 - 4), level(2, h / 2 + 2, w - 4, h / 2 - 4);
        EXPECT_NEAR(ink(shot, upright), 0.25, 0.02);
        EXPECT_NEAR(ink(shot, level), 0.25, 0.02);
        // A group of g screen pixels spans at least one period of 4 picture pixels.
        const int g = int(std::ceil(4 * k));
        double least = 1;
        for (int x = upright.left(); x + g <= upright.right(); x += g)
            least = std::min(least, ink(shot, QRect(x, upright.top(), g, upright.height())));
        for (int y = level.top(); y + g <= level.bottom(); y += g)
            least = std::min(least, ink(shot, QRect(level.left(), y, level.width(), g)));
        EXPECT_GT(least, 0.18) << "a line is lost";
        // The page ends where it ends unshrunk, to the pixel, so the overlays stay on it.
        const int right = int(std::lround(1200 * k)), bottom = int(std::lround(800 * k));
        EXPECT_NE(shot.pixel(right - 1, 5), qRgb(239, 239, 239));
        EXPECT_EQ(shot.pixel(right, 5), qRgb(239, 239, 239));
        EXPECT_NE(shot.pixel(5, bottom - 1), qRgb(239, 239, 239));
        EXPECT_EQ(shot.pixel(5, bottom), qRgb(239, 239, 239));
        // Scrolled, the same pixels move by whole pixels.
        const QImage scrolled = passOnDevice(900, 600, 1, -40, -30);
        EXPECT_EQ(scrolled.copy(0, 0, right - 40, bottom - 30), shot.copy(40, 30, right - 40, bottom - 30));
    }
    EXPECT_EQ(pic, before);
}

// Enlarged, each picture pixel is a block of whole screen pixels in its own colour, at
// any scroll position: a user sees the pixels that were compared.
TEST_F(PictureViewSharpnessTest, EnlargedPixelsAreSolidBlocks)
{
    openView();
    loadPair({squarePage(200, 150, PdfRect(20, 130, 60, 90))}, {squarePage(200, 150, PdfRect(20, 130, 60, 90))});
    const QImage pic = randomPixels(60, 50, true);
    showAt(pic, 1, 4);
    for (const QPoint origin : {QPoint(0, 0), QPoint(-6, -13)}) {
        const QImage shot = passOnDevice(200, 180, 1, origin.x(), origin.y());
        int wrong = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                wrong += shot.pixel(x, y) != pic.pixel((x - origin.x()) / 4, (y - origin.y()) / 4);
        EXPECT_EQ(wrong, 0) << "at " << origin.x() << "," << origin.y();
    }
}

// On a screen of two device pixels per view pixel the picture is drawn for the device's
// pixels: a 300 ppi picture at 400 % (a little under one picture pixel per view pixel,
// nearly two per device pixel) shows its pixels whole, black or white, never blended,
// whatever the canvas's size and scroll position, and so on a screen of one and a half
// (where odd view pixels start between device pixels); at half its size it is drawn
// pixel for pixel.
TEST_F(PictureViewSharpnessTest, OnAHighDensityScreenThePictureIsDrawnForTheDevicePixels)
{
    openView();
    loadPair({squarePage(200, 150, PdfRect(20, 130, 60, 90))}, {squarePage(200, 150, PdfRect(20, 130, 60, 90))});
    const QImage pic = randomPixels(200, 160, false);
    showAt(pic, k300ppi, 4);
    struct Case {
        double ratio;
        QSize canvas;  // view pixels
        QPoint origin;
    };
    for (const Case &c : {Case{2, {150, 130}, {0, 0}}, Case{2, {151, 129}, {-7, -13}}, Case{2, {149, 131}, {-8, -1}},
                          Case{1.5, {150, 130}, {0, 0}}, Case{1.5, {151, 129}, {-7, -13}},
                          Case{1.5, {149, 131}, {-1, -2}}}) {
        SCOPED_TRACE(testing::Message() << c.ratio << "x, " << c.canvas.width() << " x " << c.canvas.height()
                                        << " at " << c.origin.x() << "," << c.origin.y());
        const QSize device(int(std::ceil(c.canvas.width() * c.ratio)), int(std::ceil(c.canvas.height() * c.ratio)));
        QImage enlarged(device, QImage::Format_RGB32);
        enlarged.setDevicePixelRatio(c.ratio);
        enlarged.fill(Qt::magenta);
        {
            QPainter g(&enlarged);
            view->paintPass(g, c.canvas.width(), c.canvas.height(), c.origin.x(), c.origin.y());
        }
        // The device pixels the canvas covers whole.
        const int w = int(std::floor(c.canvas.width() * c.ratio)), h = int(std::floor(c.canvas.height() * c.ratio));
        int blended = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = enlarged.pixel(x, y);
                blended += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
            }
        EXPECT_EQ(blended, 0);
    }

    showAt(pic, 1, 0.5);
    const QImage same = passOnDevice(200, 160, 2);
    int moved = 0;
    for (int y = 0; y < same.height(); ++y)
        for (int x = 0; x < same.width(); ++x)
            moved += same.pixel(x, y) != pic.pixel(x, y);
    EXPECT_EQ(moved, 0) << "not drawn pixel for pixel";
}

// A copy is made once for a picture and size and then handed out as it is (a pan
// repaints from it); the three pictures an animation steps through keep one each, a
// fourth takes the place of the one drawn longest ago, and another size or device
// pixel ratio makes them all anew. The pictures stay as they are.
TEST(ShrunkPicture, IsKeptPerPictureForOneSize)
{
    const QImage pdf1 = finePattern(400, 300), pdf2 = finePattern(400, 300), difference = finePattern(400, 300);
    const qint64 pdf1Key = pdf1.cacheKey();
    modPictureViewPaint::ShrunkPicture shrunk;
    const auto copyOf = [&](const QImage &pic, QSize size = QSize(96, 72), double ratio = 1) {
        return shrunk.of(pic, size, ratio).cacheKey();
    };
    const qint64 first = copyOf(pdf1);
    EXPECT_EQ(copyOf(pdf1), first);
    const qint64 second = copyOf(pdf2), third = copyOf(difference);
    for (int step = 0; step < 2; ++step) {
        EXPECT_EQ(copyOf(pdf1), first);
        EXPECT_EQ(copyOf(pdf2), second);
        EXPECT_EQ(copyOf(difference), third);
    }
    EXPECT_EQ(shrunk.count(), 3u);
    // A fourth picture: PDF 1's copy, drawn longest ago, goes.
    const QImage nextPage = finePattern(400, 300);
    copyOf(nextPage);
    EXPECT_EQ(copyOf(difference), third);
    EXPECT_NE(copyOf(pdf1), first);

    EXPECT_NE(copyOf(pdf1, QSize(97, 73)), first);
    EXPECT_EQ(shrunk.count(), 1u);
    const QImage &onHighDensity = shrunk.of(pdf1, QSize(192, 144), 2);
    EXPECT_EQ(onHighDensity.devicePixelRatio(), 2.0);
    EXPECT_EQ(onHighDensity.size(), QSize(192, 144));
    shrunk.clear();
    EXPECT_EQ(shrunk.count(), 0u);
    EXPECT_EQ(pdf1.cacheKey(), pdf1Key);

    // Within a bound on the pixels kept: copies drawn longest ago make room, and a copy
    // larger than the bound on its own is not made at all.
    modPictureViewPaint::ShrunkPicture bounded(96 * 72 * 2);
    bounded.of(pdf1, QSize(96, 72), 1);
    bounded.of(pdf2, QSize(96, 72), 1);
    EXPECT_EQ(bounded.count(), 2u);
    bounded.of(difference, QSize(96, 72), 1);
    EXPECT_EQ(bounded.count(), 2u);
    EXPECT_TRUE(bounded.of(pdf1, QSize(200, 150), 1).isNull());
    EXPECT_EQ(bounded.count(), 0u);
}

// The differences alone come as 24-bit RGB: shrunk, they show exactly what the same
// pixels in 32 bits show (each pixel the mean of its area), opaque, and they stay as
// they are.
TEST(ShrunkPicture, A24BitPictureShrinksAsItsPixelsIn32Bits)
{
    const QImage wide = randomPixels(403, 301, true);
    const QImage rgb = wide.convertToFormat(QImage::Format_RGB888);
    const QImage before = rgb.copy();
    for (const QSize size : {QSize(96, 72), QSize(403, 301), QSize(1, 1)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QImage fromRgb = modPictureViewPaint::shrunkCopy(rgb, size);
        ASSERT_EQ(fromRgb.format(), QImage::Format_RGB32);
        EXPECT_EQ(fromRgb, modPictureViewPaint::shrunkCopy(wide, size));
    }
    EXPECT_EQ(rgb, before);
}
