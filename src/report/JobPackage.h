#pragma once
// The Package command: copies of both documents, the settings and page-map files and a
// report of all compared pages, gathered into one folder the user names. Main thread.
class clsRasterizationManager;

namespace modResultsRendering {

// modResultsRendering.packageForArchive on the program's coordinator.
void packageForArchive();
// The same on the given coordinator. A copy or job file that cannot be written gives
// the package up and is told by an alert that names the system's reason. When the
// package is given up (a failed copy or job file, export choices cancelled, no report
// document) only what the command made is removed: its files, and the folder when the
// command created it.
void packageForArchive(clsRasterizationManager &coordinator);

}  // namespace modResultsRendering
