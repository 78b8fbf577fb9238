#include "windows/controller/clsControlWindowRole.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/controller/winController.h"

#include <exception>

clsControlWindowRole::clsControlWindowRole() = default;

clsControlWindowRole::~clsControlWindowRole() = default;

winController *clsControlWindowRole::window()
{
    if (!mWindow) {
        try {
            mWindow = std::make_unique<winController>();
        } catch (const std::exception &e) {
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

QWidget *clsControlWindowRole::controlWindow()
{
    return window();
}

void clsControlWindowRole::closeControlWindow()
{
    if (!mWindow)
        return;
    mWindow->closeForQuit();
    mWindow.reset();
}
