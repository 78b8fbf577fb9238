#pragma once
// The results report's pure parts: page geometry, the pages a compared pair gets, the
// difference figures and grade, and the text of the comparison data block.
#include "foundation/modV4Records.h"
#include "platform/pdflib/PdfTypes.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class clsPDFDifferenceParams;
class clsPDFRasterParams;

namespace modResultsRendering {

// Element 0 is the page rectangle, then caption band and item area per slot (quadrant
// 9 elements, stacked and side by side 5, single 3). Another mode: empty, scale 0.
// Sizes that are both zero (or not finite) are taken as 1 x 1, so no coordinate is NaN.
std::vector<PdfRect> getRects(double w, double h, int64_t layoutMode, double &scale);

// The items of one report page, in item order: PDF 1, PDF 2, difference, data.
using ItemFlags = std::array<bool, 4>;
enum Item { kItemPDF1 = 0, kItemPDF2 = 1, kItemDiff = 2, kItemData = 3 };

// The report pages of one compared pair and the items on each.
std::vector<ItemFlags> pagePlan(const modV4Globals::vhExportSettings &settings);

// "1234 pixels / 1.2%"
QString differenceFigures(qint64 numBad, double fraction);
// 0 for exactly no difference, 1 below 5 %, else 2 (NaN included).
int severityGrade(double fraction);

// The report's resolution in ppi: 72 times the raster factor, cut, at least 72.
int reportResolution(double rasterizeFactor);

// The data block's font size: min(18, |height| / 28).
double dataFontSize(const PdfRect &area);

// The data block in the formatted-text notation (\LD[n], \FS[n], \ul#, tabs, line
// breaks); a backslash of the paths and page texts is doubled so it stays text.
QString dataText(const PdfRect &area, const QString &path1, const QString &path2, const QString &pageNum1,
                 const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                 const clsPDFDifferenceParams &diffParams, qint64 numBad, double fraction, const QDateTime &now,
                 const QString &notCompared = {});

// The TrueType file of the report's text: DejaVu Sans, or its bold face; the first one
// found in the system's font folders, an empty text when there is none.
QString reportFontFile(bool bold);

// A text that the formatted-text writer prints as it is.
QString literalFText(const QString &text);

}  // namespace modResultsRendering
