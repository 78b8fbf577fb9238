/*
 * Keeps the geometry to finite, bounded numbers. usableBox looks a box up and puts it through
 * isUsableRect, so a damaged box and a missing one look alike to the caller, while usableScale
 * substitutes 1; both log what they reject. isFiniteResult applies the same edge test to computed
 * rectangles, with a wider limit and no test of the size.
 */
#include "engine/geometry/BoxChecks.h"

#include <algorithm>
#include <cmath>

#include "foundation/modDebug.h"

namespace modAlignmentGeometry {
namespace {
bool within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
} // namespace

bool isUsableRect(const PdfRect &rect)
{
    return within(rect.Left, kMaxCoordinate) && within(rect.Right, kMaxCoordinate)
        && within(rect.Top, kMaxCoordinate) && within(rect.Bottom, kMaxCoordinate)
        && rect.Width() != 0 && rect.Height() != 0;
}

std::optional<PdfRect> usableBox(const PdfPageBoxes &page, std::int64_t code, const QString &who)
{
    // Clamping before the narrowing cast keeps a huge code from wrapping round to a small one:
    // 4294967296 becomes 99, not 0.
    const std::optional<PdfRect> box = page.BBox(static_cast<int>(std::clamp<std::int64_t>(code, -1, 99)));
    if (!box)
        return std::nullopt;
    if (!isUsableRect(*box)) {
        modDebug::debug(QStringLiteral("%1 - page box %2 is degenerate or out of range; using the media box")
                            .arg(who)
                            .arg(code));
        return std::nullopt;
    }
    return box;
}

double usableScale(double scale, const QString &who)
{
    if (std::isfinite(scale) && scale > 0 && scale <= kMaxScale)
        return scale;
    modDebug::debug(QStringLiteral("%1 - scale %2 is not usable; using 1").arg(who).arg(scale));
    return 1;
}

bool isFiniteResult(const PdfRect &rect)
{
    return within(rect.Left, kMaxResultCoordinate) && within(rect.Right, kMaxResultCoordinate)
        && within(rect.Top, kMaxResultCoordinate) && within(rect.Bottom, kMaxResultCoordinate);
}

} // namespace modAlignmentGeometry
