#include "app/commands/CompareCommand.h"

#include "app/commands/CommandFolders.h"
#include "app/commands/CommandSeams.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/FileTypes.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"

#include <QEventLoop>
#include <QTimer>

namespace modMenuCommands {
namespace {

// The pause between the two dialogs keeps the windows painting and the results coming.
void pauseWithEventsRunning(int msecs)
{
    if (msecs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(msecs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool compareFiles(clsRasterizationManager &coordinator, int pauseMs)
{
    // The pause runs the event loop: a second press of the shortcut meanwhile must
    // not start a second pair of dialogs.
    static bool running = false;
    if (running)
        return true;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    ifCommandOpenDialogRole &dialogs = modRoles::get<ifCommandOpenDialogRole>();
    FileTypes::_Initialize();

    OpenDialogRequest request;
    request.title = request.prompt = QStringLiteral("Select PDF file 1");
    request.nameFilter = FileTypes::dialogFilter({FileTypes::Pdf(), FileTypes::AIPdf()});
    request.initialFolder = folderIfThere(modV4Globals::gLastUsedSourceFolder1);
    app.showHideFloaters(false);
    const QString file1 = dialogs.askOpenFile(request);
    if (file1.isEmpty()) {
        app.showHideFloaters(true);
        return true;
    }

    pauseWithEventsRunning(pauseMs);
    if (app.IsQuiting()) {
        modDebug::debug(QStringLiteral("App._FileOpen_Action - the program quits; the second document is not asked for"));
        return true;
    }
    modV4Globals::gLastUsedSourceFolder1 = folderOf(file1);

    // Without a folder of its own the second dialog opens where the first did.
    if (const QString folder2 = folderIfThere(modV4Globals::gLastUsedSourceFolder2); !folder2.isEmpty())
        request.initialFolder = folder2;
    request.title = request.prompt = QStringLiteral("Select PDF file 2");
    app.showHideFloaters(false);
    const QString file2 = dialogs.askOpenFile(request);
    app.showHideFloaters(true);
    if (file2.isEmpty()) {
        app.showHideFloaters(true);
        return true;
    }
    modV4Globals::gLastUsedSourceFolder2 = folderOf(file2);

    coordinator.clear(true);
    ifControlWindowRole &control = modRoles::get<ifControlWindowRole>();
    control.setPageSelectorPage(1);
    control.loadPDF1(file1);
    control.loadPDF2(file2);
    app.showHideFloaters(true);
    return true;
}

}  // namespace modMenuCommands
