/*
 * Forwards to the coordinator's own singleton accessor, so both routes lead to the same instance.
 */
#include "engine/coordinator/modSingletonInstancesPDFManager.h"

#include "engine/coordinator/clsRasterizationManager.h"

namespace modSingletonInstances {

std::shared_ptr<clsRasterizationManager> thePDFManager() { return clsRasterizationManager::getSingletonInstance(); }

}  // namespace modSingletonInstances
