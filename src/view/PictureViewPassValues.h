#pragma once
// What one paint pass takes at its start and hands from layer to layer.
#include "view/PictureViewContainer.h"
#include "view/PictureViewPaintPicture.h"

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
