#include "windows/controller/settings/ifControllerPickersRole.h"

#include "foundation/modDebug.h"

namespace {
void notYet(const QString &what)
{
    modDebug::debug("Roles - not built yet: " + what);
}
}  // namespace

void ifControllerPickersRole::doCustomAlignment()
{
    notYet("doCustomAlignment (matching-points picker)");
}

bool ifControllerPickersRole::getComparisonRectOK(const clsDynaPDFMBSPtr &, const clsDynaPDFMBSPtr &, const QString &,
                                                  const QString &, qint64, qint64, clsPDFRasterParams &)
{
    notYet("getComparisonRectOK (comparison-rectangle picker)");
    return false;
}

std::vector<clsPageMapPtr> ifControllerPickersRole::getPageMapping()
{
    notYet("getPageMapping (page-map editor)");
    return {};
}
