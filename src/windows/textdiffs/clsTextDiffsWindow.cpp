/*
 * Hands out a single window that is created on demand and tracked by a QPointer, which turns null
 * when the window is deleted. The other methods reach it through existingWindow(), so a closed
 * window counts as none; window() and show() then make a new one, while visible() and close()
 * leave it at that.
 */
#include "windows/textdiffs/clsTextDiffsWindow.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/WindowFront.h"
#include "windows/textdiffs/DiffWin.h"

clsTextDiffsWindow::clsTextDiffsWindow(clsRasterizationManager *manager) : mManager(manager) {}

clsTextDiffsWindow::~clsTextDiffsWindow()
{
    // At quit the window goes with the role, before the coordinator.
    delete mWindow.data();
}

DiffWin *clsTextDiffsWindow::existingWindow() const
{
    // Qt deletes a WA_DeleteOnClose window later, from the event loop, so a closed one can still
    // exist here. Dropping the pointer keeps it from being handed out again.
    if (mWindow && mWindow->isClosed())
        mWindow = nullptr;
    return mWindow.data();
}

DiffWin &clsTextDiffsWindow::window()
{
    if (DiffWin *open = existingWindow())
        return *open;
    clsRasterizationManager *manager = mManager ? mManager : modSingletonInstances::thePDFManager().get();
    auto made = std::make_unique<DiffWin>(manager);
    made->setAttribute(Qt::WA_DeleteOnClose);
    // A failing open drops the half-made window (the unique_ptr) and passes on.
    made->Event_Open();
    // Ownership passes here: from now on the window deletes itself on closing, or the destructor
    // deletes it.
    mWindow = made.release();
    mWindow->show();
    return *mWindow;
}

bool clsTextDiffsWindow::visible() const
{
    const DiffWin *open = existingWindow();
    return open && open->isVisible();
}

void clsTextDiffsWindow::show(bool withKeys)
{
    DiffWin &w = window();
    if (withKeys) {
        modV4Globals::bringToFront(&w);
        return;
    }
    w.show();
    w.raise();
}

void clsTextDiffsWindow::close()
{
    if (DiffWin *open = existingWindow())
        open->close();
}
