/*
 * Turns each page move into one call on the coordinator and answers true whether or not the page
 * changed.
 */
#include "app/commands/PageCommands.h"

#include "engine/coordinator/clsRasterizationManager.h"

namespace modMenuCommands {

bool movePage(PageMove move, clsRasterizationManager &coordinator)
{
    // A value outside the enum matches no case and moves nothing.
    switch (move) {
    case PageMove::First:
        coordinator.moveFirst();
        break;
    case PageMove::Last:
        coordinator.moveLast();
        break;
    case PageMove::Next:
        coordinator.moveNext();
        break;
    case PageMove::Previous:
        coordinator.movePrevious();
        break;
    }
    return true;
}

}  // namespace modMenuCommands
