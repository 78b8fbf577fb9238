/*
 * Hands each Help menu command to a role that modRoles looks up at the moment of the call, so
 * nothing is kept here between calls. The web page command also computes something of its own: it
 * takes the address from the preferences or falls back to the built-in one. Each command answers
 * true whatever the role did, so the answer says nothing about success.
 */
#include "app/commands/HelpCommands.h"

#include "app/commands/CommandSeams.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/tqXMLPrefs.h"

namespace modMenuCommands {

QUrl productWebPageURL()
{
    const QUrl fallback(QString::fromLatin1(kProductWebPageURL));
    const auto &prefs = modV4Globals::gThePrefs;
    // The preferences object may not exist; a null one counts like an absent preference, and the
    // built-in address is used without a log line.
    if (!prefs || !prefs->hasPref(QStringLiteral("productWebPageURL")))
        return fallback;
    // The preferences file is the user's to edit: only a web address goes to the
    // desktop, never a local file or a program's own scheme.
    const QUrl stored(prefs->getPref(QStringLiteral("productWebPageURL")).toString(), QUrl::StrictMode);
    // A bare host name has no scheme, so it parses as a relative address and falls through to the
    // built-in page.
    const QString scheme = stored.scheme().toLower();
    if (stored.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !stored.host().isEmpty())
        return stored;
    modDebug::debug(QStringLiteral("App.productWebPageURL - not a web address, the built-in one is used: ") +
                    stored.toString());
    return fallback;
}

bool showHelp()
{
    modRoles::get<ifStartupWindowsRole>().showHelpViewer();
    return true;
}

bool editUpdateSchedule()
{
    // The answer of the schedule dialog decides whether the check is asked for at all.
    ifUpdateRole &updates = modRoles::get<ifUpdateRole>();
    if (updates.doUpdatePrefsUI())
        updates.checkForUpdatesIfNecessary();
    return true;
}

bool checkForUpdatesNow()
{
    modRoles::get<ifUpdateRole>().doCheckForUpdate(false);
    return true;
}

bool openWebSite()
{
    modRoles::get<ifCommandLauncherRole>().openUrl(productWebPageURL());
    return true;
}

bool showAbout()
{
    modRoles::get<ifStartupWindowsRole>().doAbout();
    return true;
}

bool emailBugReport()
{
    modRoles::get<ifStartupWindowsRole>().emailBugReport();
    return true;
}

}  // namespace modMenuCommands
