#pragma once
// Where the program's own resources are: icons, named pictures, help pages and
// colour profiles all resolve through this one place.
#include <QString>

namespace modResources {

// QUORVEL_RESOURCES when set, else "Resources" beside the program's folder, else
// "resources" inside it.
QString resourcesFolder();

}  // namespace modResources
