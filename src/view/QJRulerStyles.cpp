/*
 * Turns a scale into tick settings: BuildRuler sets the ruler up in the style's unit, has rowFor
 * pick a table row and hands that row's steps to the ruler. The tables are function-local statics,
 * built on first use and shared by every object of a style, so a row pointer stays valid after the
 * lookup.
 */
#include "view/QJRulerStyles.h"

#include "view/MorvRuler.h"

namespace {

constexpr double kLowestScale = 0.03;

}  // namespace

const RulerStyleRow *QJTableRulerStyle::rowFor(double scale) const
{
    // The negated test also catches NaN, for which a plain "scale < kLowestScale" would be false.
    if (!(scale >= kLowestScale))
        return nullptr;
    const RulerStyleRow *found = nullptr;
    // Rows must stay sorted by rising fromScale, because the search stops at the first bound above
    // the scale. In QJmm1 a scale of 0.3 passes 0.25, stops at 0.4 and yields the 0.25 row.
    for (const RulerStyleRow &row : rows()) {
        if (scale >= row.fromScale)
            found = &row;
        else
            break;
    }
    return found;
}

void QJTableRulerStyle::BuildRuler(MorvRuler &ruler)
{
    const double s = ruler.scale;
    // Runs before the lookup, so a ruler whose scale has no row is still initialised.
    ruler.InitRuler(unitLength());
    const RulerStyleRow *row = rowFor(s);
    if (!row)
        return;
    ruler.SetMajor(row->majorStep, 1, 0, drawZero());
    // Labels use the same step as the major ticks.
    ruler.SetText(row->majorStep, false, QString());
    for (const RulerStyleRow::Minor &m : row->minors)
        ruler.SetMinor(m.parts, m.length, m.skip);
}

const std::vector<RulerStyleRow> &QJmm1::rows() const
{
    static const std::vector<RulerStyleRow> table{
        {0.03, 50, {{5, 5, 5}}},
        {0.04, 50, {{10, 3, 2}, {5, 5, 5}}},
        {0.1, 20, {{10, 5, 10}}},
        {0.18, 10, {{10, 5, 10}}},
        {0.25, 5, {{5, 5, 5}}},
        {0.4, 5, {{5, 8, 5}, {10, 5, 2}}},
        {0.8, 2, {{2, 8, 2}, {10, 5, 5}}},
        {1, 1, {{5, 5, 5}}},
        {1.8, 1, {{5, 8, 5}, {10, 5, 2}}},
        {4, 0.5, {{10, 3, 2}, {5, 5, 5}}},
        {8, 0.2, {{2, 8, 2}, {4, 5, 2}}},
        {11, 0.2, {{10, 5, 5}, {2, 8, 2}}},
        {20, 0.1, {{5, 5, 5}}},
        {28, 0.1, {{10, 3, 2}, {5, 5, 5}}},
    };
    return table;
}

const std::vector<RulerStyleRow> &QJpts1::rows() const
{
    static const std::vector<RulerStyleRow> table{
        {0.03, 50, {{10, 3, 2}, {5, 5, 5}}},
        {0.04, 20, {{10, 5, 10}}},
        {0.06, 10, {{10, 5, 10}}},
        {0.1, 5, {{5, 5, 5}}},
        {0.15, 144, {{2, 9, 2}}},
        {0.3, 72, {{4, 9, 4}}},
        {0.7, 72, {{2, 9, 2}, {18, 6, 9}}},
        {2, 36, {{2, 9, 2}, {9, 6, 9}, {18, 4, 9}}},
        {3.5, 18, {{9, 6, 9}, {18, 4, 18}}},
    };
    return table;
}

const std::vector<RulerStyleRow> &QJinch16::rows() const
{
    using M = RulerStyleRow::Minor;
    const std::vector<M> all{{2, 8, 2}, {4, 5, 2}, {8, 3, 2}};
    const std::vector<M> halvesAndQuarters{{2, 8, 2}, {4, 5, 2}};
    // The 0.5 row alone leaves out the {8, 3, 2} kind; it returns from 0.75 on.
    static const std::vector<RulerStyleRow> table{
        {0.03, 64, all},   {0.04, 32, all},  {0.05, 16, all},  {0.1, 8, all},
        {0.15, 4, all},    {0.35, 2, all},   {0.5, 1, halvesAndQuarters},
        {0.75, 1, all},    {1.6, 0.5, all},  {3, 0.25, all},   {7, 0.125, all},
        {15, 0.0625, all},
    };
    return table;
}

std::shared_ptr<QJRulerStyle> rulerStyleForUnit(int64_t unit)
{
    // Each call makes a new object, and callers must expect null for other codes.
    switch (unit) {
    case 0:
    case 1: return std::make_shared<QJpts1>();
    case 2: return std::make_shared<QJinch16>();
    case 3:
    case 4: return std::make_shared<QJmm1>();
    default: return nullptr;
    }
}
