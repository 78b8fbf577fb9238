#include "engine/overlays/ContentRects.h"

#include "foundation/modDebug.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/clsDynaPDFParseInterface.h"
#include "platform/shapes/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace modOverlays {

namespace {

QColor rgb(quint32 c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

// Adding 0 turns -0 into 0, so that both edges read alike.
QString edgeText(double v) { return QString::number(v + 0.0, 'g', 17); }

}  // namespace

RectListRef getPDFRectangles(clsDynaPDFMBS &pdf)
{
    clsDynaPDFParseInterface parser(false);
    parser.pdf = &pdf;
    try {
        pdf.ParseContent(parser, 0);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.getPDFRectangles - ") + QString::fromUtf8(e.what()));
    }
    return parser.mMyRects;
}

QString edgeKey(const PdfRect &r)
{
    return edgeText(r.Left) + QLatin1Char('|') + edgeText(r.Right) + QLatin1Char('|') + edgeText(r.Top) +
           QLatin1Char('|') + edgeText(r.Bottom);
}

void deDupeRects(RectList &rects)
{
    std::unordered_set<QString> seen;
    seen.reserve(rects.size());
    RectList kept;
    kept.reserve(rects.size());
    for (auto it = rects.rbegin(); it != rects.rend(); ++it)
        if (seen.insert(edgeKey(*it)).second)
            kept.push_back(*it);
    std::reverse(kept.begin(), kept.end());
    rects.swap(kept);
}

qint64 areaKey(const PdfRect &r)
{
    const double area = std::trunc(r.Width() * (r.Top - r.Bottom));
    constexpr double kLimit = 9.2e18;  // within qint64
    if (std::isnan(area) || area >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (area <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(area);
}

void sortByAreaKey(RectList &rects)
{
    std::vector<std::pair<qint64, PdfRect>> keyed;
    keyed.reserve(rects.size());
    for (const PdfRect &r : rects)
        keyed.emplace_back(areaKey(r), r);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        rects[i] = keyed[i].second;
}

void appendRectGraphics(Group2D &group, const PdfRect &media, const RectList &rects, const QColor &fillColor)
{
    auto backdrop = std::make_shared<RectShape>();
    backdrop->setWidth(media.Width());
    backdrop->setHeight(std::fabs(media.Top - media.Bottom));
    backdrop->setX((media.Left + media.Right) * 0.5);
    // Measured down from the media box's top like the rectangles over it.
    backdrop->setY(media.Top - (media.Top + media.Bottom) * 0.5);
    backdrop->setBorder(0);
    backdrop->setFill(40);
    backdrop->setFillColor(rgb(0xFFFFFF));
    group.Append(backdrop);

    for (const PdfRect &r : rects) {
        auto s = std::make_shared<RectShape>();
        const double w = float(std::fabs(r.Right - r.Left));
        const double h = float(std::fabs(r.Bottom - r.Top));
        s->setWidth(w);
        s->setHeight(h);
        s->setX(double(float(r.Left)) + w * 0.5);
        s->setY((media.Top - r.Top) + (r.Top - r.Bottom) * 0.5);
        s->setBorder(60);
        s->setBorderColor(rgb(0x000000));
        s->setBorderWidth(1);
        s->setFill(0);
        s->setFillColor(fillColor);
        group.Append(s);
    }
}

void clsContentRectangles::getAllPDFRectGraphics(const std::shared_ptr<Group2D> &g1,
                                                 const std::shared_ptr<Group2D> &g2, clsDynaPDFMBS *pdf1,
                                                 clsDynaPDFMBS *pdf2)
{
    mPDF1RectGraphics = g1;
    mPDF2RectGraphics = g2;
    auto fill = [](const std::shared_ptr<Group2D> &g, clsDynaPDFMBS *pdf, RectListRef &list, quint32 color) {
        if (!pdf || !g)
            throw NilObjectException("clsRasterizationManager.getAllPDFRectGraphics - no document or group");
        list = getPDFRectangles(*pdf);
        deDupeRects(*list);
        const auto media = pdf->GetBBox(kBoxMedia);
        if (!media)
            throw NilObjectException("clsRasterizationManager.getAllPDFRectGraphics - the page has no media box");
        sortByAreaKey(*list);
        appendRectGraphics(*g, *media, *list, rgb(color));
    };
    fill(g1, pdf1, mPDF1Rects, kPDF1RectFill);
    fill(g2, pdf2, mPDF2Rects, kPDF2RectFill);
}

void clsContentRectangles::resetAllPDFRectGraphicsColor()
{
    for (const auto &g : {mPDF1RectGraphics, mPDF2RectGraphics}) {
        if (!g)
            throw NilObjectException("clsRasterizationManager.resetAllPDFRectGraphicsColor - no rectangle group");
        for (qsizetype i = 0; i < g->Count(); ++i)
            g->Item(i)->setBorderColor(rgb(0x000000));
    }
}

std::optional<PdfRect> clsContentRectangles::getDynaPDFRectForRectShapeIndex(qint64 n, qint64 i) const
{
    const RectList *list = n == 1 ? mPDF1Rects.get() : n == 2 ? mPDF2Rects.get() : nullptr;
    if (!list || i <= 0 || i > qint64(list->size()))
        return std::nullopt;
    return (*list)[size_t(i - 1)];
}

}  // namespace modOverlays
