// Where windows go that have no stored place: the geometry alone (the windows that
// use it are tested in tests/windows/placement).
#include "foundation/modV4Globals.h"

#include <gtest/gtest.h>

using namespace modV4Globals;

namespace {

std::string text(const std::optional<QPoint> &p)
{
    return p ? QString("%1,%2").arg(p->x()).arg(p->y()).toStdString() : std::string("none");
}

}  // namespace

TEST(ClearPlaces, AFloatingWindowGoesWhereItCoversTheControlWindowNowhere)
{
    const QRect area(0, 0, 1280, 800), control(0, 30, 359, 762), check(367, 30, 187, 511);
    const struct {
        const char *what;
        QSize frame;
        QList<QRect> obstacles;
        std::optional<QPoint> expected;
    } cases[] = {
        {"right of the control window, tops aligned", {187, 511}, {control}, QPoint(367, 30)},
        {"right of the other floating window", {253, 181}, {control, check}, QPoint(562, 30)},
        // Too wide to miss the other one: the corner where it covers the least of it.
        {"the corner that covers the least", {831, 443}, {control, check}, QPoint(449, 357)},
        {"no room beside it at all", {1000, 300}, {QRect(140, 0, 1000, 800)}, std::nullopt},
        {"left of it when the right has no room", {187, 300}, {QRect(900, 100, 370, 600)}, QPoint(705, 100)},
        {"below it when neither side has room", {600, 300}, {QRect(0, 0, 1280, 420)}, QPoint(0, 428)},
    };
    for (const auto &c : cases) {
        const std::optional<QPoint> p = clearPlace(c.frame, c.obstacles, area, 8);
        EXPECT_EQ(text(p), text(c.expected)) << c.what;
        if (p) {
            EXPECT_TRUE(area.contains(QRect(*p, c.frame))) << c.what;
            EXPECT_FALSE(QRect(*p, c.frame).intersects(c.obstacles.first())) << c.what;
        }
    }
}

TEST(ClearPlaces, ANewViewerCascadesFromTheLastInsideTheArea)
{
    const QRect area(0, 0, 1280, 800);
    const QSize minimum(734, 446);
    // Room enough: one step right and down, the same size.
    EXPECT_EQ(cascadePlace(QRect(100, 50, 800, 600), {800, 600}, minimum, area, 30, false),
              QRect(130, 80, 800, 600));
    // Cut to the area's bottom and right, not below the minimum.
    EXPECT_EQ(cascadePlace(QRect(169, 0, 942, 806), {942, 806}, minimum, area, 30, false),
              QRect(199, 30, 942, 770));
    EXPECT_EQ(cascadePlace(QRect(500, 300, 800, 500), {800, 500}, minimum, area, 30, false),
              QRect(530, 330, 750, 470));
    // At the minimum already: pushed back so that it stays on the display.
    EXPECT_EQ(cascadePlace(QRect(540, 350, 734, 446), {734, 446}, minimum, area, 30, false),
              QRect(546, 354, 734, 446));
    // Synchronised viewers keep their common size; one taller than the area stays at its top.
    EXPECT_EQ(cascadePlace(QRect(169, 0, 942, 806), {942, 806}, minimum, area, 30, true),
              QRect(199, 0, 942, 806));
}

