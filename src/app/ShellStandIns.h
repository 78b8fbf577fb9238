#pragma once
// The shell's own stand-ins for windows still to come. Each plays its window's role
// with what exists today, and goes when that window is installed in AppRoles.cpp.
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"

#include <memory>

class PlaceholderControlWindow;

// winController: a small window titled "Quorvel" that shows the documents and the
// changed pixels; loading goes straight to the coordinator (the document is opened
// and compared, a running all-pages check is cancelled).
class StandInControlWindow final : public ifControlWindowRole {
public:
    StandInControlWindow();
    ~StandInControlWindow() override;

    void showControlWindow() override;
    void hideControlWindow() override;
    void loadPDF1(const std::optional<QString> &path) override;
    void loadPDF2(const std::optional<QString> &path) override;
    QWidget *controlWindow() override;

private:
    PlaceholderControlWindow &window();
    std::unique_ptr<PlaceholderControlWindow> mWindow;
};

// winAbout.doStartup: a plain splash for 2500 ms (skipped under tests and the
// offscreen platform), the update check, then the application's startupComplete.
class StandInAboutBox final : public ifStartupWindowsRole {
public:
    void aboutBoxDoStartup() override;
};
