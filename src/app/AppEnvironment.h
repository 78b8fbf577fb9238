#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class QKeySequence;

// Everything the application shell asks of the rest of the program, in one
// place: the preferences store, the alerts and the windows and managers of
// other subsystems. The running program uses LiveAppEnvironment; tests hand the
// shell a fake so start-up, quit and the file-drop decisions run headless.
class AppEnvironment {
public:
    virtual ~AppEnvironment() = default;

    // Preferences store (gThePrefs).
    virtual bool hasPrefsStore() = 0;
    virtual void createPrefsStore() = 0;  // reads the file; may throw
    virtual bool hasPref(const QString &key) = 0;
    virtual QVariant getPref(const QString &key) = 0;
    virtual void putPref(const QString &key, const QVariant &value) = 0;
    virtual bool savePrefsOK() = 0;  // shows the store's own message on failure

    // Alerts.
    virtual void errorAlert(const QString &message, const QString &explanation) = 0;
    virtual void plainMessageBox(const QString &text) = 0;
    virtual void showErrorReport(const QString &className, const QString &text) = 0;

    // Comparison coordinator.
    virtual bool autocheckInProgress() = 0;
    virtual void cancelAutoCheck(bool clearResults) = 0;
    virtual void cancelAndJoinWorkers() = 0;
    virtual void coordinatorSavePrefs() = 0;
    virtual void settingsLoadFromFile(const QString &path) = 0;

    // Viewer-window registry.
    virtual void createWindowManager() = 0;
    virtual bool windowsSynched() = 0;
    virtual void setWindowsSynched(bool synched) = 0;
    virtual qint64 viewerWindowCount() = 0;
    virtual void makeNewViewerWindow() = 0;

    // Update manager.
    virtual void updateManagerSavePrefs() = 0;

    // Floating windows.
    virtual void showControlWindow() = 0;
    virtual void hideControlWindow() = 0;
    virtual void showAutoCheckWindow() = 0;
    virtual void hideAutoCheckWindow() = 0;
    // True while a non-floating window of the program is on screen; on Linux a
    // hidden floater has no Dock icon to come back through.
    virtual bool anyDocumentWindowVisible() = 0;

    // Control window's document loading; no path leaves the document as it is.
    virtual void loadPDF1(const std::optional<QString> &path) = 0;
    virtual void loadPDF2(const std::optional<QString> &path) = 0;
    // "Which PDF ?" question: 1 PDF 1, 2 PDF 2, 0 Cancel.
    virtual qint64 askWhich() = 0;

    // Start-up services.
    virtual void registerDocumentTypes() = 0;
    virtual void installMainMenuBar() = 0;
    virtual bool setMenuItemShortcut(const QString &itemName, const QKeySequence &keys) = 0;
    virtual void showDebugWindow() = 0;
    virtual QString pdfLibraryVersion() = 0;
    virtual void aboutBoxDoStartup() = 0;  // splash, update check, App::startupComplete
    virtual void createIconRenderer() = 0;
    virtual bool systemAppearanceIsDark() = 0;
    virtual void notifyDarkModeResponders() = 0;
};
