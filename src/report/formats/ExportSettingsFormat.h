#pragma once
// The export-settings file's format (".qrvle"): six choices read by position.
#include "foundation/modV4Records.h"
#include "report/formats/JobFileXml.h"

#include <QByteArray>
#include <optional>

namespace modJobFiles {

QDomDocument exportSettingsDocument(const modV4Globals::vhExportSettings &settings);

struct ExportSettingsContents {
    modV4Globals::vhExportSettings settings;  // holdsValues true when all six were read
    std::optional<ReadAlert> alert;
};

// The six choices by the position of their elements. A layout other than -1 to 3 is
// not taken: the read counts as failed.
ExportSettingsContents readExportSettings(const QByteArray &bytes);

}  // namespace modJobFiles
