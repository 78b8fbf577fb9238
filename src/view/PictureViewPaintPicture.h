#pragma once
// The page picture as the screen shows it. Drawn smaller than its pixels, every device
// pixel is the average of the picture area it covers, so no thin stroke falls between
// two samples; that copy is made once per picture and size and kept for the passes that
// follow, so a pan only moves it. Drawn larger, every picture pixel is a block of whole
// device pixels: the user sees the pixels that were compared. The picture itself is
// never changed.
#include <QImage>
#include <QSize>
#include <vector>

class QPainter;

namespace modPictureViewPaint {

// The picture as the pass draws it: an opaque 32-bit picture with alpha is read as
// RGB32 over the same memory (valid while the picture lives).
QImage opaqueView(const QImage &pic);

// pic averaged down to size: each pixel the mean of the area it covers, rounded per
// channel. 32-bit pictures (the program's, all opaque) come back as RGB32, others
// in Qt's smooth scaling. Null when it cannot be made.
QImage shrunkCopy(const QImage &pic, QSize size);

// The shrunk copies of the pictures a view shows, at the size the view draws them: a
// few pictures, so that stepping or animating between PDF 1, PDF 2 and the difference
// makes each copy once, within a bound on their pixels. Main thread only.
class ShrunkPicture {
public:
    static constexpr size_t kPicturesKept = 3;
    // Three copies of an A4 page at 300 ppi, one of an A4 page at 600 ppi (160 MB).
    static constexpr qint64 kMostPixelsKept = 40'000'000;

    explicit ShrunkPicture(qint64 mostPixelsKept = kMostPixelsKept) : mMostPixels(mostPixelsKept) {}

    // pic at size device pixels, drawn at the device pixel ratio: the kept copy of pic
    // when there is one at this size and ratio, else made now (the copies drawn longest
    // ago make room; another size or ratio lets every copy go). Null when it cannot be
    // made, or would on its own hold more pixels than are kept.
    const QImage &of(const QImage &pic, QSize size, double ratio);
    void clear();
    size_t count() const { return mCopies.size(); }

private:
    struct Copy {
        qint64 key;
        QImage image;
    };
    qint64 mMostPixels;
    QSize mSize;
    double mRatio = 0;
    std::vector<Copy> mCopies;  // the most recently drawn last
    QImage mNone;
};

// Draws pic with its top-left corner at (x0, y0), k view pixels per picture pixel,
// only the part that falls on a canvas of width x height. Smaller on the device than
// its pixels, pic is drawn from its shrunk copy (made or kept in shrunk), pixel for
// pixel; else each of its pixels covers whole device pixels.
void drawPicture(QPainter &g, const QImage &pic, double x0, double y0, double k, int width, int height,
                 ShrunkPicture &shrunk);

}  // namespace modPictureViewPaint
