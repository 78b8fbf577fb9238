#pragma once
// "Export Page Results...", "Export All Page Results..." and "Package...".
class clsRasterizationManager;

namespace modMenuCommands {

// App._FileExport_Action: the report of the current compared page, written before it
// returns. Refused with "Sorry." while a picture it needs is still being made.
bool exportPageResults(clsRasterizationManager &coordinator);
// App._fileExportAllPages_Action: the report of every page, written by the all-pages
// check it starts through the progress window.
bool exportAllPageResults(clsRasterizationManager &coordinator);
// App._filePackage_Action.
bool packageJob(clsRasterizationManager &coordinator);

}  // namespace modMenuCommands
