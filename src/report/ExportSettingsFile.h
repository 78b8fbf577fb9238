#pragma once
// The export-settings file (".qrvle") and the current export choices.
#include "foundation/modV4Records.h"
#include "report/formats/ExportSettingsFormat.h"

#include <QString>

namespace modResultsRendering {

// Writes the record (holdsValues is not written). False with the reason in errorText
// otherwise; errorText is left alone on success. A failed write leaves the old file.
bool saveExportSettingsOK(const modV4Globals::vhExportSettings &settings, const QString &file, QString &errorText);

// Reads a file; problems are told by an alert and never raised. holdsValues says
// whether all six choices were read.
modV4Globals::vhExportSettings loadExportSettings(const QString &file);

// The export choices confirmed last in the export settings dialog (all 0 at start).
modV4Globals::vhExportSettings CurrentExportSettings();

// Asks for export choices in the export settings dialog, starting from the remembered
// ones when they hold values, else from the defaults (all four items, Quadrant, no
// opening afterwards). A confirmed answer becomes the current choices; the remembered
// ones are the callers' to set.
modV4Globals::vhExportSettings getExportSettings(bool &cancelled);

// The defaults offered when nothing is remembered.
modV4Globals::vhExportSettings defaultExportSettings();

}  // namespace modResultsRendering
