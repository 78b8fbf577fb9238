#pragma once
// The Page menu's navigation: the coordinator decides whether a move is possible.
class clsRasterizationManager;

namespace modMenuCommands {

enum class PageMove { First, Last, Next, Previous };

// App._MoveFirst_Action, _MoveLast_Action, _MoveNext_Action, _MovePrevious_Action.
bool movePage(PageMove move, clsRasterizationManager &coordinator);

}  // namespace modMenuCommands
