/*
 * Runs the four commands that save or load settings and page maps through one shared path. The
 * command picks a row of dialog texts and a file type, the matching dialog asks for the file, and
 * the coordinator's state is then written to it or read from it. The floating windows are hidden
 * before the dialog and shown again once the work is done. Saving and loading both update the one
 * remembered folder, so a save dialog can start where a file was last loaded.
 */
#include "app/commands/JobFileCommands.h"

#include "app/commands/CommandFolders.h"
#include "app/commands/CommandSeams.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/FileTypes.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "report/CoordinatorJobFiles.h"
#include "report/ReportSeams.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace modMenuCommands {
namespace {

// What differs between the commands, apart from the call that does the file work. The texts are
// string literals, so the plain pointers stay valid when a row is copied.
struct Member {
    bool save;
    const char *title;
    const char *prompt;
    const char *suggestedName;
    const char *failure;  // the alert of a failed write
    // A function rather than the type itself: building the row does not fetch the type, so
    // memberFor needs no file types to exist yet.
    std::shared_ptr<const FileType> (*type)();
};

// The page map load leaves the switch and takes the return below it, which also gives a value
// outside the enum a complete row.
Member memberFor(JobFileCommand command)
{
    switch (command) {
    case JobFileCommand::SaveSettings:
        return {true, "Save As", "Save Current Settings As:", "Quorvel Settings.qrvls",
                "The settings could not be saved.", &FileTypes::Settings};
    case JobFileCommand::SavePageMap:
        return {true, "Save As", "Save Current Page Map As:", "Quorvel PageMap.qrvlm",
                "The page map could not be saved.", &FileTypes::PageMap};
    case JobFileCommand::LoadSettings:
        return {false, "Please Choose a Quorvel Settings File", "Please Choose a Quorvel Settings File", "", "",
                &FileTypes::Settings};
    case JobFileCommand::LoadPageMap:
        break;
    }
    return {false, "Please Choose a Quorvel Page Map File", "Please Choose a Quorvel Page Map File", "", "",
            &FileTypes::PageMap};
}

// Called only for the two save commands, so the else branch means the page map. Exceptions pass
// through to runJobFileCommand, which turns them into the alert.
void writeFile(JobFileCommand command, clsRasterizationManager &coordinator, const QString &file)
{
    if (command == JobFileCommand::SaveSettings)
        modJobFiles::settingsExportToFile(coordinator, file);
    else
        modJobFiles::pageMapExportToFile(coordinator, file);
}

// Called only for the two load commands. It brings no result back, so the caller cannot tell a
// refused file from a loaded one.
void readFile(JobFileCommand command, clsRasterizationManager &coordinator, const QString &file)
{
    if (command == JobFileCommand::LoadSettings)
        modJobFiles::settingsLoadFromFile(coordinator, file);
    else
        modJobFiles::pageMapLoadFromFile(coordinator, file);
}

QString chooseSaveFile(const Member &m, const FileType &type, clsRasterizationManager &coordinator)
{
    SaveDialogRequest request;
    request.initialFolder = modV4Globals::rememberedFolderOrDocuments(modV4Globals::gLastUsedSaveFolder,
                                                                      coordinator.getPDF1ParentDirectory());
    request.prompt = QString::fromLatin1(m.prompt);
    request.suggestedName = QString::fromLatin1(m.suggestedName);
    request.title = QString::fromLatin1(m.title);
    request.nameFilter = FileTypes::dialogFilter({m.type()});
    // Drops the first character: an extension text of ".qrvls" gives the suffix "qrvls".
    request.defaultSuffix = type.extensions.mid(1);
    return modRoles::get<ifJobFileDialogsRole>().askSaveFile(request);
}

QString chooseOpenFile(const Member &m)
{
    OpenDialogRequest request;
    request.title = QString::fromLatin1(m.title);
    request.prompt = QString::fromLatin1(m.prompt);
    request.nameFilter = FileTypes::dialogFilter({m.type()});
    return modRoles::get<ifCommandOpenDialogRole>().askOpenFile(request);
}

}  // namespace

bool runJobFileCommand(JobFileCommand command, clsRasterizationManager &coordinator)
{
    FileTypes::_Initialize();
    const Member m = memberFor(command);
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();

    // From here each return needs its own showHideFloaters(true), as the cancelled path below has,
    // or the floating windows stay hidden.
    app.showHideFloaters(false);
    const QString file = m.save ? chooseSaveFile(m, *m.type(), coordinator) : chooseOpenFile(m);
    // An empty name means no file was chosen. A load also ends quietly when the name is a folder
    // or no longer exists; a save skips that test because a new name is normal there.
    if (file.isEmpty() || (!m.save && !QFileInfo(file).isFile())) {
        app.showHideFloaters(true);
        return true;
    }

    if (m.save) {
        // Remembered before the write, so the next dialog returns to this folder even when the
        // write fails.
        modV4Globals::gLastUsedSaveFolder = folderOf(file);
        try {
            writeFile(command, coordinator, file);
        } catch (const std::exception &e) {
            // The writer goes through a temporary file: an existing file is still whole.
            modDebug::debug(QStringLiteral("App.runJobFileCommand - ") + QString::fromUtf8(e.what()));
            modV4Globals::doErrorAlert(QString::fromLatin1(m.failure),
                                       QDir::toNativeSeparators(file) + QStringLiteral("\n") + QString::fromUtf8(e.what()));
        }
    } else {
        readFile(command, coordinator, file);
        // Set once the reader returns, whether or not it accepted the file.
        modV4Globals::gLastUsedSaveFolder = folderOf(file);
    }
    app.showHideFloaters(true);
    return true;
}

}  // namespace modMenuCommands
