#pragma once
// What the control window shows and enforces about the two page maps: the two-line
// summary under "Map Pages", the rule that a document whose map splits pages is
// compared unrotated, and why the editor's maps were not set.
#include "windows/controller/settings/PageMapEdit.h"

#include <QString>
#include <QtGlobal>

class QLabel;
class clsPageMap;

namespace modPageMapSummary {

// "PDF 1: <PDF 1's summary>", a line break, "PDF 2: <PDF 2's summary>".
QString mappingStatsText(const clsPageMap &pdf1, const clsPageMap &pdf2);

// Shows the summary in its label, in the label's own font where it fits the label's
// box, else in the largest smaller size that fits (never below 6 points): a count of
// millions of pages would wrap past the box's bottom edge.
void showMappingStats(QLabel &label, const QString &text);

// What a document's rotation pop-up and rotation become under its page map.
enum class RotationRule {
    EnablePopup,   // no split pages: any rotation
    DisablePopup,  // split pages, unrotated: keep it so
    ResetToZero,   // split pages and rotated: tell the user, then rotation 0
};
RotationRule rotationRuleFor(bool anyPagesSplit, qint64 rotationAngle);

// The alert texts of a reset; pdfNum is 1 or 2.
QString splitPagesMessage();
QString splitPagesExplanation(qint64 pdfNum);

// The alert texts of edited maps that were not set: the comparison changed under
// the editor (anything but PageMapOrigin::Change::None).
QString mapsNotSetMessage();
QString mapsNotSetExplanation(PageMapOrigin::Change change);

}  // namespace modPageMapSummary
