/*
 * Fills and empties the modRoles registry, which ties each role interface to the object that plays
 * it. Code elsewhere asks for an interface with modRoles::get and does not name the concrete
 * class, so installation has to come before App::Event_Open, which already fetches the
 * startup-window, menu and window-registry roles. Both functions cover the same fifteen roles, but
 * removal follows its own order, not the reverse of installation.
 */
#include "app/AppRoles.h"

#include "app/App.h"
#include "app/ExportSettingsDialogAdapter.h"
#include "app/ProgressWindowAdapter.h"
#include "app/clsWindowManager.h"
#include "app/menus/clsMenuRole.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifDocumentFilesRole.h"
#include "foundation/roles/ifDocumentOpeningRole.h"
#include "foundation/roles/ifFileOpeningRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "report/clsJobFilesRole.h"
#include "report/clsResultsReportRole.h"
#include "update/clsDiriUpdateManager.h"
#include "view/clsKeyTracker.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/clsFloatingWindows.h"
#include "windows/controller/clsControlWindowRole.h"
#include "windows/filedrop/clsFileOpeningRole.h"
#include "windows/opening/clsOpeningDialogs.h"
#include "windows/pickers/clsControllerPickersRole.h"

namespace AppRoles {

void installProgramRoles(const std::shared_ptr<App> &app)
{
    // The application goes in first: each make_shared below runs its constructor at once, and such
    // a constructor can only find roles installed above it.
    modRoles::install<ifApplicationRole>(app);
    modRoles::install<ifControlWindowRole>(std::make_shared<clsControlWindowRole>());
    modRoles::install<ifStartupWindowsRole>(std::make_shared<clsStartupWindowsRole>());
    modRoles::install<ifDocumentFilesRole>(std::make_shared<clsJobFilesRole>());
    modRoles::install<ifFileOpeningRole>(std::make_shared<clsFileOpeningRole>());
    modRoles::install<ifDocumentOpeningRole>(std::make_shared<clsOpeningDialogs>());
    modRoles::install<ifFloatingWindowsRole>(std::make_shared<clsFloatingWindows>());
    modRoles::install<ifResultsReportRole>(std::make_shared<clsResultsReportRole>());
    modRoles::install<ifKeyTrackerRole>(std::make_shared<clsKeyTracker>());
    modRoles::install<ifExportSettingsDialogRole>(std::make_shared<ExportSettingsDialogAdapter>());
    modRoles::install<ifProgressWindowRole>(std::make_shared<ProgressWindowAdapter>());
    // The menu role gets a plain pointer to the commands held by the application object, so app
    // must not be null here.
    modRoles::install<ifMenuRole>(std::make_shared<clsMenuRole>(&app->menuCommands()));
    modRoles::install<ifWindowRegistryRole>(std::make_shared<clsWindowManager>());
    modRoles::install<ifControllerPickersRole>(std::make_shared<clsControllerPickersRole>());
    modRoles::install<ifUpdateRole>(std::make_shared<clsDiriUpdateManager>());
}

// Installing nullptr drops the registry's reference to an object. A role added to
// installProgramRoles needs its line here too, or its object stays registered after the others are
// gone.
void removeProgramRoles()
{
    modRoles::install<ifExportSettingsDialogRole>(nullptr);
    modRoles::install<ifProgressWindowRole>(nullptr);
    modRoles::install<ifControllerPickersRole>(nullptr);
    modRoles::install<ifStartupWindowsRole>(nullptr);
    modRoles::install<ifControlWindowRole>(nullptr);
    modRoles::install<ifWindowRegistryRole>(nullptr);
    modRoles::install<ifMenuRole>(nullptr);
    modRoles::install<ifFloatingWindowsRole>(nullptr);
    modRoles::install<ifDocumentFilesRole>(nullptr);
    modRoles::install<ifResultsReportRole>(nullptr);
    modRoles::install<ifFileOpeningRole>(nullptr);
    modRoles::install<ifDocumentOpeningRole>(nullptr);
    modRoles::install<ifUpdateRole>(nullptr);
    modRoles::install<ifKeyTrackerRole>(nullptr);
    // The application role goes last because closing windows may still call it, as
    // PlaceholderControlWindow::Event_close does through setFloaterShowing.
    modRoles::install<ifApplicationRole>(nullptr);
}

}  // namespace AppRoles
