/*
 * Builds the control window's texts about the two page maps and decides how a split map limits
 * rotation. Most functions here only turn their arguments into a text or a rule and keep no state.
 * Fitting the summary into its label is the exception: it stores the label's first font on the
 * label itself, so that later calls start from that size and not from an already shrunken one.
 */
#include "windows/controller/settings/PageMapSummary.h"

#include "model/clsPageMap.h"

#include <QLabel>
#include <algorithm>

namespace modPageMapSummary {

QString mappingStatsText(const clsPageMap &pdf1, const clsPageMap &pdf2)
{
    return QStringLiteral("PDF 1: ") + pdf1.getInfoString() + QLatin1Char('\n') + QStringLiteral("PDF 2: ")
        + pdf2.getInfoString();
}

void showMappingStats(QLabel &label, const QString &text)
{
    // The font the label was given, kept across texts: a short text after a long one
    // is shown at full size again.
    static constexpr const char *kOwnFont = "quorvelOwnFont";
    if (!label.property(kOwnFont).isValid())
        label.setProperty(kOwnFont, label.font());
    QFont font = label.property(kOwnFont).value<QFont>();
    label.setFont(font);
    label.setText(text);
    // A wrapping label has its width given, so only the height it needs at that width counts;
    // without wrapping both dimensions of the size hint must fit.
    const auto fits = [&] {
        return (label.wordWrap() ? label.heightForWidth(label.width()) : label.sizeHint().height()) <= label.height() &&
               (label.wordWrap() || label.sizeHint().width() <= label.width());
    };
    // Each round takes half a point off, clamped at the floor: 6.3 becomes 6.0, not 5.8, and the
    // loop ends there even if the text still overflows. A font sized in pixels reports a point
    // size of -1 and is never shrunk.
    while (!fits() && font.pointSizeF() > 6.0) {
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 0.5));
        label.setFont(font);
    }
}

RotationRule rotationRuleFor(bool anyPagesSplit, qint64 rotationAngle)
{
    if (!anyPagesSplit)
        return RotationRule::EnablePopup;
    // With split pages, angle 0 only locks the pop-up, while 90 asks for the reset.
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

QString mapsNotSetMessage() { return QStringLiteral("Sorry."); }

QString mapsNotSetExplanation(PageMapOrigin::Change change)
{
    if (change == PageMapOrigin::Change::PageMaps)
        return QStringLiteral("The page maps changed while Map Pages was open, so the changes made there were not "
                              "applied.");
    return QStringLiteral("The PDFs being compared changed while Map Pages was open, so the changes made there were "
                          "not applied.");
}

}  // namespace modPageMapSummary
