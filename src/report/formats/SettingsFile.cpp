#include "report/formats/SettingsFile.h"

#include "foundation/modDebug.h"
#include "foundation/modV4TextHelpers.h"

#include <QColor>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace modJobFiles {
namespace {

const QString kValue = QStringLiteral("value");

// What the control window can set, so a file holds nothing the program would not make
// itself. Reals are kept to three decimals, so each bound takes in what rounding makes
// of the control's own extreme.
constexpr double kMinRasterizeFactor = 36.0 / 72.0;     // the resolution list: 36 ..
constexpr double kMaxRasterizeFactor = 600.0 / 72.0 + 0.0005;  // .. 600 ppi
constexpr double kMinScale = 0.001;                      // the scale fields: 0.1 % ..
constexpr double kMaxScale = 100.0;                      // .. 9999.99 %
constexpr double kMaxBlurAmount = 8.0;                   // the jitter list's "Max"
// Reference points beyond this are not on any page (points; 14 400 is the largest
// page side PDF allows, with room for offsets).
constexpr double kMaxCoordinate = 1.0e6;

// Whether a value's text starts with a number as the readers take it (a sign, then
// digits, or a decimal mark and digits). "NaN", "inf" or an empty value hold none, and
// would read as 0.
bool holdsNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?([0-9]|[.,][0-9]))"));
    return number.match(text).hasMatch();
}

// The first value read that the controls could not have set; the file is refused
// with it named.
struct Refusal {
    std::optional<ReadAlert> alert;
    void refuse(const QString &key, const QString &text)
    {
        const bool number = holdsNumber(text);
        modDebug::debug(QStringLiteral("clsRasterizationManager.settingsLoadFromFile - \"%1\" of \"%2\" is %3")
                            .arg(key, text, number ? QStringLiteral("out of range") : QStringLiteral("no number")));
        if (!alert)
            alert = readFailure(QStringLiteral("The value \"%1\" of \"%2\" is %3.")
                                    .arg(text.left(40), key,
                                         number ? QStringLiteral("outside what the settings allow")
                                                : QStringLiteral("not a number")));
    }
    // A number attribute that is there holds a number; an absent one reads 0.
    bool numberOrAbsent(const QDomElement &e, const QString &attribute, const QString &key)
    {
        if (!e.hasAttribute(attribute) || holdsNumber(e.attribute(attribute)))
            return true;
        refuse(key, e.attribute(attribute));
        return false;
    }
};

QDomElement child(const QDomElement &parent, const QString &name)
{
    return modV4Globals::getChildElementFromElement(parent, name);
}

// Three decimals as every other real, more only where the scale needs them.
QString formatScale(double scale, const QLocale &locale)
{
    constexpr int kMostDecimals = 6;
    for (int decimals = 3; decimals < kMostDecimals; ++decimals)
        if (std::abs(QString::number(scale, 'f', decimals).toDouble() - scale) < 5e-7)
            return formatReal(scale, locale, decimals);
    return formatReal(scale, locale, kMostDecimals);
}

void appendProps(QDomDocument &doc, QDomElement &group, const QString &name, modV4Globals::vhPoint p1,
                 modV4Globals::vhPoint p2, qint64 rotation, double scale, const QLocale &locale)
{
    QDomElement e = doc.createElement(name);
    e.setAttribute(QStringLiteral("refPt1X"), formatReal(p1.X, locale));
    e.setAttribute(QStringLiteral("refPt1Y"), formatReal(p1.Y, locale));
    e.setAttribute(QStringLiteral("refPt2X"), formatReal(p2.X, locale));
    e.setAttribute(QStringLiteral("refPt2Y"), formatReal(p2.Y, locale));
    e.setAttribute(QStringLiteral("rotAngle"), QString::number(rotation));
    // The scale fields show hundredths of a percent (97.25 %, a factor of 0.9725), and
    // alignment by points makes any factor: three decimals would load another scale.
    e.setAttribute(QStringLiteral("scale"), formatScale(scale, locale));
    group.appendChild(e);
}

bool usableCoordinate(double c)
{
    return std::isfinite(c) && std::abs(c) <= kMaxCoordinate;
}

bool validFactor(double f) { return f >= kMinRasterizeFactor && f <= kMaxRasterizeFactor; }
bool validScale(double s) { return s >= kMinScale && s <= kMaxScale; }
bool validBlur(double r) { return r >= 0.0 && r <= kMaxBlurAmount; }

// One document's "PDF1Props" or "PDF2Props" into the record; a missing coordinate
// reads 0 as the format says.
void readProps(const QDomElement &e, clsPDFRasterParams &raster, bool first, Refusal &refusal)
{
    const QString where = e.tagName() + QLatin1Char('.');
    const auto coordinate = [&](const char *name) {
        if (!refusal.numberOrAbsent(e, QLatin1String(name), where + QLatin1String(name)))
            return 0.0;
        const double c = readReal(e, QLatin1String(name));
        if (!usableCoordinate(c)) {
            refusal.refuse(where + QLatin1String(name), e.attribute(QLatin1String(name)));
            return 0.0;
        }
        return c;
    };
    const modV4Globals::vhPoint p1{coordinate("refPt1X"), coordinate("refPt1Y")};
    const modV4Globals::vhPoint p2{coordinate("refPt2X"), coordinate("refPt2Y")};
    // A hand-made element without a rotation or scale keeps the new record's; one
    // that is there must be one the controls could set.
    const QString rotAngle = QStringLiteral("rotAngle"), scaleName = QStringLiteral("scale");
    const double angle = e.hasAttribute(rotAngle) ? readReal(e, rotAngle) : 0.0;
    const bool angleOk = std::isfinite(angle) && std::abs(angle) <= 1.0e6 &&
                         clsPDFRasterParams::isValidRotation(static_cast<qint64>(std::trunc(angle)));
    if (refusal.numberOrAbsent(e, rotAngle, where + rotAngle) && !angleOk)
        refusal.refuse(where + rotAngle, e.attribute(rotAngle));
    const double scale = e.hasAttribute(scaleName) ? readReal(e, scaleName) : 1.0;
    if (!validScale(scale))
        refusal.refuse(where + scaleName, e.attribute(scaleName));
    if (refusal.alert)
        return;
    const qint64 rotation = static_cast<qint64>(std::trunc(angle));
    if (first) {
        raster.setPDF1RefPt1(p1);
        raster.setPDF1RefPt2(p2);
        raster.setPDF1RotAngle(rotation);
        raster.setPDF1Scale(scale);
    } else {
        raster.setPDF2RefPt1(p1);
        raster.setPDF2RefPt2(p2);
        raster.setPDF2RotAngle(rotation);
        raster.setPDF2Scale(scale);
    }
}

// The "value" of the one element of that name, when it is there; a value the check
// refuses refuses the file.
template <typename Read, typename Valid>
auto checkedValue(const QDomElement &group, const QString &name, Read read, Valid valid, Refusal &refusal)
    -> std::optional<decltype(read(QDomElement(), kValue))>
{
    const QDomElement e = child(group, name);
    if (e.isNull())
        return std::nullopt;
    const auto v = read(e, kValue);
    if (valid(v))
        return v;
    refusal.refuse(name, e.attribute(kValue));
    return std::nullopt;
}

// A number's "value": one that is there must be a number (an absent one reads 0).
template <typename Read, typename Valid>
auto checkedNumber(const QDomElement &group, const QString &name, Read read, Valid valid, Refusal &refusal)
    -> std::optional<decltype(read(QDomElement(), kValue))>
{
    if (const QDomElement e = child(group, name); !e.isNull() && !refusal.numberOrAbsent(e, kValue, name))
        return std::nullopt;
    return checkedValue(group, name, read, valid, refusal);
}

std::optional<qint64> checkedInteger(const QDomElement &group, const QString &name, bool (*valid)(qint64),
                                     Refusal &refusal)
{
    return checkedNumber(group, name, readInteger, valid, refusal);
}

std::optional<double> checkedReal(const QDomElement &group, const QString &name, bool (*valid)(double),
                                  Refusal &refusal)
{
    return checkedNumber(group, name, readReal, valid, refusal);
}

std::optional<bool> flag(const QDomElement &group, const QString &name, Refusal &refusal)
{
    return checkedValue(group, name, readBool, [](bool) { return true; }, refusal);
}

// The record stores 4 for a box code of 0.
bool validAlignBox(qint64 v) { return clsPDFRasterParams::isValidAlignBox(v == 0 ? 4 : v); }
bool validBoxCode(qint64 v) { return clsPDFRasterParams::isValidBoxCode(v == 0 ? 4 : v); }
bool validUnit(qint64 v) { return v >= 0 && v <= 4; }

// Factors are written to three decimals, so 600 ppi (600/72) comes back as 8.333:
// 599.976 ppi, which the resolution pop-up cannot show (it showed its first row,
// 36) and which draws pages a little smaller. A factor that is a whole resolution
// to within that rounding is read as that resolution.
double wholeResolutionFactor(double factor)
{
    const double ppi = std::round(factor * 72.0);
    return std::abs(factor - ppi / 72.0) <= 0.0005 ? ppi / 72.0 : factor;
}

void readRaster(const QDomElement &group, SettingsContents &out, Refusal &refusal)
{
    clsPDFRasterParams &r = out.raster;
    // A box code that is no number reads 0, the default box, as the format has it.
    if (const auto v = checkedValue(group, QStringLiteral("align2Box"), readInteger, validAlignBox, refusal))
        r.setAlign2Box(*v);
    if (const auto v = checkedInteger(group, QStringLiteral("align2Anchor"), clsPDFRasterParams::isValidAnchor, refusal))
        r.setAlign2Anchor(*v);
    if (const auto v = checkedValue(group, QStringLiteral("pdfBox2Rasterize"), readInteger, validBoxCode, refusal))
        r.setPdfBox2Rasterize(*v);
    if (const auto v = checkedReal(group, QStringLiteral("rasterizeFactor"), validFactor, refusal))
        r.setRasterizeFactor(wholeResolutionFactor(*v));
    if (const QDomElement e = child(group, QStringLiteral("PDF1Props")); !e.isNull())
        readProps(e, r, true, refusal);
    if (const QDomElement e = child(group, QStringLiteral("PDF2Props")); !e.isNull())
        readProps(e, r, false, refusal);
    if (const auto v = flag(group, QStringLiteral("doColorManage"), refusal))
        r.setDoColorManage(*v);
    if (const auto v = flag(group, QStringLiteral("showAnnotations"), refusal))
        r.setShowAnnotations(*v);
    if (const auto v = flag(group, QStringLiteral("showTextDiffs"), refusal))
        r.setShowTextDiffs(*v);
    out.uom = checkedInteger(group, QStringLiteral("uom"), validUnit, refusal);
}

void readDifference(const QDomElement &group, clsPDFDifferenceParams &d, Refusal &refusal)
{
    if (const auto v = checkedReal(group, QStringLiteral("toleranceValue"), clsPDFDifferenceParams::isValidTolerance, refusal))
        d.setToleranceValue(*v);
    if (const auto v = checkedInteger(group, QStringLiteral("comparisonMode"), clsPDFDifferenceParams::isValidComparisonMode,
                                      refusal))
        d.setComparisonMode(*v);
    if (const auto v = flag(group, QStringLiteral("doGaussianBlurTreatment"), refusal))
        d.setDoGaussianBlurTreatment(*v);
    if (const auto v = checkedReal(group, QStringLiteral("gaussianBlurAmount"), validBlur, refusal))
        d.setGaussianBlurAmount(*v);
    if (const auto v = flag(group, QStringLiteral("doFlagDifferences"), refusal))
        d.setDoFlagDifferences(*v);
    if (const QDomElement e = child(group, QStringLiteral("diffHilite")); !e.isNull()) {
        qint64 rgb[3] = {};
        const char *names[3] = {"R", "G", "B"};
        for (int i = 0; i < 3; ++i) {
            const QString key = QStringLiteral("diffHilite.") + QLatin1String(names[i]);
            if (!refusal.numberOrAbsent(e, QLatin1String(names[i]), key))
                continue;
            rgb[i] = readInteger(e, QLatin1String(names[i]));
            if (!clsPDFDifferenceParams::isValidColorComponent(rgb[i]))
                refusal.refuse(key, e.attribute(QLatin1String(names[i])));
        }
        if (!refusal.alert)
            d.setDiffHilite(QColor(static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2])));
    }
}

}  // namespace

QDomDocument settingsDocument(const clsPDFRasterParams &r, const clsPDFDifferenceParams &d, qint64 uom,
                              const QLocale &locale)
{
    QDomDocument doc = newJobDocument();
    QDomElement root = appendRoot(doc);
    QDomElement raster = doc.createElement(QStringLiteral("Raster_Settings"));
    root.appendChild(raster);
    appendValue(raster, QStringLiteral("align2Box"), QString::number(r.Align2Box()));
    appendValue(raster, QStringLiteral("align2Anchor"), QString::number(r.Align2Anchor()));
    appendValue(raster, QStringLiteral("pdfBox2Rasterize"), QString::number(r.pdfBox2Rasterize()));
    appendValue(raster, QStringLiteral("rasterizeFactor"), formatReal(r.rasterizeFactor(), locale));
    appendProps(doc, raster, QStringLiteral("PDF1Props"), r.PDF1RefPt1(), r.PDF1RefPt2(), r.PDF1RotAngle(), r.PDF1Scale(),
                locale);
    appendProps(doc, raster, QStringLiteral("PDF2Props"), r.PDF2RefPt1(), r.PDF2RefPt2(), r.PDF2RotAngle(), r.PDF2Scale(),
                locale);
    appendValue(raster, QStringLiteral("doColorManage"), modV4Globals::bool2Str(r.doColorManage()));
    appendValue(raster, QStringLiteral("showAnnotations"), modV4Globals::bool2Str(r.showAnnotations()));
    appendValue(raster, QStringLiteral("showTextDiffs"), modV4Globals::bool2Str(r.showTextDiffs()));
    appendValue(raster, QStringLiteral("uom"), QString::number(uom));

    QDomElement difference = doc.createElement(QStringLiteral("Difference_Settings"));
    root.appendChild(difference);
    appendValue(difference, QStringLiteral("toleranceValue"), formatReal(d.toleranceValue(), locale));
    appendValue(difference, QStringLiteral("comparisonMode"), QString::number(d.comparisonMode()));
    appendValue(difference, QStringLiteral("doGaussianBlurTreatment"), modV4Globals::bool2Str(d.doGaussianBlurTreatment()));
    appendValue(difference, QStringLiteral("gaussianBlurAmount"), formatReal(d.gaussianBlurAmount(), locale));
    appendValue(difference, QStringLiteral("doFlagDifferences"), modV4Globals::bool2Str(d.doFlagDifferences()));
    QDomElement hilite = doc.createElement(QStringLiteral("diffHilite"));
    const QRgb rgb = d.diffHilite().rgb();
    hilite.setAttribute(QStringLiteral("R"), QString::number(qRed(rgb)));
    hilite.setAttribute(QStringLiteral("G"), QString::number(qGreen(rgb)));
    hilite.setAttribute(QStringLiteral("B"), QString::number(qBlue(rgb)));
    difference.appendChild(hilite);
    return doc;
}

SettingsContents readSettings(const QByteArray &bytes)
{
    SettingsContents out;
    QDomDocument doc;
    const QDomElement root = jobFileRoot(bytes, doc, out.alert, kSettingsLimits);
    if (root.isNull())
        return out;
    const QDomElement raster = child(root, QStringLiteral("Raster_Settings"));
    if (raster.isNull()) {
        out.alert = ReadAlert{QStringLiteral("Error parsing XML file."), QStringLiteral("Could not find 'Raster_Settings' element.")};
        return out;
    }
    Refusal refusal;
    readRaster(raster, out, refusal);
    const QDomElement difference = child(root, QStringLiteral("Difference_Settings"));
    if (!difference.isNull())
        readDifference(difference, out.difference, refusal);
    // A value no control could have set means the file is not what it seems: none of
    // it applies, not even the unit.
    if (refusal.alert) {
        out.alert = refusal.alert;
        out.uom.reset();
        return out;
    }
    out.read = SettingsContents::Read::RasterOnly;
    if (difference.isNull()) {
        out.alert =
            ReadAlert{QStringLiteral("Error parsing XML file."), QStringLiteral("Could not find 'Difference_Settings' element.")};
        return out;
    }
    out.read = SettingsContents::Read::Complete;
    return out;
}

}  // namespace modJobFiles
