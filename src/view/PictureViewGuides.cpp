// The ruler guides: two lists of positions in page units at zoom 1 (so a guide keeps
// its place on the page through zooming and scrolling). Creating sorts a list; moving
// does not, so the index a drag holds names the same guide for the whole drag.
// Nothing draws the guides; the drag tools and the host are their only readers.
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"
#include "view/ScrollCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace {

// A guide shown this many canvas pixels away or more is not hit.
constexpr qint64 kGuideTolerance = 3;
// Far-off positions saturate; clamped first, their difference cannot overflow.
constexpr qint64 kFar = qint64(1) << 40;

std::out_of_range badIndex(const char *operation, qint64 index, size_t count)
{
    return std::out_of_range("PictureViewContainer." + std::string(operation) + " - guide index " +
                             std::to_string(index) + " is outside 0.." + std::to_string(qint64(count) - 1));
}

qint64 distinctWholeNumbers(const std::vector<double> &guides)
{
    std::set<qint64> seen;
    for (const double g : guides)
        seen.insert(modPictureViewMath::realToScreen(g, 0, 0, 0, 1.0).x);  // truncated toward zero, saturated
    return qint64(seen.size());
}

}  // namespace

qint64 PictureViewContainer::createNewGuideAndGetIndex(double position, bool vertical)
{
    std::vector<double> &guides = vertical ? mVGuides : mHGuides;
    guides.push_back(position);
    std::sort(guides.begin(), guides.end());
    // The first of equal positions, not necessarily the one just added: they hold the
    // same value. A NaN position sorts anywhere and equals nothing: it is found by
    // identity of its slot instead.
    const auto found = std::find(guides.begin(), guides.end(), position);
    if (found != guides.end())
        return qint64(found - guides.begin());
    const auto nan = std::find_if(guides.begin(), guides.end(), [](double g) { return std::isnan(g); });
    return qint64(nan - guides.begin());
}

void PictureViewContainer::moveGuideAtIndexToVal(qint64 index, bool vertical, double position)
{
    std::vector<double> &guides = vertical ? mVGuides : mHGuides;
    if (index < 0)
        throw badIndex("moveGuideAtIndexToVal", index, guides.size());
    if (index >= qint64(guides.size()))
        return;
    guides[size_t(index)] = std::max(0.0, position);
    invalidateCanvas(false);
}

void PictureViewContainer::removeGuideAtIndex(qint64 index, bool vertical)
{
    std::vector<double> &guides = vertical ? mVGuides : mHGuides;
    if (index < 0 || index >= qint64(guides.size()))
        throw badIndex("removeGuideAtIndex", index, guides.size());
    guides.erase(guides.begin() + index);
}

void PictureViewContainer::deleteAllGuides()
{
    mHGuides.clear();
    mVGuides.clear();
    invalidateCanvas(false);
}

qint64 PictureViewContainer::getGuideIndexWithinTolerance(qint64 x, qint64 y, bool &vertical) const
{
    const auto distance = [](qint64 a, qint64 b) { return std::abs(std::clamp(a, -kFar, kFar) - std::clamp(b, -kFar, kFar)); };
    qint64 best = 10000, result = -1;
    vertical = false;
    const auto walk = [&](const std::vector<double> &guides, qint64 at, bool isVertical) {
        for (size_t i = 0; i < guides.size(); ++i) {
            const auto shown = modPictureViewMath::realToScreen(guides[i], guides[i], mCanvas1->xOrigin, mCanvas1->yOrigin,
                                                                mScaleFactor);
            const qint64 d = distance(at, isVertical ? shown.x : shown.y);
            if (d < kGuideTolerance && d < best) {
                result = qint64(i);
                best = d;
                vertical = isVertical;
            }
        }
    };
    walk(mHGuides, y, false);
    walk(mVGuides, x, true);
    return result;
}

qint64 PictureViewContainer::getNumHGuides() const { return distinctWholeNumbers(mHGuides); }

qint64 PictureViewContainer::getNumVGuides() const { return distinctWholeNumbers(mVGuides); }
