#pragma once
// The rectangles drawn in the content of each current page, without duplicates and
// ordered by area, and one outlined group per document built from them: member 0 a
// translucent white backdrop over the media box, member k the k-th rectangle, in the
// overlays' frame (x the page's own x, y downwards from the media box's top).
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"

#include <QColor>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class clsDynaPDFMBS;
namespace pdflib {
class Document;
}

namespace modOverlays {

using RectList = std::vector<PdfRect>;
using RectListRef = std::shared_ptr<RectList>;

inline constexpr quint32 kPDF1RectFill = 0x00FF00;
inline constexpr quint32 kPDF2RectFill = 0x0000FF;

// The rectangles of the document's current page in the order the content parser
// reports them (x, y, width, height as Left, Bottom, Right, Top; untransformed). A
// parse that fails half-way is logged and gives what was found before it.
RectListRef getPDFRectangles(clsDynaPDFMBS &pdf);

// The same for page `index` (from 0) of a document opened on the calling thread,
// de-duplicated and sorted by area: what a render thread hands to the page change.
RectListRef getSortedRectangles(const pdflib::Document &doc, int index);

// "Left|Right|Top|Bottom", each edge in full precision.
QString edgeKey(const PdfRect &r);
// Removes every rectangle whose edge key repeats later in the list; the last of
// each set of duplicates stays and the others keep their order.
void deDupeRects(RectList &rects);
// Width times (Top - Bottom), truncated toward zero; areas beyond the range of the
// key (and not-a-number) sort last.
qint64 areaKey(const PdfRect &r);
// Stable sort by ascending area key.
void sortByAreaKey(RectList &rects);

// Members drawn at most per document: a page may draw hundreds of thousands of
// rectangles (a mesh, a halftone), far more than anyone can pick from, and every
// member is placed, turned and painted on the main thread. The smallest are drawn.
inline constexpr size_t kMaxDrawnRects = 20000;

// Appends the backdrop and one outlined rectangle per element, up to maxRects of
// them, to the group.
void appendRectGraphics(Group2D &group, const PdfRect &media, const RectList &rects, const QColor &fillColor,
                        size_t maxRects = size_t(-1));

// The lists and groups of both documents, as the coordinator keeps them between
// page changes.
class clsContentRectangles {
public:
    // Fills both lists from the documents' current pages and appends their members to
    // g1 and g2 (empty groups), keeping the groups as the documents' groups. Throws
    // NilObjectException for a missing document or media box.
    void getAllPDFRectGraphics(const std::shared_ptr<Group2D> &g1, const std::shared_ptr<Group2D> &g2,
                               clsDynaPDFMBS *pdf1, clsDynaPDFMBS *pdf2);
    // The page change when the rectangles are collected on a render thread: the
    // groups become the documents' groups with the backdrop of each media box (none
    // for a missing box), the lists empty until takeRects.
    void beginPage(const std::shared_ptr<Group2D> &g1, const std::shared_ptr<Group2D> &g2,
                   const std::optional<PdfRect> &media1, const std::optional<PdfRect> &media2);
    // Document n's rectangles, de-duplicated and sorted, become its list and its
    // group's members, placed as the group is turned and scaled now (the group keeps
    // its identity: the views hold it).
    void takeRects(qint64 n, RectListRef sorted);

    // Black borders on every member of both groups; opacities stay.
    void resetAllPDFRectGraphicsColor();
    // The rectangle drawn by member i of document n's group (i from 1); none for
    // another n, i below 1 or beyond the members drawn.
    std::optional<PdfRect> getDynaPDFRectForRectShapeIndex(qint64 n, qint64 i) const;

    const RectList &PDF1Rects() const { return *mPDF1Rects; }
    const RectList &PDF2Rects() const { return *mPDF2Rects; }
    std::shared_ptr<Group2D> PDF1RectGraphics() const { return mPDF1RectGraphics; }
    std::shared_ptr<Group2D> PDF2RectGraphics() const { return mPDF2RectGraphics; }

private:
    RectListRef mPDF1Rects = std::make_shared<RectList>();
    RectListRef mPDF2Rects = std::make_shared<RectList>();
    std::shared_ptr<Group2D> mPDF1RectGraphics;
    std::shared_ptr<Group2D> mPDF2RectGraphics;
    std::optional<PdfRect> mMedia1, mMedia2;  // of the page begun
};

}  // namespace modOverlays
