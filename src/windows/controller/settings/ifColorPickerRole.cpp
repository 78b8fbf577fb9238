#include "windows/controller/settings/ifColorPickerRole.h"

#include "foundation/modDebug.h"

#include <QColorDialog>

std::optional<QColor> ifColorPickerRole::pickColor(const QColor &initial, const QString &prompt, QWidget *parent)
{
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug("ifColorPickerRole.pickColor - no dialog under tests: " + prompt);
        return std::nullopt;
    }
    const QColor chosen = QColorDialog::getColor(initial, parent, prompt);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
