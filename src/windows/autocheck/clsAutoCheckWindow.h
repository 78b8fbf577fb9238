#pragma once
// The all-pages check window's accessor: the one window, made on first use, shown by
// "Check All Pages" and by the application when it comes to the front, hidden when
// it goes to the back. A window the user closed is gone; the next showing makes a
// new one.
#include <QPointer>

class clsRasterizationManager;
class winAutoCheck;

class clsAutoCheckWindow {
public:
    // The window follows the given coordinator; none: the program's.
    explicit clsAutoCheckWindow(clsRasterizationManager *manager = nullptr);
    ~clsAutoCheckWindow();
    clsAutoCheckWindow(const clsAutoCheckWindow &) = delete;
    clsAutoCheckWindow &operator=(const clsAutoCheckWindow &) = delete;

    // winAutoCheck.winAutoCheck: the window, made (and shown) when there is none.
    winAutoCheck &window();
    // The window if one is open, shown or hidden.
    winAutoCheck *existingWindow() const;

    // Shown and raised; with the keys too where the user asked for it.
    void show(bool withKeys);
    void hide();

private:
    clsRasterizationManager *mManager = nullptr;
    mutable QPointer<winAutoCheck> mWindow;
};
