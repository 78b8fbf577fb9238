#pragma once
// The annotations window's accessor: the one "Comments" window, made, opened and
// shown on first use, found without being made, and closed. A window that is closing
// counts as gone, so the close request its own closing sends back finds nothing to
// do, and no second window is made meanwhile. The next showing makes a new one.
#include <QPointer>

class clsRasterizationManager;
class winPDFComments;

class clsAnnotationsWindow {
public:
    // The window follows the given coordinator; none: the program's.
    explicit clsAnnotationsWindow(clsRasterizationManager *manager = nullptr);
    ~clsAnnotationsWindow();
    clsAnnotationsWindow(const clsAnnotationsWindow &) = delete;
    clsAnnotationsWindow &operator=(const clsAnnotationsWindow &) = delete;

    // winPDFComments: the window, made, opened and shown when there is none.
    winPDFComments &window();
    // The open window, shown or hidden; none once it has begun to close.
    winPDFComments *existingWindow() const;

    bool visible() const;
    // Shown and raised; with the keys too where the user asked for it.
    void show(bool withKeys);
    // Closes the window if one is open; never makes one.
    void close();

private:
    clsRasterizationManager *mManager = nullptr;
    mutable QPointer<winPDFComments> mWindow;
};
