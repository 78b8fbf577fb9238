#pragma once
// The About box and the start-up splash, as the shell reaches them.
#include "foundation/roles/ifStartupWindowsRole.h"
#include "windows/diagnostics/modDiagnosticsWindows.h"
#include "windows/help/winHelpViewer.h"

class clsStartupWindowsRole final : public ifStartupWindowsRole {
public:
    // The splash, the update check, then startupComplete. Tests and the offscreen
    // platform have nobody to show the splash to: they go straight on.
    void aboutBoxDoStartup() override;
    void doAbout() override;
    void showErrorReport(const QString &className, const QString &text) override
    {
        modDiagnosticsWindows::showErrorReport(className, text);
    }
    void showDebugWindow() override { modDiagnosticsWindows::showDebugWindow(); }
    void emailBugReport() override { modDiagnosticsWindows::emailBugReport(); }
    void showHelpViewer() override { modHelpViewer::showHelpViewer(); }

    static bool splashSkipped();
};
