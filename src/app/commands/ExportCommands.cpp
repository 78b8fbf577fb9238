/*
 * Carries out the export commands: a report of the current page, a report of all pages, and the
 * job package. Both reports ask for file and choices through askForReport and get their report
 * object from makeReport. The page report is then written and closed here, while the report of all
 * pages is handed to the progress window. Refusals, cancelled dialogs and the failures caught here
 * end a command early, still with the answer true.
 */
#include "app/commands/ExportCommands.h"

#include "app/commands/CommandSeams.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "model/clsPDFDifferenceParams.h"
#include "report/ExportSettingsFile.h"
#include "report/JobPackage.h"
#include "report/ReportSeams.h"
#include "report/ResultsFolders.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <functional>
#include <optional>

namespace modMenuCommands {
namespace {

// What the user settled in the two dialogs; it exists only when both were confirmed and the
// choices were not refused.
struct ReportRequest {
    QString file;
    modV4Globals::vhExportSettings choices;
};

// The pictures the report of the current page reads are all there.
bool pagePicturesReady(clsRasterizationManager &coordinator, const modV4Globals::vhExportSettings *choices)
{
    if (!coordinator.getPDFsValid() || coordinator.getP1().isNull() || coordinator.getP2().isNull())
        return false;
    // The difference picture counts only when differences are flagged or the choices include it.
    // Before the dialogs choices is null, so only the flag decides then.
    const bool needsDifference =
        coordinator.getDifferenceParams()->doFlagDifferences() || (choices && choices->includePDiff);
    return !needsDifference || !coordinator.getPDiff(false).isNull();
}

bool refusedWhilePending(clsRasterizationManager &coordinator, const modV4Globals::vhExportSettings *choices)
{
    // Page maps without this pair (emptied, or shorter ones loaded) leave nothing to report.
    const qint64 page = coordinator.getCurrentPageNum();
    // Page pairs count from 1: with 3 pairs, page 0 and page 4 are refused, and with none every
    // page is. Without valid documents this test is skipped, and pagePicturesReady leads to the
    // other alert.
    if (coordinator.getPDFsValid() && (page < 1 || page > coordinator.getNumPages())) {
        modDebug::debug(QStringLiteral("App._FileExport_Action - page %1 is not among the %2 page pairs")
                            .arg(page)
                            .arg(coordinator.getNumPages()));
        modV4Globals::doErrorAlert(QStringLiteral("Sorry."),
                                   QStringLiteral("The page maps hold no page pair to export."));
        return true;
    }
    if (pagePicturesReady(coordinator, choices))
        return false;
    modDebug::debug(QStringLiteral("App._FileExport_Action - a picture of the current page is missing"));
    modV4Globals::doErrorAlert(QStringLiteral("Sorry."),
                               QStringLiteral("The current page is still being compared. Please export its results "
                                              "once its pictures are shown."));
    return true;
}

bool refusedWhileChecking(clsRasterizationManager &coordinator)
{
    // Has to come before the dialogs, so the user is not asked for a file and choices that could
    // not be used.
    if (!coordinator.AutocheckInProgress())
        return false;
    modV4Globals::doErrorAlert(QStringLiteral("Sorry."),
                               QStringLiteral("Please wait until the running check of all pages has finished."));
    return true;
}

// The report file and the export choices; none when either dialog was cancelled. The
// confirmed choices become the last used ones before anything is written.
std::optional<ReportRequest> askForReport(clsRasterizationManager &coordinator,
                                          const std::function<bool(const modV4Globals::vhExportSettings &)> &refuse)
{
    // The file is asked for first; an empty path ends the request before the second dialog
    // appears.
    ReportRequest request;
    request.file = modResultsRendering::getExportResultsFolderItem(coordinator);
    if (request.file.isEmpty())
        return std::nullopt;
    bool cancelled = true;
    request.choices = modResultsRendering::getExportSettings(cancelled);
    // The refusal is asked after both dialogs but before the choices are remembered, so cancelled
    // or refused choices leave the last used settings as they were.
    if (cancelled || refuse(request.choices))
        return std::nullopt;
    modV4Globals::vhExportSettings remembered = request.choices;
    // Set on the copy only; the request keeps the choices as the dialog returned them.
    remembered.holdsValues = true;
    modV4Globals::gLastUsedExportSettings = remembered;
    return request;
}

std::shared_ptr<ifAutocheckReport> makeReport(const QString &file)
{
    // A null result is reported to the user here, so callers just stop without an alert of their
    // own.
    std::shared_ptr<ifAutocheckReport> report =
        modRoles::get<ifResultsReportRole>().createExportResultsPDFContext(file);
    if (!report)
        modV4Globals::doErrorAlert(QStringLiteral("Sorry."),
                                   QStringLiteral("The report file could not be made:\n") + file);
    return report;
}

}  // namespace

bool exportPageResults(clsRasterizationManager &coordinator)
{
    // First of two checks: it spares the user the dialogs when there is nothing to export yet.
    if (refusedWhilePending(coordinator, nullptr))
        return true;
    const std::optional<ReportRequest> request =
        askForReport(coordinator, [&coordinator](const modV4Globals::vhExportSettings &choices) {
            // Second check, now with the choices. Someone who ticks the difference picture while
            // no differences are flagged passes the first check, but is refused here if that
            // picture is missing. It also catches a page or picture that changed while the dialogs
            // were open.
            return refusedWhilePending(coordinator, &choices);
        });
    if (!request)
        return true;
    const std::shared_ptr<ifAutocheckReport> report = makeReport(request->file);
    if (!report)
        return true;

    const clsPDFRasterParams &rasterParams = coordinator.getRasterParams();
    // Held as a shared pointer, so the parameters outlive the call below even if the coordinator
    // takes new ones.
    const std::shared_ptr<const clsPDFDifferenceParams> diffParams = coordinator.getDifferenceParams();
    const QImage pic1 = coordinator.getP1();
    const QImage pic2 = coordinator.getP2();
    const QImage diff = coordinator.getPDiff(true);
    const QString path1 = coordinator.getPDF1Path();
    const QString path2 = coordinator.getPDF2Path();
    const qint64 page = coordinator.getCurrentPageNum();
    // The current page is a place among the page pairs; each document has its own page number for
    // it, and the two can differ.
    const QString pageNum1 = QString::number(coordinator.getActualPageNumPDF1(page));
    const QString pageNum2 = QString::number(coordinator.getActualPageNumPDF2(page));
    const double percentBad = coordinator.getPercentDiffPixels();
    const qint64 numBad = coordinator.getNumDiffPixels();
    try {
        // Only adds the page to the report; the file is finished by CloseFile, which is why
        // launching waits until after that.
        report->addResultsPage_s_ToPDFContext(request->choices, pic1, pic2, diff, path1, path2, pageNum1, pageNum2,
                                              rasterParams, *diffParams, percentBad, numBad);
    } catch (const std::exception &e) {
        // The unclosed report is dropped unwritten: an earlier file of that name stays whole.
        modDebug::debug(QStringLiteral("App._FileExport_Action - ") + QString::fromUtf8(e.what()));
        modV4Globals::doErrorAlert(QStringLiteral("The report could not be written."),
                                   QDir::toNativeSeparators(request->file) + QStringLiteral("\n") +
                                       QString::fromUtf8(e.what()));
        return true;
    }
    try {
        // Tried separately from adding the page because the alerts differ: a failure above is
        // shown to the user here, one in closing is only logged.
        report->CloseFile();
    } catch (const std::exception &e) {
        // The report has told the user; an earlier file of that name is still whole.
        modDebug::debug(QStringLiteral("App._FileExport_Action - ") + QString::fromUtf8(e.what()));
        return true;
    }
    // Reached only after a successful close; the file is still looked up, so the desktop is not
    // handed a path with no file behind it.
    if (request->choices.launchPDFafterCreation && QFileInfo(request->file).isFile())
        modRoles::get<ifCommandLauncherRole>().launchFile(request->file);
    return true;
}

bool exportAllPageResults(clsRasterizationManager &coordinator)
{
    // The running check already owns the report file and the progress window.
    if (refusedWhileChecking(coordinator))
        return true;
    // Nothing to refuse at this point: the pictures of the current page are not needed, as the
    // progress window's check works through the pages.
    const std::optional<ReportRequest> request =
        askForReport(coordinator, [](const modV4Globals::vhExportSettings &) { return false; });
    if (!request)
        return true;
    // Made before the progress window is touched, so a failure leaves its label and state alone.
    std::shared_ptr<ifAutocheckReport> report = makeReport(request->file);
    if (!report)
        return true;
    ifProgressWindowRole &progress = modRoles::get<ifProgressWindowRole>();
    progress.updateLabel(QStringLiteral("Exporting results for all pages."));
    // The settings passed are the ones askForReport has just remembered. The report moves to the
    // progress window with them, so this function must not use it afterwards.
    progress.doAutocheckWithExport(modV4Globals::gLastUsedExportSettings, std::move(report));
    return true;
}

bool packageJob(clsRasterizationManager &coordinator)
{
    // The outcome of packaging does not reach the caller; the answer is true whenever the call
    // returns.
    modResultsRendering::packageForArchive(coordinator);
    return true;
}

}  // namespace modMenuCommands
