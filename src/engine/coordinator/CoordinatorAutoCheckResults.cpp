// The all-pages check: the pictures and differences that come back, taken up in page
// order, and what the report is given of each pair.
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

void clsRasterizationManager::AutoCheck::autoCheckPagePicture(const clsRasterizationResult &r)
{
    bool numeric = false;
    const qint64 n = r.mID.toLongLong(&numeric);
    const auto it = mAutoCheckPending.find(numeric ? n : mCurrentAutoCheckPageNum);
    if (it == mAutoCheckPending.end())
        return;
    PendingPair &pair = it->second;
    const bool failed = r.mFailed || r.mPic.isNull();
    pair.sharedPictures = pair.sharedPictures || r.mSharedPicture;
    if (r.mType == ResultType::kCheckPDF1Page) {
        pair.arrived1 = true;
        if (!failed)
            pair.pic1 = r.mPic;
        pair.takeDrawnOnce();
    } else {
        pair.arrived2 = true;
        if (!failed)
            pair.pic2 = r.mPic;
    }
    if (failed && pair.failure.isEmpty())
        pair.failure = r.mFailure;
    pair.failed = pair.failed || failed;
    if (pair.failed && pair.arrived1 && pair.arrived2) {
        // A pair that could not be drawn is a result from here on: its place among
        // the pairs being drawn goes to the next.
        pair.pic1 = pair.pic2 = QImage();
        releaseAutoCheckPair(pair);
        startAutoCheckPairs();
    }
    takeUpAutoCheckPair();
}

// Differences of rendered pairs are started as their pictures come in, a few at a
// time, so one pair's comparison does not hold up the next one's.
void clsRasterizationManager::AutoCheck::startAutoCheckDifferences()
{
    const int threads = (mCoordinator.mPool ? *mCoordinator.mPool : clsRenderWorkerPool::shared()).threadCount();
    const int most = std::max(2, threads / 4);
    // One pass over the pairs (it runs for every result): those being compared, and in
    // page order those ready to be.
    int running = 0;
    std::vector<std::pair<qint64, PendingPair *>> ready;
    for (auto &[n, pair] : mAutoCheckPending) {
        running += pair.comparing ? 1 : 0;
        if (pair.arrived1 && pair.arrived2 && !pair.failed && !pair.comparing && !pair.compared && !pair.unchanged)
            ready.emplace_back(n, &pair);
    }
    for (const auto &[n, p] : ready) {
        if (running >= most || mCoordinator.mShuttingDown)
            return;
        PendingPair &pair = *p;
        const QString id = QString::number(n);
        pair.diffParams = mCoordinator.mDifferenceParams;
        const auto job = std::make_shared<clsRenderDifferenceThread>(id);
        try {
            job->setProps(pair.pic1, pair.pic2, *pair.diffParams);
        } catch (const std::exception &e) {
            logLine("processResults", QString::fromUtf8(e.what()));
            pair.compared = true;
            pair.difference = clsRasterizationResult::failure(ResultType::kCheckDifference, id, mAutoCheckGeneration);
            continue;
        }
        pair.comparing = true;
        ++running;
        // Only the report draws the difference: without one, the count is all.
        job->setCountOnly(!mAutocheckExportPDFContext);
        // Without a report the pictures are dropped once counted, and left white for the
        // next pages' unless the pair on display shows them.
        job->setLeavePicturesWhite(!mAutocheckExportPDFContext && !pair.sharedPictures);
        job->setGeneration(mAutoCheckGeneration);
        if (mAutocheckExportPDFContext && mAutocheckRasterParams) {
            // The report's pictures of the pair are made on the difference worker too, so
            // pairs are composed side by side, off the coordinator's thread.
            const QImage pic1 = pair.pic1, pic2 = pair.pic2;
            const std::shared_ptr<const clsPDFDifferenceParams> params = pair.diffParams;
            const double factor = mAutocheckRasterParams->rasterizeFactor();
            job->setResultSink([coordinator = &mCoordinator, pic1, pic2, params,
                                factor](const clsRasterizationResult &result) {
                coordinator->picReady(modCheckReportPictures::withReportPictures(result, pic1, pic2, *params, factor));
            });
        } else {
            job->setResultSink(
                [coordinator = &mCoordinator](const clsRasterizationResult &result) { coordinator->picReady(result); });
        }
        job->Run();
    }
}

// The pair being compared goes on once its pictures, and then its difference, are in.
void clsRasterizationManager::AutoCheck::takeUpAutoCheckPair()
{
    startAutoCheckDifferences();
    const qint64 n = mCurrentAutoCheckPageNum;
    const auto it = mAutoCheckPending.find(n);
    if (it == mAutoCheckPending.end() || !it->second.arrived1 || !it->second.arrived2)
        return;
    if (!it->second.failed && !it->second.compared)
        return;
    if (it->second.banded && !it->second.failed && it->second.diffParams != mCoordinator.mDifferenceParams) {
        // Counted on a render thread with the settings it started with, which have
        // changed since: counted again, as a pair whose difference starts now would be.
        const CheckStart again{n, it->second.place, it->second.part};
        releaseAutoCheckPair(it->second);
        mAutoCheckPending.erase(it);
        startAutoCheckPair(again);
        return;
    }
    releaseAutoCheckPair(it->second);
    const PendingPair pair = std::move(it->second);
    mAutoCheckPending.erase(it);
    mAutoCheckPairRotation1 = pair.rotation1;
    mAutoCheckPairRotation2 = pair.rotation2;
    mAutocheckDiffParamsInUse = pair.diffParams;
    using modCheckPairVerdict::Drawing;
    const modCheckPairVerdict::Verdict verdict = modCheckPairVerdict::of(
        pair.sameInputs(), pair.failed ? Drawing::Failed : pair.unchanged ? Drawing::Skipped : Drawing::Drawn,
        pair.failure);
    switch (verdict.kind) {
    case modCheckPairVerdict::Kind::Error:
        logLine("processResults", QStringLiteral("page pair %1 could not be rendered").arg(n));
        recordAutoCheckPair(n, -1, -1, true, verdict.undrawn);
        reportUncomparedAutoCheckPair(n, verdict.undrawn);
        finishAutoCheckPair(n);
        return;
    case modCheckPairVerdict::Kind::NoDifference:
        recordAutoCheckPair(n, 0.0, 0, false);
        if (pair.failed) {
            logLine("processResults", QStringLiteral("page pair %1 could not be rendered; its pages are drawn "
                                                     "from the same inputs")
                                          .arg(n));
            reportUndrawnSameAutoCheckPair(n, verdict.undrawn);
        }
        finishAutoCheckPair(n);
        return;
    case modCheckPairVerdict::Kind::Compare:
        break;
    }
    mCurrentAutoCheckPDF1Pic = pair.pic1;
    mCurrentAutoCheckPDF2Pic = pair.pic2;
    takeUpAutoCheckDifference(n, pair);
}

void clsRasterizationManager::AutoCheck::autoCheckDifference(const clsRasterizationResult &r)
{
    bool numeric = false;
    const qint64 n = qint64(r.mID.toDouble(&numeric));
    const auto it = mAutoCheckPending.find(numeric ? n : mCurrentAutoCheckPageNum);
    if (it == mAutoCheckPending.end())
        return;
    PendingPair &pair = it->second;
    pair.comparing = false;
    pair.compared = true;
    pair.difference = r;
    pair.compareFailed = r.mFailed || (mAutocheckExportPDFContext && r.mPic.isNull());
    if (mAutocheckExportPDFContext) {
        // What the report takes of the difference is its composed picture.
        pair.difference.mPic = QImage();
        // One picture where the two are one: the report writes it once, and PDF 2's
        // memory goes back at once.
        if (r.mSamePictures)
            pair.pic2 = pair.pic1;
    } else {
        // Only the report draws the pictures: without one, the pair is a count from
        // here on and its memory goes to the pairs still being drawn.
        pair.pic1 = pair.pic2 = QImage();
        pair.difference.mPic = QImage();
    }
    // Pairs behind a slow one are drawn meanwhile: its results wait in order.
    releaseAutoCheckPair(pair);
    startAutoCheckPairs();
    takeUpAutoCheckPair();
}

void clsRasterizationManager::AutoCheck::takeUpAutoCheckDifference(qint64 pageNum, const PendingPair &pair)
{
    const clsRasterizationResult &r = pair.difference;
    const bool failed = pair.compareFailed;
    if (failed) {
        const QString why = QStringLiteral("page pair %1 could not be compared").arg(pageNum);
        logLine("processResults", why);
        recordAutoCheckPair(pageNum, -1, -1, true, r.mFailure.isEmpty() ? why : r.mFailure);
    } else {
        recordAutoCheckPair(pageNum, r.mPercentBad, r.mNumBad, false);
    }

    if (mAutocheckExportPDFContext && !failed) {
        // The report states what the pair was rendered and compared with.
        const modV4Globals::vhExportSettings settings = modRoles::get<ifDocumentFilesRole>().currentExportSettings();
        const clsPDFDifferenceParams &diffParams = autoCheckReportDiffParams();
        const clsPDFRasterParams rasterParams = autoCheckReportRasterParams();
        try {
            mAutocheckExportPDFContext->addResultsPage_s_ToPDFContext(
                settings, mCurrentAutoCheckPDF1Pic, mCurrentAutoCheckPDF2Pic, r.mComposedPic,
                mCoordinator.getPDF1Path(), mCoordinator.getPDF2Path(),
                QString::number(originalPage(mAutoPDF1, pageNum)), QString::number(originalPage(mAutoPDF2, pageNum)),
                rasterParams, diffParams, r.mPercentBad, r.mNumBad);
        } catch (const std::exception &e) {
            abandonAutocheckReport(e);
        }
    }
    finishAutoCheckPair(pageNum);
}

const clsPDFDifferenceParams &clsRasterizationManager::AutoCheck::autoCheckReportDiffParams() const
{
    return mAutocheckDiffParamsInUse ? *mAutocheckDiffParamsInUse : *mCoordinator.mDifferenceParams;
}

clsPDFRasterParams clsRasterizationManager::AutoCheck::autoCheckReportRasterParams() const
{
    clsPDFRasterParams rasterParams = mAutocheckRasterParams->Clone();
    rasterParams.setPDF1RotAngle(mAutoCheckPairRotation1);
    rasterParams.setPDF2RotAngle(mAutoCheckPairRotation2);
    return rasterParams;
}

void clsRasterizationManager::AutoCheck::reportUncomparedAutoCheckPair(qint64 pageNum, const QString &reason)
{
    if (!mAutocheckExportPDFContext)
        return;
    // A report silent on a pair it could not compare would read as if the pair were fine.
    try {
        mAutocheckExportPDFContext->addUncomparedPageToPDFContext(
            modRoles::get<ifDocumentFilesRole>().currentExportSettings(), mCoordinator.getPDF1Path(),
            mCoordinator.getPDF2Path(), QString::number(originalPage(mAutoPDF1, pageNum)),
            QString::number(originalPage(mAutoPDF2, pageNum)), autoCheckReportRasterParams(),
            autoCheckReportDiffParams(), reason);
    } catch (const std::exception &e) {
        abandonAutocheckReport(e);
    }
}

void clsRasterizationManager::AutoCheck::reportUndrawnSameAutoCheckPair(qint64 pageNum, const QString &reason)
{
    if (!mAutocheckExportPDFContext)
        return;
    // Its page says why it has no pictures, and that it has no difference all the same.
    try {
        mAutocheckExportPDFContext->addUndrawnSamePageToPDFContext(
            modRoles::get<ifDocumentFilesRole>().currentExportSettings(), mCoordinator.getPDF1Path(),
            mCoordinator.getPDF2Path(), QString::number(originalPage(mAutoPDF1, pageNum)),
            QString::number(originalPage(mAutoPDF2, pageNum)), autoCheckReportRasterParams(),
            autoCheckReportDiffParams(), reason);
    } catch (const std::exception &e) {
        abandonAutocheckReport(e);
    }
}

void clsRasterizationManager::AutoCheck::abandonAutocheckReport(const std::exception &e)
{
    logLine("processResults", QStringLiteral("the report cannot go on: ") + qv::failureText(e));
    // A report without one of its pages is never written (an earlier file of its name
    // stays whole): closing it tells the user why, and the check it was made for ends
    // here instead of drawing the pairs left for nothing (memory that ran out would
    // fail them too).
    closeAutocheckReport();
    if (mAutoCheckInProgress)
        mCoordinator.cancelAutoCheck(false);
}
