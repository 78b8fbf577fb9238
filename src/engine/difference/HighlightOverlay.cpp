/*
 * Turns a differences-only picture into a group of coloured squares that can be drawn over the
 * page. The picture is shrunk to the grid from highlightCellsFor, made grey and blurred, and
 * getGroup2DFromLowResPic then places a square for each small pixel that is not white. The group
 * is in cell units, so its scale alone brings it back to picture size. Errors raised while
 * building end in the log and do not reach the caller.
 */
#include "engine/difference/HighlightOverlay.h"

#include "engine/difference/DiffKit.h"
#include "foundation/modDebug.h"
#include "platform/shapes/Shapes.h"

#include <cmath>
#include <stdexcept>

namespace modDifference {

HighlightCells highlightCellsFor(std::int64_t width, std::int64_t height, double rasterizeFactor)
{
    const double c = rasterizeFactor * 20.0;
    // The test is negated so that a NaN factor is refused along with zero and negative ones.
    if (!(c > 0.0) || !std::isfinite(c))
        throw std::runtime_error("the resolution factor gives no highlight cells");
    const double cols = std::trunc(double(width) / c);
    const double rows = std::trunc(double(height) / c);
    if (!(cols >= 1.0) || !(rows >= 1.0))
        throw std::runtime_error("the picture is smaller than one highlight cell");
    HighlightCells cells;
    cells.columns = std::int64_t(cols);
    cells.rows = std::int64_t(rows);
    // For 1000 x 1500 pixels at factor 2, c is 40, which gives 25 columns, 37 rows (37.5 cut off)
    // and a back scale of 1500 / 37, about 40.54 rather than 40.
    cells.backScale = width < height ? double(height) / double(cells.rows) : double(width) / double(cells.columns);
    return cells;
}

std::shared_ptr<Group2D> getGroup2DFromLowResPic(const QImage &picture, const QColor &color)
{
    auto group = std::make_shared<Group2D>();
    if (picture.isNull()) {
        modDebug::debug(QStringLiteral("P is NIL"));
        return group;
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is part of the test, so a white pixel that is not fully opaque gets a
            // square too.
            if (picture.pixel(x, y) == 0xFFFFFFFFu)
                continue;
            auto cell = std::make_shared<RectShape>();
            cell->setFillColor(color);
            cell->setFill(30);
            // The position is the square's centre: pixel (3, 2) gets (3.5, 2.5) and so covers 3 to
            // 4 across and 2 to 3 down.
            cell->setX(x + 0.5);
            cell->setY(y + 0.5);
            cell->setWidth(1);
            cell->setHeight(1);
            // The fill alone marks a cell: an outline drawn at the group's scale would
            // hide the page under it.
            cell->setBorder(0);
            group->Append(cell);
        }
    }
    return group;
}

void createHighlightGroup2D(const QImage &pDiffsONLY, double rasterizeFactor, const QColor &diffHilite,
                            std::shared_ptr<Group2D> &group, double &originalScale)
{
    if (pDiffsONLY.isNull())
        return;
    try {
        const HighlightCells cells = highlightCellsFor(pDiffsONLY.width(), pDiffsONLY.height(), rasterizeFactor);
        QImage keep;
        kit::Bitmap full = kit::viewOf(pDiffsONLY, keep);
        kit::Bitmap small = kit::bilinearScale(*full, cells.columns, cells.rows);
        full.reset();
        small = kit::greyscale(*small);
        // Radius 1 weighs 1, 4, 1 and truncates its sums, so every neighbour of a
        // cell that is not white stops being white too.
        kit::Blur blur(1);
        small = blur.apply(*small);
        auto built = getGroup2DFromLowResPic(kit::toPicture(*small), diffHilite);
        // The caller's variables are written only from here on, when the group is complete, so a
        // throw in an earlier step cannot leave a new scale with an old group.
        built->setScale(cells.backScale);
        originalScale = built->Scale();
        group = built;
    } catch (const std::exception &e) {
        modDebug::debugPropVal(QStringLiteral("Exception in clsRasterizationManager.createHighlightGroup2D"),
                               QString::fromUtf8(e.what()));
    } catch (...) {
        modDebug::debugPropVal(QStringLiteral("Exception in clsRasterizationManager.createHighlightGroup2D"),
                               QStringLiteral("unknown failure"));
    }
}

void colorizeDiffGroup2D(Group2D *group, const QColor &color)
{
    if (!group)
        return;
    for (qsizetype i = 0; i < group->Count(); ++i)
        group->Item(i)->setFillColor(color);
}

}  // namespace modDifference
