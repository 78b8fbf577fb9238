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

// The choices are stored with the comparison's settings while the windows, still open
// at quit, close without turning them off: without this the menu would show a choice
// ticked (and the viewer the comment marks) and no window.
void App::reopenFloatingWindows()
{
    const auto coordinator = modSingletonInstances::thePDFManager();
    if (!coordinator)
        return;
    ifFloatingWindowsRole &floating = modRoles::get<ifFloatingWindowsRole>();
    if (coordinator->getRasterParams().showTextDiffs() && !floating.textDiffsWindowVisible())
        floating.showTextDiffsWindow(ifFloatingWindowsRole::Show::Again);
    if (coordinator->getRasterParams().showAnnotations() && !floating.annotationsWindowVisible())
        floating.showAnnotationsWindow(ifFloatingWindowsRole::Show::Again);
}
