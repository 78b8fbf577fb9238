// A newly loaded document's thumbnails wait for the pair on display. Their worker opens
// the file in a context of its own, which for a file of millions of objects is the
// work of many pages and as much memory again: begun beside the display's first pair,
// or beside a check started as soon as that pair is in, it took their processors and
// their memory (a check of one pair of such files spent twice its own time on the
// thumbnails). The worker is made at once (the slot's folder is emptied for the new
// document) and held; it is let go once nothing is being opened and the pair on display
// has been in for a moment, so a check begun right then pauses it before it reads, or
// after a few seconds whatever the display does.
#include "engine/coordinator/clsRasterizationManager.h"

#include "pdf/rendering/clsThumbnailFolders.h"

#include <QTimer>

#include <algorithm>

namespace {

// Long against the step from a pair shown to a check started by a caller waiting for
// it, short against anyone looking for the thumbnails.
constexpr int kThumbnailsAfterDisplayMs = 250;

}  // namespace

void clsRasterizationManager::generateThumbnails(qint64 pdfNum)
{
    if (!mThumbnails || mShuttingDown)
        return;
    const bool first = pdfNum == 1;
    mThumbnails->generateThumbnails(first ? 1 : 2, first ? mPDF1File : mPDF2File,
                                    first ? mPDF1TotalPageCount : mPDF2TotalPageCount, 100, true);
    mThumbnailsHeldSince.start();
    armThumbnailRelease();
}

bool clsRasterizationManager::displayUnsettled() const
{
    if (isOpening())
        return true;
    // Without both documents nothing is drawn for the display.
    return getPDFsValid() && (isPictureComing(ResultType::kPDF1Page) || isPictureComing(ResultType::kPDF2Page) ||
                              isPictureComing(ResultType::kDifference));
}

void clsRasterizationManager::armThumbnailRelease()
{
    if (!mThumbnails || !mThumbnails->anyHeld() || mShuttingDown)
        return;
    if (!mThumbnailRelease) {
        mThumbnailRelease = std::make_unique<QTimer>();
        mThumbnailRelease->setSingleShot(true);
        QObject::connect(mThumbnailRelease.get(), &QTimer::timeout, [this] {
            if (mShuttingDown)
                return;
            if (displayUnsettled() && mThumbnailsHeldSince.elapsed() < kThumbnailsHeldAtMostMs)
                armThumbnailRelease();
            else
                mThumbnails->releaseHeld();
        });
    }
    if (displayUnsettled())
        mThumbnailRelease->start(int(std::max<qint64>(0, kThumbnailsHeldAtMostMs - mThumbnailsHeldSince.elapsed())));
    else
        mThumbnailRelease->start(kThumbnailsAfterDisplayMs);
}
