#include "windows/pickers/PointMarker.h"

#include "platform/shapes/Shapes.h"

#include <QColor>

namespace modPointMarker {

namespace {

struct Row {
    bool oval;
    double x, y, width, height;
    double fill;
    QRgb fillColor;
    double border;
    QRgb borderColor;
    double borderWidth;
};

// The table of the figure: rings, ticks on the half-axes (the one on the positive X
// axis sits nearer the centre), centre cross; white layer, then red layer.
constexpr Row kRows[] = {
    {true, 0, 0, 46, 46, 0, 0, 60, 0xFFFFFF, 5},
    {false, 0, 17.25, 3, 13.5, 60, 0xFFFFFF, 0, 0, 0},
    {false, 0, -17.25, 3, 13.5, 60, 0xFFFFFF, 0, 0, 0},
    {false, 15.41, 0, 13.5, 3, 60, 0xFFFFFF, 0, 0, 0},
    {false, -17.25, 0, 13.5, 3, 60, 0xFFFFFF, 0, 0, 0},
    {false, 0, 0, 23, 1, 20, 0xFFFFFF, 0, 0, 0},
    {false, 0, 0, 1, 23, 20, 0xFFFFFF, 0, 0, 0},
    {true, 0, 0, 46, 46, 0, 0, 100, 0xAA0000, 3},
    {false, 0, 17.25, 1, 11.5, 100, 0xAA0000, 0, 0, 0},
    {false, 0, -17.25, 1, 11.5, 100, 0xAA0000, 0, 0, 0},
    {false, 15.41, 0, 11.5, 1, 100, 0xAA0000, 0, 0, 0},
    {false, -17.25, 0, 11.5, 1, 100, 0xAA0000, 0, 0, 0},
    {false, 0, 0, 23, 1, 10, 0x000000, 0, 0, 0},
    {false, 0, 0, 1, 23, 10, 0x000000, 0, 0, 0},
};

}  // namespace

std::shared_ptr<Group2D> buildMarker()
{
    auto group = Group2D::create();
    for (const Row &r : kRows) {
        std::shared_ptr<RectShape> s = r.oval ? std::make_shared<OvalShape>() : std::make_shared<RectShape>();
        s->setX(r.x);
        s->setY(r.y);
        s->setWidth(r.width);
        s->setHeight(r.height);
        s->setFill(r.fill);
        s->setBorder(r.border);
        // Colours of a zero opacity are not drawn; they keep the shape's defaults.
        if (r.fill > 0)
            s->setFillColor(QColor::fromRgb(r.fillColor));
        if (r.border > 0) {
            s->setBorderColor(QColor::fromRgb(r.borderColor));
            s->setBorderWidth(r.borderWidth);
        }
        group->Append(s);
    }
    return group;
}

}  // namespace modPointMarker
