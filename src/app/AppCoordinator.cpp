#include "app/AppCoordinator.h"

#include "app/App.h"
#include "app/StartupSeams.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/ifCoordinatorServices.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"

namespace {

// What the coordinator asks of the application object. Windows that do not exist
// yet keep the coordinator's own stand-ins.
class AppServices final : public ifCoordinatorServices {
public:
    bool IsQuiting() override
    {
        const App *app = App::instance();
        return app && app->IsQuiting;
    }
};

}  // namespace

namespace AppCoordinator {

std::shared_ptr<clsRasterizationManager> coordinator()
{
    auto manager = modSingletonInstances::thePDFManager();
    static bool servicesInstalled = false;
    if (manager && !servicesInstalled) {
        manager->setServices(std::make_shared<AppServices>());
        servicesInstalled = true;
    }
    return manager;
}

}  // namespace AppCoordinator

// The shell's calls on the coordinator (declared with the other start-up services).
namespace StartupSeams {

bool autocheckInProgress()
{
    const auto manager = AppCoordinator::coordinator();
    return manager && manager->AutocheckInProgress();
}

void cancelAutoCheck(bool clearResults)
{
    if (const auto manager = AppCoordinator::coordinator())
        manager->cancelAutoCheck(clearResults);
}

void cancelAndJoinWorkers()
{
    if (const auto manager = AppCoordinator::coordinator())
        manager->cancelAndJoinWorkers();
}

void coordinatorSavePrefs()
{
    if (const auto manager = AppCoordinator::coordinator())
        manager->savePrefs();
}

}  // namespace StartupSeams
