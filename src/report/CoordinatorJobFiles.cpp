/*
 * Moves settings and page maps between a coordinator and job files. Exports build a document from
 * the coordinator's state and pass it to writeJobFile, leaving exceptions to the caller. Loads
 * read the bytes under a size limit and parse them all before they change the coordinator, and
 * turn failures into alerts. Observers are told of new parameters or a new mapping only after the
 * related values are all in place.
 */
#include "report/CoordinatorJobFiles.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "report/formats/PageMapFile.h"
#include "report/formats/SettingsFile.h"

#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace modJobFiles {
namespace {

void show(const ReadAlert &alert)
{
    modV4Globals::doErrorAlert(alert.message, alert.explanation);
}

}  // namespace

void settingsExportToFile(const clsRasterizationManager &coordinator, const QString &file, const QLocale &locale)
{
    if (file.isEmpty())
        return;
    // The difference record is dereferenced here, so the coordinator must hold one.
    writeJobFile(file, settingsDocument(coordinator.getRasterParams(), *coordinator.getDifferenceParams(),
                                        coordinator.getUOM(), locale));
}

void settingsLoadFromFile(clsRasterizationManager &coordinator, const QString &file)
{
    // An empty path ends the load without an alert or a notification.
    if (file.isEmpty())
        return;
    try {
        QString error;
        const std::optional<QByteArray> bytes = readJobFile(file, error, kSettingsLimits.maxBytes);
        if (!bytes) {
            show(readFailure(error));
            return;
        }
        const SettingsContents read = readSettings(*bytes);
        // Nothing usable was read: the coordinator is left alone and its observers hear nothing.
        if (read.read == SettingsContents::Read::Nothing) {
            if (read.alert)
                show(*read.alert);
            return;
        }
        // setUOM tells the observers itself; a file without a unit still tells them once.
        if (read.uom)
            coordinator.setUOM(*read.uom);
        else
            coordinator.notifyListenersNewUOM();
        // The unit has been handled by now, so a file that is only partly readable can change the
        // unit while both parameter records stay as they were.
        if (read.read != SettingsContents::Read::Complete) {
            if (read.alert)
                show(*read.alert);
            return;
        }
        coordinator.setRasterParams(read.raster, false);
        // Both records are handed over before the single notification, so an observer does not
        // meet the new raster record beside the old difference record.
        coordinator.setDiffParams(std::make_shared<clsPDFDifferenceParams>(read.difference), false);
        coordinator.notifyListenersParamsChanged();
        modDebug::debug(QStringLiteral("clsRasterizationManager.settingsLoadFromFile - settings applied from ") + file);
    } catch (const std::exception &e) {
        // This also catches what the coordinator's setters and notifications throw; steps finished
        // before the throw are not undone.
        show(readFailure(QString::fromUtf8(e.what())));
    }
}

void pageMapExportToFile(const clsRasterizationManager &coordinator, const QString &file)
{
    if (file.isEmpty())
        return;
    const clsPageMapPtr map1 = coordinator.getPDF1PageMap();
    const clsPageMapPtr map2 = coordinator.getPDF2PageMap();
    // One absent map is enough to throw, since the file pairs both documents. The check comes
    // before the write begins.
    if (!map1 || !map2)
        throw std::runtime_error("clsRasterizationManager.pageMapExportToFile - both documents must be loaded");
    writeJobFile(file, pageMapDocument(*map1, *map2));
}

void pageMapLoadFromFile(clsRasterizationManager &coordinator, const QString &file)
{
    if (file.isEmpty())
        return;
    try {
        // Without documents there are no page counts to check against. This path only logs;
        // pageMapHandedOver makes the same check first in order to show an alert.
        if (!coordinator.getPDFsValid()) {
            modDebug::debug(QStringLiteral("clsRasterizationManager.pageMapLoadFromFile - no documents to map"));
            return;
        }
        // The counts are used twice: to limit how many bytes are read, and to judge whether the
        // maps fit.
        const qint64 pages1 = coordinator.getPDF1TotalPageCount();
        const qint64 pages2 = coordinator.getPDF2TotalPageCount();
        QString error;
        const std::optional<QByteArray> bytes = readJobFile(file, error, pageMapLimits(pages1, pages2).maxBytes, JobFileKind::PageMap);
        if (!bytes) {
            show(readFailure(error, JobFileKind::PageMap));
            return;
        }
        const PageMapContents read = readPageMaps(*bytes, pages1, pages2);
        // Both maps are judged together before either is set, so a misfit in one leaves both
        // documents with their old maps.
        if (!read.fits()) {
            if (read.alert)
                show(*read.alert);
            return;
        }
        coordinator.getPDF1()->setPageMap(read.pdf1Map);
        coordinator.getPDF2()->setPageMap(read.pdf2Map);
        // The same pair number may now stand for other pages, so the page is set again. This has
        // to follow both setPageMap calls, or the pair would be looked up in an old map.
        coordinator.setPage(coordinator.getCurrentPageNum());
        coordinator.notifyListenersPageMappingChanged();
        modDebug::debug(QStringLiteral("clsRasterizationManager.pageMapLoadFromFile - page maps applied from ") + file);
    } catch (const std::exception &e) {
        show(readFailure(QString::fromUtf8(e.what()), JobFileKind::PageMap));
    }
}

void pageMapHandedOver(clsRasterizationManager &coordinator, const QString &file)
{
    if (file.isEmpty())
        return;
    if (!coordinator.getPDFsValid()) {
        modDebug::debug(QStringLiteral("modJobFiles.pageMapHandedOver - no documents to map: ") + file);
        modV4Globals::doErrorAlert(
            QStringLiteral("Sorry."),
            QStringLiteral("“%1” is a page map: it pairs the pages of the two PDFs being compared. Open both PDFs "
                           "first, then choose File > Load Page Map... to apply it.")
                .arg(QFileInfo(file).fileName()));
        return;
    }
    // From here on a file handed over behaves like one chosen in the menu, including its alerts.
    pageMapLoadFromFile(coordinator, file);
}

}  // namespace modJobFiles
