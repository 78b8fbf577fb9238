#pragma once
// The start-up's last step: the icon renderer (modSingletonInstances.theIconRenderer).
namespace AppIcons {
void createIconRenderer();
}
