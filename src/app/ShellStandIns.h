#pragma once
// The shell's own stand-ins for windows still to come. Each plays its window's role
// with what exists today, and goes when that window is installed in AppRoles.cpp.
#include "foundation/roles/ifStartupWindowsRole.h"

#include <memory>

// winAbout.doStartup: a plain splash for 2500 ms (skipped under tests and the
// offscreen platform), the update check, then the application's startupComplete.
class StandInAboutBox final : public ifStartupWindowsRole {
public:
    void aboutBoxDoStartup() override;
};
