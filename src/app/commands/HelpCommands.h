#pragma once
// The Help menu's commands: help pages, update schedule and check, the web page, About.
#include <QUrl>

namespace modMenuCommands {

// The product's web page: the preference "productWebPageURL" when it holds an http or
// https address, else the maker's page.
inline constexpr const char *kProductWebPageURL = "https://www.varnholt.com/quorvel.html";
QUrl productWebPageURL();

// App._QRVLHelp_Action.
bool showHelp();
// App._helpDiriUpdatePrefs_Action: a check, when due, only after a more frequent schedule.
bool editUpdateSchedule();
// App._helpCheckForUpdates_Action: a check now that tells when nothing is new.
bool checkForUpdatesNow();
// App._HelpGoToWebSite_Action.
bool openWebSite();
// App._About_Action.
bool showAbout();
// App._HelpEmailBugReportComment_Action.
bool emailBugReport();

}  // namespace modMenuCommands
