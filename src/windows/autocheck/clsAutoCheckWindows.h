#pragma once
// The all-pages check window's part of the floating windows role: its accessor (the
// one window, made on first use), shown by "Check All Pages" and by the application
// when it comes to the front, hidden when it goes to the back. A window the user
// closed is gone; the next showing makes a new one. The text differences window is
// reached through its own accessor; the annotations window is left to the role's
// own stand-ins.
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "windows/textdiffs/clsTextDiffsWindow.h"

#include <QPointer>

class clsRasterizationManager;
class winAutoCheck;

class clsAutoCheckWindows : public ifFloatingWindowsRole {
public:
    // The windows follow the given coordinator; none: the program's.
    explicit clsAutoCheckWindows(clsRasterizationManager *manager = nullptr);
    ~clsAutoCheckWindows() override;
    clsAutoCheckWindows(const clsAutoCheckWindows &) = delete;
    clsAutoCheckWindows &operator=(const clsAutoCheckWindows &) = delete;

    void showAutoCheckWindow() override;
    void hideAutoCheckWindow() override;
    // The text differences window, through its own accessor.
    bool textDiffsWindowVisible() override { return mTextDiffs.visible(); }
    void showTextDiffsWindow() override { mTextDiffs.show(); }
    void closeTextDiffsWindow() override { mTextDiffs.close(); }
    clsTextDiffsWindow &textDiffs() { return mTextDiffs; }

    // winAutoCheck.winAutoCheck: the window, made (and shown) when there is none.
    winAutoCheck &window();
    // The window if one is open, shown or hidden.
    winAutoCheck *existingWindow() const;

private:
    clsRasterizationManager *mManager = nullptr;
    mutable QPointer<winAutoCheck> mWindow;
    clsTextDiffsWindow mTextDiffs;
};
