/*
 * Declares the AppEnvironment used by the real program. Callers hold the interface and get the
 * object from liveAppEnvironment, so they need not know which subsystem answers. The class adds no
 * state, and its preference methods can be called before a store exists.
 */
#pragma once
#include "app/AppEnvironment.h"

// The running program's environment: the foundation's preferences store and
// alerts, and the other subsystems through StartupSeams.
class LiveAppEnvironment final : public AppEnvironment {
public:
    bool hasPrefsStore() override;
    // Puts a new store in place even when one already exists.
    void createPrefsStore() override;
    bool hasPref(const QString &key) override;
    // Gives an invalid QVariant when there is no store.
    QVariant getPref(const QString &key) override;
    void putPref(const QString &key, const QVariant &value) override;
    // Also false when there is no store to write.
    bool savePrefsOK() override;

    void errorAlert(const QString &message, const QString &explanation) override;
    void plainMessageBox(const QString &text) override;
    void showErrorReport(const QString &className, const QString &text) override;

    bool autocheckInProgress() override;
    void cancelAutoCheck(bool clearResults) override;
    void cancelAndJoinWorkers() override;
    void coordinatorSavePrefs() override;
    void settingsLoadFromFile(const QString &path) override;

    void createWindowManager() override;
    bool windowsSynched() override;
    void setWindowsSynched(bool synched) override;
    qint64 viewerWindowCount() override;
    void makeNewViewerWindow() override;

    void updateManagerSavePrefs() override;

    void showControlWindow() override;
    void hideControlWindow() override;
    void showAutoCheckWindow() override;
    void hideAutoCheckWindow() override;
    // Counts visible normal windows and dialogs, but neither tool windows nor the control window.
    bool anyDocumentWindowVisible() override;

    // The optional is handed on as it is, so an absent path stays distinct from an empty one.
    void loadPDF1(const std::optional<QString> &path) override;
    void loadPDF2(const std::optional<QString> &path) override;
    qint64 askWhich() override;

    void registerDocumentTypes() override;
    void installMainMenuBar() override;
    // Returns false, with no shortcut set, when no menu item has that name.
    bool setMenuItemShortcut(const QString &itemName, const QKeySequence &keys) override;
    void showDebugWindow() override;
    QString pdfLibraryVersion() override;
    void aboutBoxDoStartup() override;
    void createIconRenderer() override;
    bool systemAppearanceIsDark() override;
    void notifyDarkModeResponders() override;
};

// The process's one live environment.
AppEnvironment &liveAppEnvironment();
