#include "windows/pickers/clsControllerPickersRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "windows/pickers/clsAlignmentPickers.h"
#include "windows/pickers/clsCustomAlignment.h"

clsControllerPickersRole::clsControllerPickersRole(std::shared_ptr<clsRasterizationManager> manager,
                                                   std::shared_ptr<ifAlignmentPickers> alignmentPickers)
    : mManager(std::move(manager)), mAlignmentPickers(std::move(alignmentPickers))
{
}

std::shared_ptr<clsRasterizationManager> clsControllerPickersRole::manager() const
{
    return mManager ? mManager : modSingletonInstances::thePDFManager();
}

void clsControllerPickersRole::doCustomAlignment(CustomAlignment how)
{
    const std::shared_ptr<clsRasterizationManager> m = manager();
    clsAlignmentPickers programPickers(m);
    ifAlignmentPickers &pickers = mAlignmentPickers ? *mAlignmentPickers : programPickers;
    clsCustomAlignment(*m, pickers).run(how);
}
