#include "windows/controller/settings/PageMapSummary.h"

#include "model/clsPageMap.h"

namespace modPageMapSummary {

QString mappingStatsText(const clsPageMap &pdf1, const clsPageMap &pdf2)
{
    return QStringLiteral("PDF 1: ") + pdf1.getInfoString() + QLatin1Char('\n') + QStringLiteral("PDF 2: ")
        + pdf2.getInfoString();
}

RotationRule rotationRuleFor(bool anyPagesSplit, qint64 rotationAngle)
{
    if (!anyPagesSplit)
        return RotationRule::EnablePopup;
    return rotationAngle == 0 ? RotationRule::DisablePopup : RotationRule::ResetToZero;
}

QString splitPagesMessage()
{
    return QStringLiteral("Sorry; this page map contains split pages which are not supported with rotations of other "
                          "than 0\u00B0.");
}

QString splitPagesExplanation(qint64 pdfNum)
{
    return QStringLiteral("Rotation of PDF %1 will be reset to 0\u00B0.").arg(pdfNum);
}

}  // namespace modPageMapSummary
