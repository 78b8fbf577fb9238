#include "app/commands/ViewCommands.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "model/clsPDFRasterParams.h"
#include "view/PictureViewContainer.h"
#include "windows/filedrop/winFileOpenPad.h"
#include "windows/viewer/winPDFviewer.h"

#include <QWidget>

namespace modMenuCommands {
namespace {

ifWindowRegistryRole &registry()
{
    return modRoles::get<ifWindowRegistryRole>();
}

// The viewer nearest the front in the window order, or none.
winPDFviewer *frontMostViewer()
{
    return qobject_cast<winPDFviewer *>(registry().getFrontMostViewerWindow());
}

const char *kFlagHooked = "qvShowDropWindowHooked";

}  // namespace

bool zoomToPercent(qint64 percent)
{
    if (winPDFviewer *viewer = frontMostViewer())
        viewer->setViewPercent(percent);
    return true;
}

bool fitInView()
{
    if (winPDFviewer *viewer = frontMostViewer())
        viewer->SetView2FitInView();
    return true;
}

bool zoomStep(bool larger)
{
    winPDFviewer *viewer = frontMostViewer();
    if (!viewer)
        return true;
    PictureViewContainer *view = viewer->PictureViewContainer1();
    // The whole control, rulers and scroll bars included; halves cut to whole numbers.
    const qint64 x = view->width() / 2;
    const qint64 y = view->height() / 2;
    if (larger)
        view->setNextHigherScaleFactor(x, y);
    else
        view->setNextLowerScaleFactor(x, y);
    return true;
}

bool newView()
{
    registry().openNewViewerWindow();
    return true;
}

bool closeView()
{
    if (!registry().activeViewerWindow())
        return true;
    if (QWidget *viewer = registry().activeViewerWindow())
        viewer->close();
    return true;
}

bool toggleShowComments(clsRasterizationManager &coordinator)
{
    const bool shown = coordinator.getRasterParams().showAnnotations();
    coordinator.setShowAnnotations(!shown);
    return true;
}

bool toggleShowTextDiffs(clsRasterizationManager &coordinator)
{
    const bool shown = coordinator.getRasterParams().showTextDiffs();
    coordinator.setShowTextDiffs(!shown);
    return true;
}

bool toggleDropWindow()
{
    // The flag decides; a flag left set without a pad (closed some other way) shows it again.
    if (registry().ShowDropWindow()) {
        if (winFileOpenPad *pad = winFileOpenPad::openPad()) {
            pad->close();
            return true;
        }
    }
    winFileOpenPad &pad = winFileOpenPad::instance();
    if (!pad.property(kFlagHooked).toBool()) {
        // However the pad closes (this command or its close box) it is gone after.
        pad.setProperty(kFlagHooked, true);
        QObject::connect(&pad, &QObject::destroyed, [] { registry().setShowDropWindow(false); });
    }
    pad.show();
    pad.raise();
    pad.activateWindow();
    registry().setShowDropWindow(true);
    return true;
}

}  // namespace modMenuCommands
