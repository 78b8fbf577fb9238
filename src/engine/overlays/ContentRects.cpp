/*
 * Collects the rectangles a page's content draws, drops duplicates, orders them by area and turns
 * them into outlined shapes that can be traced back to their rectangles. There are two ways in:
 * getAllPDFRectGraphics parses and fills both documents in one call, while beginPage sets empty
 * lists and backdrops and takeRects later swaps in a list such as getSortedRectangles prepares.
 * Both keep list and group in step, with the backdrop as member 0 and list element k - 1 as member
 * k, and getDynaPDFRectForRectShapeIndex relies on that. A list must therefore be de-duplicated
 * and sorted before its shapes are built, and not reordered afterwards.
 */
#include "engine/overlays/ContentRects.h"

#include "foundation/modDebug.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/clsDynaPDFParseInterface.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/shapes/Shapes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>

namespace modOverlays {

namespace {

QColor rgb(quint32 c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

// One line when a page draws more rectangles than its group shows.
void logDrawnBound(qint64 pdfNum, size_t count)
{
    if (count > kMaxDrawnRects)
        modDebug::debug(QStringLiteral("clsRasterizationManager.getAllPDFRectGraphics - PDF %1: %2 content "
                                       "rectangles on the page, the %3 smallest are drawn")
                            .arg(pdfNum)
                            .arg(count)
                            .arg(kMaxDrawnRects));
}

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

namespace {
// Rectangles as the content parser's rectangle event records them.
class RectCollector final : public pdflib::ContentHandler {
public:
    RectListRef rects = std::make_shared<RectList>();
    void rectangle(double x, double y, double width, double height) override
    {
        // PdfRect takes Left, Top, Right, Bottom: x 10, y 20, width 30, height 40 becomes Left 10,
        // Top 60, Right 40, Bottom 20. A negative width or height is kept and gives reversed
        // edges.
        rects->push_back(PdfRect(x, y + height, x + width, y));
    }
};
}  // namespace

RectListRef getSortedRectangles(const pdflib::Document &doc, int index)
{
    RectCollector collector;
    try {
        doc.parseContent(index, collector);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.getPDFRectangles - ") + QString::fromUtf8(e.what()));
    }
    deDupeRects(*collector.rects);
    sortByAreaKey(*collector.rects);
    return collector.rects;
}

QString edgeKey(const PdfRect &r)
{
    return edgeText(r.Left) + QLatin1Char('|') + edgeText(r.Right) + QLatin1Char('|') + edgeText(r.Top) +
           QLatin1Char('|') + edgeText(r.Bottom);
}

namespace {

// The four edges as the edge key compares them: at full precision a key is equal
// exactly when the numbers are, -0 reads as 0 and every not-a-number alike.
using EdgeBits = std::array<std::uint64_t, 4>;

std::uint64_t edgeBits(double v)
{
    v += 0.0;
    // Not-a-number has many bit patterns; one fixed pattern makes all such edges match in the
    // bitwise comparison.
    if (std::isnan(v))
        v = std::numeric_limits<double>::quiet_NaN();
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

EdgeBits edgesOf(const PdfRect &r) { return {edgeBits(r.Left), edgeBits(r.Right), edgeBits(r.Top), edgeBits(r.Bottom)}; }

// The edges are mixed in one after another, so the same four numbers in another order normally
// hash differently. The shift brings high bits down, because the table index uses only the low
// ones.
std::uint64_t hashOf(const EdgeBits &k)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t b : k) {
        h = (h ^ b) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

void deDupeRects(RectList &rects)
{
    // One pass from the end over an open-addressed table of the edges' bits: the
    // same equality as the text keys, linear, and without an allocation per
    // rectangle (a page may draw hundreds of thousands).
    const size_t n = rects.size();
    if (n < 2)
        return;
    size_t capacity = 1;
    // The table is at least twice as large as the list, so probing always meets an unused slot and
    // ends. A power of two lets capacity - 1 serve as the index mask: 5 rectangles give 2 * 5 = 10
    // and a capacity of 16.
    while (capacity < 2 * n)
        capacity <<= 1;
    struct Slot {
        EdgeBits key;
        bool used = false;
    };
    std::vector<Slot> table(capacity);
    std::vector<char> keep(n, 0);
    size_t kept = 0;
    // Going backwards, the first rectangle met with a given key is the last one in the list, and
    // that one is marked to stay: for A, B, A the marks are 0, 1, 1 and the result is B, A.
    for (size_t i = n; i-- > 0;) {
        const EdgeBits key = edgesOf(rects[i]);
        for (size_t at = size_t(hashOf(key)) & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            Slot &slot = table[at];
            if (!slot.used) {
                slot.key = key;
                slot.used = true;
                keep[i] = 1;
                ++kept;
                break;
            }
            if (slot.key == key)
                break;
        }
    }
    if (kept == n)
        return;
    size_t out = 0;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            rects[out++] = rects[i];
    rects.resize(out);
}

qint64 areaKey(const PdfRect &r)
{
    // Areas less than 1 apart can share a key: 25.2 and 25.9 both become 25, and the stable sort
    // then leaves them in list order.
    const double area = std::trunc(r.Width() * (r.Top - r.Bottom));
    constexpr double kLimit = 9.2e18;  // within qint64
    // The limits are tested before the cast because converting a double outside the range of
    // qint64 is undefined. Not-a-number fails every ordering comparison, so it needs its own test.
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

void appendRectGraphics(Group2D &group, const PdfRect &media, const RectList &rects, const QColor &fillColor,
                        size_t maxRects)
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

    const size_t count = std::min(rects.size(), maxRects);
    for (size_t i = 0; i < count; ++i) {
        const PdfRect &r = rects[i];
        auto s = std::make_shared<RectShape>();
        const double w = float(std::fabs(r.Right - r.Left));
        const double h = float(std::fabs(r.Bottom - r.Top));
        s->setWidth(w);
        s->setHeight(h);
        s->setX(double(float(r.Left)) + w * 0.5);
        // The vertical centre in downward coordinates: with the media box's Top at 842, a
        // rectangle from Bottom 600 to Top 700 gives 142 + 50 = 192.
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
    auto fill = [](const std::shared_ptr<Group2D> &g, clsDynaPDFMBS *pdf, RectListRef &list, quint32 color,
                   int pdfNum) {
        if (!pdf || !g)
            throw NilObjectException("clsRasterizationManager.getAllPDFRectGraphics - no document or group");
        list = getPDFRectangles(*pdf);
        deDupeRects(*list);
        const auto media = pdf->GetBBox(kBoxMedia);
        if (!media)
            throw NilObjectException("clsRasterizationManager.getAllPDFRectGraphics - the page has no media box");
        sortByAreaKey(*list);
        logDrawnBound(pdfNum, list->size());
        appendRectGraphics(*g, *media, *list, rgb(color), kMaxDrawnRects);
    };
    // PDF 1 is finished before PDF 2 is looked at, so a throw for PDF 2 leaves PDF 1's list and
    // group filled.
    fill(g1, pdf1, mPDF1Rects, kPDF1RectFill, 1);
    fill(g2, pdf2, mPDF2Rects, kPDF2RectFill, 2);
}

void clsContentRectangles::beginPage(const std::shared_ptr<Group2D> &g1, const std::shared_ptr<Group2D> &g2,
                                     const std::optional<PdfRect> &media1, const std::optional<PdfRect> &media2)
{
    mPDF1RectGraphics = g1;
    mPDF2RectGraphics = g2;
    mMedia1 = media1;
    mMedia2 = media2;
    // New lists instead of clearing the old ones: takeRects stores the caller's own pointer, so
    // clearing would also empty a list still held elsewhere.
    mPDF1Rects = std::make_shared<RectList>();
    mPDF2Rects = std::make_shared<RectList>();
    if (g1 && media1)
        appendRectGraphics(*g1, *media1, {}, rgb(kPDF1RectFill));
    if (g2 && media2)
        appendRectGraphics(*g2, *media2, {}, rgb(kPDF2RectFill));
}

void clsContentRectangles::takeRects(qint64 n, RectListRef sorted)
{
    const bool first = n == 1;
    const std::shared_ptr<Group2D> &group = first ? mPDF1RectGraphics : mPDF2RectGraphics;
    const std::optional<PdfRect> &media = first ? mMedia1 : mMedia2;
    // Unusable input leaves list and group as they are. A document that had no media box in
    // beginPage has no frame to place rectangles in, so its list stays empty.
    if ((n != 1 && n != 2) || !group || !media || !sorted)
        return;
    (first ? mPDF1Rects : mPDF2Rects) = sorted;
    logDrawnBound(n, sorted->size());
    // Built in the page's frame, then turned and scaled as the group is now, and
    // moved into the group.
    Group2D fresh;
    appendRectGraphics(fresh, *media, *sorted, rgb(first ? kPDF1RectFill : kPDF2RectFill), kMaxDrawnRects);
    fresh.setScale(group->Scale());
    fresh.setRotation(group->Rotation());
    while (group->Count() > 0)
        group->Remove(group->Count() - 1);
    for (qsizetype i = 0; i < fresh.Count(); ++i)
        group->Append(fresh.Item(i));
}

void clsContentRectangles::resetAllPDFRectGraphicsColor()
{
    for (const auto &g : {mPDF1RectGraphics, mPDF2RectGraphics}) {
        if (!g)
            throw NilObjectException("clsRasterizationManager.resetAllPDFRectGraphicsColor - no rectangle group");
        // The loop includes the backdrop, whose border stays invisible because its border opacity
        // of 0 is not touched.
        for (qsizetype i = 0; i < g->Count(); ++i)
            g->Item(i)->setBorderColor(rgb(0x000000));
    }
}

std::optional<PdfRect> clsContentRectangles::getDynaPDFRectForRectShapeIndex(qint64 n, qint64 i) const
{
    const RectList *list = n == 1 ? mPDF1Rects.get() : n == 2 ? mPDF2Rects.get() : nullptr;
    // Member 0 is the backdrop, hence the i - 1 below. With 25000 rectangles in the list, member
    // 20000 maps to element 19999, and 20001 gives none because it was not drawn.
    if (!list || i <= 0 || i > qint64(std::min(list->size(), kMaxDrawnRects)))
        return std::nullopt;
    return (*list)[size_t(i - 1)];
}

}  // namespace modOverlays
