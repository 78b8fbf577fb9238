/*
 * Fills the settings pop-ups and translates between their rows and the stored parameters. Some
 * pop-ups carry the parameter value as a row tag and are read and set by tag; jitter and units
 * have no tags, so there the row's position is the value and the order of adding must not change.
 * The box and resolution pop-ups clear their rows first and can be rebuilt. The jitter functions
 * return a changed clone or a row and leave the record they are given untouched.
 */
#include "windows/controller/settings/SettingsRows.h"

#include "controls/myBevelButton.h"
#include "foundation/modV4WindowPlacement.h"
#include "model/clsPDFDifferenceParams.h"

#include <array>
#include <cmath>

namespace modSettingsRows {

namespace {

using modAlignmentGeometry::BoxFlags;

void addTagged(myBevelButton &button, const QString &caption, qint64 tag)
{
    button.addrow(caption);
    // The row just added is the last one, so the caption must go in before its tag.
    button.setRowTag(button.listCount() - 1, QVariant::fromValue<qint64>(tag));
}

// Ties a caption to two separate codes: tag is the box code stored in the parameters, flag the
// index into BoxFlags that tells whether the row is offered.
struct BoxRow {
    const char *caption;
    qint64 tag;
    std::size_t flag;
};

// Media first, then trim, bleed and crop: the order users scan for, not the codes'.
constexpr std::array<BoxRow, 4> kAlignRows{{
    {"Media", 4, modAlignmentGeometry::kFlagMedia},
    {"Trim", 3, modAlignmentGeometry::kFlagTrim},
    {"Bleed", 1, modAlignmentGeometry::kFlagBleed},
    {"Crop", 2, modAlignmentGeometry::kFlagCrop},
}};

// The index of the "Max" row and also the strongest blur amount that can be chosen; it has to
// match the rows added by fillJitterRows.
constexpr qint64 kJitterMax = 8;

}  // namespace

void fillModeRows(myBevelButton &button)
{
    addTagged(button, QStringLiteral("Grayscale"), 0);
    addTagged(button, QStringLiteral("Color"), 1);
    addTagged(button, QStringLiteral("Line Art"), 2);
}

void fillJitterRows(myBevelButton &button)
{
    button.addrow(QStringLiteral("Off"));
    for (int i = 1; i <= 7; ++i)
        button.addrow(QString::number(i));
    button.addrow(QStringLiteral("Max"));
}

void fillUnitsRows(myBevelButton &button)
{
    for (const char *unit : {"Points", "Picas", "Inches", "Millimeters", "Centimeters"})
        button.addrow(QString::fromLatin1(unit));
}

void fillRotationRows(myBevelButton &button)
{
    addTagged(button, QStringLiteral("0 \u00B0"), 0);
    addTagged(button, QStringLiteral("90 \u00B0"), 270);
    addTagged(button, QStringLiteral("180 \u00B0"), 180);
    addTagged(button, QStringLiteral("270 \u00B0"), 90);
    button.setListIndex(0);
}

void buildResPopup(myBevelButton &button)
{
    // Read before the rows go, since deleting them would lose the selection. Row 10 (600) is kept;
    // 11 or more falls back to row 1.
    const int64_t previous = button.getListIndex();
    button.deleteAllRows();
    for (const qint64 ppi : {36, 72, 108, 144, 180, 216, 252, 288, 300, 400, 600})
        addTagged(button, QString::number(ppi), ppi);
    button.setListIndex(previous < button.listCount() ? previous : 1);
}

std::optional<qint64> rotationRowForAngle(qint64 angle)
{
    // The inverse of the tags set in fillRotationRows: a stored 90 is row 3, captioned 270
    // degrees. Reordering those rows means changing these numbers too.
    switch (angle) {
    case 0: return 0;
    case 90: return 3;
    case 180: return 2;
    case 270: return 1;
    default: return std::nullopt;
    }
}

qint64 resolutionTagForFactor(double factor)
{
    // Factor 2.0 gives 144, which has a row; 2.1 gives 151, which has none.
    const double ppi = std::trunc(factor * 72.0);
    // A factor from a damaged record must not make an undefined conversion.
    if (!std::isfinite(ppi) || std::fabs(ppi) > 1e15)
        return -1;
    return static_cast<qint64>(ppi);
}

qint64 cropRowTagForBox(qint64 pdfBox2Rasterize) { return pdfBox2Rasterize == 15 ? 5 : pdfBox2Rasterize; }

void selectByTag(myBevelButton &button, qint64 value)
{
    modV4ClassExtenders::setPopupFromRowTag(
        button.listCount(), [&button](int64_t i) { return button.getRowTag(i); },
        [&button](int64_t i) { button.setListIndex(i); }, QVariant::fromValue<qint64>(value));
}

std::optional<qint64> currentTag(const myBevelButton &button)
{
    const int64_t index = button.getListIndex();
    if (index < 0)
        return std::nullopt;
    bool ok = false;
    // A row without a tag, such as a jitter row, does not convert to an integer, so ok is false
    // and the answer is none instead of 0.
    const qint64 tag = button.getRowTag(index).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return tag;
}

void buildBoxRows(myBevelButton &align2Box, myBevelButton &box2Rasterize, const BoxFlags &pdf1, const BoxFlags &pdf2,
                  const BoxFlags &both)
{
    align2Box.deleteAllRows();
    // An alignment row needs the box flag in both, whereas the crop rows below go by each
    // document's own flags.
    for (const BoxRow &row : kAlignRows)
        if (both[row.flag])
            addTagged(align2Box, QString::fromLatin1(row.caption), row.tag);
    if (both[modAlignmentGeometry::kFlagLoaded]) {
        align2Box.addseparator();
        addTagged(align2Box, QStringLiteral("Custom..."), 100);
    }

    box2Rasterize.deleteAllRows();
    // PDF 2's codes are PDF 1's plus 10: trim is 3 for PDF 1 and 13 for PDF 2. The custom row is
    // added once with tag 5, and cropRowTagForBox folds 15 into it.
    for (const int doc : {1, 2}) {
        const BoxFlags &flags = doc == 1 ? pdf1 : pdf2;
        for (const BoxRow &row : kAlignRows)
            if (flags[row.flag])
                addTagged(box2Rasterize, QStringLiteral("PDF %1 %2").arg(doc).arg(QString::fromLatin1(row.caption)),
                          row.tag + (doc == 2 ? 10 : 0));
    }
    if (both[modAlignmentGeometry::kFlagLoaded]) {
        box2Rasterize.addseparator();
        addTagged(box2Rasterize, QStringLiteral("Custom..."), 5);
    }
}

std::optional<clsPDFDifferenceParams> jitterChoice(const clsPDFDifferenceParams &clone, qint64 index)
{
    if (index < 0 || index > kJitterMax)
        return std::nullopt;
    clsPDFDifferenceParams out = clone.Clone();
    if (index == 0) {
        // The amount stays, so switching back on later starts from it.
        out.setDoGaussianBlurTreatment(false);
        return out;
    }
    const double amount = static_cast<double>(index);
    // The exact comparison is intended for whole amounts: a stored 2.5 shows as row 2, yet
    // choosing row 2 still sends a change to 2.0.
    if (clone.doGaussianBlurTreatment() && clone.gaussianBlurAmount() == amount)
        return std::nullopt;
    out.setDoGaussianBlurTreatment(true);
    out.setGaussianBlurAmount(amount);
    return out;
}

qint64 jitterRowFor(const clsPDFDifferenceParams &params)
{
    if (!params.doGaussianBlurTreatment())
        return 0;
    const double amount = std::trunc(params.gaussianBlurAmount());
    // A stronger blur than the list offers (only a file can hold one) shows as "Max".
    if (!(amount >= 0))
        return 0;
    return amount >= kJitterMax ? kJitterMax : static_cast<qint64>(amount);
}

}  // namespace modSettingsRows
