/*
 * Keeps a table of handlers keyed by lower-cased item name and runs the one a menu item asks for.
 * Storing and lookup fold the case alike, so "FilLoadSettings" and "filloadsettings" meet in one
 * entry.
 */
#include "app/AppMenuCommands.h"
#include "app/App.h"
#include "foundation/modDebug.h"
#include <exception>

const QStringList &AppMenuCommands::names()
{
    // Written out apart from QV_APP_MENU_COMMANDS in App.h, so a new item must be added to both,
    // at the same place.
    static const QStringList list{
        "About", "FileExport", "fileExportAllPages", "FileLoadPageMap", "FileOpen", "filePackage",
        "FileSavePageMap", "FileSaveSettings", "FilLoadSettings", "helpCheckForUpdates",
        "HelpEmailBugReportComment", "HelpGoToWebSite", "helpDiriUpdatePrefs", "MoveFirst", "MoveLast",
        "MoveNext", "MovePrevious", "OfflineHelp", "QRVLHelp", "View100", "View200", "View300", "View400",
        "View500", "View600", "ViewCloseView", "ViewFitInView", "ViewLarger", "ViewNewView",
        "ViewShowComments", "ViewShowDropWIndow", "ViewShowTextDiffs", "ViewSmaller"};
    return list;
}

void AppMenuCommands::AddMenuHandler(const QString &itemName, Handler handler)
{
    // A second handler for the same name replaces the first.
    mHandlers.insert(itemName.toLower(), std::move(handler));
}

bool AppMenuCommands::hasHandler(const QString &itemName) const
{
    return mHandlers.contains(itemName.toLower());
}

bool AppMenuCommands::run(const QString &itemName) const
{
    const auto found = mHandlers.constFind(itemName.toLower());
    // An empty handler counts as none, since calling an empty std::function throws.
    if (found == mHandlers.constEnd() || !*found)
        return false;
    try {
        return (*found)();
    } catch (const std::exception &e) {
        // Without an application object the failure only reaches the debug log.
        if (App *app = App::instance())
            app->Event_UnhandledException("std::exception", QString("menu command %1: %2").arg(itemName, e.what()));
        else
            modDebug::debug(QString("AppMenuCommands.run - %1: %2").arg(itemName, e.what()));
        return false;
    }
}
