// Unturned rectangles and ovals painted from plain fills look as the shapes paint
// themselves: every pixel within a few levels of the painter's own antialiased result
// (the hairline's coverage is rounded a little differently), whatever the fractions.
#include "view/PictureViewPaintRects.h"

#include "platform/shapes/Shapes.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Case {
    double x, y, w, h, scale;
    double fill, border, borderWidth;
};

QImage background()
{
    QImage img(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256));
    return img;
}

template <class Shape>
Shape shapeFor(const Case &c)
{
    Shape s;
    s.setX(c.x);
    s.setY(c.y);
    s.setWidth(c.w);
    s.setHeight(c.h);
    s.setScale(c.scale);
    s.setFill(c.fill);
    s.setFillColor(QColor(30, 200, 90));
    s.setBorder(c.border);
    s.setBorderColor(QColor(200, 20, 160));
    s.setBorderWidth(c.borderWidth);
    return s;
}

int worstDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The most any channel of any pixel differs between the shape painting itself and
// standIn painting it, over a patterned background.
template <class Shape, class StandIn>
int differenceFromTheShape(const Case &c, StandIn standIn)
{
    const auto s = shapeFor<Shape>(c);
    QImage expected = background(), actual = background();
    {
        QPainter g(&expected);
        s.paint(g, 0, 0);
    }
    {
        QPainter g(&actual);
        if (!standIn(g, s, actual.rect()))
            return 256;
    }
    return worstDifference(expected, actual);
}

}  // namespace

TEST(PictureViewPaintRects, LookAsTheShapesPaintThemselves)
{
    const Case cases[] = {
        {60, 45, 80, 50, 1, 40, 0, 0},               // a translucent fill on whole pixels
        {60.3, 45.7, 80.4, 50.2, 1, 40, 0, 0},       // and between pixels
        {60.5, 45.5, 79, 49, 1, 65, 100, 1},         // the zoom marquee
        {60.21, 45.66, 81.3, 50.9, 1, 0, 60, 1},     // a content rectangle's hairline
        {60.21, 45.66, 81.3, 50.9, 1, 0, 100, 7},    // a page box
        {60.37, 44.12, 70.1, 40.3, 1.37, 25, 50, 2}, // an annotation's box at a zoom
        {59.9, 45.1, 30.3, -20.6, 2, 50, 100, 0.5},  // drawn upwards, a faint hairline
        {60, 45, 200, 150, 1, 40, 100, 3.3},         // past the canvas on every side
        {61.13, 40.77, 9.4, 3.1, 1, 100, 50, 2.25},  // smaller than its border is wide
        {60, 45, 4e6, 3e6, 1, 40, 100, 7},           // huge: only its inside shows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " pen " << c.borderWidth);
        EXPECT_LE(differenceFromTheShape<RectShape>(c, [](QPainter &g, const RectShape &s, const QRect &canvas) {
                      return modPictureViewPaint::paintUprightRect(g, s, 0, 0, canvas);
                  }),
                  4);
    }
}

TEST(PictureViewPaintRects, LeaveWhatTheyCannotStandInForToTheShape)
{
    const Case c{60, 45, 40, 30, 1, 40, 100, 2};
    QImage img = background();
    QPainter g(&img);
    auto turned = shapeFor<RectShape>(c);
    turned.setRotation(0.3);
    EXPECT_FALSE(modPictureViewPaint::paintUprightRect(g, turned, 0, 0, img.rect()));
    EXPECT_FALSE(modPictureViewPaint::paintUprightRect(g, shapeFor<OvalShape>(c), 0, 0, img.rect()));
    auto wideBorder = shapeFor<RectShape>(c);
    wideBorder.setBorderWidth(30);
    EXPECT_FALSE(modPictureViewPaint::paintUprightRect(g, wideBorder, 0, 0, img.rect()));
    g.scale(2, 2);
    EXPECT_FALSE(modPictureViewPaint::paintUprightRect(g, shapeFor<RectShape>(c), 0, 0, img.rect()));
    g.end();
    EXPECT_EQ(img, background());
}

TEST(PictureViewPaintRects, OvalsLookAsTheyPaintThemselves)
{
    const Case cases[] = {
        {60.3, 45.7, 80.4, 50.2, 1, 25, 50, 2.25},   // an annotation's circle
        {60.3, 45.7, 19.5, 12.1, 1, 25, 50, 2.25},   // at a quarter of the zoom
        {60.3, 45.7, 10.5, 7.1, 1, 25, 50, 1.5},     // bent sharply within a pixel
        {60.13, 44.6, 30, 30, 1.7, 50, 100, 4.5},    // selected, at a zoom
        {60, 45, 300, 200, 1, 25, 50, 2.25},         // past the canvas
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " pen " << c.borderWidth);
        // The painter follows a flattened, offset copy of the outline, this the
        // outline itself: edge pixels differ by a little more than with rectangles.
        EXPECT_LE(differenceFromTheShape<OvalShape>(c, [](QPainter &g, const OvalShape &s, const QRect &canvas) {
                      return modPictureViewPaint::paintUprightOval(g, s, 0, 0, canvas);
                  }),
                  24);
    }
}

namespace {

// A patterned picture of the given format; with alpha, some pixels translucent.
QImage patterned(QImage::Format format, QSize size = QSize(120, 90))
{
    QImage img(size, format);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : (x * 13 + y * 3) % 256;
            img.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256, a)));
        }
    return img;
}

struct Fill {
    QRect r;
    QColor c;
};

// Fills of every kind the stand-ins make: opaque, translucent, invisible, one pixel
// wide and tall, widths that leave a remainder of a vector, and past every edge.
const Fill kFills[] = {
    {{10, 5, 40, 30}, QColor(255, 255, 255, 166)}, {{3, 2, 1, 80}, QColor(200, 20, 160, 153)},
    {{0, 44, 117, 1}, QColor(30, 200, 90, 64)},    {{-20, -10, 50, 40}, QColor(0, 0, 0, 1)},
    {{100, 70, 60, 60}, QColor(10, 40, 250, 254)}, {{50, 20, 7, 9}, QColor(90, 90, 90, 255)},
    {{60, 30, 5, 5}, QColor(255, 0, 0, 0)},        {{-5, 85, 200, 20}, QColor(120, 120, 120, 102)},
};

// Draws kFills on a painter-sized picture, through the sink or through the painter.
template <class Draw>
QImage drawn(QImage img, Draw draw)
{
    QPainter g(&img);
    draw(g);
    g.end();
    return img;
}

// A widget that paints kFills through a sink (or the painter) and notes whether the
// sink wrote the pixels itself.
class FillWidget : public QWidget {
public:
    FillWidget(QWidget *parent, bool viaSink) : QWidget(parent), mViaSink(viaSink)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool wroteDirectly = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.drawImage(0, 0, patterned(QImage::Format_RGB32));
        modPictureViewPaint::PixelSink sink(g);
        wroteDirectly = sink.writesDirectly();
        for (const Fill &f : kFills)
            if (mViaSink)
                sink.fill(f.r, f.c);
            else if (f.c.alpha() > 0)
                g.fillRect(f.r, f.c);
    }

private:
    bool mViaSink;
};

}  // namespace

// Written straight into the picture, fills and rows are the painter's own pixels to
// the bit, on either 32-bit layout; a painter the sink cannot write for gets them
// through the painter.
TEST(PictureViewPixelSink, BlendsAsThePainterDoes)
{
    for (const auto format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(format);
        const QImage byPainter = drawn(patterned(format), [](QPainter &g) {
            for (const Fill &f : kFills)
                if (f.c.alpha() > 0)
                    g.fillRect(f.r, f.c);
        });
        bool direct = false;
        const QImage bySink = drawn(patterned(format), [&](QPainter &g) {
            modPictureViewPaint::PixelSink sink(g);
            direct = sink.writesDirectly();
            for (const Fill &f : kFills)
                sink.fill(f.r, f.c);
        });
        EXPECT_TRUE(direct);
        EXPECT_EQ(bySink, byPainter);

        // Rows of premultiplied pixels, as drawImage blends a picture of them.
        QImage rows(37, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 0; x < rows.width(); ++x)
                rows.setPixel(x, y, qPremultiply(qRgba(x * 7, 200 - x, 90 + y * 40, (x * 29 + y * 90) % 256)));
        const QImage imageByPainter = drawn(patterned(format), [&](QPainter &g) { g.drawImage(100, 40, rows); });
        const QImage imageBySink = drawn(patterned(format), [&](QPainter &g) {
            modPictureViewPaint::PixelSink sink(g);
            for (int y = 0; y < rows.height(); ++y)
                sink.blend(100, 40 + y, reinterpret_cast<const QRgb *>(rows.constScanLine(y)), rows.width());
        });
        EXPECT_EQ(imageBySink, imageByPainter);
    }

    // Scaled or clipped painters, and other layouts, are left to the painter.
    const QImage expected = drawn(patterned(QImage::Format_RGB32), [](QPainter &g) {
        g.setClipRect(20, 10, 50, 50);
        for (const Fill &f : kFills)
            if (f.c.alpha() > 0)
                g.fillRect(f.r, f.c);
    });
    const QImage clipped = drawn(patterned(QImage::Format_RGB32), [](QPainter &g) {
        g.setClipRect(20, 10, 50, 50);
        modPictureViewPaint::PixelSink sink(g);
        EXPECT_FALSE(sink.writesDirectly());
        for (const Fill &f : kFills)
            sink.fill(f.r, f.c);
    });
    EXPECT_EQ(clipped, expected);
    drawn(patterned(QImage::Format_RGB32), [](QPainter &g) {
        g.scale(2, 2);
        EXPECT_FALSE(modPictureViewPaint::PixelSink(g).writesDirectly());
    });
    drawn(patterned(QImage::Format_ARGB32), [](QPainter &g) {
        EXPECT_FALSE(modPictureViewPaint::PixelSink(g).writesDirectly());
    });
}

// A widget away from its window's corner, painted whole and in part: the sink writes
// into the window's picture at the widget's place and only inside what is repainted.
TEST(PictureViewPixelSink, WritesIntoAWidgetsPictureOnlyWhereItIsRepainted)
{
    QWidget window;
    window.resize(300, 200);
    auto *bySink = new FillWidget(&window, true);
    auto *byPainter = new FillWidget(&window, false);
    bySink->setGeometry(17, 23, 120, 90);
    byPainter->setGeometry(160, 23, 120, 90);
    const QImage whole = window.grab().toImage();
    EXPECT_TRUE(bySink->wroteDirectly);
    EXPECT_EQ(whole.copy(17, 23, 120, 90), whole.copy(160, 23, 120, 90));

    for (const QRect &part : {QRect(5, 4, 33, 61), QRect(90, 60, 100, 100)}) {
        QImage a(120, 90, QImage::Format_RGB32), b(120, 90, QImage::Format_RGB32);
        a.fill(Qt::black);
        b.fill(Qt::black);
        bySink->render(&a, QPoint(), QRegion(part));
        byPainter->render(&b, QPoint(), QRegion(part));
        EXPECT_TRUE(bySink->wroteDirectly);
        EXPECT_EQ(a, b) << part.x() << "," << part.y();
    }
}
