#pragma once
#include <QString>
#include <optional>

class QAction;

// The services that the application shell calls on subsystems not built yet.
// Each is one plain function; the subsystem named beside it replaces the body.
// None of them is finished work (most log and do nothing), except the four calls
// on the comparison coordinator marked below.
namespace StartupSeams {

// FileTypes._Initialize: the table of document types (file opening and document types).
void registerDocumentTypes();
// Menu_Brantel: builds the main menu set once and installs it (menu bars and viewer-window registry).
void installMainMenuBar();
// The shared action of a menu item by its name, or none (menu bars and viewer-window registry).
QAction *menuItemNamed(const QString &itemName);
// The command of one of the application-level menu items; true when carried out (menu commands and enabling).
bool doMenuCommand(const QString &itemName);

// winController: shows / hides the control window; until it exists a placeholder titled "Quorvel" (control window).
void showControlWindow();
void hideControlWindow();
// winController.loadPDF1 / loadPDF2 (control window): the coordinator's part is done
// (the document is opened and compared); the window's own part comes with it.
void loadPDF1(const std::optional<QString> &path);
void loadPDF2(const std::optional<QString> &path);
// winAutoCheck: shows / hides the all-pages check window (all-pages check window).
void showAutoCheckWindow();
void hideAutoCheckWindow();
// winFileDropAsk.askWhich: the "Which PDF ?" question, 1, 2 or 0 (file opening and document types).
qint64 askWhich();

// clsRasterizationManager.settingsLoadFromFile (job files and package).
void settingsLoadFromFile(const QString &path);
// The next four are served by the comparison coordinator (AppCoordinator.cpp).
// clsRasterizationManager.AutocheckInProgress.
bool autocheckInProgress();
// clsRasterizationManager.cancelAutoCheck.
void cancelAutoCheck(bool clearResults);
// Cancels every page, difference and check worker and joins it before quit.
void cancelAndJoinWorkers();
// clsRasterizationManager.savePrefs.
void coordinatorSavePrefs();

// modSingletonInstances.theWindowManager: creates the registry (menu bars and viewer-window registry).
void createWindowManager();
// clsWindowManager.WindowsSynched (menu bars and viewer-window registry).
bool windowsSynched();
void setWindowsSynched(bool synched);
// clsWindowManager.getViewerWindowCount / makeNewViewerWindow (menu bars and viewer-window registry).
qint64 viewerWindowCount();
void makeNewViewerWindow();

// clsDiriUpdateManager.savePrefs (update checking).
void updateManagerSavePrefs();
// clsDiriUpdateManager.checkForUpdatesIfNecessary (update checking).
void checkForUpdatesIfNecessary();

// winDebug: shows the debug window, which subscribes to the log (about, progress and diagnostics windows).
void showDebugWindow();
// winAbout.doStartup: the 2500 ms splash, the update check, then App::startupComplete (about box).
void aboutBoxDoStartup();
// The error report window for an exception nobody caught (about, progress and diagnostics windows).
void showErrorReport(const QString &className, const QString &text);

// modSingletonInstances.theIconRenderer: renders the named icons (common controls and icon rendering).
void createIconRenderer();

// Closes and frees the stand-in windows above; called before the application object goes.
void releaseSeamWindows();

}  // namespace StartupSeams
