/*
 * Ties the menu item names to the functions that do the work. Binding fills the application's
 * command table with one small closure per item; a chosen item then goes from AppMenuCommands::run
 * through its closure to the handler here, and on to a function in the commands folder. The
 * handler's bool travels back the same way, false meaning the command declined.
 */
#include "app/App.h"
#include "app/commands/CompareCommand.h"
#include "app/commands/ExportCommands.h"
#include "app/commands/HelpCommands.h"
#include "app/commands/JobFileCommands.h"
#include "app/commands/PageCommands.h"
#include "app/commands/ViewCommands.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"

// Each application-level menu handler carries out its item's command; the coordinator
// is fetched anew for every command. Failures pass on to AppMenuCommands::run, which
// reports them as unhandled.
using namespace modMenuCommands;

namespace {
// The shared pointer fetched here is released on return, so the reference holds only while another
// owner keeps the coordinator alive. The coordinator must exist by the time a command that needs
// it runs.
clsRasterizationManager &coordinator()
{
    return *modSingletonInstances::thePDFManager();
}
}  // namespace

bool App::_FileOpen_Action() { return compareFiles(coordinator()); }
// The four settings and page map items share one function and differ only in the enum value
// passed.
bool App::_FileSaveSettings_Action() { return runJobFileCommand(JobFileCommand::SaveSettings, coordinator()); }
bool App::_FilLoadSettings_Action() { return runJobFileCommand(JobFileCommand::LoadSettings, coordinator()); }
bool App::_FileSavePageMap_Action() { return runJobFileCommand(JobFileCommand::SavePageMap, coordinator()); }
bool App::_FileLoadPageMap_Action() { return runJobFileCommand(JobFileCommand::LoadPageMap, coordinator()); }
bool App::_FileExport_Action() { return exportPageResults(coordinator()); }
bool App::_fileExportAllPages_Action() { return exportAllPageResults(coordinator()); }
bool App::_filePackage_Action() { return packageJob(coordinator()); }

bool App::_View100_Action() { return zoomToPercent(100); }
bool App::_View200_Action() { return zoomToPercent(200); }
bool App::_View300_Action() { return zoomToPercent(300); }
bool App::_View400_Action() { return zoomToPercent(400); }
bool App::_View500_Action() { return zoomToPercent(500); }
bool App::_View600_Action() { return zoomToPercent(600); }
bool App::_ViewFitInView_Action() { return fitInView(); }
// The flag is the direction: true zooms in, false zooms out.
bool App::_ViewLarger_Action() { return zoomStep(true); }
bool App::_ViewSmaller_Action() { return zoomStep(false); }
bool App::_ViewNewView_Action() { return newView(); }
bool App::_ViewCloseView_Action() { return closeView(); }
bool App::_ViewShowComments_Action() { return toggleShowComments(coordinator()); }
bool App::_ViewShowTextDiffs_Action() { return toggleShowTextDiffs(coordinator()); }
bool App::_ViewShowDropWIndow_Action() { return toggleDropWindow(); }

bool App::_MoveFirst_Action() { return movePage(PageMove::First, coordinator()); }
bool App::_MoveLast_Action() { return movePage(PageMove::Last, coordinator()); }
bool App::_MoveNext_Action() { return movePage(PageMove::Next, coordinator()); }
bool App::_MovePrevious_Action() { return movePage(PageMove::Previous, coordinator()); }

bool App::_QRVLHelp_Action() { return showHelp(); }
bool App::_helpDiriUpdatePrefs_Action() { return editUpdateSchedule(); }
bool App::_helpCheckForUpdates_Action() { return checkForUpdatesNow(); }
bool App::_HelpGoToWebSite_Action() { return openWebSite(); }
bool App::_HelpEmailBugReportComment_Action() { return emailBugReport(); }
bool App::_About_Action() { return showAbout(); }
// Bound to a name no menu item carries: nothing to do.
bool App::_OfflineHelp_Action() { return true; }

// Binding again is harmless, as each name simply replaces its own entry.
void App::bindMenuCommands()
{
// For View100 this stores a closure under "view100" that calls _View100_Action(). The closures
// hold a bare this, which stays valid because the table is a member of the same object and App
// cannot be copied.
#define QV_BIND_MENU_HANDLER(name) mMenuCommands.AddMenuHandler(#name, [this] { return _##name##_Action(); });
    // The same list declares the handlers in App.h, so a name added there also needs its
    // _Name_Action body in this program, or the link fails.
    QV_APP_MENU_COMMANDS(QV_BIND_MENU_HANDLER)
#undef QV_BIND_MENU_HANDLER
}
