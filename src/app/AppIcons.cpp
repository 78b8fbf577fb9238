/*
 * Asks for the shared icon renderer and drops the result.
 */
#include "app/AppIcons.h"

#include "controls/clsIconRenderManager.h"

namespace AppIcons {

void createIconRenderer()
{
    modSingletonInstances::theIconRenderer();
}

}  // namespace AppIcons
