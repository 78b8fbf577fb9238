#pragma once
// The View menu's commands: zoom of the front-most viewer, new and closed viewers,
// the comments and text differences switches and the drop pad.
#include <QtGlobal>

class clsRasterizationManager;

namespace modMenuCommands {

// App._View100_Action to _View600_Action: the front-most viewer at that percentage.
bool zoomToPercent(qint64 percent);
// App._ViewFitInView_Action.
bool fitInView();
// App._ViewLarger_Action and _ViewSmaller_Action: the next zoom step up or down,
// about the middle of the front-most viewer's picture view.
bool zoomStep(bool larger);
// App._ViewNewView_Action.
bool newView();
// App._ViewCloseView_Action: closes the viewer activated last.
bool closeView();
// App._ViewShowComments_Action and _ViewShowTextDiffs_Action: switch the flag over.
bool toggleShowComments(clsRasterizationManager &coordinator);
bool toggleShowTextDiffs(clsRasterizationManager &coordinator);
// App._ViewShowDropWIndow_Action: closes the drop pad, or shows it.
bool toggleDropWindow();

}  // namespace modMenuCommands
