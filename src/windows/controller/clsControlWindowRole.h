#pragma once
// Plays the control window's role: owns the one winController, made on first use.
// A window whose form cannot be built is reported as an unhandled error and left
// out: every call then does nothing until a later call builds it.
#include "foundation/roles/ifControlWindowRole.h"

#include <memory>

class winController;

class clsControlWindowRole final : public ifControlWindowRole {
public:
    clsControlWindowRole();
    ~clsControlWindowRole() override;

    void showControlWindow() override;
    void hideControlWindow() override;
    void loadPDF1(const std::optional<QString> &path) override;
    void loadPDF2(const std::optional<QString> &path) override;
    void setPageSelectorPage(qint64 page) override;
    QWidget *controlWindow() override;
    void closeControlWindow() override;

    // The window if it has been made, without making it.
    winController *existingWindow() const { return mWindow.get(); }

private:
    winController *window();
    std::unique_ptr<winController> mWindow;
    bool mBuilding = false;
};
