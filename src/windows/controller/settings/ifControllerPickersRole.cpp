/*
 * Supplies default answers for the picker dialogs: each call writes a debug line and returns what
 * a cancelled dialog would, so callers change nothing. Overriding the virtual methods replaces
 * them.
 */
#include "windows/controller/settings/ifControllerPickersRole.h"

#include "foundation/modDebug.h"

namespace {
void notYet(const QString &what)
{
    modDebug::debug("Roles - not built yet: " + what);
}
}  // namespace

void ifControllerPickersRole::doCustomAlignment(CustomAlignment how)
{
    // The four choices are two independent questions, objects or points and with or without scale,
    // so each is tested on its own.
    const bool objects = how == CustomAlignment::ByObjects || how == CustomAlignment::ByObjectsWithScale;
    const bool scale = how == CustomAlignment::ByPointsWithScale || how == CustomAlignment::ByObjectsWithScale;
    notYet(QStringLiteral("custom alignment by %1%2 (%3 picker)")
               .arg(objects ? "objects" : "points", scale ? " with scale" : "",
                    objects ? "matching-rectangles" : "matching-points"));
}

bool ifControllerPickersRole::getComparisonRectOK(const clsDynaPDFMBSPtr &, const clsDynaPDFMBSPtr &, const QString &,
                                                  const QString &, qint64, qint64, clsPDFRasterParams &)
{
    notYet("getComparisonRectOK (comparison-rectangle picker)");
    // params is left as it came in; false tells the caller that no rectangle was confirmed.
    return false;
}

PageMapEdit ifControllerPickersRole::getPageMapping()
{
    notYet("getPageMapping (page-map editor)");
    return {};
}
