#pragma once
// The drawing context of a ruler: the picture it draws into and the font, colour and
// pen it draws with. Lines are drawn the way the rulers expect: both end points
// included, vertical lines PenWidth pixels thick from x rightwards, horizontal lines
// PenHeight pixels thick from y downwards. Drawing between begin and end goes through
// one painter. Main thread only.
//
// Coordinates are the picture's logical pixels (those of the screen it is shown on);
// a picture with a device pixel ratio holds that many device pixels per logical one,
// and every fill is widened to whole device pixels, so that ticks stay crisp on a
// high-density screen.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

class RulerGraphics {
public:
    // A context over the picture (shared with its owner), logicalSize pixels large in
    // logical pixels (by default the picture's size over its device pixel ratio). A
    // null picture draws nothing.
    explicit RulerGraphics(std::shared_ptr<QImage> picture, QSize logicalSize = {});
    ~RulerGraphics();
    RulerGraphics(const RulerGraphics &) = delete;
    RulerGraphics &operator=(const RulerGraphics &) = delete;

    const std::shared_ptr<QImage> &picture() const { return mPicture; }
    // In logical pixels.
    int Width() const;
    int Height() const;
    // Device pixels per logical pixel.
    double pixelRatio() const { return mRatio; }

    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString &name);
    int64_t TextSize() const { return mTextSize; }
    void setTextSize(int64_t size);
    bool Bold() const { return mBold; }
    void setBold(bool bold);
    bool Italic() const { return mItalic; }
    void setItalic(bool italic);
    // The font drawn: "Geneva", "SmallSystem" and "System" stand for the program's small
    // font; sizes are pixels, as on the screens the rulers were drawn for.
    QFont font() const;
    // font().key(), kept until the font settings change.
    const QString &fontKey() const;

    QColor ForeColor = QColor(0, 0, 0);
    int64_t PenWidth = 1;
    int64_t PenHeight = 1;

    void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void FillRect(int64_t x, int64_t y, int64_t width, int64_t height);
    // At its logical size, its top left corner on the device pixel nearest to (x, y).
    void DrawPicture(const QImage &picture, int64_t x, int64_t y);

    double StringWidth(const QString &text) const;
    double TextHeight() const;
    double TextAscent() const;

    // Keeps one painter open from begin to end (nested pairs count).
    void begin();
    void end();

    class Session {
    public:
        explicit Session(RulerGraphics &g) : mG(g) { mG.begin(); }
        ~Session() { mG.end(); }
        Session(const Session &) = delete;
        Session &operator=(const Session &) = delete;

    private:
        RulerGraphics &mG;
    };

private:
    QPainter *painter();
    const QFontMetricsF &metrics() const;

    // Fills an opaque colour by writing the pixels the painter paints into; false when
    // the painter must do it (another colour or format). Device pixels.
    bool fillDirect(int left, int top, int right, int bottom);
    // A logical coordinate on the device pixel grid (the caller bounds it to the picture).
    int device(int64_t logical) const;

    std::shared_ptr<QImage> mPicture;
    QSize mLogicalSize;
    double mRatio = 1;
    int mWholeRatio = 1;  // the ratio when it is a whole number, else 0
    std::unique_ptr<QPainter> mPainter;
    // The pixels the open painter draws into (a copy of the picture made meanwhile does
    // not take them away).
    uchar *mBits = nullptr;
    qsizetype mBytesPerLine = 0;
    // The picture's size in device pixels while the painter is open.
    int mWidth = 0, mHeight = 0;
    int mDepth = 0;
    QString mTextFont = QStringLiteral("Geneva");
    int64_t mTextSize = 9;
    bool mBold = false, mItalic = false;
    mutable std::optional<QFontMetricsF> mMetrics;
    mutable std::optional<QString> mFontKey;
};
