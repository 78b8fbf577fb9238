// The stand-in bodies that do more than nothing: they say what is not there yet.
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifDocumentFilesRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"

namespace {
// Logs the name of the missing part and returns, so a caller carries on as if its call had done
// nothing.
void notYet(const QString &what)
{
    modDebug::debug("Roles - not built yet: " + what);
}
}  // namespace

void ifWindowRegistryRole::makeNewViewerWindow()
{
    notYet("makeNewViewerWindow");
}

// Closes nothing, whatever keepFirst says, so windows that are open stay open.
void ifWindowRegistryRole::closeAllWindows(bool keepFirst)
{
    (void)keepFirst;
    notYet("closeAllWindows");
}

bool ifMenuRole::doMenuCommand(const QString &itemName)
{
    notYet("menu command " + itemName);
    // false tells the caller that no handler took the item.
    return false;
}

// Logs the exception and returns; it neither opens the error report window itself nor ends the
// program.
void ifApplicationRole::unhandledException(const QString &className, const QString &text)
{
    modDebug::debug(QString("App.Event_UnhandledException - %1: %2").arg(className, text));
}

void ifStartupWindowsRole::aboutBoxDoStartup()
{
    // Start-up has to go on without a splash, so the application role is told at once; otherwise
    // nothing here would start its timer for the control window.
    modRoles::get<ifApplicationRole>().startupComplete();
}

void ifStartupWindowsRole::showErrorReport(const QString &className, const QString &text)
{
    notYet("error report window for " + className + ": " + text);
}

void ifStartupWindowsRole::doAbout()
{
    notYet("the About box");
}

void ifStartupWindowsRole::showHelpViewer()
{
    notYet("the help window");
}

void ifStartupWindowsRole::emailBugReport()
{
    notYet("the bug report e-mail");
}

void ifUpdateRole::doCheckForUpdate(bool silent)
{
    notYet(QString("the update check (silent %1)").arg(silent ? "true" : "false"));
}

bool ifUpdateRole::doUpdatePrefsUI()
{
    notYet("the update settings dialog");
    // Reads as a dialog that was not confirmed, so a caller has no more frequent schedule to act
    // on.
    return false;
}

void ifDocumentFilesRole::settingsLoadFromFile(const QString &path)
{
    notYet("settingsLoadFromFile " + path);
}

void ifDocumentFilesRole::pageMapLoadFromFile(const QString &path)
{
    notYet("pageMapLoadFromFile " + path);
}

modV4Globals::vhExportSettings ifDocumentFilesRole::currentExportSettings()
{
    // The result is taken at the time of the call; choices confirmed later need a new call.
    return modV4Globals::gLastUsedExportSettings;
}
