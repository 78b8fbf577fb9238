// The all-pages check: every page pair in turn, on working documents and workers of
// its own, with the share and count of changed pixels per pair. Here: its start, the
// record of each pair and its end (its sizing, its pairs and its results beside).
#include "engine/coordinator/DocumentOpenCost.h"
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
#include "pdf/rendering/ExportTestHold.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsPageRenderJob.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

using namespace modAutoCheckParts;

clsRasterizationManager::AutoCheck::AutoCheck(clsRasterizationManager &coordinator) : mCoordinator(coordinator) {}

clsRasterizationManager::AutoCheck::~AutoCheck() = default;

// The check as the coordinator's users read and set it.
bool clsRasterizationManager::AutocheckInProgress() const { return mCheck->mAutoCheckInProgress; }
void clsRasterizationManager::setAutocheckInProgress(bool v) { mCheck->mAutoCheckInProgress = v; }
bool clsRasterizationManager::cancelAutocheckRequested() const { return mCheck->mcancelAutocheckRequested; }
void clsRasterizationManager::setCancelAutocheckRequested(bool v) { mCheck->mcancelAutocheckRequested = v; }
bool clsRasterizationManager::autocheckExportingPDF() const { return mCheck->mAutocheckExportingPDF; }
QString clsRasterizationManager::autocheckExportFile() const { return mCheck->mAutocheckExportFile; }
void clsRasterizationManager::setAutocheckExportFile(const QString &path) { mCheck->mAutocheckExportFile = path; }
qint64 clsRasterizationManager::currentAutoCheckPageNum() const { return mCheck->mCurrentAutoCheckPageNum; }
const CheckPairResults &clsRasterizationManager::autoCheckPairResults() const { return mCheck->mAutoCheckPairResults; }
CheckPairResults::Percents clsRasterizationManager::autoCheckResultsDict() const
{
    return CheckPairResults::Percents(mCheck->mAutoCheckPairResults);
}
CheckPairResults::Counts clsRasterizationManager::autoCheckPixelResultsDict() const
{
    return CheckPairResults::Counts(mCheck->mAutoCheckPairResults);
}
bool clsRasterizationManager::isAutoCheckPageError(qint64 pageNum) const
{
    return mCheck->mAutoCheckPairResults.failed(pageNum);
}
void clsRasterizationManager::setAutoCheckSkipsUnchangedPairs(bool skip)
{
    mCheck->mAutoCheckSkipsUnchangedPairs = skip;
}
qint64 clsRasterizationManager::autoCheckPairsSkipped() const { return mCheck->mAutoCheckPairsSkipped; }
qint64 clsRasterizationManager::autoCheckPagesDrawnOnce() const { return mCheck->mAutoCheckPagesDrawnOnce; }
const std::vector<double> &clsRasterizationManager::autoCheckResults() const { return mCheck->mAutoCheckResults; }
const std::optional<clsRasterizationManager::PartialReport> &clsRasterizationManager::autoCheckPartialReport() const
{
    return mCheck->mAutoCheckPartialReport;
}

void clsRasterizationManager::doAutocheck(const modV4Globals::vhExportSettings &exportPrefs,
                                          std::shared_ptr<ifAutocheckReport> report)
{
    if (mCheck->mAutocheckExportPDFContext && mCheck->mAutocheckExportPDFContext != report)
        mCheck->closeAutocheckReport();
    mCheck->mAutocheckExportPDFContext = std::move(report);
    mCheck->mAutocheckExportingPDF = mCheck->mAutocheckExportPDFContext != nullptr;
    mCheck->mAutoCheckPartialReport.reset();
    mCheck->mAutoCheckExportPrefs = exportPrefs;
    mCheck->mcancelAutocheckRequested = false;
    mCheck->mAutoCheckResults.assign(1, 0.0);
    mCheck->mAutoCheckPixelResults.assign(1, 0.0);
    mCheck->mAutoCheckPairResults.clear();
    mCheck->mAutoCheckFailures.clear();
    mCheck->mCurrentAutoCheckPageNum = 0;
    mCheck->mAutoCheckNextToStart = 1;
    mCheck->mAutoCheckInBands = false;
    mCheck->mAutoCheckStretchBegun = CheckStretch();
    mCheck->mAutoCheckStretch = 1;
    mCheck->mAutoCheckLookahead = 1;
    mCheck->mAutoCheckMostPairs = 64;
    mCheck->mAutoCheckMostPictures = 192;
    mCheck->mAutoCheckThreads = 1;
    mCheck->mAutoCheckPairsSkipped = 0;
    mCheck->mAutoCheckPagesDrawnOnce = 0;
    mCheck->mAutoCheckPending.clear();
    mCheck->mAutoCheckPairsDrawing = 0;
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
    mCheck->mAutocheckRasterParams = std::make_shared<clsPDFRasterParams>(mRasterParams->Clone());
    Slot opening = Slot::PDF1;
    try {
        mCheck->setAutoPDF(Slot::PDF1, mPDF1File);
        opening = Slot::PDF2;
        mCheck->setAutoPDF(Slot::PDF2, mPDF2File);
    } catch (const std::exception &e) {
        // A file that changed or went away since it was opened: the check cannot start.
        logLine("doAutocheck", QString::fromUtf8(e.what()));
        mCheck->dropAutoCheckDocuments();
        // Dropped unwritten: a report of no pair would replace an earlier one of that name.
        mCheck->mAutocheckExportPDFContext.reset();
        notifyListenersAutoCheckCancelled(false);
        const QString reason = clsDynaPDFMBS::refusalReason(e);
        modDocumentRefusal::refuse(mAlerts, opening == Slot::PDF1 ? mPDF1File : mPDF2File, opening == Slot::PDF1 ? 1 : 2,
                                   QStringLiteral("The pages cannot be checked.") +
                                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
        return;
    }
    mCheck->mAutoCheckGeneration = nextGeneration();
    mCheck->mAutoCheckInProgress = true;
    // Under the end-to-end tests' hook only, an export's pages wait until the test lets
    // them go (ExportTestHold.h); a check without a report is never held.
    modExportTestHold::holdRound(mCheck->mAutocheckExportingPDF ? mCheckRoundStop : nullptr);
    // The check has the processors: thumbnails wait until it ends.
    if (mThumbnails)
        mThumbnails->setPaused(true);
    mCheck->doAutoCheckNextPage();
}

void clsRasterizationManager::AutoCheck::setAutoPDF(Slot slot, const QString &file)
{
    if (file.isEmpty())
        return;
    const clsDynaPDFMBSPtr &interactive = slot == Slot::PDF1 ? mCoordinator.mPDF1 : mCoordinator.mPDF2;
    // Opened on the main thread, as the check starts, sharing the read of the version on
    // display, which this thread holds: nothing of the file is read again. It measures
    // frames and hands out jobs, which carry the shown documents' visibilities, so the
    // file's layers stay in the file. Without that read the file changed since and its new
    // version could not be opened: one that may take long is refused unread, not read here
    // (a small one, or one gone or unreadable, fails at once and says why).
    if (const QFileInfo info(file); !clsDynaPDFMBS::IsImportOpenHere(file) && info.isFile() && info.isReadable() &&
                                    modDocumentOpenCost::mayTakeLong(file))
        throw pdflib::PdfError("it changed since it was opened, and its new version could not be opened",
                               pdflib::Refusal::Unreadable);
    clsDynaPDFMBSPtr pdf = openWorkingDocument(file, mCoordinator.mRasterParams->pdfBox2Rasterize(), nullptr, false);
    pdf->copyPageMapFrom(interactive.get());
    pdf->setCustomRenderingBox(interactive->getCustomRenderingRect(1));
    (slot == Slot::PDF1 ? mAutoPDF1 : mAutoPDF2) = std::move(pdf);
}

void clsRasterizationManager::AutoCheck::recordAutoCheckPair(qint64 pageNum, double percent, qint64 count, bool failed,
                                                             const QString &failure)
{
    mAutoCheckPairResults.record(pageNum, CheckPairResults::Result{percent, count, failed});
    // Every pair in error says why, if only that it could not be rendered.
    if (failed)
        mAutoCheckFailures[pageNum] =
            failure.isEmpty() ? QStringLiteral("page pair %1 could not be rendered").arg(pageNum) : failure;
    else
        mAutoCheckFailures.erase(pageNum);
}

QString clsRasterizationManager::autoCheckPageFailure(qint64 pageNum) const
{
    const auto it = mCheck->mAutoCheckFailures.find(pageNum);
    return it == mCheck->mAutoCheckFailures.end() ? QString() : it->second;
}

void clsRasterizationManager::AutoCheck::finishAutoCheckPair(qint64 pageNum)
{
    mCurrentAutoCheckPageNum = pageNum;
    mCoordinator.notifyListenersAutoCheckProgress();
    if (mcancelAutocheckRequested || !mAutoCheckInProgress) {
        // Cancelled while the progress was being told (or before, as a report that
        // could not go on cancels it): nothing of this check is on its way any more,
        // so it ends here.
        mAutoCheckInProgress = false;
        dropAutoCheckDocuments();
        mCoordinator.endAutoCheckRound();
        return;
    }
    const qint64 last = autoCheckPairCount();
    if (mCurrentAutoCheckPageNum >= last)
        completeAutoCheck();
    else
        doAutoCheckNextPage();
}

void clsRasterizationManager::AutoCheck::reportAutoCheckErrors()
{
    const qint64 failedPairs = mAutoCheckPairResults.failedCount();
    if (failedPairs == 0)
        return;
    QStringList pairs;
    for (const qint64 n : mAutoCheckPairResults.failedPages())
        pairs << QString::number(n);
    const qint64 checked = mAutoCheckPairResults.size();
    logLine("completeAutoCheck", QStringLiteral("%1 of %2 page pairs could not be compared: %3")
                                     .arg(failedPairs)
                                     .arg(checked)
                                     .arg(pairs.join(QStringLiteral(", "))));
    if (failedPairs < checked)
        return;
    // Not one pair was compared: the check found nothing, which must not read as
    // "no differences".
    mCoordinator.mAlerts.tell([checked] {
        modV4Globals::doErrorAlert(QStringLiteral("No page pair could be compared."),
                                   QStringLiteral("None of the %1 page pairs of the check could be read or rendered.")
                                       .arg(checked),
                                   nullptr, true);
    });
}

void clsRasterizationManager::AutoCheck::completeAutoCheck()
{
    const modV4Globals::vhExportSettings settings = modRoles::get<ifDocumentFilesRole>().currentExportSettings();
    reportAutoCheckErrors();
    mCoordinator.notifyListenersAutoCheckComplete();
    dropAutoCheckDocuments();
    mCoordinator.endAutoCheckRound();
    if (mAutocheckExportPDFContext) {
        closeAutocheckReport();
        if (settings.launchPDFafterCreation && !mAutocheckExportFile.isEmpty() &&
            QFileInfo::exists(mAutocheckExportFile))
            modV4Globals::launchFile(mAutocheckExportFile);
    }
}

void clsRasterizationManager::cancelAutoCheck(bool clearList)
{
    mCheck->mAutoCheckInProgress = false;
    // What the report holds so far is written, not lost with an open file, and it
    // says that it stops short; written first, so the observers told of the cancel
    // can say where it is.
    if (const std::shared_ptr<ifAutocheckReport> report = mCheck->mAutocheckExportPDFContext) {
        const qint64 checked = mCheck->mAutoCheckPairResults.size(), total = getNumPages();
        report->noteCancelled(checked, total);
        if (mCheck->closeAutocheckReport())
            mCheck->mAutoCheckPartialReport = PartialReport{report->file(), checked, total};
    }
    notifyListenersAutoCheckCancelled(clearList);
    mCheck->mcancelAutocheckRequested = true;
    // The pairs being drawn are given up: the check ends at the next result, and a
    // page that would never end must not hold the threads.
    mCheckRoundStop->stop();
    if (mThumbnails)
        mThumbnails->setPaused(false);
}

void clsRasterizationManager::AutoCheck::dropAutoCheckDocuments()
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
    if (mCoordinator.mThumbnails)
        mCoordinator.mThumbnails->setPaused(false);
}

bool clsRasterizationManager::AutoCheck::closeAutocheckReport()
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
