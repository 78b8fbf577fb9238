#include "report/JobPackage.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "report/CoordinatorJobFiles.h"
#include "report/ExportSettingsFile.h"
#include "report/ReportSeams.h"
#include "report/ResultsFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <functional>
#include <vector>

namespace modResultsRendering {
namespace {

const QString kPrompt =
    QStringLiteral("Please specify where you\u2019d like Quorvel to create a new folder for the packaged files.");

// What this run of the command put on disk, so that giving up removes that and no more.
struct MadeHere {
    PreparedFolder folder;
    QStringList files;

    QString add(const QString &name)
    {
        const QString path = QDir(folder.path).filePath(name);
        files << path;
        return path;
    }
    void remove() const
    {
        for (const QString &f : files)
            QFile::remove(f);
        if (folder.created)
            QDir().rmdir(folder.path);
    }
};

QString initialPackageFolder()
{
    return modV4Globals::rememberedFolderOrDocuments(modV4Globals::gLastUsedPackageFolder);
}

// A document whose file is gone cannot be packaged; the user is told which.
bool documentFileThere(const QString &file, int pdfNum)
{
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return true;
    modDebug::debug(QStringLiteral("modResultsRendering.packageForArchive - the file of PDF %1 is gone: %2").arg(pdfNum).arg(file));
    modV4Globals::doErrorAlert(QStringLiteral("The job cannot be packaged."),
                               QStringLiteral("The file of PDF %1 \u201C%2\u201D can no longer be found.")
                                   .arg(pdfNum)
                                   .arg(QFileInfo(file).fileName()),
                               nullptr, true);
    return false;
}

// Copies source into target, a file made anew (made says whether it was); false, with
// the system's reason ("No space left on device"), when the copy cannot be made whole.
bool copyInto(const QString &source, const QString &target, QString &why, bool &made)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
        return false;
    }
    QFile out(target);
    // Unbuffered, a write that finds the disk full fails itself, with the reason.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        why = out.errorString();
        return false;
    }
    made = true;
    std::vector<char> chunk(std::size_t(1) << 20);
    for (;;) {
        const qint64 got = in.read(chunk.data(), qint64(chunk.size()));
        if (got < 0) {
            why = in.errorString();
            return false;
        }
        if (got == 0)
            break;
        // A write short of the room left returns what fitted; the next one says why.
        for (qint64 done = 0; done < got;) {
            const qint64 put = out.write(chunk.data() + done, got - done);
            if (put <= 0) {
                why = out.errorString();
                return false;
            }
            done += put;
        }
    }
    out.setPermissions(in.permissions());
    return true;
}

// A copy that fails gives the package up: what the command made goes first, then the
// user is told why, in the system's words.
bool copyDocument(const QString &source, MadeHere &made, const QString &copyName, const std::function<void()> &giveUp)
{
    QString why;
    bool created = false;
    const QString target = QDir(made.folder.path).filePath(copyName);
    const bool copied = copyInto(source, target, why, created);
    if (created)
        made.files << target;
    if (copied)
        return true;
    modDebug::debug(QStringLiteral("modResultsRendering.packageForArchive - copy of %1 failed: %2").arg(source, why));
    giveUp();
    modV4Globals::doErrorAlert(QStringLiteral("Error copying file '") + copyName + QStringLiteral("':"), why, nullptr,
                               true);
    return false;
}

}  // namespace

void packageForArchive()
{
    packageForArchive(*modSingletonInstances::thePDFManager());
}

void packageForArchive(clsRasterizationManager &coordinator)
{
    // The check about to start shares the report file with any check still running.
    if (coordinator.AutocheckInProgress()) {
        modV4Globals::doErrorAlert(QStringLiteral("The job cannot be packaged."),
                                   QStringLiteral("Please wait until the running check of all pages has finished."));
        return;
    }
    // Both documents are checked before any folder is touched.
    const QString file1 = coordinator.getPDF1FolderItem();
    const QString file2 = coordinator.getPDF2FolderItem();
    if (!documentFileThere(file1, 1) || !documentFileThere(file2, 2))
        return;

    const std::optional<PreparedFolder> folder = createSaveAsFolder(
        QStringLiteral("Quorvel Package"), initialPackageFolder(), QStringLiteral("Select a Folder"), kPrompt, {file1, file2});
    if (!folder)
        return;
    MadeHere made{*folder, {}};
    modV4Globals::gLastUsedPackageFolder = folder->path;

    // A copy or job file that cannot be written (a full disk, a folder made read-only
    // meanwhile) gives the package up: the user is told, and what this run made goes.
    const auto giveUp = [&made] {
        made.remove();
        modV4Globals::gLastUsedPackageFolder.clear();
    };
    const QString copy1 = QStringLiteral("PDF1_") + QFileInfo(file1).fileName();
    const QString copy2 = QStringLiteral("PDF2_") + QFileInfo(file2).fileName();
    if (!copyDocument(file1, made, copy1, giveUp))
        return;
    if (!copyDocument(file2, made, copy2, giveUp))
        return;
    std::shared_ptr<ifAutocheckReport> document;
    try {
        modJobFiles::settingsExportToFile(coordinator, made.add(QStringLiteral("Settings.qrvls")));
        modJobFiles::pageMapExportToFile(coordinator, made.add(QStringLiteral("PageMap.qrvlm")));

        const QString report = made.add(QStringLiteral("Results.pdf"));
        modV4Globals::gLastUsedExportFolder = folder->path;
        coordinator.setAutocheckExportFile(report);

        bool cancelled = true;
        const modV4Globals::vhExportSettings chosen = getExportSettings(cancelled);
        if (cancelled) {
            giveUp();
            return;
        }
        modV4Globals::vhExportSettings remembered = chosen;
        remembered.holdsValues = true;
        modV4Globals::gLastUsedExportSettings = remembered;

        document = modRoles::get<ifResultsReportRole>().createExportResultsPDFContext(report);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("modResultsRendering.packageForArchive - ") + QString::fromUtf8(e.what()));
        giveUp();
        modV4Globals::doErrorAlert(QStringLiteral("The job cannot be packaged."), QString::fromUtf8(e.what()), nullptr,
                                   true);
        return;
    }
    if (!document) {
        giveUp();
        return;
    }
    modRoles::get<ifProgressWindowRole>().updateLabel(QStringLiteral("Packaging current job."));
    modRoles::get<ifProgressWindowRole>().doAutocheckWithExport(modV4Globals::gLastUsedExportSettings, std::move(document));
}

}  // namespace modResultsRendering
