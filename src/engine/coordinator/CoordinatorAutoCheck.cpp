// The all-pages check: every page pair in turn, on working documents and workers of
// its own, with the share and count of changed pixels per pair. Here: its start, the
// record of each pair and its end (its sizing, its pairs and its results beside).
#include "engine/coordinator/clsRasterizationManager.h"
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

void clsRasterizationManager::doAutocheck(const modV4Globals::vhExportSettings &exportPrefs,
                                          std::shared_ptr<ifAutocheckReport> report)
{
    if (mAutocheckExportPDFContext && mAutocheckExportPDFContext != report)
        closeAutocheckReport();
    mAutocheckExportPDFContext = std::move(report);
    mAutocheckExportingPDF = mAutocheckExportPDFContext != nullptr;
    mAutoCheckPartialReport.reset();
    mAutoCheckExportPrefs = exportPrefs;
    mcancelAutocheckRequested = false;
    mAutoCheckResults.assign(1, 0.0);
    mAutoCheckPixelResults.assign(1, 0.0);
    mAutoCheckResultsDict.clear();
    mAutoCheckPixelResultsDict.clear();
    mAutoCheckErrorPages.clear();
    mAutoCheckFailures.clear();
    mCurrentAutoCheckPageNum = 0;
    mAutoCheckNextToStart = 1;
    mAutoCheckInBands = false;
    mAutoCheckStretchBegun = CheckStretch();
    mAutoCheckStretch = 1;
    mAutoCheckLookahead = 1;
    mAutoCheckMostPairs = 64;
    mAutoCheckMostPictures = 192;
    mAutoCheckThreads = 1;
    mAutoCheckPairsSkipped = 0;
    mAutoCheckPagesDrawnOnce = 0;
    mAutoCheckPending.clear();
    mAutoCheckPairsDrawing = 0;
    // Whatever an earlier check still delivers is dropped.
    endAutoCheckRound();
    if (mPDF1File.isEmpty() || mPDF2File.isEmpty() || !mPDF1 || !mPDF2 || mShuttingDown)
        return;

    // The check reads the files again: they must be the versions on display.
    reloadChangedDocuments("doAutocheck");
    if (!mPDF1 || !mPDF2)
        return;
    if (isOpening()) {
        // A document of the pair is being read (again): the check starts once it is in.
        logLine("doAutocheck", QStringLiteral("a document is being opened; the check starts once it is"));
        mAfterOpens = [this, exportPrefs, report] { doAutocheck(exportPrefs, report); };
        return;
    }
    mAutocheckRasterParams = std::make_shared<clsPDFRasterParams>(mRasterParams->Clone());
    Slot opening = Slot::PDF1;
    try {
        setAutoPDF(Slot::PDF1, mPDF1File);
        opening = Slot::PDF2;
        setAutoPDF(Slot::PDF2, mPDF2File);
    } catch (const std::exception &e) {
        // A file that changed or went away since it was opened: the check cannot start.
        logLine("doAutocheck", QString::fromUtf8(e.what()));
        dropAutoCheckDocuments();
        // Dropped unwritten: a report of no pair would replace an earlier one of that name.
        mAutocheckExportPDFContext.reset();
        notifyListenersAutoCheckCancelled(false);
        const QString reason = clsDynaPDFMBS::refusalReason(e);
        modDocumentRefusal::refuse(opening == Slot::PDF1 ? mPDF1File : mPDF2File, opening == Slot::PDF1 ? 1 : 2,
                                   QStringLiteral("The pages cannot be checked.") +
                                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
        return;
    }
    mAutoCheckGeneration = nextGeneration();
    mAutoCheckInProgress = true;
    // The check has the processors: thumbnails wait until it ends.
    if (mThumbnails)
        mThumbnails->setPaused(true);
    doAutoCheckNextPage();
}

void clsRasterizationManager::setAutoPDF(Slot slot, const QString &file)
{
    if (file.isEmpty())
        return;
    const clsDynaPDFMBSPtr &interactive = slot == Slot::PDF1 ? mPDF1 : mPDF2;
    clsDynaPDFMBSPtr pdf = openWorkingDocument(file, mRasterParams->pdfBox2Rasterize());
    pdf->copyPageMapFrom(interactive.get());
    pdf->setCustomRenderingBox(interactive->getCustomRenderingRect(1));
    (slot == Slot::PDF1 ? mAutoPDF1 : mAutoPDF2) = std::move(pdf);
}

void clsRasterizationManager::recordAutoCheckPair(qint64 pageNum, double percent, qint64 count, bool failed,
                                                  const QString &failure)
{
    mAutoCheckResultsDict[pageNum] = percent;
    mAutoCheckPixelResultsDict[pageNum] = count;
    if (failed)
        mAutoCheckErrorPages.insert(pageNum);
    else
        mAutoCheckErrorPages.erase(pageNum);
    if (failed && !failure.isEmpty())
        mAutoCheckFailures[pageNum] = failure;
    else
        mAutoCheckFailures.erase(pageNum);
}

QString clsRasterizationManager::autoCheckPageFailure(qint64 pageNum) const
{
    const auto it = mAutoCheckFailures.find(pageNum);
    return it == mAutoCheckFailures.end() ? QString() : it->second;
}

void clsRasterizationManager::finishAutoCheckPair(qint64 pageNum)
{
    mCurrentAutoCheckPageNum = pageNum;
    notifyListenersAutoCheckProgress();
    if (mcancelAutocheckRequested || !mAutoCheckInProgress) {
        // Cancelled while the progress was being told (or before, as a report that
        // could not go on cancels it): nothing of this check is on its way any more,
        // so it ends here.
        mAutoCheckInProgress = false;
        dropAutoCheckDocuments();
        endAutoCheckRound();
        return;
    }
    const qint64 last = std::min({getNumPages(), mappedCount(mAutoPDF1), mappedCount(mAutoPDF2)});
    if (mCurrentAutoCheckPageNum >= last)
        completeAutoCheck();
    else
        doAutoCheckNextPage();
}

void clsRasterizationManager::reportAutoCheckErrors()
{
    if (mAutoCheckErrorPages.empty())
        return;
    QStringList pairs;
    for (const qint64 n : mAutoCheckErrorPages)
        pairs << QString::number(n);
    const qint64 checked = qint64(mAutoCheckResultsDict.size());
    logLine("completeAutoCheck", QStringLiteral("%1 of %2 page pairs could not be compared: %3")
                                     .arg(mAutoCheckErrorPages.size())
                                     .arg(checked)
                                     .arg(pairs.join(QStringLiteral(", "))));
    if (qint64(mAutoCheckErrorPages.size()) < checked)
        return;
    // Not one pair was compared: the check found nothing, which must not read as
    // "no differences".
    modV4Globals::doErrorAlert(QStringLiteral("No page pair could be compared."),
                               QStringLiteral("None of the %1 page pairs of the check could be read or rendered.")
                                   .arg(checked),
                               nullptr, true);
}

void clsRasterizationManager::completeAutoCheck()
{
    const modV4Globals::vhExportSettings settings = modRoles::get<ifDocumentFilesRole>().currentExportSettings();
    reportAutoCheckErrors();
    notifyListenersAutoCheckComplete();
    dropAutoCheckDocuments();
    endAutoCheckRound();
    if (mAutocheckExportPDFContext) {
        closeAutocheckReport();
        if (settings.launchPDFafterCreation && !mAutocheckExportFile.isEmpty() &&
            QFileInfo::exists(mAutocheckExportFile))
            modV4Globals::launchFile(mAutocheckExportFile);
    }
}

void clsRasterizationManager::cancelAutoCheck(bool clearList)
{
    mAutoCheckInProgress = false;
    // What the report holds so far is written, not lost with an open file, and it
    // says that it stops short; written first, so the observers told of the cancel
    // can say where it is.
    if (const std::shared_ptr<ifAutocheckReport> report = mAutocheckExportPDFContext) {
        const qint64 checked = qint64(mAutoCheckResultsDict.size()), total = getNumPages();
        report->noteCancelled(checked, total);
        if (closeAutocheckReport())
            mAutoCheckPartialReport = PartialReport{report->file(), checked, total};
    }
    notifyListenersAutoCheckCancelled(clearList);
    mcancelAutocheckRequested = true;
    // The pairs being drawn are given up: the check ends at the next result, and a
    // page that would never end must not hold the threads.
    mCheckRoundStop->stop();
    if (mThumbnails)
        mThumbnails->setPaused(false);
}

void clsRasterizationManager::dropAutoCheckDocuments()
{
    mAutoCheckPending.clear();
    mAutoCheckPairsDrawing = 0;
    mCurrentAutoCheckPDF1Pic = QImage();
    mCurrentAutoCheckPDF2Pic = QImage();
    mAutoPDF1.reset();
    mAutoPDF1PageObj.reset();
    mAutoPDF2.reset();
    mAutoPDF2PageObj.reset();
    mAutoCheckPages.reset();
    if (mThumbnails)
        mThumbnails->setPaused(false);
}

bool clsRasterizationManager::closeAutocheckReport()
{
    if (!mAutocheckExportPDFContext)
        return false;
    const std::shared_ptr<ifAutocheckReport> report = std::move(mAutocheckExportPDFContext);
    mAutocheckExportPDFContext.reset();
    try {
        report->CloseFile();
        return true;
    } catch (const std::exception &e) {
        logLine("closeAutocheckReport", QString::fromUtf8(e.what()));
        return false;
    }
}
