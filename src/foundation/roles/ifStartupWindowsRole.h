#pragma once
// The about box, the debug window and the error report window.
#include <QString>

class ifStartupWindowsRole {
public:
    virtual ~ifStartupWindowsRole() = default;

    // winAbout.doStartup: the splash, the update check, then the application's
    // startupComplete. Stand-in: straight to startupComplete.
    virtual void aboutBoxDoStartup();
    // winDebug: shown in debug mode; subscribes to the log.
    virtual void showDebugWindow() {}
    // The error report window for an exception nobody caught. Stand-in: logged.
    virtual void showErrorReport(const QString &className, const QString &text);
    // winAbout.doAbout: the About box, modal. Stand-in: a log line.
    virtual void doAbout();
    // winHelpViewer.Show: the help window, shown or brought to the front. Stand-in: a log line.
    virtual void showHelpViewer();
    // App._HelpEmailBugReportComment_Action: a new e-mail to the support address.
    // Stand-in: a log line.
    virtual void emailBugReport();
};
