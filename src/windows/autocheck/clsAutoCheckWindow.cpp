/*
 * Makes the check window on demand and keeps a guarded pointer to it, which existingWindow clears
 * once the window is closed, so that window() then builds another.
 */
#include "windows/autocheck/clsAutoCheckWindow.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/WindowFront.h"
#include "windows/autocheck/winAutoCheck.h"

clsAutoCheckWindow::clsAutoCheckWindow(clsRasterizationManager *manager) : mManager(manager) {}

clsAutoCheckWindow::~clsAutoCheckWindow()
{
    // At quit the window goes with the role, before the coordinator.
    delete mWindow.data();
}

winAutoCheck *clsAutoCheckWindow::existingWindow() const
{
    // Deletion on close waits for the event loop, so a closed window can still be pointed to for a
    // while.
    if (mWindow && mWindow->isClosed())
        mWindow = nullptr;
    return mWindow.data();
}

winAutoCheck &clsAutoCheckWindow::window()
{
    if (winAutoCheck *open = existingWindow())
        return *open;
    clsRasterizationManager *manager = mManager ? mManager : modSingletonInstances::thePDFManager().get();
    auto *made = new winAutoCheck(manager);
    made->setAttribute(Qt::WA_DeleteOnClose);
    mWindow = made;
    made->show();
    return *made;
}

void clsAutoCheckWindow::show(bool withKeys)
{
    winAutoCheck &w = window();
    if (withKeys) {
        modV4Globals::bringToFront(&w);
        return;
    }
    w.show();
    w.raise();
}

void clsAutoCheckWindow::hide()
{
    // Asks existingWindow, not window(), since the latter would create and show a window just to
    // hide it.
    if (winAutoCheck *open = existingWindow())
        open->hide();
}
