#include "view/RulerGraphics.h"

#include "foundation/modV4WindowPlacement.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

RulerGraphics::RulerGraphics(std::shared_ptr<QImage> picture, QSize logicalSize) : mPicture(std::move(picture))
{
    if (!mPicture || mPicture->isNull())
        return;
    const double ratio = mPicture->devicePixelRatio();
    mRatio = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
    mWholeRatio = mRatio == std::floor(mRatio) && mRatio <= 16 ? static_cast<int>(mRatio) : 0;
    if (logicalSize.isValid()) {
        mLogicalSize = logicalSize;
    } else {
        // A picture made at a logical size times the ratio, rounded up, gives that size back.
        const QSizeF s = mPicture->deviceIndependentSize();
        mLogicalSize = QSize(static_cast<int>(std::floor(s.width() + 1e-6)),
                             static_cast<int>(std::floor(s.height() + 1e-6)));
    }
}

RulerGraphics::~RulerGraphics()
{
    if (mPainter)
        mPainter->end();
}

int RulerGraphics::Width() const { return mPicture && !mPicture->isNull() ? mLogicalSize.width() : 0; }
int RulerGraphics::Height() const { return mPicture && !mPicture->isNull() ? mLogicalSize.height() : 0; }

int RulerGraphics::device(int64_t logical) const
{
    // A redraw places some thousand ticks: whole ratios (the usual ones) multiply.
    if (mWholeRatio > 0)
        return static_cast<int>(logical * mWholeRatio);
    return static_cast<int>(std::llround(static_cast<double>(logical) * mRatio));
}

void RulerGraphics::setTextFont(const QString &name)
{
    // Every label sets its font again: the same font keeps what was measured of it.
    if (mTextFont == name)
        return;
    mTextFont = name;
    mMetrics.reset();
    mFontKey.reset();
}

void RulerGraphics::setTextSize(int64_t size)
{
    if (mTextSize == size)
        return;
    mTextSize = size;
    mMetrics.reset();
    mFontKey.reset();
}

void RulerGraphics::setBold(bool bold)
{
    if (mBold == bold)
        return;
    mBold = bold;
    mMetrics.reset();
    mFontKey.reset();
}

void RulerGraphics::setItalic(bool italic)
{
    if (mItalic == italic)
        return;
    mItalic = italic;
    mMetrics.reset();
    mFontKey.reset();
}

QFont RulerGraphics::font() const
{
    QFont f;
    const QString n = mTextFont.toLower();
    if (n == QLatin1String("geneva") || n == QLatin1String("smallsystem"))
        f = modV4Globals::smallSystemFont();
    else if (n == QLatin1String("system") || mTextFont.isEmpty())
        f = modV4Globals::systemFont();
    else
        f = QFont(mTextFont);
    // Size 0 is the font's own size; others are bounded to what a ruler can show.
    if (mTextSize > 0)
        f.setPixelSize(static_cast<int>(std::min<int64_t>(mTextSize, 512)));
    f.setBold(mBold);
    f.setItalic(mItalic);
    return f;
}

const QString &RulerGraphics::fontKey() const
{
    if (!mFontKey)
        mFontKey = font().key();
    return *mFontKey;
}

const QFontMetricsF &RulerGraphics::metrics() const
{
    if (!mMetrics)
        mMetrics.emplace(font());
    return *mMetrics;
}

double RulerGraphics::StringWidth(const QString &text) const { return metrics().horizontalAdvance(text); }
double RulerGraphics::TextHeight() const { return metrics().height(); }
double RulerGraphics::TextAscent() const { return metrics().ascent(); }

void RulerGraphics::begin()
{
    ++mDepth;
}

void RulerGraphics::end()
{
    if (mDepth > 0 && --mDepth == 0 && mPainter) {
        mPainter->end();
        mPainter.reset();
        mBits = nullptr;
    }
}

QPainter *RulerGraphics::painter()
{
    if (!mPicture || mPicture->isNull())
        return nullptr;
    if (!mPainter) {
        mPainter = std::make_unique<QPainter>(mPicture.get());
        mPainter->setRenderHint(QPainter::Antialiasing, false);
        // The painter works in device pixels: each fill is placed on the device grid
        // here, so none is left to the painter's rounding of a scaled rectangle.
        if (mRatio != 1.0)
            mPainter->setWorldTransform(QTransform::fromScale(1.0 / mRatio, 1.0 / mRatio));
        // Beginning detached the picture's pixels, so this takes no copy.
        const QImage::Format f = mPicture->format();
        const bool direct = f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
        mBits = direct && mPainter->isActive() ? mPicture->bits() : nullptr;
        mBytesPerLine = mPicture->bytesPerLine();
        mWidth = mPicture->width();
        mHeight = mPicture->height();
    }
    return mPainter.get();
}

namespace {

// Drawing outside a begin/end pair still works: the painter ends with the call.
struct OneCall {
    RulerGraphics &g;
    explicit OneCall(RulerGraphics &graphics) : g(graphics) { g.begin(); }
    ~OneCall() { g.end(); }
};

}  // namespace

void RulerGraphics::DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    if (x1 == x2) {
        const int64_t top = std::min(y1, y2), h = std::abs(y2 - y1) + 1;
        FillRect(x1, top, std::max<int64_t>(PenWidth, 0), h);
        return;
    }
    if (y1 == y2) {
        const int64_t left = std::min(x1, x2), w = std::abs(x2 - x1) + 1;
        FillRect(left, y1, w, std::max<int64_t>(PenHeight, 0));
        return;
    }
    OneCall call(*this);
    QPainter *p = painter();
    if (!p)
        return;
    const double r = mRatio;
    p->setPen(QPen(ForeColor, static_cast<double>(std::max<int64_t>(PenWidth, 1)) * r));
    p->drawLine(QPointF(static_cast<double>(x1) * r, static_cast<double>(y1) * r),
                QPointF(static_cast<double>(x2) * r, static_cast<double>(y2) * r));
}

void RulerGraphics::FillRect(int64_t x, int64_t y, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return;
    OneCall call(*this);
    QPainter *p = painter();
    if (!p)
        return;
    // Only the part on the picture is drawn; the rest cannot overflow Qt's integers.
    const int64_t l = std::max<int64_t>(x, -1), t = std::max<int64_t>(y, -1);
    const int64_t r = std::min<int64_t>(x + width, int64_t{mLogicalSize.width()} + 1);
    const int64_t b = std::min<int64_t>(y + height, int64_t{mLogicalSize.height()} + 1);
    if (r <= l || b <= t)
        return;
    // Whole device pixels, at least one each way: a tick never vanishes on a screen of
    // fewer device than logical pixels.
    const int dl = device(l), dt = device(t);
    const int dr = std::max(device(r), dl + 1), db = std::max(device(b), dt + 1);
    if (fillDirect(dl, dt, dr, db))
        return;
    p->fillRect(QRect(dl, dt, dr - dl, db - dt), ForeColor);
}

bool RulerGraphics::fillDirect(int left, int top, int right, int bottom)
{
    // A ruler redraw is some thousand one-pixel ticks: written straight, they cost a
    // fraction of what the painter's per-call work does. An opaque colour on these
    // formats is exactly the pixel value the painter would write.
    if (!mBits)
        return false;
    const QRgb value = ForeColor.rgba();
    if (qAlpha(value) != 255)
        return false;
    const int l = std::max(left, 0), t = std::max(top, 0);
    const int r = std::min(right, mWidth), b = std::min(bottom, mHeight);
    if (r <= l || b <= t)
        return true;
    uchar *line = mBits + static_cast<qsizetype>(t) * mBytesPerLine;
    // Ticks are a few device pixels wide (two on a double-density screen): written
    // pixel by pixel, as a call per row would cost more than the row.
    if (r - l <= 4) {
        for (int y = t; y < b; ++y, line += mBytesPerLine)
            for (int x = l; x < r; ++x)
                reinterpret_cast<QRgb *>(line)[x] = value;
        return true;
    }
    // One row filled, the others copied from it (the copy is the faster loop).
    QRgb *first = reinterpret_cast<QRgb *>(line) + l;
    std::fill(first, first + (r - l), value);
    const size_t bytes = static_cast<size_t>(r - l) * sizeof(QRgb);
    for (int y = t + 1; y < b; ++y) {
        line += mBytesPerLine;
        std::memcpy(reinterpret_cast<QRgb *>(line) + l, first, bytes);
    }
    return true;
}

void RulerGraphics::DrawPicture(const QImage &picture, int64_t x, int64_t y)
{
    OneCall call(*this);
    QPainter *p = painter();
    if (!p || picture.isNull())
        return;
    const QSizeF logical = picture.deviceIndependentSize();
    if (x >= Width() || y >= Height() || static_cast<double>(x) + logical.width() <= 0 ||
        static_cast<double>(y) + logical.height() <= 0)
        return;
    // Copied pixel for pixel when it was made for this picture's ratio (the labels are).
    const QSize target = std::abs(picture.devicePixelRatio() - mRatio) < 1e-9 ? picture.size()
                                                                               : (logical * mRatio).toSize();
    p->drawImage(QRect(QPoint(device(x), device(y)), target), picture);
}
