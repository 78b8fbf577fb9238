#include "app/App.h"
#include "app/AppPrefStore.h"
#include "app/AppPrefKeys.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"

namespace AppPrefKeys {
const std::array<FolderKey, 5> &folderKeys()
{
    static const std::array<FolderKey, 5> keys{{
        {"lastUsedSourceFolder", []() -> QString & { return modV4Globals::gLastUsedSourceFolder1; }},
        {"lastUsedSourceFolder2", []() -> QString & { return modV4Globals::gLastUsedSourceFolder2; }},
        {"lastUsedSaveFolder", []() -> QString & { return modV4Globals::gLastUsedSaveFolder; }},
        {"lastUsedExportFolder", []() -> QString & { return modV4Globals::gLastUsedExportFolder; }},
        {"lastUsedPackageFolder", []() -> QString & { return modV4Globals::gLastUsedPackageFolder; }},
    }};
    return keys;
}
}  // namespace AppPrefKeys

// "windowsSynched" is not written here: the quit sequence stores it first.
void App::saveAppPrefs()
{
    if (!AppPrefStore::exists())
        return;
    for (const AppPrefKeys::FolderKey &folder : AppPrefKeys::folderKeys()) {
        // An empty global keeps the stored text, e.g. of a folder that could
        // not be found at start-up.
        if (!folder.global().isEmpty())
            AppPrefStore::put(folder.key, modV4Globals::getStringFromFolderItem(folder.global()));
    }
    AppPrefStore::put(AppPrefKeys::kMaintainOneViewerWindow, bool(modV4Globals::gMaintainOneOpenWindow));
    // A failure is the store's to tell, once: the quit writes the file again.
    AppPrefStore::saveOK();
}

// The choice is stored with the comparison's settings while the window, still open
// at quit, closes without turning it off: without this the menu would show the
// choice ticked and no window.
void App::reopenTextDifferences()
{
    const auto coordinator = modSingletonInstances::thePDFManager();
    if (!coordinator || !coordinator->getRasterParams().showTextDiffs())
        return;
    ifFloatingWindowsRole &floating = modRoles::get<ifFloatingWindowsRole>();
    if (!floating.textDiffsWindowVisible())
        floating.showTextDiffsWindow();
}
