// The all-pages check: how many pairs it draws at once, on how many threads, within
// which memory, and whether it counts a pair in bands.
#include "engine/coordinator/CoordinatorAutoCheck.h"
#include "engine/coordinator/CoordinatorAutoCheckParts.h"
#include "foundation/FailureText.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifDocumentFilesRole.h"

#include "engine/coordinator/CheckPairBands.h"
#include "engine/coordinator/CheckPairVerdict.h"
#include "engine/coordinator/CheckReportPictures.h"
#include "engine/coordinator/CoordinatorOverlaySource.h"
#include "engine/coordinator/DocumentRefusal.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsPageRenderJob.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

using namespace modAutoCheckParts;

int clsRasterizationManager::AutoCheck::autoCheckLookahead(const std::optional<PdfRect> &rect) const
{
    // Pictures of several pairs are rendered at once, as many as keep the check's
    // render threads busy and fit a memory budget of the pictures waiting for their
    // turn. A pair is two render jobs: half as many pairs as threads, and one more to
    // start while others are compared, keep every thread busy (a compared pair no
    // longer counts, whether or not its turn has come). More only wait in memory.
    const int threads = mAutoCheckThreads;
    if (mAutoCheckInBands) {
        // A pair in bands holds a few megabytes of the thread drawing it, and no
        // pictures once counted: a pair for each thread, and two more.
        return std::max(2, threads + std::min(2, threads));
    }
    if (!mAutocheckExportPDFContext) {
        // Without a report a pair holds pictures only until it is compared, and each
        // render thread keeps to its part of a stretch: a pair for each part, and
        // up to two more, so that a part's next page mostly waits when its threads
        // are done with one. More would keep every part's next page waiting, but
        // with every core of a large machine drawing, their pictures cost more memory
        // than the threads gain from them.
        const int parts = (threads + 1) / 2;
        return std::min(std::max(2, parts + std::min(2, parts)), autoCheckMostPairs(rect));
    }
    // With a report the pairs are taken up in page order, each with its pictures: a
    // pair for each thread and one more keep the threads drawing while the pairs before
    // are composed and written (at 72 ppi on four threads, a sixth less time than three
    // pairs for 5 % more memory; two more took 15 % more memory for a few percent).
    // A pair done with waits for its turn outside the lookahead, so a slow pair holds
    // up only its own thread; what the waiting pairs hold is kept within the pictures'
    // budget by autoCheckRoomForPair, pair by pair.
    return threads + 1;
}

int clsRasterizationManager::AutoCheck::autoCheckMostPictures(const std::optional<PdfRect> &rect) const
{
    // As autoCheckMostPairs, in pictures: a pair drawn once holds a picture fewer.
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        const double pictureBytes = 4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f);
        if (pictureBytes > 0)
            return std::max(3, int(std::min(kReportPicturesBudgetBytes / pictureBytes, 192.0)));
    }
    return 192;
}

int clsRasterizationManager::AutoCheck::autoCheckPicturesHeld() const
{
    int held = 0;
    for (const auto &[n, pair] : mAutoCheckPending) {
        // Being drawn, or done with and waiting for its turn with its pictures.
        if (!pair.drawing && pair.pic1.isNull() && pair.pic2.isNull())
            continue;
        // PDF 1's picture, PDF 2's where it is a picture of its own, and the difference
        // (once composed, the report's picture in its place).
        const bool onePicture = pair.drawnOnce || (!pair.pic1.isNull() && pair.pic1.cacheKey() == pair.pic2.cacheKey());
        held += onePicture ? 2 : 3;
    }
    return held;
}

bool clsRasterizationManager::AutoCheck::autoCheckRoomForPair() const
{
    // The next pair is taken to hold three pictures; at least one pair is always drawn.
    return !mAutocheckExportPDFContext || mAutoCheckPairsDrawing == 0 ||
           autoCheckPicturesHeld() + 3 <= mAutoCheckMostPictures;
}

qint64 clsRasterizationManager::AutoCheck::autoCheckStretch(const std::optional<PdfRect> &rect) const
{
    // A stretch's results are listed as it ends (the pairs are listed in page order),
    // so it holds about a second's work: the more pages, the fewer the threads that
    // read each part's fonts, while the list and the progress keep moving.
    constexpr double kStretchMegapixels = 1500.0;
    constexpr qint64 kMostPages = 512;
    if (mAutocheckExportPDFContext || !rect || !mAutocheckRasterParams)
        return 1;
    const double f = mAutocheckRasterParams->rasterizeFactor();
    const double pairMegapixels = 2.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f) / 1e6;
    if (!(pairMegapixels > 0))
        return kMostPages;
    return qint64(std::clamp(kStretchMegapixels / pairMegapixels, 1.0, double(kMostPages)));
}

// Without a report, where each pixel is compared by itself, a pair's count is the
// sum of its bands': see CheckPairBands.h. Pictures of the check's first pair
// decide whether bands are worth it.
bool clsRasterizationManager::AutoCheck::autoCheckCountsInBands(const std::optional<PdfRect> &rect) const
{
    if (mAutocheckExportPDFContext || !mCoordinator.mDifferenceParams ||
        !modCheckPairBands::comparesEachPixelAlone(*mCoordinator.mDifferenceParams) || !rect || !mAutocheckRasterParams)
        return false;
    const double f = mAutocheckRasterParams->rasterizeFactor();
    return modCheckPairBands::worthBands(4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f));
}

// A stretch is shared out between the threads of a lane, or, with pairs drawn in
// bands on one thread each, between all threads.
int clsRasterizationManager::AutoCheck::autoCheckParts() const
{
    if (mAutocheckExportPDFContext)
        return 1;
    return std::max(1, mAutoCheckInBands ? mAutoCheckThreads : (mAutoCheckThreads + 1) / 2);
}

int clsRasterizationManager::AutoCheck::autoCheckMostPairs(const std::optional<PdfRect> &rect) const
{
    // The pictures waiting for their turn stay within a memory budget; with a report a
    // pair holds its difference too.
    constexpr double kBudgetBytes = 384.0 * 1024 * 1024;
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        const double pictures = mAutocheckExportPDFContext ? 3.0 : 2.0;
        const double pairBytes = pictures * 4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f);
        const double budget = mAutocheckExportPDFContext ? kReportPicturesBudgetBytes : kBudgetBytes;
        if (pairBytes > 0)
            return std::max(1, int(std::min(budget / pairBytes, 64.0)));
    }
    return 64;
}

// Every render thread reads the fonts of the pages it draws and draws their glyphs
// once for itself. Without a report each thread keeps to its part of the pages, so
// a part's fonts cost about one thread whatever the count, and every thread is
// worth its place even where pages are cheap to draw. A report takes the pairs in
// page order: there every thread reads every font, and small pictures keep fewer
// threads, whose share of the drawing is too small to pay for that.
int clsRasterizationManager::AutoCheck::autoCheckThreads(const std::optional<PdfRect> &rect) const
{
    const int threads = (mCoordinator.mPool ? *mCoordinator.mPool : clsRenderWorkerPool::shared()).threadCount();
    if (!mAutocheckExportPDFContext) {
        // A pair drawn as two jobs keeps each to its document's lane. Of an odd count
        // one lane has a thread fewer for the same pages: the other's threads wait for
        // it, then take its pages and read that document's fonts and glyphs once more
        // (10 ppi, 7 threads against 6: more CPU and a longer wall). The thread left
        // over still draws the viewer's pages.
        if (threads > 2 && threads % 2 != 0 && !mAutoCheckInBands)
            return threads - 1;
        return threads;
    }
    constexpr int kFewest = 4;
    constexpr double kThreadsPerMegapixel = 2.0;
    double megapixels = 0;
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        megapixels = std::abs(rect->Width() * f) * std::abs(rect->Height() * f) / 1e6;
    }
    const double wanted = kFewest + kThreadsPerMegapixel * megapixels;
    return std::min(threads, int(std::min(wanted, double(threads))));
}
