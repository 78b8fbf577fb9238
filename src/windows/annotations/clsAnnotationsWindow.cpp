/*
 * Keeps a single comments window behind a QPointer and makes it only when window() or show() needs
 * one. The other calls go through existingWindow(), so they share one view of whether a window is
 * open.
 */
#include "windows/annotations/clsAnnotationsWindow.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/WindowFront.h"
#include "windows/annotations/winPDFComments.h"

#include <memory>

clsAnnotationsWindow::clsAnnotationsWindow(clsRasterizationManager *manager) : mManager(manager) {}

clsAnnotationsWindow::~clsAnnotationsWindow()
{
    // At quit the window goes with the role, before the coordinator.
    delete mWindow.data();
}

winPDFComments *clsAnnotationsWindow::existingWindow() const
{
    // A closing window may not be destroyed yet, so the pointer can still be set; dropping it here
    // lets window() make a new one in the meantime.
    if (mWindow && mWindow->isClosed())
        mWindow = nullptr;
    return mWindow.data();
}

winPDFComments &clsAnnotationsWindow::window()
{
    if (winPDFComments *open = existingWindow())
        return *open;
    clsRasterizationManager *manager = mManager ? mManager : modSingletonInstances::thePDFManager().get();
    auto made = std::make_unique<winPDFComments>(manager);
    made->setAttribute(Qt::WA_DeleteOnClose);
    // A failing open drops the half-made window (the unique_ptr) and passes on.
    made->Event_Open();
    // Stored only after Event_Open() has returned; from here Qt deletes the window on close, and
    // the QPointer then turns null by itself.
    mWindow = made.release();
    mWindow->show();
    return *mWindow;
}

bool clsAnnotationsWindow::visible() const
{
    const winPDFComments *open = existingWindow();
    return open && open->isVisible();
}

void clsAnnotationsWindow::show(bool withKeys)
{
    winPDFComments &w = window();
    if (withKeys) {
        modV4Globals::bringToFront(&w);
        return;
    }
    w.show();
    w.raise();
}

void clsAnnotationsWindow::close()
{
    if (winPDFComments *open = existingWindow())
        open->close();
}
