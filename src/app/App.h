#pragma once
#include "app/AppMenuCommands.h"
#include "foundation/roles/ifApplicationRole.h"
#include <QCursor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class clsFileDropTimer;
class clsShowControlWindowTimer;

// The application-level menu items whose handlers the application object
// carries, in binding order.
#define QV_APP_MENU_COMMANDS(X)                                                                          \
    X(About) X(FileExport) X(fileExportAllPages) X(FileLoadPageMap) X(FileOpen) X(filePackage)           \
    X(FileSavePageMap) X(FileSaveSettings) X(FilLoadSettings) X(helpCheckForUpdates)                     \
    X(HelpEmailBugReportComment) X(HelpGoToWebSite) X(helpDiriUpdatePrefs) X(MoveFirst) X(MoveLast)      \
    X(MoveNext) X(MovePrevious) X(OfflineHelp) X(QRVLHelp) X(View100) X(View200) X(View300) X(View400)   \
    X(View500) X(View600) X(ViewCloseView) X(ViewFitInView) X(ViewLarger) X(ViewNewView)                 \
    X(ViewShowComments) X(ViewShowDropWIndow) X(ViewShowTextDiffs) X(ViewSmaller)

// The application object: one per process, reached through App::instance().
// It runs the open event (start-up), the quit sequence, activation and
// appearance changes, and takes the documents the desktop hands over. It reaches
// the windows and managers of other parts through their roles (modRoles), and
// plays the application role for them.
class App : public QObject, public ifApplicationRole {
    Q_OBJECT
public:
    explicit App(QObject *parent = nullptr);
    ~App() override;
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // The running application object; none before it is made or after it is gone.
    static App *instance();

    // Window flags (their windows set and clear them through setFloaterShowing).
    bool mAutocheckWindowShowing = false;
    bool mControlWindowShowing = false;

    QString PlatformDecimalSep() const { return mPlatformDecimalSep; }
    void setPlatformDecimalSep(const QString &sep) { mPlatformDecimalSep = sep; }
    // The updater's working folder "QRVL4_Updater" (an absolute path).
    QString PrefFolder() const { return mPrefFolder; }
    void setPrefFolder(const QString &folder) { mPrefFolder = folder; }
    // The installed font families, built on first read.
    const QHash<QString, bool> &SystemFontNamesDict();
    void setSystemFontNamesDict(const QHash<QString, bool> &dict);
    clsShowControlWindowTimer *mControlWindowTimer() const { return mStartupTimer.get(); }

    // Version record.
    static qint64 getMajorVersion() { return 4; }
    static qint64 getMinorVersion() { return 0; }
    static qint64 getBugVersion() { return 47; }
    static qint64 getNonreleaseVersion() { return 0; }
    static qint64 NonReleaseVersion() { return getNonreleaseVersion(); }
    static qint64 getStageCode() { return 3; }
    static QString getShortVersion();
    static QString ShortVersion() { return getShortVersion(); }
    // The moment the program was built, in local time (AppBuildMoment.h).
    static QDateTime BuildDate();
    static QString ExecutableFile();
    QString getCurrentLocaleDecimalSep() const;

    // Debug mode asked for on the command line or in the environment; Shift at
    // start cannot always be read (Wayland, some X11 set-ups, offscreen).
    void setDebugRequested(bool requested) { mDebugRequested = requested; }

    // Events.
    void Event_Open();
    bool Event_CancelClose();
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();
    void Event_AppearanceChanged();
    void Event_OpenDocument(const QString &path);
    bool Event_UnhandledException(const QString &className, const QString &text);

    void saveAppPrefs();

    // The application role.
    bool IsQuiting() override { return mIsQuiting; }
    void setFloaterShowing(Floater floater, bool showing) override;
    void showHideFloaters(bool show) override;
    void startupComplete() override;
    void quitApplication() override;
    QString appShortVersion() override { return getShortVersion(); }
    QDateTime appBuildDate() override { return BuildDate(); }
    qint64 appStageCode() override { return getStageCode(); }
    QString appPrefFolder() override { return PrefFolder(); }
    void unhandledException(const QString &className, const QString &text) override
    {
        Event_UnhandledException(className, text);
    }

    // The application-wide mouse cursor: while set it shows over every window
    // and control of the program; none hands the cursor back to the controls.
    std::optional<QCursor> MouseCursor() override { return mMouseCursor; }
    void setMouseCursor(const std::optional<QCursor> &cursor) override;

    // Lets the cooperative-thread callers run on; threads here are preemptive.
    void YieldToNextThread() {}

    // Menu commands bound by item name.
    AppMenuCommands &menuCommands() { return mMenuCommands; }
    void bindMenuCommands();
#define QV_DECLARE_MENU_HANDLER(name) bool _##name##_Action();
    QV_APP_MENU_COMMANDS(QV_DECLARE_MENU_HANDLER)
#undef QV_DECLARE_MENU_HANDLER

    // Tests hand over their own file-drop timer; otherwise the process's one.
    void setFileDropTimer(clsFileDropTimer *timer) { mDropTimer = timer; }

signals:
    // The start-up timer has shown the control window: start-up is over.
    void startupFinished();

private:
    void runOpenStep(const char *step, const std::function<void()> &body);
    bool runQuitStep(const char *step, const std::function<void()> &body);
    void openAppearance();
    void openUpdaterFolder();
    void openCursors();
    void openPreferences();
    void openDebugMode();
    void restoreAppPrefs();
    // The text differences and Comments windows, when the stored choices show them:
    // a choice and its window come back together.
    void reopenFloatingWindows();
    void openPageShortcuts();
    void openSplash();
    void startupTimerAction();
    clsFileDropTimer &dropTimer();

    bool mIsQuiting = false;
    AppMenuCommands mMenuCommands;
    QString mPlatformDecimalSep;
    QString mPrefFolder;
    std::unique_ptr<QHash<QString, bool>> mSystemFontNamesDict;
    std::unique_ptr<clsShowControlWindowTimer> mStartupTimer;
    clsFileDropTimer *mDropTimer = nullptr;
    std::optional<QCursor> mMouseCursor;
    bool mDebugRequested = false;
    bool mOpenDone = false;
    QStringList mEarlyDocuments;  // handed over before the open event ran
};
