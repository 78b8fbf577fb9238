// The notes' marks painted from the topmost down to what the canvas can show: a few
// notes come out exactly as painting every mark, and thousands of notes over the
// whole page blend a bounded number of the canvas's pixels and look as painting every
// mark does.
#include "view/PictureViewPaintMembers.h"
#include "view/PictureViewPaintNotes.h"
#include "view/PictureViewPaintRects.h"

#include "engine/overlays/AnnotationGraphics.h"
#include "platform/shapes/Group2D.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace modPictureViewPaint;

constexpr double kMediaTop = 150;

QImage page(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256));
    return img;
}

DynaPDFAnnotationExMBS note(qint64 type, PdfRect box, quint32 back, quint32 border)
{
    DynaPDFAnnotationExMBS a;
    a.Type = type;
    a.BBox = box;
    a.BackColor = back;
    a.BorderColor = border;
    return a;
}

// The marks of notes at zoom, placed as the pass places a document's group.
std::shared_ptr<Group2D> marksOf(const std::vector<DynaPDFAnnotationExMBS> &notes, double zoom, int pass)
{
    auto group = Group2D::create();
    for (const DynaPDFAnnotationExMBS &a : notes)
        modOverlays::appendAnnotationMark(*group, a, kMediaTop, zoom, pass, nullptr);
    group->setScale(zoom);
    group->setX(3);
    group->setY(-2);
    return group;
}

// The page with the marks painted from `first` on, and the pixels filled for them.
std::pair<QImage, qint64> painted(const Group2D &group, QSize size, qsizetype first)
{
    QImage out = page(size.width(), size.height());
    PixelSink::resetPixelsFilled();
    {
        QPainter g(&out);
        PixelSink sink(g);
        drawMembers(sink, group, 0, 0, QRect(QPoint(0, 0), size), Fills::AsDrawn, first);
    }
    return {out, PixelSink::pixelsFilled()};
}

// The pixels in which two pictures of one size differ.
qint64 differing(const QImage &a, const QImage &b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

qsizetype firstPainted(const Group2D &group, QSize size)
{
    const QRect canvas(QPoint(0, 0), size);
    return firstMemberPainted(group, 0, 0, canvas, kNoteLayers * canvas.width() * canvas.height());
}

}  // namespace

TEST(PictureViewPaintNotes, AFewNotesArePaintedAsEveryMarkIs)
{
    // Overlapping squares, a circle, a caret and a bar, one of them past the canvas.
    const std::vector<DynaPDFAnnotationExMBS> notes = {
        note(11, PdfRect(10, 140, 120, 40), 0x00FFFF, 0x0000FF), note(11, PdfRect(60, 120, 190, 10), 0xFF00FF, 0x00FF00),
        note(1, PdfRect(30, 100, 90, 60), 0x0000FF, 0xFF0000),   note(0, PdfRect(100, 90, 140, 70), 0, 0x00A0FF),
        note(16, PdfRect(20, 30, 170, 25), 0xFFFFFF, 0x000000),  note(11, PdfRect(150, 200, 400, 100), 0x00FF00, 0),
    };
    const QSize size(200, 150);
    for (const int pass : {1, 2})
        for (const double zoom : {1.0, 1.37, 0.6}) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " zoom " << zoom);
            const std::shared_ptr<Group2D> group = marksOf(notes, zoom, pass);
            EXPECT_EQ(firstPainted(*group, size), 0);
            EXPECT_EQ(differing(painted(*group, size, firstPainted(*group, size)).first, painted(*group, size, 0).first), 0);
        }
}

TEST(PictureViewPaintNotes, ThousandsOfNotesOverThePageFillABoundedShareOfTheCanvas)
{
    // As many notes as a page's list is read to, each over the whole page.
    std::vector<DynaPDFAnnotationExMBS> notes(pdflib::kMaxPageAnnotations,
                                              note(11, PdfRect(0, kMediaTop, 200, 0), 0x00FFFF, 0x0000FF));
    notes[notes.size() / 2] = note(1, PdfRect(40, 120, 160, 30), 0x0000FF, 0xFF0000);
    const QSize size(210, 160);
    const std::shared_ptr<Group2D> group = marksOf(notes, 1.0, 1);
    const auto [bounded, filled] = painted(*group, size, firstPainted(*group, size));
    EXPECT_LE(filled, (kNoteLayers + 1) * size.width() * size.height());
    const QImage every = painted(*group, size, 0).first;
    int furthest = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = bounded.pixel(x, y), b = every.pixel(x, y);
            furthest = std::max({furthest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(furthest, 2);
}
