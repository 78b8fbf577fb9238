#pragma once
// The rows of the control window's settings pop-ups and the rules that map a
// parameter value to a row and back. Tags are 64-bit integers throughout.
#include "engine/geometry/PageSizes.h"

#include <QtGlobal>
#include <optional>

class myBevelButton;
class clsPDFDifferenceParams;

namespace modSettingsRows {

// "Grayscale", "Color", "Line Art" tagged with their comparison modes 0, 1, 2.
void fillModeRows(myBevelButton &button);
// "Off", "1" .. "7", "Max" without tags: the row index is the blur amount (Max = 8).
void fillJitterRows(myBevelButton &button);
// "Points" .. "Centimeters" without tags: the row index is the unit code.
void fillUnitsRows(myBevelButton &button);
// "0 °", "90 °", "180 °", "270 °" tagged 0, 270, 180, 90 (the stored angle turns the
// other way), then row 0 current.
void fillRotationRows(myBevelButton &button);
// The eleven resolutions 36 .. 600 ppi tagged with their pixels per inch. The current
// row index survives the rebuild; one past the new rows falls back to "72".
void buildResPopup(myBevelButton &button);

// The row that shows a stored rotation; none for an angle off the four quarter turns.
std::optional<qint64> rotationRowForAngle(qint64 angle);
// The resolution tag that shows a rendering factor: trunc(factor x 72).
qint64 resolutionTagForFactor(double factor);
// The tag of the crop row that shows a box code: the one "Custom..." row stands for the
// custom rectangles of both documents (5 and 15).
qint64 cropRowTagForBox(qint64 pdfBox2Rasterize);

// Makes the first row tagged value current, row 0 when none is; raises no menu action.
void selectByTag(myBevelButton &button, qint64 value);
// The current row's tag as an integer; none without a current tagged row.
std::optional<qint64> currentTag(const myBevelButton &button);

// Rebuilds the rows of "Align to Box" and "Crop to Box" from the box flags of the
// current pages (media, trim, bleed, crop order; "Custom..." after a separator while
// both documents are loaded). Which row is current afterwards is the caller's choice.
void buildBoxRows(myBevelButton &align2Box, myBevelButton &box2Rasterize, const modAlignmentGeometry::BoxFlags &pdf1,
                  const modAlignmentGeometry::BoxFlags &pdf2, const modAlignmentGeometry::BoxFlags &both);

// What choosing jitter row `index` hands the coordinator, from a clone of its record;
// none when nothing is to be sent (no row, or the blur already on at that amount).
std::optional<clsPDFDifferenceParams> jitterChoice(const clsPDFDifferenceParams &clone, qint64 index);
// The jitter row that shows a record: trunc(amount) while the blur is on, else "Off".
qint64 jitterRowFor(const clsPDFDifferenceParams &params);

}  // namespace modSettingsRows
