#include "report/formats/SettingsFile.h"

#include "foundation/modDebug.h"
#include "foundation/modV4TextHelpers.h"

#include <QColor>
#include <cmath>
#include <optional>

namespace modJobFiles {
namespace {

const QString kValue = QStringLiteral("value");

// Reference points beyond this are not on any page (points; 14 400 is the largest
// page side PDF allows, with room for offsets).
constexpr double kMaxCoordinate = 1.0e6;

void refused(const QString &what, const QString &text)
{
    modDebug::debug(QStringLiteral("clsRasterizationManager.settingsLoadFromFile - %1 \"%2\" is out of range; the default is kept")
                        .arg(what, text));
}

QDomElement child(const QDomElement &parent, const QString &name)
{
    return modV4Globals::getChildElementFromElement(parent, name);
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
    e.setAttribute(QStringLiteral("scale"), formatReal(scale, locale));
    group.appendChild(e);
}

bool usableCoordinate(double c)
{
    return std::isfinite(c) && std::abs(c) <= kMaxCoordinate;
}

// One document's "PDF1Props" or "PDF2Props" into the record; each value on its own.
void readProps(const QDomElement &e, clsPDFRasterParams &raster, bool first)
{
    const auto point = [&](const char *x, const char *y, modV4Globals::vhPoint fallback) {
        const double px = readReal(e, QLatin1String(x));
        const double py = readReal(e, QLatin1String(y));
        if (usableCoordinate(px) && usableCoordinate(py))
            return modV4Globals::vhPoint{px, py};
        refused(QStringLiteral("reference point"), e.attribute(QLatin1String(x)) + QLatin1Char(' ') + e.attribute(QLatin1String(y)));
        return fallback;
    };
    const modV4Globals::vhPoint p1 = point("refPt1X", "refPt1Y", first ? raster.PDF1RefPt1() : raster.PDF2RefPt1());
    const modV4Globals::vhPoint p2 = point("refPt2X", "refPt2Y", first ? raster.PDF1RefPt2() : raster.PDF2RefPt2());
    const double angle = readReal(e, QStringLiteral("rotAngle"));
    const bool angleOk = std::isfinite(angle) && std::abs(angle) <= 1.0e6 &&
                         clsPDFRasterParams::isValidRotation(static_cast<qint64>(std::trunc(angle)));
    if (!angleOk)
        refused(QStringLiteral("rotAngle"), e.attribute(QStringLiteral("rotAngle")));
    const double scale = readReal(e, QStringLiteral("scale"));
    const bool scaleOk = clsPDFRasterParams::isValidScale(scale);
    if (!scaleOk)
        refused(QStringLiteral("scale"), e.attribute(QStringLiteral("scale")));
    if (first) {
        raster.setPDF1RefPt1(p1);
        raster.setPDF1RefPt2(p2);
        if (angleOk)
            raster.setPDF1RotAngle(static_cast<qint64>(std::trunc(angle)));
        if (scaleOk)
            raster.setPDF1Scale(scale);
    } else {
        raster.setPDF2RefPt1(p1);
        raster.setPDF2RefPt2(p2);
        if (angleOk)
            raster.setPDF2RotAngle(static_cast<qint64>(std::trunc(angle)));
        if (scaleOk)
            raster.setPDF2Scale(scale);
    }
}

// The "value" of the one element of that name, when it is there and valid; a value
// the check refuses is logged and taken as absent.
template <typename Read, typename Valid>
auto checkedValue(const QDomElement &group, const QString &name, Read read, Valid valid)
    -> std::optional<decltype(read(QDomElement(), kValue))>
{
    const QDomElement e = child(group, name);
    if (e.isNull())
        return std::nullopt;
    const auto v = read(e, kValue);
    if (valid(v))
        return v;
    refused(name, e.attribute(kValue));
    return std::nullopt;
}

std::optional<qint64> checkedInteger(const QDomElement &group, const QString &name, bool (*valid)(qint64))
{
    return checkedValue(group, name, readInteger, valid);
}

std::optional<double> checkedReal(const QDomElement &group, const QString &name, bool (*valid)(double))
{
    return checkedValue(group, name, readReal, valid);
}

std::optional<bool> flag(const QDomElement &group, const QString &name)
{
    return checkedValue(group, name, readBool, [](bool) { return true; });
}

// The record stores 4 for a box code of 0.
bool validAlignBox(qint64 v) { return clsPDFRasterParams::isValidAlignBox(v == 0 ? 4 : v); }
bool validBoxCode(qint64 v) { return clsPDFRasterParams::isValidBoxCode(v == 0 ? 4 : v); }
bool validUnit(qint64 v) { return v >= 0 && v <= 4; }

void readRaster(const QDomElement &group, SettingsContents &out)
{
    clsPDFRasterParams &r = out.raster;
    if (const auto v = checkedInteger(group, QStringLiteral("align2Box"), validAlignBox))
        r.setAlign2Box(*v);
    if (const auto v = checkedInteger(group, QStringLiteral("align2Anchor"), clsPDFRasterParams::isValidAnchor))
        r.setAlign2Anchor(*v);
    if (const auto v = checkedInteger(group, QStringLiteral("pdfBox2Rasterize"), validBoxCode))
        r.setPdfBox2Rasterize(*v);
    if (const auto v = checkedReal(group, QStringLiteral("rasterizeFactor"), clsPDFRasterParams::isValidRasterizeFactor))
        r.setRasterizeFactor(*v);
    if (const QDomElement e = child(group, QStringLiteral("PDF1Props")); !e.isNull())
        readProps(e, r, true);
    if (const QDomElement e = child(group, QStringLiteral("PDF2Props")); !e.isNull())
        readProps(e, r, false);
    if (const auto v = flag(group, QStringLiteral("doColorManage")))
        r.setDoColorManage(*v);
    if (const auto v = flag(group, QStringLiteral("showAnnotations")))
        r.setShowAnnotations(*v);
    if (const auto v = flag(group, QStringLiteral("showTextDiffs")))
        r.setShowTextDiffs(*v);
    out.uom = checkedInteger(group, QStringLiteral("uom"), validUnit);
}

void readDifference(const QDomElement &group, clsPDFDifferenceParams &d)
{
    if (const auto v = checkedReal(group, QStringLiteral("toleranceValue"), clsPDFDifferenceParams::isValidTolerance))
        d.setToleranceValue(*v);
    if (const auto v = checkedInteger(group, QStringLiteral("comparisonMode"), clsPDFDifferenceParams::isValidComparisonMode))
        d.setComparisonMode(*v);
    if (const auto v = flag(group, QStringLiteral("doGaussianBlurTreatment")))
        d.setDoGaussianBlurTreatment(*v);
    if (const auto v = checkedReal(group, QStringLiteral("gaussianBlurAmount"), clsPDFDifferenceParams::isValidBlurAmount))
        d.setGaussianBlurAmount(*v);
    if (const auto v = flag(group, QStringLiteral("doFlagDifferences")))
        d.setDoFlagDifferences(*v);
    if (const QDomElement e = child(group, QStringLiteral("diffHilite")); !e.isNull()) {
        const qint64 red = readInteger(e, QStringLiteral("R"));
        const qint64 green = readInteger(e, QStringLiteral("G"));
        const qint64 blue = readInteger(e, QStringLiteral("B"));
        if (clsPDFDifferenceParams::isValidColorComponent(red) && clsPDFDifferenceParams::isValidColorComponent(green) &&
            clsPDFDifferenceParams::isValidColorComponent(blue))
            d.setDiffHilite(QColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue)));
        else
            refused(QStringLiteral("diffHilite"), QStringLiteral("%1 %2 %3").arg(red).arg(green).arg(blue));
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
    readRaster(raster, out);
    out.read = SettingsContents::Read::RasterOnly;
    const QDomElement difference = child(root, QStringLiteral("Difference_Settings"));
    if (difference.isNull()) {
        out.alert =
            ReadAlert{QStringLiteral("Error parsing XML file."), QStringLiteral("Could not find 'Difference_Settings' element.")};
        return out;
    }
    readDifference(difference, out.difference);
    out.read = SettingsContents::Read::Complete;
    return out;
}

}  // namespace modJobFiles
