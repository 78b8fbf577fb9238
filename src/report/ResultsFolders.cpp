/*
 * Asks where a report or a package goes and makes a package folder ready. Both dialogs are shown
 * through ifJobFileDialogsRole; the report's answer is handed to the coordinator, the folder's
 * answer to prepareFolder. That function tests for links, plain files, kept documents and
 * subfolders before it offers to delete anything, then clears the folder with emptyFolder and
 * checks the outcome with isFolderEmpty.
 */
#include "report/ResultsFolders.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "report/ReportSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modResultsRendering {
namespace {

// Hidden and system items count too, so a folder that only looks empty is not taken for an empty
// one.
constexpr QDir::Filters kEveryItem = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The log gets the whole path, the alert only the folder's name.
void refuse(const QString &folder, const QString &why)
{
    modDebug::debug(QStringLiteral("modResultsRendering.createSaveAsFolder - %1: %2").arg(folder, why));
    modV4Globals::doErrorAlert(QStringLiteral("The folder \u201C%1\u201D cannot be used.").arg(QFileInfo(folder).fileName()),
                               why);
}

// The file lies in folder or below it (links resolved on both sides).
bool liesInside(const QString &file, const QString &folder)
{
    const QString f = QFileInfo(file).canonicalFilePath();
    QString d = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for something that does not exist, so a document that is gone
    // does not block the folder.
    if (f.isEmpty() || d.isEmpty())
        return false;
    // Without the closing slash "/jobs/ab/x.pdf" would count as lying inside "/jobs/a".
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return f.startsWith(d);
}

}  // namespace

QString getExportResultsFolderItem(clsRasterizationManager &coordinator)
{
    SaveDialogRequest request;
    request.initialFolder = modV4Globals::rememberedFolderOrDocuments(modV4Globals::gLastUsedExportFolder,
                                                                      coordinator.getPDF1ParentDirectory());
    request.prompt = QStringLiteral("Export Results");
    request.suggestedName = QStringLiteral("Results.pdf");
    request.title = QStringLiteral("Export Comparison Result");
    request.nameFilter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString answer = modRoles::get<ifJobFileDialogsRole>().askSaveFile(request);
    // A cancel keeps the folder remembered before. A choice made while a check runs is still
    // remembered, although its file is not taken over below.
    if (!answer.isEmpty())
        modV4Globals::gLastUsedExportFolder = QFileInfo(answer).absolutePath();
    if (coordinator.AutocheckInProgress())
        modDebug::debug(QStringLiteral("modResultsRendering.getExportResultsFolderItem - a check is running; its report file stays ") +
                        coordinator.autocheckExportFile());
    else
        coordinator.setAutocheckExportFile(answer);
    return answer;
}

QString getExportResultsFolderItem()
{
    return getExportResultsFolderItem(*modSingletonInstances::thePDFManager());
}

std::optional<PreparedFolder> createSaveAsFolder(const QString &suggestedName, const QString &initialFolder,
                                                 const QString &title, const QString &prompt,
                                                 const QStringList &keepFiles)
{
    SaveDialogRequest request;
    request.initialFolder = initialFolder;
    request.prompt = prompt;
    request.suggestedName = suggestedName;
    request.title = title;
    request.acceptCaption = QStringLiteral("Create Folder");
    request.chooseNewFolder = true;
    const QString answer = modRoles::get<ifJobFileDialogsRole>().askSaveFile(request);
    if (answer.isEmpty())
        return std::nullopt;
    return prepareFolder(answer, keepFiles);
}

std::optional<PreparedFolder> prepareFolder(const QString &chosen, const QStringList &keepFiles)
{
    const QFileInfo chosenInfo(chosen);
    const QString name = chosenInfo.fileName();
    const QDir parent(chosenInfo.absolutePath());
    // A path that ends in a slash has an empty file name. With no name or no parent folder there
    // is nothing to make, and the caller gets none without an alert.
    if (name.isEmpty() || !parent.exists())
        return std::nullopt;
    const QString path = parent.filePath(name);
    const QFileInfo item(path);

    // Tested before exists(), which follows links: a link to a missing target would look like a
    // free name and go on to mkdir.
    if (item.isSymLink()) {
        refuse(path, QStringLiteral("It is a symbolic link. Please choose a new name."));
        return std::nullopt;
    }
    if (!item.exists()) {
        if (!parent.mkdir(name)) {
            refuse(path, QStringLiteral("The folder could not be created here."));
            return std::nullopt;
        }
        return PreparedFolder{path, true};
    }
    if (!item.isDir()) {
        refuse(path, QStringLiteral("A file of that name exists. Please choose a new name."));
        return std::nullopt;
    }
    // This comes before the question about deleting, so that the user's consent can never cost a
    // loaded document.
    for (const QString &keep : keepFiles) {
        if (liesInside(keep, path)) {
            refuse(path, QStringLiteral("It holds \u201C%1\u201D, one of the documents being compared. "
                                        "Please choose a new name.")
                             .arg(QFileInfo(keep).fileName()));
            return std::nullopt;
        }
    }
    const QFileInfoList entries = QDir(path).entryInfoList(kEveryItem, QDir::NoSort);
    if (entries.isEmpty())
        return PreparedFolder{path, false};
    for (const QFileInfo &entry : entries) {
        // A link to a folder may stay in the list, since emptyFolder removes the link and not its
        // target.
        if (entry.isDir() && !entry.isSymLink()) {
            refuse(path, QStringLiteral("It holds other folders. Please choose a new name."));
            return std::nullopt;
        }
    }
    const bool replace = modV4Globals::doInfoAlert(
        QStringLiteral("The folder \u201C%1\u201D already holds %2 item(s).").arg(name).arg(entries.size()),
        QStringLiteral("They will be deleted and replaced by the package."), QStringLiteral("Replace"),
        QStringLiteral("Cancel"));
    if (!replace)
        return std::nullopt;
    // emptyFolder gives no result, so the folder is read again. An item that could not be deleted,
    // or that came in meanwhile, refuses the folder instead of ending up among the package's
    // files.
    emptyFolder(path, false);
    if (!isFolderEmpty(path, false)) {
        refuse(path, QStringLiteral("Some of its items could not be deleted."));
        return std::nullopt;
    }
    return PreparedFolder{path, false};
}

void emptyFolder(const QString &folder, bool deleteFolderToo)
{
    // QDir takes an empty path for the working directory, so it is turned away first.
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // isDir() follows links, hence the separate link test: without it the folder behind the link
    // would be emptied.
    if (info.isSymLink() || !info.isDir())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(kEveryItem, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir().rmdir(entry.filePath());  // only an empty one goes
        else
            QFile::remove(entry.filePath());  // a link goes as a link
    }
    if (deleteFolderToo)
        QDir().rmdir(folder);
}

bool isFolderEmpty(const QString &folder, bool visibleOnly)
{
    // A missing folder or a plain file also answers false, so true means that there is a folder to
    // use.
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        return false;
    const QFileInfoList entries = QDir(folder).entryInfoList(kEveryItem, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (visibleOnly && entry.isHidden())
            continue;
        return false;
    }
    return true;
}

}  // namespace modResultsRendering
