/*
 * Asks the user for a colour through Qt's modal dialog, or answers none at once while modal
 * questions are suppressed.
 */
#include "windows/controller/settings/ifColorPickerRole.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QColorDialog>

std::optional<QColor> ifColorPickerRole::pickColor(const QColor &initial, const QString &prompt, QWidget *parent)
{
    if (modV4Globals::modalQuestionsUnshown()) {
        modDebug::debug("ifColorPickerRole.pickColor - no dialog under tests: " + prompt);
        return std::nullopt;
    }
    const QColor chosen = QColorDialog::getColor(initial, parent, prompt);
    // QColorDialog reports a cancelled dialog as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
