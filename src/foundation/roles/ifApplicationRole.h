#pragma once
// What windows and the coordinator ask of the application object.
#include <QCursor>
#include <QDateTime>
#include <QString>
#include <optional>

class ifApplicationRole {
public:
    virtual ~ifApplicationRole() = default;

    // The floating windows whose visibility the application restores on activation.
    // The page-map editor is none: it is modal, and lives only for its run.
    enum class Floater { ControlWindow, AutocheckWindow };

    // App.IsQuiting: the quit sequence has begun.
    virtual bool IsQuiting() { return false; }
    virtual void setFloaterShowing(Floater floater, bool showing) { (void)floater, (void)showing; }
    // Hides (false) or shows again (true) the floating windows around a modal dialog.
    virtual void showHideFloaters(bool show) { (void)show; }
    // The about box's start-up sequence is over: arms the timer that shows the control window.
    virtual void startupComplete() {}
    // The application-wide mouse cursor: while set it shows over every window and
    // control of the program; none hands the cursor back to the controls.
    virtual std::optional<QCursor> MouseCursor() { return std::nullopt; }
    virtual void setMouseCursor(const std::optional<QCursor> &cursor) { (void)cursor; }
    // The version record, for windows that may not reach the application object:
    // the short version ("4.0.47.0"), the build moment and the release stage
    // (2 beta, 3 final).
    virtual QString appShortVersion() { return QStringLiteral("0.0.0.0"); }
    virtual QDateTime appBuildDate() { return {}; }
    virtual qint64 appStageCode() { return 3; }
    // App.PrefFolder: the updater's working folder "QRVL4_Updater" (absolute), made
    // by the open event; empty while there is none.
    virtual QString appPrefFolder() { return {}; }
    // Quits as File > Quit does: the event loop ends with exit code 0, then the quit
    // sequence closes every window and stores the preferences.
    virtual void quitApplication() {}
    // An exception nobody caught: logged and shown in the error report window.
    virtual void unhandledException(const QString &className, const QString &text);
};
