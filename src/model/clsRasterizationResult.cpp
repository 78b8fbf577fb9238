/*
 * Builds the record of a finished or failed job and logs its figures.
 */
#include "model/clsRasterizationResult.h"

#include "foundation/modDebug.h"

#include <utility>

// Copying the QImage shares its pixels. The generation, failure and shared-picture members keep
// their header defaults until someone sets them.
clsRasterizationResult::clsRasterizationResult(qint64 type, const QImage &pic, const QString &id,
                                               double elapsed, std::shared_ptr<Group2D> boxes,
                                               double percent, qint64 count)
    : mElapsedTime(elapsed), mID(id), mNumBad(count), mPDFBoxes(std::move(boxes)), mPercentBad(percent),
      mPic(pic), mType(type)
{
}

clsRasterizationResult clsRasterizationResult::failure(qint64 type, const QString &id, qint64 generation,
                                                      const QString &why)
{
    // The null picture and zero counts look like an empty result, so mFailed, set below, is what
    // tells a failure apart.
    clsRasterizationResult r(type, QImage(), id, 0, nullptr, 0, 0);
    r.mGeneration = generation;
    r.mFailed = true;
    r.mFailure = why;
    return r;
}

namespace modDebug {
void debugPropVal(const QString &name, const clsRasterizationResult &result)
{
    Q_UNUSED(name);  // a result is always logged as "Values for result:"
    modDebug::debugResultValues(result.mNumBad, result.mPercentBad);
}
}
