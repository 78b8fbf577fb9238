#pragma once
// The shape kinds.
#include "platform/shapes/Group2D.h"
#include "platform/shapes/Object2D.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <array>

// A rectangle around its centre (X, Y).
class RectShape : public Object2D {
public:
    double Width() const { return mWidth; }
    double Height() const { return mHeight; }
    void setWidth(double w) { mWidth = w; }
    void setHeight(double h) { mHeight = h; }

    // The whole drawn rectangle, turned with the shape, counts (filled or not).
    bool Contains(double x, double y) const override;
    void paint(QPainter &painter, double originX, double originY) const override;

protected:
    double mWidth = 0, mHeight = 0;
};

// An oval inscribed in its rectangle. Its containment test is the rectangle's.
class OvalShape : public RectShape {
public:
    void paint(QPainter &painter, double originX, double originY) const override;
};

// A line from (X, Y) to (X2, Y2): straight for Order 0, with one control point for
// Order 1 and two for Order 2. Control points are offsets from the start point.
// The end point and the control offsets move with the holding group like X and Y.
class CurveShape : public Object2D {
public:
    double X2() const { return mX2; }
    double Y2() const { return mY2; }
    void setX2(double x) { mX2 = x; }
    void setY2(double y) { mY2 = y; }
    int Order() const { return mOrder; }
    void setOrder(int order) { mOrder = order < 0 ? 0 : (order > 2 ? 2 : order); }
    double ControlX(int index) const { return index >= 0 && index < 2 ? mControlX[index] : 0; }
    double ControlY(int index) const { return index >= 0 && index < 2 ? mControlY[index] : 0; }
    void setControlX(int index, double v) { if (index >= 0 && index < 2) mControlX[index] = v; }
    void setControlY(int index, double v) { if (index >= 0 && index < 2) mControlY[index] = v; }

    bool Contains(double x, double y) const override;  // within half the drawn line width
    void paint(QPainter &painter, double originX, double originY) const override;
    void moveWithGroup(double factor, double deltaRadians) override;

private:
    double mX2 = 0, mY2 = 0;
    int mOrder = 0;
    std::array<double, 2> mControlX{}, mControlY{};
};

// A line of text drawn in FillColor; (X, Y) is the baseline point that the
// alignment refers to, and the text turns about it.
class StringShape : public Object2D {
public:
    enum Alignment { Left, Center, Right };

    QString Text() const { return mText; }
    void setText(const QString &t) { mText = t; }
    QString TextFont() const { return mFont; }
    void setTextFont(const QString &f) { mFont = f; }
    double TextSize() const { return mTextSize; }  // points; drawn times Scale
    void setTextSize(double s) { mTextSize = s; }
    bool Bold() const { return mBold; }
    void setBold(bool b) { mBold = b; }
    bool Italic() const { return mItalic; }
    void setItalic(bool i) { mItalic = i; }
    Alignment HorizontalAlignment() const { return mAlignment; }
    void setHorizontalAlignment(Alignment a) { mAlignment = a; }

    QFont font() const;  // the font at Scale
    bool Contains(double x, double y) const override;
    void paint(QPainter &painter, double originX, double originY) const override;

private:
    QString mText;
    QString mFont;
    double mTextSize = 12;
    bool mBold = false, mItalic = false;
    Alignment mAlignment = Center;
};

// A picture around its centre (X, Y), drawn at Scale.
class PixmapShape : public Object2D {
public:
    PixmapShape() = default;
    explicit PixmapShape(const QImage &image) : mImage(image) {}

    QImage Image() const { return mImage; }
    void setImage(const QImage &image) { mImage = image; }
    double Width() const { return mImage.width(); }
    double Height() const { return mImage.height(); }

    bool Contains(double x, double y) const override;
    void paint(QPainter &painter, double originX, double originY) const override;

private:
    QImage mImage;
};

using RectShapeRef = std::shared_ptr<RectShape>;
using OvalShapeRef = std::shared_ptr<OvalShape>;
using CurveShapeRef = std::shared_ptr<CurveShape>;
using StringShapeRef = std::shared_ptr<StringShape>;
using PixmapShapeRef = std::shared_ptr<PixmapShape>;
