/*
 * Builds the control window lazily and forwards calls to it. Showing, loading, setting the page
 * and asking for the widget go through window(), which may build it; hiding and closing look at
 * the stored pointer and never do.
 */
#include "windows/controller/clsControlWindowRole.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "view/contPageSelector.h"
#include "windows/controller/winController.h"

#include <exception>

clsControlWindowRole::clsControlWindowRole() = default;

// Defined here, where winController is a complete type, as the unique_ptr needs to delete it.
clsControlWindowRole::~clsControlWindowRole() = default;

winController *clsControlWindowRole::window()
{
    // Asked again while it is being built (the coordinator looks for the screen the
    // window is on): there is no window yet.
    if (!mWindow && !mBuilding) {
        mBuilding = true;
        try {
            mWindow = std::make_unique<winController>();
            mBuilding = false;
        } catch (const std::exception &e) {
            // Cleared on failure too, and before the report: left set, it would make every later
            // call return null without trying again.
            mBuilding = false;
            modRoles::get<ifApplicationRole>().unhandledException(
                "std::exception", QStringLiteral("winController.CreateControls - ") + QString::fromUtf8(e.what()));
            return nullptr;
        }
    }
    return mWindow.get();
}

void clsControlWindowRole::showControlWindow()
{
    if (winController *w = window()) {
        w->show();
        w->raise();
    }
}

void clsControlWindowRole::hideControlWindow()
{
    if (mWindow)
        mWindow->hide();
}

void clsControlWindowRole::loadPDF1(const std::optional<QString> &path)
{
    if (winController *w = window())
        w->loadPDF1(path);
}

void clsControlWindowRole::loadPDF2(const std::optional<QString> &path)
{
    if (winController *w = window())
        w->loadPDF2(path);
}

void clsControlWindowRole::setPageSelectorPage(qint64 page)
{
    if (winController *w = window())
        w->contPageSelector1()->setPage(page);
}

QWidget *clsControlWindowRole::controlWindow()
{
    // Asking for the widget can build the window, and gives null while it is being built or when
    // that failed.
    return window();
}

void clsControlWindowRole::closeControlWindow()
{
    if (!mWindow)
        return;
    // Runs while the window is still owned; the reset then destroys it, and a later window() would
    // build another.
    mWindow->closeForQuit();
    mWindow.reset();
}
