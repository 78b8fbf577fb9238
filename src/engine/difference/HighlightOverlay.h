#pragma once
// The highlight overlay: translucent squares over the cells of a coarse grid
// (20 points of the page each) in which the differences lie.
#include <QColor>
#include <QImage>
#include <cstdint>
#include <memory>

class Group2D;

namespace modDifference {

// The grid over a picture: trunc(W / c) x trunc(H / c) cells of side
// c = rasterizeFactor x 20 pixels, and the factor that scales one cell back onto
// the picture, taken along its longer side (the width when both are equal).
// Throws std::runtime_error when no cell fits or the factor is unusable.
struct HighlightCells {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    double backScale = 0;
};
HighlightCells highlightCellsFor(std::int64_t width, std::int64_t height, double rasterizeFactor);

// One 1 x 1 square per pixel of a small picture that is not exactly opaque white,
// centred on the pixel, in `color` at fill 30, row by row from the top left.
// A null picture gives an empty group and the log line "P is NIL".
std::shared_ptr<Group2D> getGroup2DFromLowResPic(const QImage &picture, const QColor &color);

// Builds the overlay of a differences-only picture: shrunk to the grid, grey,
// blurred with radius 1 so every flagged cell also flags its eight neighbours,
// one square per cell that is not white, scaled back onto the picture. On
// success group and originalScale are replaced; a failure is logged and leaves
// both as they were. Without a picture nothing changes.
void createHighlightGroup2D(const QImage &pDiffsONLY, double rasterizeFactor, const QColor &diffHilite,
                            std::shared_ptr<Group2D> &group, double &originalScale);

// Gives every square of the group the colour; nothing else changes. No group: nothing.
void colorizeDiffGroup2D(Group2D *group, const QColor &color);

}  // namespace modDifference
