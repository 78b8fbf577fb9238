/*
 * Copies, compares, restores and stores the settings for finding and showing page differences.
 * Restoring passes each stored value through a modelValues reader and then a range check, and
 * hands the setter either that value or a default; a value that is present but refused is also
 * logged. The defaults come from a freshly built record, so what the object held before does not
 * matter. Saving writes the same keys without checks, so the keys must stay matched between the
 * two methods.
 */
#include "model/clsPDFDifferenceParams.h"

#include "foundation/modDebug.h"
#include "foundation/tqXMLPrefs.h"
#include "model/modelValues.h"

#include <array>

namespace {

const QString kWhere = QStringLiteral("clsPDFDifferenceParams.restorePrefs - ");

void logRefused(const QString &key)
{
    modDebug::debug(kWhere + QStringLiteral("ignoring unusable value of preference \"") + key
                    + QStringLiteral("\"; the default stays"));
}

// A colour kept as three integer keys; the default when any key is absent or
// any component is not a number from 0 to 255.
QColor restoreColor(const tqXMLPrefs &prefs, const QString &stem, const QColor &fallback)
{
    const std::array<QString, 3> keys = {stem + QLatin1Char('R'), stem + QLatin1Char('G'),
                                         stem + QLatin1Char('B')};
    // All three keys are looked up before any is read, so a partly stored colour gives the default
    // without a log line.
    for (const QString &key : keys) {
        if (!prefs.hasPref(key))
            return fallback;
    }
    std::array<int, 3> rgb{};
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto v = modelValues::prefInteger(prefs.getPref(keys[i]));
        // One bad component rejects the whole colour: with 255, 300, 0 the green key is logged and
        // blue is never read. The range check also keeps the narrowing to int below lossless.
        if (!v || !clsPDFDifferenceParams::isValidColorComponent(*v)) {
            logRefused(keys[i]);
            return fallback;
        }
        rgb[i] = static_cast<int>(*v);
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void saveColor(tqXMLPrefs &prefs, const QString &stem, const QColor &c)
{
    // rgb() converts a colour of any model to 8-bit red, green and blue. Transparency is not
    // stored, so the colour comes back opaque.
    const QRgb rgb = c.rgb();
    prefs.putIntegerPref(stem + QLatin1Char('R'), qRed(rgb));
    prefs.putIntegerPref(stem + QLatin1Char('G'), qGreen(rgb));
    prefs.putIntegerPref(stem + QLatin1Char('B'), qBlue(rgb));
}

// T is taken from fallback; valid sees the value only if read could convert it. A stored tolerance
// of 1.5 reads as a number but fails isValidTolerance, so it is logged and the default 0.15 is
// returned.
template <typename T, typename Read, typename Valid>
T restoreValue(const tqXMLPrefs &prefs, const QString &key, T fallback, Read read, Valid valid)
{
    if (!prefs.hasPref(key))
        return fallback;
    const auto v = read(prefs.getPref(key));
    if (!v || !valid(*v)) {
        logRefused(key);
        return fallback;
    }
    return *v;
}

}  // namespace

clsPDFDifferenceParams::clsPDFDifferenceParams() = default;

// A new field is carried along here without any change, but operator_compare, restorePrefs and
// savePrefs need it added by hand.
clsPDFDifferenceParams clsPDFDifferenceParams::Clone() const
{
    return *this;
}

qint64 clsPDFDifferenceParams::operator_compare(const clsPDFDifferenceParams *other) const
{
    if (!other)
        return 1;
    if (mcomparisonMode != other->mcomparisonMode)
        return 1;
    if (mdiffHilite != other->mdiffHilite)
        return 1;
    if (mdoFlagDifferences != other->mdoFlagDifferences)
        return 1;
    if (mdoGaussianBlurTreatment != other->mdoGaussianBlurTreatment)
        return 1;
    if (!(mgaussianBlurAmount == other->mgaussianBlurAmount))
        return 1;
    if (!(mtoleranceValue == other->mtoleranceValue))
        return 1;
    // QColor equality includes alpha and the colour model, so two colours that look alike can
    // still differ.
    if (mLineArtColor1 != other->mLineArtColor1)
        return 1;
    if (mLineArtColor2 != other->mLineArtColor2)
        return 1;
    return 0;
}

void clsPDFDifferenceParams::restorePrefs(const tqXMLPrefs *prefs)
{
    if (!prefs) {
        modDebug::debug(kWhere + QStringLiteral("no preferences store"));
        return;
    }
    const tqXMLPrefs &p = *prefs;
    const clsPDFDifferenceParams d;

    setDiffHilite(restoreColor(p, QStringLiteral("diffColor"), d.diffHilite()));
    setLineArtColor1(restoreColor(p, QStringLiteral("lineArtColor1"), d.LineArtColor1()));
    setLineArtColor2(restoreColor(p, QStringLiteral("lineArtColor2"), d.LineArtColor2()));
    setToleranceValue(restoreValue(p, QStringLiteral("toleranceVal"), d.toleranceValue(),
                                   modelValues::prefReal, isValidTolerance));
    setComparisonMode(restoreValue(p, QStringLiteral("comparisonMode"), d.comparisonMode(),
                                   modelValues::prefInteger, isValidComparisonMode));
    setGaussianBlurAmount(restoreValue(p, QStringLiteral("gaussianBlurAmount"), d.gaussianBlurAmount(),
                                       modelValues::prefReal, isValidBlurAmount));
    setDoGaussianBlurTreatment(restoreValue(p, QStringLiteral("useGaussianBlurDiff"),
                                            d.doGaussianBlurTreatment(), modelValues::prefBool,
                                            [](bool) { return true; }));
    setDoFlagDifferences(restoreValue(p, QStringLiteral("doFlagDiffs"), d.doFlagDifferences(),
                                      modelValues::prefBool, [](bool) { return true; }));
}

void clsPDFDifferenceParams::savePrefs(tqXMLPrefs *prefs) const
{
    if (!prefs) {
        modDebug::debug(QStringLiteral("clsPDFDifferenceParams.savePrefs - no preferences store"));
        return;
    }
    saveColor(*prefs, QStringLiteral("diffColor"), mdiffHilite);
    saveColor(*prefs, QStringLiteral("lineArtColor1"), mLineArtColor1);
    saveColor(*prefs, QStringLiteral("lineArtColor2"), mLineArtColor2);
    prefs->putPref(QStringLiteral("toleranceVal"), mtoleranceValue);
    // The setter accepts anything, so a mode of 7 is written as 7 and the next restore replaces it
    // with 1.
    prefs->putIntegerPref(QStringLiteral("comparisonMode"), mcomparisonMode);
    prefs->putPref(QStringLiteral("gaussianBlurAmount"), mgaussianBlurAmount);
    prefs->putPref(QStringLiteral("useGaussianBlurDiff"), mdoGaussianBlurTreatment);
    prefs->putPref(QStringLiteral("doFlagDiffs"), mdoFlagDifferences);
}
