#pragma once
// The settings file (".qrvls"): the raster and difference parameters and the unit of
// measure, as a small XML document. This half knows the format only; applying a file
// to the coordinator is CoordinatorJobFiles.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "report/formats/JobFileXml.h"

#include <QByteArray>
#include <QLocale>
#include <optional>

namespace modJobFiles {

// The document for the given records and unit; reals in the locale's decimal separator.
QDomDocument settingsDocument(const clsPDFRasterParams &raster, const clsPDFDifferenceParams &difference,
                              qint64 uom, const QLocale &locale = QLocale());

// What a settings file holds, read into new records. A value the control window could
// not have set (a resolution outside 36 to 600 ppi, a scale of 1e-300, an unknown
// unit, a colour byte of 300, ...) refuses the whole file with an alert naming its key.
struct SettingsContents {
    enum class Read {
        Nothing,     // alert; nothing to apply
        RasterOnly,  // the unit applies, then the alert (no difference group)
        Complete,    // everything applies; no alert
    };
    Read read = Read::Nothing;
    std::optional<ReadAlert> alert;
    clsPDFRasterParams raster;
    clsPDFDifferenceParams difference;
    std::optional<qint64> uom;  // none: the file has no usable unit
};

SettingsContents readSettings(const QByteArray &bytes);

}  // namespace modJobFiles
