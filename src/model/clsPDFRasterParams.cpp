/*
 * Restores, stores, copies and compares the settings that turn PDF pages into pictures and align
 * them. Restoring goes through small helpers that tell an absent key, passed over quietly, from an
 * unusable one, which is logged; the box codes, the anchor and the pair of rotations get extra
 * rules on top. Settings fall back to fixed values, except the reference points, which keep what
 * the record already holds. Because some box choices are deliberately not carried over, a save
 * followed by a restore may not give back an equal record.
 */
#include "model/clsPDFRasterParams.h"

#include "foundation/modDebug.h"
#include "foundation/tqXMLPrefs.h"
#include "model/modelValues.h"

#include <cmath>
#include <optional>

namespace {

const QString kWhere = QStringLiteral("clsPDFRasterParams.restorePrefs - ");

void logRefused(const QString &key)
{
    modDebug::debug(kWhere + QStringLiteral("ignoring unusable value of preference \"") + key
                    + QStringLiteral("\"; the default stays"));
}

// The value under key when it is present and of a usable kind; absent gives
// nothing quietly, unusable gives nothing with a log line.
template <typename Read>
auto readPref(const tqXMLPrefs &prefs, const QString &key, Read read) -> decltype(read(QVariant()))
{
    // The reader must return a std::optional, because its return type is also this function's and
    // nullopt stands for absent. Callers get the same empty result for an unusable value, but need
    // not log it again.
    if (!prefs.hasPref(key))
        return std::nullopt;
    auto v = read(prefs.getPref(key));
    if (!v)
        logRefused(key);
    return v;
}

// A real that the program reads as "unset" when it is exactly 0 (a factor or a scale).
double restoreFactor(const tqXMLPrefs &prefs, const QString &key, bool (*valid)(double))
{
    auto v = readPref(prefs, key, modelValues::prefReal);
    if (!v)
        return 1.0;
    // Tested before valid, so a stored 0 becomes 1.0 with no log line, whereas other refused
    // values are logged.
    if (*v == 0.0)
        return 1.0;
    if (!valid(*v)) {
        logRefused(key);
        return 1.0;
    }
    return *v;
}

// The fallback is the record's current value rather than a constant, so an absent or unusable key
// leaves that coordinate alone.
double restoreCoordinate(const tqXMLPrefs &prefs, const QString &key, double current)
{
    auto v = readPref(prefs, key, modelValues::prefReal);
    if (!v)
        return current;
    if (!clsPDFRasterParams::isValidCoordinate(*v)) {
        logRefused(key);
        return current;
    }
    return *v;
}

bool restoreBool(const tqXMLPrefs &prefs, const QString &key, bool fallback)
{
    return readPref(prefs, key, modelValues::prefBool).value_or(fallback);
}

}  // namespace

clsPDFRasterParams::clsPDFRasterParams() = default;

clsPDFRasterParams clsPDFRasterParams::Clone() const
{
    return *this;
}

// Two groups of five codes; 0 and the gap from 6 to 10 are refused. Code 5 is valid here even
// though restorePrefs never keeps it.
bool clsPDFRasterParams::isValidBoxCode(qint64 code)
{
    return (code >= 1 && code <= 5) || (code >= 11 && code <= 15);
}

// The code for reference points is accepted although savePrefs does not write it, so a store that
// holds it is still honoured.
bool clsPDFRasterParams::isValidAlignBox(qint64 code)
{
    return (code >= 1 && code <= 4) || code == kAlignByRefPoints;
}

// The remainder of a negative multiple is also 0, so -270 passes; 45 fails on the remainder and
// 450 on the range.
bool clsPDFRasterParams::isValidRotation(qint64 degrees)
{
    return degrees >= -360 && degrees <= 360 && degrees % 90 == 0;
}

// Refuses NaN and both infinities; negative coordinates pass.
bool clsPDFRasterParams::isValidCoordinate(double c)
{
    return std::isfinite(c);
}

// A test for equality, not an order: 1 only means different, and null counts as different. A field
// added to the record must be added here too, or changes to it go unnoticed.
qint64 clsPDFRasterParams::operator_compare(const clsPDFRasterParams *other) const
{
    if (!other)
        return 1;
    const clsPDFRasterParams &o = *other;
    // Reals compare exactly; "!(a == b)" keeps a NaN unequal to everything.
    const bool same = mAlign2Anchor == o.mAlign2Anchor && mAlign2Box == o.mAlign2Box
        && mdoColorManage == o.mdoColorManage
        && mPDF1RefPt1.X == o.mPDF1RefPt1.X && mPDF1RefPt2.X == o.mPDF1RefPt2.X
        && mPDF2RefPt1.X == o.mPDF2RefPt1.X && mPDF2RefPt2.X == o.mPDF2RefPt2.X
        && mPDF1RefPt1.Y == o.mPDF1RefPt1.Y && mPDF1RefPt2.Y == o.mPDF1RefPt2.Y
        && mPDF2RefPt1.Y == o.mPDF2RefPt1.Y && mPDF2RefPt2.Y == o.mPDF2RefPt2.Y
        && mPDF1Scale == o.mPDF1Scale && mPDF2Scale == o.mPDF2Scale
        && mPDF1RotAngle == o.mPDF1RotAngle && mPDF2RotAngle == o.mPDF2RotAngle
        && mpdfBox2Rasterize == o.mpdfBox2Rasterize && mrasterizeFactor == o.mrasterizeFactor
        && mshowTextDiffs == o.mshowTextDiffs && mshowAnnotations == o.mshowAnnotations;
    return same ? 0 : 1;
}

void clsPDFRasterParams::restorePrefs(const tqXMLPrefs *prefs)
{
    if (!prefs) {
        modDebug::debug(kWhere + QStringLiteral("no preferences store"));
        return;
    }
    const tqXMLPrefs &p = *prefs;

    // The custom rectangle of PDF 1 is not kept between runs, so its code falls back
    // to the media box; PDF 2's (15) comes back as stored.
    {
        qint64 box = readPref(p, QStringLiteral("pdfBoxIndex"), modelValues::prefInteger).value_or(4);
        // Both codes are replaced before the check: 5 would otherwise pass it, and 0 would be
        // logged as unusable. A stored 7 reaches the check, is logged and becomes 4.
        if (box == 5 || box == 0)
            box = 4;
        if (!isValidBoxCode(box)) {
            logRefused(QStringLiteral("pdfBoxIndex"));
            box = 4;
        }
        setPdfBox2Rasterize(box);
    }

    setRasterizeFactor(restoreFactor(p, QStringLiteral("rasterFactor"), isValidRasterizeFactor));

    // The two rotations only make sense together.
    {
        qint64 r1 = 0, r2 = 0;
        // With either key missing, neither is read and both angles become 0.
        if (p.hasPref(QStringLiteral("PDF1Rotation")) && p.hasPref(QStringLiteral("PDF2Rotation"))) {
            const auto a = readPref(p, QStringLiteral("PDF1Rotation"), modelValues::prefInteger);
            const auto b = readPref(p, QStringLiteral("PDF2Rotation"), modelValues::prefInteger);
            // Accepted as a pair or not at all: 90 with 45 gives 0 and 0, not 90 and 0.
            if (a && b && isValidRotation(*a) && isValidRotation(*b)) {
                r1 = *a;
                r2 = *b;
            } else if (a && b) {
                // Reached only when both values were readable; readPref has already logged one
                // that was not.
                logRefused(QStringLiteral("PDF1Rotation/PDF2Rotation"));
            }
        }
        setPDF1RotAngle(r1);
        setPDF2RotAngle(r2);
    }

    setDoColorManage(restoreBool(p, QStringLiteral("doColorManage"), true));
    setShowAnnotations(restoreBool(p, QStringLiteral("showAnnotations"), false));
    setShowTextDiffs(restoreBool(p, QStringLiteral("showTextDiffs"), false));

    {
        qint64 anchor = readPref(p, QStringLiteral("Align2Anchor"), modelValues::prefInteger).value_or(0);
        if (!isValidAnchor(anchor)) {
            logRefused(QStringLiteral("Align2Anchor"));
            anchor = 0;
        }
        setAlign2Anchor(anchor);
    }
    {
        qint64 box = readPref(p, QStringLiteral("Align2Box"), modelValues::prefInteger).value_or(4);
        // A stored 0 selects the default quietly; other unknown codes are logged first.
        if (box == 0)
            box = 4;
        if (!isValidAlignBox(box)) {
            logRefused(QStringLiteral("Align2Box"));
            box = 4;
        }
        setAlign2Box(box);
    }

    mPDF1RefPt1.X = restoreCoordinate(p, QStringLiteral("PDF1RefPt1X"), mPDF1RefPt1.X);
    mPDF1RefPt2.X = restoreCoordinate(p, QStringLiteral("PDF1RefPt2X"), mPDF1RefPt2.X);
    mPDF2RefPt1.X = restoreCoordinate(p, QStringLiteral("PDF2RefPt1X"), mPDF2RefPt1.X);
    mPDF2RefPt2.X = restoreCoordinate(p, QStringLiteral("PDF2RefPt2X"), mPDF2RefPt2.X);
    mPDF1RefPt1.Y = restoreCoordinate(p, QStringLiteral("PDF1RefPt1Y"), mPDF1RefPt1.Y);
    mPDF1RefPt2.Y = restoreCoordinate(p, QStringLiteral("PDF1RefPt2Y"), mPDF1RefPt2.Y);
    mPDF2RefPt1.Y = restoreCoordinate(p, QStringLiteral("PDF2RefPt1Y"), mPDF2RefPt1.Y);
    mPDF2RefPt2.Y = restoreCoordinate(p, QStringLiteral("PDF2RefPt2Y"), mPDF2RefPt2.Y);

    setPDF1Scale(restoreFactor(p, QStringLiteral("PDF1Scale"), isValidScale));
    setPDF2Scale(restoreFactor(p, QStringLiteral("PDF2Scale"), isValidScale));
}

void clsPDFRasterParams::savePrefs(tqXMLPrefs *prefs) const
{
    if (!prefs) {
        modDebug::debug(QStringLiteral("clsPDFRasterParams.savePrefs - no preferences store"));
        return;
    }
    // The code is written as it stands, even 5; it is restorePrefs that turns 5 into 4.
    prefs->putIntegerPref(QStringLiteral("pdfBoxIndex"), mpdfBox2Rasterize);
    prefs->putPref(QStringLiteral("rasterFactor"), mrasterizeFactor);
    prefs->putPref(QStringLiteral("doColorManage"), mdoColorManage);
    prefs->putPref(QStringLiteral("showAnnotations"), mshowAnnotations);
    prefs->putPref(QStringLiteral("showTextDiffs"), mshowTextDiffs);
    prefs->putIntegerPref(QStringLiteral("Align2Anchor"), mAlign2Anchor);
    // Alignment by reference points is not kept: the next run starts from the box
    // that was saved before it.
    if (mAlign2Box != kAlignByRefPoints)
        prefs->putIntegerPref(QStringLiteral("Align2Box"), mAlign2Box);
    prefs->putPref(QStringLiteral("PDF1RefPt1X"), mPDF1RefPt1.X);
    prefs->putPref(QStringLiteral("PDF1RefPt2X"), mPDF1RefPt2.X);
    prefs->putPref(QStringLiteral("PDF2RefPt1X"), mPDF2RefPt1.X);
    prefs->putPref(QStringLiteral("PDF2RefPt2X"), mPDF2RefPt2.X);
    prefs->putPref(QStringLiteral("PDF1RefPt1Y"), mPDF1RefPt1.Y);
    prefs->putPref(QStringLiteral("PDF1RefPt2Y"), mPDF1RefPt2.Y);
    prefs->putPref(QStringLiteral("PDF2RefPt1Y"), mPDF2RefPt1.Y);
    prefs->putPref(QStringLiteral("PDF2RefPt2Y"), mPDF2RefPt2.Y);
    prefs->putPref(QStringLiteral("PDF1Scale"), mPDF1Scale);
    prefs->putPref(QStringLiteral("PDF2Scale"), mPDF2Scale);
    // Both angles are written, since restorePrefs ignores one without the other.
    prefs->putIntegerPref(QStringLiteral("PDF1Rotation"), mPDF1RotAngle);
    prefs->putIntegerPref(QStringLiteral("PDF2Rotation"), mPDF2RotAngle);
}
