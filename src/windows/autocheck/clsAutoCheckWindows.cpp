/*
 * Serves the floating windows role: the check window is built on first demand and dropped once
 * closed, while the text differences accessor is a member given the same coordinator pointer.
 */
#include "windows/autocheck/clsAutoCheckWindows.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "windows/autocheck/winAutoCheck.h"

clsAutoCheckWindows::clsAutoCheckWindows(clsRasterizationManager *manager) : mManager(manager), mTextDiffs(manager) {}

clsAutoCheckWindows::~clsAutoCheckWindows()
{
    // At quit the window goes with the role, before the coordinator.
    delete mWindow.data();
}

winAutoCheck *clsAutoCheckWindows::existingWindow() const
{
    if (mWindow && mWindow->isClosed())
        mWindow = nullptr;
    return mWindow.data();
}

winAutoCheck &clsAutoCheckWindows::window()
{
    if (winAutoCheck *open = existingWindow())
        return *open;
    // Looked up only when a window is made, so constructing the role does not touch the program's
    // coordinator.
    clsRasterizationManager *manager = mManager ? mManager : modSingletonInstances::thePDFManager().get();
    auto *made = new winAutoCheck(manager);
    made->setAttribute(Qt::WA_DeleteOnClose);
    mWindow = made;
    made->show();
    return *made;
}

void clsAutoCheckWindows::showAutoCheckWindow()
{
    winAutoCheck &w = window();
    // An existing window may be hidden, and window() returns it as it is.
    w.show();
    w.raise();
}

void clsAutoCheckWindows::hideAutoCheckWindow()
{
    if (winAutoCheck *open = existingWindow())
        open->hide();
}
