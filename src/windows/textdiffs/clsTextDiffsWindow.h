#pragma once
// The text differences window's accessor: the one window, made and opened on first
// use, found without being made, and closed. A window the user closed is gone; the
// next showing makes a new one.
#include <QPointer>

class clsRasterizationManager;
class DiffWin;

class clsTextDiffsWindow {
public:
    // The window follows the given coordinator; none: the program's.
    explicit clsTextDiffsWindow(clsRasterizationManager *manager = nullptr);
    ~clsTextDiffsWindow();
    clsTextDiffsWindow(const clsTextDiffsWindow &) = delete;
    clsTextDiffsWindow &operator=(const clsTextDiffsWindow &) = delete;

    // DiffWin: the window, made, opened and shown when there is none.
    DiffWin &window();
    // The open window, shown or hidden; none after it was closed.
    DiffWin *existingWindow() const;

    bool visible() const;
    // Shown and raised; with the keys too where the user asked for it.
    void show(bool withKeys);
    // Closes the window if one is open; never makes one.
    void close();

private:
    clsRasterizationManager *mManager = nullptr;
    mutable QPointer<DiffWin> mWindow;
};
