#pragma once
// The program-wide globals and the shared helper modules.
// Globals are set and read on the main thread (gDebuggingON lives in modDebug).
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Geometry.h"
#include "foundation/modV4Records.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/modV4WindowPlacement.h"

#include <QCursor>
#include <QString>
#include <memory>
#include <optional>

class tqXMLPrefs;

namespace modV4Globals {

// The one preferences store; empty until the start-up creates it.
extern std::shared_ptr<tqXMLPrefs> gThePrefs;
// The dark appearance is in effect.
extern bool gDarkModeOn;
// The shared mouse cursors; empty until the start-up makes them.
extern std::optional<QCursor> gCrossCursor;
extern std::optional<QCursor> gCropCursor;
// Set by the start-up before any window opens; makes adjustControls a no-op.
extern bool gIsCocoa;
// The folders the file dialogs start in (absolute paths; empty when none).
extern QString gLastUsedSourceFolder1;
extern QString gLastUsedSourceFolder2;
extern QString gLastUsedSaveFolder;
extern QString gLastUsedExportFolder;
extern QString gLastUsedPackageFolder;
// The last confirmed export choices; holdsValues false until the user chose.
extern vhExportSettings gLastUsedExportSettings;
// Keep one viewer window open.
extern bool gMaintainOneOpenWindow;
// True while a window's saved placement is being restored.
extern bool windowRestoreInProcess;

// The folder a file dialog starts in: remembered while it is still a folder, else the
// compared documents' folder where one is given (the Export and Save Settings dialogs
// give PDF 1's), else the user's Documents folder (else home).
QString rememberedFolderOrDocuments(const QString &remembered, const QString &documentsFolder = {});

// FolderItem.Launch: opens a file with the system's application for it; under
// tests (QUORVEL_TEST=1) it is only logged.
void launchFile(const QString &path);

}  // namespace modV4Globals
