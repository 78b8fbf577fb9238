#include "foundation/modV4Globals.h"

#include "foundation/tqXMLPrefs.h"

namespace modV4Globals {

std::shared_ptr<tqXMLPrefs> gThePrefs;
bool gDarkModeOn = false;
std::optional<QCursor> gCrossCursor;
std::optional<QCursor> gCropCursor;
bool gIsCocoa = false;
QString gLastUsedSourceFolder1;
QString gLastUsedSourceFolder2;
QString gLastUsedSaveFolder;
QString gLastUsedExportFolder;
QString gLastUsedPackageFolder;
vhExportSettings gLastUsedExportSettings{};
bool gMaintainOneOpenWindow = true;
bool windowRestoreInProcess = false;

}  // namespace modV4Globals
