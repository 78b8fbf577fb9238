#pragma once
// The shell's own stand-ins for windows still to come. Each plays its window's role
// with what exists today, and goes when that window is installed in AppRoles.cpp.
#include "foundation/roles/ifStartupWindowsRole.h"

#include <QDialog>

#include <memory>

// winAbout.doStartup: a splash for 2500 ms (skipped under tests and the offscreen
// platform), the update check, then the application's startupComplete.
class StandInAboutBox final : public ifStartupWindowsRole {
public:
    void aboutBoxDoStartup() override;
    void showHelpViewer() override;

    // The splash as the about box's form lays it out, 400 x 250 and not resizable,
    // so a window manager has room for its whole title: the program's icon, the
    // three version lines and "Initializing...".
    static std::unique_ptr<QDialog> makeSplash();
};
