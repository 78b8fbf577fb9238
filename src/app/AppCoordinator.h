#pragma once
// The shell's road to the comparison coordinator: the one coordinator of the
// process, with the application's own services plugged in on first use.
#include <memory>

class clsRasterizationManager;

namespace AppCoordinator {
std::shared_ptr<clsRasterizationManager> coordinator();
}
