#include "view/RulerGraphics.h"

#include "foundation/modV4WindowPlacement.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

RulerGraphics::RulerGraphics(std::shared_ptr<QImage> picture) : mPicture(std::move(picture)) {}

RulerGraphics::~RulerGraphics()
{
    if (mPainter)
        mPainter->end();
}

int RulerGraphics::Width() const { return mPicture && !mPicture->isNull() ? mPicture->width() : 0; }
int RulerGraphics::Height() const { return mPicture && !mPicture->isNull() ? mPicture->height() : 0; }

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
    p->setPen(QPen(ForeColor, static_cast<double>(std::max<int64_t>(PenWidth, 1))));
    p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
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
    const int64_t r = std::min<int64_t>(x + width, mWidth + 1), b = std::min<int64_t>(y + height, mHeight + 1);
    if (r <= l || b <= t)
        return;
    if (fillDirect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)))
        return;
    p->fillRect(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)),
                ForeColor);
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
    if (r - l == 1) {
        for (int y = t; y < b; ++y, line += mBytesPerLine)
            reinterpret_cast<QRgb *>(line)[l] = value;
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
    if (x >= Width() || y >= Height() || x + picture.width() <= 0 || y + picture.height() <= 0)
        return;
    p->drawImage(QPoint(static_cast<int>(x), static_cast<int>(y)), picture);
}
