#pragma once
// The accessor of the one comparison coordinator (beside the foundation's others).
#include <memory>

class clsRasterizationManager;

namespace modSingletonInstances {

// Made on the first call, on the main thread, and kept until the process ends.
std::shared_ptr<clsRasterizationManager> thePDFManager();

}  // namespace modSingletonInstances
