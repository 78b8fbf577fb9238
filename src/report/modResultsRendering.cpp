/*
 * Works out the layout and wording of a results report without drawing anything. The layout mode
 * drives two independent steps: getRects places the areas of a page, and pagePlan spreads the
 * chosen items over as many pages as that mode needs. dataText then composes the settings text for
 * one area, sized by dataFontSize, and the small helpers turn fractions and factors into figures.
 * No state is kept between calls.
 */
#include "report/modResultsRendering.h"

#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace modResultsRendering {

namespace {

constexpr double kMargin = 36;

// Cut toward zero; what is not a finite number counts as 0.
qint64 cut(double v)
{
    // Infinity gives 0 here, not the clamp's limit. The clamp stays below the largest qint64
    // (about 9.22e18), because casting a double outside that range is undefined.
    if (!std::isfinite(v))
        return 0;
    return static_cast<qint64>(std::trunc(std::clamp(v, -9.0e18, 9.0e18)));
}

// A product such as (1 - 0.9) x 100 lands a hair below the whole number the control
// window shows (9.999...), which a plain cut would take one lower: the hair goes first.
qint64 cutShown(double v)
{
    // Rounding to six decimals lifts 9.9999999999 to 10 but leaves 9.9999 alone, which still cuts
    // to 9.
    return cut(std::isfinite(v) ? std::round(v * 1e6) / 1e6 : v);
}

// QString::number ignores the user's locale, so the decimal mark is a point everywhere in the
// report.
QString fixed(double v, int decimals)
{
    return QString::number(std::isfinite(v) ? v : 0.0, 'f', decimals);
}

}  // namespace

// Rectangles for one page in a y-up system: the whole page first, then for each picture a strip 36
// high followed by the picture area of W by H right below it. Callers depend on this order. Upper
// rows come before lower ones, left before right.
std::vector<PdfRect> getRects(double w, double h, int64_t layoutMode, double &scale)
{
    std::vector<PdfRect> rects;
    if (!std::isfinite(w) || w < 0)
        w = 0;
    if (!std::isfinite(h) || h < 0)
        h = 0;
    // With one side above zero, each mode below finds a finite scale; two zero sides would divide
    // by zero.
    if (w == 0 && h == 0)
        w = h = 1;
    double s = 0;
    switch (layoutMode) {
    case 0:
        // The constants are 2880 less the fixed gaps: 108 across two columns, 144 down two rows. A
        // 612 x 792 page gives s = 2736 / 1584 = 1.727, so H = 1368 and the sheet is 2 x 1368 +
        // 144 = 2880 high and about 2222 wide.
        s = w > h ? 2772 / (2 * w) : 2736 / (2 * h);
        break;
    case 1:
        // The smaller scale wins, so neither W + 72 nor 2H + 144 exceeds 2880. A zero side yields
        // infinity and leaves the choice to the other side.
        s = std::min(w > 0 ? 2808 / w : INFINITY, 2736 / (2 * h));
        break;
    case 2:
        s = std::min(2772 / (2 * w), h > 0 ? 2808 / h : INFINITY);
        break;
    case 3:
        s = 2808 / std::max(w, h);
        break;
    default:
        // An unknown mode gives an empty list and a scale of 0, so the first rectangle must not be
        // taken for granted.
        scale = 0;
        return rects;
    }
    const double W = w * s, H = h * s;
    // Takes the corners as left, bottom, right, top and swaps them into the order PdfRect is built
    // with.
    auto add = [&](double left, double bottom, double right, double top) {
        rects.emplace_back(left, top, right, bottom);
    };
    switch (layoutMode) {
    case 0:
        add(0, 0, 2 * W + 108, 2 * H + 144);
        add(36, 2 * H + 108, W + 36, 2 * H + 144);
        add(36, H + 108, W + 36, 2 * H + 108);
        add(W + 72, 2 * H + 108, 2 * W + 72, 2 * H + 144);
        add(W + 72, H + 108, 2 * W + 72, 2 * H + 108);
        add(36, H + 36, W + 36, H + 72);
        add(36, 36, W + 36, H + 36);
        add(W + 72, H + 36, 2 * W + 72, H + 72);
        add(W + 72, 36, 2 * W + 72, H + 36);
        break;
    case 1:
        add(0, 0, W + 72, 2 * H + 144);
        add(36, 2 * H + 108, W + 36, 2 * H + 144);
        add(36, H + 108, W + 36, 2 * H + 108);
        add(36, H + 36, W + 36, H + 72);
        add(36, 36, W + 36, H + 36);
        break;
    case 2:
        add(0, 0, 2 * W + 108, H + 72);
        add(36, H + 36, W + 36, H + 72);
        add(36, 36, W + 36, H + 36);
        add(W + 72, H + 36, 2 * W + 72, H + 72);
        add(W + 72, 36, 2 * W + 72, H + 36);
        break;
    default:
        add(0, 0, W + 72, H + 72);
        add(36, H + 36, W + 36, H + 72);
        add(36, 36, W + 36, H + 36);
        break;
    }
    scale = s;
    return rects;
}

std::vector<ItemFlags> pagePlan(const modV4Globals::vhExportSettings &settings)
{
    // The order must match kItemPDF1, kItemPDF2 and kItemDiff, which index the same flags below.
    const ItemFlags chosen{settings.includePDF1, settings.includePDF2, settings.includePDiff,
                           settings.includeSettings};
    const int count = int(std::count(chosen.begin(), chosen.end(), true));
    const auto mode = static_cast<uint8_t>(settings.layoutMode);
    int pages = 0;
    // With nothing chosen, modes 0 to 2 still plan one empty page, while mode 3 plans none.
    if (mode == 0)
        pages = 1;
    else if (mode == 1 || mode == 2)
        pages = count < 3 ? 1 : 2;
    else if (mode == 3)
        pages = count;
    ItemFlags pending = chosen;
    std::vector<ItemFlags> plan;
    for (int page = 0; page < pages; ++page) {
        ItemFlags picked{};
        if (mode == 0) {
            picked = pending;
        } else if (mode == 3) {
            for (int i = 0; i < 4; ++i)
                if (pending[size_t(i)]) {
                    picked[size_t(i)] = true;
                    break;
                }
        } else if (pending[kItemPDF1] && pending[kItemPDF2]) {
            // The two PDFs stay side by side when both are chosen. All four items thus give PDF 1
            // with PDF 2, then the difference with the settings; without PDF 2 it is PDF 1 with
            // the difference, then the settings.
            picked[kItemPDF1] = picked[kItemPDF2] = true;
        } else if ((pending[kItemPDF1] || pending[kItemPDF2]) && pending[kItemDiff]) {
            picked[pending[kItemPDF1] ? kItemPDF1 : kItemPDF2] = true;
            picked[kItemDiff] = true;
        } else {
            // At most two items can be left here: the settings and either one PDF or the
            // difference.
            picked = pending;
        }
        // Items placed on this page leave the pending set, or the next page would pick them again.
        for (size_t i = 0; i < 4; ++i)
            if (picked[i])
                pending[i] = false;
        plan.push_back(picked);
    }
    return plan;
}

QString differenceFigures(qint64 numBad, double fraction)
{
    return QString::number(numBad) + QStringLiteral(" pixels / ") + fixed(100 * fraction, 1) + QStringLiteral("%");
}

// Only an exact 0 earns grade 0: a fraction of 0.0001 is grade 1 although differenceFigures prints
// it as 0.0%. The bound itself, 0.05, is already grade 2.
int severityGrade(double fraction)
{
    if (fraction == 0)
        return 0;
    if (fraction < 0.05)
        return 1;
    return 2;
}

// Never below 72: a factor of 0.5 is 36 ppi in dataText's "Resolution" line but gives 72 here. The
// upper bound keeps the value within int.
int reportResolution(double rasterizeFactor)
{
    return int(std::clamp<qint64>(cutShown(rasterizeFactor * 72), 72, 1000000));
}

// One 28th of the area's height, at most 18, which is reached at a height of 504. The absolute
// value makes the result independent of which edge is the larger.
double dataFontSize(const PdfRect &area)
{
    const double h = std::fabs(area.Height());
    return std::isfinite(h) ? std::min(18.0, h / 28) : 0.0;
}

// The first folder holding the file wins, the system's own font folders before the fixed ones.
// Subfolders are not searched, and an empty string means the font was not found.
QString reportFontFile(bool bold)
{
    const QString name = bold ? QStringLiteral("DejaVuSans-Bold.ttf") : QStringLiteral("DejaVuSans.ttf");
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts/truetype/dejavu") << QStringLiteral("/usr/share/fonts/TTF")
            << QStringLiteral("/usr/share/fonts/dejavu") << QStringLiteral("/usr/local/share/fonts");
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

// Doubles each backslash, the character that opens the commands dataText writes, so that a path
// holding one is not mixed up with them.
QString literalFText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return out;
}

QString dataText(const PdfRect &area, const QString &path1, const QString &path2, const QString &pageNum1,
                 const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                 const clsPDFDifferenceParams &diffParams, qint64 numBad, double fraction, const QDateTime &now,
                 const QString &notCompared)
{
    const double s = dataFontSize(area);
    const QString ld = QStringLiteral("\\LD[") + fixed(2.5 * s, 1) + QStringLiteral("]");
    const QString fs = QStringLiteral("\\FS[") + fixed(s, 1) + QStringLiteral("]");
    // The same mark goes before and after a caption, so it must be written in pairs.
    const QString ul = QStringLiteral("\\ul#");
    const QString br = QStringLiteral("\n");
    const QString tab = QStringLiteral("\t");

    // Code 100 replaces the whole caption instead of adding a box name to it.
    QString align = QStringLiteral("Align to PDF 'box': ");
    switch (rasterParams.Align2Box()) {
    case 1: align += QStringLiteral("Bleed"); break;
    case 2: align += QStringLiteral("Crop"); break;
    case 3: align += QStringLiteral("Trim"); break;
    case 4: align += QStringLiteral("Media"); break;
    case 100: align = QStringLiteral("Align to: Custom"); break;
    default: break;
    }
    const QString mode = diffParams.comparisonMode() == 0 ? QStringLiteral("Compare HSV VALUE ONLY")
                                                          : QStringLiteral("Compare HSV Full Color");
    const QString blur = QStringLiteral("Gaussian blur 'jitter' reduction: ") +
                         (diffParams.doGaussianBlurTreatment() ? QString::number(diffParams.gaussianBlurAmount())
                                                               : QStringLiteral("OFF"));
    const QString flag = diffParams.doFlagDifferences() ? QStringLiteral("Flag Differences: ON")
                                                        : QStringLiteral("Flag Differences: OFF");

    QString t;
    t += ld + QStringLiteral("Date and Time: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + br + br;
    t += ld + fs + ul + QStringLiteral("PDF1: ") + ul + literalFText(path1) + br;
    t += ld + QStringLiteral("       Page: ") + literalFText(pageNum1) + br + br;
    t += ld + fs + ul + QStringLiteral("PDF2: ") + ul + literalFText(path2) + br;
    t += ld + QStringLiteral("       Page: ") + literalFText(pageNum2) + br;
    if (!notCompared.isEmpty()) {
        // A pair never compared has no figures; zeros would read as "no difference".
        t += ld + literalFText(notCompared) + br;
    } else {
        t += ld + ul + QStringLiteral("Number of different pixels found: ") + ul + QString::number(numBad) + br;
        t += ld + ul + QStringLiteral("Percentage of different pixels found: ") + ul + fixed(100 * fraction, 2) +
             QStringLiteral("%") + br;
    }
    t += ld + ul + QStringLiteral("Rasterization Settings: ") + ul + br;
    t += ld + tab + QStringLiteral("Resolution: ") + QString::number(cutShown(rasterParams.rasterizeFactor() * 72)) +
         QStringLiteral(" ppi") + br;
    // Sensitivity runs against the tolerance: 0.25 is shown as 75.
    t += ld + tab + QStringLiteral("Sensitivity: ") + QString::number(cutShown((1 - diffParams.toleranceValue()) * 100)) +
         br;
    t += ld + tab + align + br;
    t += ld + tab + QStringLiteral("Comparison Mode: ") + mode + br;
    t += ld + tab + QStringLiteral("Scale Factors: PDF1 = ") + fixed(100 * rasterParams.PDF1Scale(), 2) +
         QStringLiteral(" %") + QStringLiteral("     PDF2 = ") + fixed(100 * rasterParams.PDF2Scale(), 2) +
         QStringLiteral(" %") + br;
    t += ld + tab + blur + br;
    t += ld + tab + flag + br;
    return t;
}

}  // namespace modResultsRendering
