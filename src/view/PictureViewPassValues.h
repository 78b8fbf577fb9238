#pragma once
// What one paint pass takes at its start and hands from layer to layer.
#include "view/PictureViewContainer.h"

#include <QImage>
#include <QRect>
#include <memory>

class QPainter;

struct PictureViewContainer::PassValues {
    double rf = 1;          // resolution factor of the raster parameters in use
    double s1 = 1, s2 = 1;  // document scales
    bool spaceDown = false;
    int width = 0, height = 0;
    int xOrigin = 0, yOrigin = 0;
    QRect canvas() const { return QRect(0, 0, width, height); }
    // The coordinator's displayed page-box groups as step 5.1 took them (may be null).
    std::shared_ptr<Group2D> pageBoxes1, pageBoxes2;
};

namespace modPictureViewPaint {

// The picture as the pass draws it: an opaque 32-bit picture with alpha is read as
// RGB32 over the same memory (valid while the picture lives).
QImage opaqueView(const QImage &pic);

// Draws pic with its top-left corner at (x0, y0), k view pixels per picture pixel,
// only the part that falls on a canvas of width x height.
void drawPicture(QPainter &g, const QImage &pic, double x0, double y0, double k, int width, int height);

}  // namespace modPictureViewPaint
