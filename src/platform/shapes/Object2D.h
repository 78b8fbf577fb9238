#pragma once
// Vector shapes drawn with QPainter, in the framework's manner:
// - X and Y place a shape relative to the group that holds it (for rectangles, ovals
//   and pictures its centre; for a curve its start point; for text its anchor).
// - A group's Scale and Rotation are carried to its members: setting them rewrites
//   the members' X and Y (scaled and turned about the group's origin) and sets each
//   member's own Scale and Rotation to the same value.
// - Width, Height and BorderWidth are drawn times Scale; Rotation is in radians, a
//   positive quarter turn showing clockwise on a screen whose y grows downwards.
// - Contains takes a point in the frame in which the outermost group is placed.
// Shapes are shared (std::shared_ptr); a shape belongs to the group it was appended
// to last. Main thread only.
#include <QColor>
#include <QPointF>
#include <memory>

class QPainter;
class Group2D;

class Object2D {
public:
    virtual ~Object2D() = default;

    double X() const { return mX; }
    double Y() const { return mY; }
    void setX(double x) { mX = x; }
    void setY(double y) { mY = y; }

    double Scale() const { return mScale; }
    virtual void setScale(double scale) { mScale = scale; }
    double Rotation() const { return mRotation; }
    virtual void setRotation(double radians) { mRotation = radians; }

    // Opacities from 0 to 100.
    double Border() const { return mBorder; }
    void setBorder(double opacity) { mBorder = opacity; }
    double Fill() const { return mFill; }
    void setFill(double opacity) { mFill = opacity; }
    QColor BorderColor() const { return mBorderColor; }
    void setBorderColor(const QColor &c) { mBorderColor = c; }
    QColor FillColor() const { return mFillColor; }
    void setFillColor(const QColor &c) { mFillColor = c; }
    double BorderWidth() const { return mBorderWidth; }
    void setBorderWidth(double w) { mBorderWidth = w; }

    // The group that holds the shape, or null.
    Group2D *parent() const { return mParent; }
    // The shape's position in the frame of the outermost group's placement.
    QPointF absolutePosition() const;

    virtual bool Contains(double x, double y) const;
    // Draws the shape with its holder's origin at (originX, originY).
    virtual void paint(QPainter &painter, double originX, double originY) const = 0;

    // Called by the holding group: scale the position by factor and turn it by
    // deltaRadians about the group's origin.
    virtual void moveWithGroup(double factor, double deltaRadians);

protected:
    static QPointF turned(double x, double y, double radians);
    QColor borderPaint() const;  // BorderColor with the border opacity
    QColor fillPaint() const;    // FillColor with the fill opacity

private:
    friend class Group2D;
    double mX = 0, mY = 0;
    double mScale = 1, mRotation = 0;
    double mBorder = 100, mFill = 100;
    QColor mBorderColor = QColor(0, 0, 0);
    QColor mFillColor = QColor(0, 0, 0);
    double mBorderWidth = 1;
    Group2D *mParent = nullptr;
};

using Object2DRef = std::shared_ptr<Object2D>;

// The drawing context's DrawObject: draws the shape (and a group with all its
// members) with its holder's origin at (x, y).
void DrawObject(QPainter &painter, const Object2D &shape, double x, double y);
