/*
 * Builds a document's page map, either whole from a page count or from a page_map element, and
 * writes, queries, compares and edits it. The map is two clsPageMapPages lists, shown and hidden
 * pages, and those lists do the sharing, copying and locking. Reading goes from the node
 * constructor through readPages, where a bad value ends in refuse; writing goes from appendXML
 * through appendPages. Lookups turn a mapped page number into an index with indexOf and then ask
 * the shown list. Editors take rows out with the ToEdit methods and hand them back through the
 * setEdited ones.
 */
#include "model/clsPageMap.h"

#include "foundation/modDebug.h"
#include "model/modelValues.h"

#include <QDomDocument>
#include <QDomElement>
#include <unordered_map>

namespace {

const QString kPageMap = QStringLiteral("page_map");
const QString kVirtualPages = QStringLiteral("virtual_pages");
const QString kHiddenPages = QStringLiteral("hidden_virtual_pages");
const QString kVirtualPage = QStringLiteral("virtual_page");

// Logs and throws the same text. The throw leaves the node constructor, so a caller never gets a
// half-read map.
[[noreturn]] void refuse(const QString &why)
{
    const QString message = QStringLiteral("clsPageMap.Constructor - ") + why;
    modDebug::debug(message);
    throw clsPageMapError(message.toStdString());
}

// A missing entry equals only a missing entry.
bool samePages(const clsPageMapPages::View &a, const clsPageMapPages::View &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The copies of a map share its blocks: runs of the same objects are equal unread.
        if (const size_t same = a.sameObjectsAs(b, i)) {
            // The loop adds the last one itself: 1000 shared pages found at i = 0 set i to 999,
            // and ++i goes on at 1000.
            i += same - 1;
            continue;
        }
        const clsVirtualPage *pa = a[i], *pb = b[i];
        if (!pa || !pb) {
            if (pa || pb)
                return false;
            continue;
        }
        if (pa->operator_compare(pb) != 0)
            return false;
    }
    return true;
}

// Missing entries are skipped without a mark, so the positions of the pages after them are not
// kept in the element.
void appendPages(const clsPageMapPages &list, QDomElement &container)
{
    const clsPageMapPages::View pages = list.view();
    for (size_t i = 0; i < pages.size(); ++i)
        if (const clsVirtualPage *p = pages[i])
            p->appendXML(container);
}

QDomDocument documentOf(const QDomNode &node)
{
    return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

}  // namespace

clsPageMap::clsPageMap() = default;

clsPageMap::clsPageMap(qint64 pdfNum, qint64 pageCount) : clsPageMap()
{
    mPDFNum = pdfNum;
    mOriginalPDFPageCount = pageCount;
    // The count is converted to an unsigned type, so a negative one must not get here; it would
    // become a huge run. With 0 the list stays empty.
    if (pageCount > 0)
        mVirtualPages.appendRun(pdfNum, 1, std::size_t(pageCount));
}

clsPageMap::clsPageMap(const QDomNode &node) : clsPageMap()
{
    if (node.isNull() || !node.isElement())
        return;
    const QDomElement e = node.toElement();
    if (e.tagName() != kPageMap)
        return;

    // Both numbers are read before the pages: readPages gives the first to each page and checks
    // page numbers against the second.
    mPDFNum = modelValues::integerAttribute(e, QStringLiteral("parent_PDF_num"));
    mOriginalPDFPageCount = modelValues::integerAttribute(e, QStringLiteral("original_page_count"));
    // Empty containers are enough to pass here, and appendXML writes both containers even when a
    // list is empty.
    if (!e.hasChildNodes())
        refuse(QStringLiteral("the page_map element holds no pages"));
    if (mPDFNum != 1 && mPDFNum != 2)
        refuse(QStringLiteral("document number %1 is neither 1 nor 2").arg(mPDFNum));
    if (mOriginalPDFPageCount < 0)
        refuse(QStringLiteral("negative page count %1").arg(mOriginalPDFPageCount));

    // One count serves both lists: page 3 with one half shown and the other hidden reaches 2, and
    // a third entry in either list is refused.
    std::unordered_map<qint64, int> uses;
    readPages(e.firstChildElement(kVirtualPages), mVirtualPages, uses);
    readPages(e.firstChildElement(kHiddenPages), mVirtualPagesHidden, uses);
}

void clsPageMap::readPages(const QDomNode &container, clsPageMapPages &into, std::unordered_map<qint64, int> &uses)
{
    // An absent container is no error; its list just stays empty.
    if (container.isNull())
        return;
    for (QDomElement v = container.firstChildElement(kVirtualPage); !v.isNull();
         v = v.nextSiblingElement(kVirtualPage)) {
        clsVirtualPage page(mPDFNum, v);
        // The comparison imports these page numbers and cuts boxes by these sides.
        if (page.ParentPageNum() < 1 || page.ParentPageNum() > mOriginalPDFPageCount)
            refuse(QStringLiteral("page %1 is outside 1 to %2").arg(page.ParentPageNum()).arg(mOriginalPDFPageCount));
        if (page.SideOfSpread() < clsVirtualPage::kWholePage || page.SideOfSpread() > clsVirtualPage::kRightHalf)
            refuse(QStringLiteral("unknown side of spread %1 on page %2").arg(page.SideOfSpread()).arg(page.ParentPageNum()));
        // A document gives each page once, or twice as the halves of a split spread;
        // a map that lists more pages than that was not made for it.
        if (++uses[page.ParentPageNum()] > 2)
            refuse(QStringLiteral("page %1 is listed more than twice").arg(page.ParentPageNum()));
        // Appended only after the checks above, so the list holds no page outside the document.
        into.append(std::move(page));
    }
}

void clsPageMap::appendXML(const QDomNode &parent) const
{
    if (parent.isNull())
        return;
    QDomDocument doc = documentOf(parent);
    if (doc.isNull())
        return;
    QDomElement e = doc.createElement(kPageMap);
    // A QDomNode is a handle to a shared node, so appending through this copy changes the caller's
    // tree although parent is const.
    QDomNode(parent).appendChild(e);
    e.setAttribute(QStringLiteral("parent_PDF_num"), QString::number(mPDFNum));
    e.setAttribute(QStringLiteral("original_page_count"), QString::number(mOriginalPDFPageCount));

    QDomElement pages = doc.createElement(kVirtualPages);
    e.appendChild(pages);
    appendPages(mVirtualPages, pages);
    QDomElement hidden = doc.createElement(kHiddenPages);
    e.appendChild(hidden);
    appendPages(mVirtualPagesHidden, hidden);
}

bool clsPageMap::areAnyPagesSplit() const
{
    // Hidden pages count too: a split page that was set aside still gives true.
    return mVirtualPages.anySplit() || mVirtualPagesHidden.anySplit();
}

clsPageMapPtr clsPageMap::clone() const
{
    return std::make_shared<clsPageMap>(*this);
}

QString clsPageMap::getInfoString() const
{
    // Only shown pages are counted, each half on its own: a one-page document split in two gives
    // "1 PDF page; 2 mapped pages".
    const qint64 mapped = getMappedPageCount();
    return QString::number(mOriginalPDFPageCount)
        + (mOriginalPDFPageCount == 1 ? QStringLiteral(" PDF page; ") : QStringLiteral(" PDF pages; "))
        + QString::number(mapped) + (mapped == 1 ? QStringLiteral(" mapped page") : QStringLiteral(" mapped pages"));
}

// Turns a number counted from 1 into an index from 0 and checks the lower end only. Numbers past
// the end go through, and each caller's list lookup answers them with nothing.
size_t clsPageMap::indexOf(qint64 mappedPageNum, const char *where)
{
    if (mappedPageNum < 1)
        throw std::out_of_range(std::string("clsPageMap.") + where + " - mapped page number "
                                + std::to_string(mappedPageNum) + " is below 1");
    return static_cast<size_t>(mappedPageNum - 1);
}

qint64 clsPageMap::getOriginalPageNumber(qint64 mappedPageNum) const
{
    const auto p = mVirtualPages.placeOf(indexOf(mappedPageNum, "getOriginalPageNumber"));
    return p ? p->parentPage : -1;
}

qint64 clsPageMap::getSideOfSpreadForMappedPageNum(qint64 mappedPageNum) const
{
    // The fallback 0 is also the side of a whole page; use sideOfSpreadAt where the two must be
    // told apart.
    const auto p = mVirtualPages.placeOf(indexOf(mappedPageNum, "getSideOfSpreadForMappedPageNum"));
    return p ? p->side : 0;
}

std::optional<qint64> clsPageMap::sideOfSpreadAt(qint64 mappedPageNum) const
{
    const auto p = mVirtualPages.placeOf(indexOf(mappedPageNum, "sideOfSpreadAt"));
    return p ? std::optional<qint64>(p->side) : std::nullopt;
}

clsVirtualPagePtr clsPageMap::getVirtualPage(qint64 mappedPageNum) const
{
    // Though const, this marks the page as handed out: it is cut out of its run or its shared
    // block is copied first, so that changes stay out of other maps. For reading,
    // lookAtVirtualPage avoids that.
    return mVirtualPages.own(indexOf(mappedPageNum, "getVirtualPage"));
}

std::shared_ptr<const clsVirtualPage> clsPageMap::lookAtVirtualPage(qint64 mappedPageNum) const
{
    return mVirtualPages.look(indexOf(mappedPageNum, "lookAtVirtualPage"));
}

clsVirtualPageListPtr clsPageMap::getVirtualPagesClone() const
{
    // Changes to these copies reach the map only if the list is given back with setVirtualPages.
    return mVirtualPages.copies();
}

clsVirtualPageListPtr clsPageMap::getVirtualPagesHiddenClone() const
{
    return mVirtualPagesHidden.copies();
}

clsPageMapRows clsPageMap::getVirtualPagesToEdit() const
{
    return mVirtualPages.rowsToEdit();
}

clsPageMapRows clsPageMap::getVirtualPagesHiddenToEdit() const
{
    return mVirtualPagesHidden.rowsToEdit();
}

qint64 clsPageMap::operator_Compare(const clsPageMap *other) const
{
    if (!other)
        return 1;
    // Both views live until the call returns, which keeps the pages compared in it alive.
    if (!samePages(mVirtualPages.view(), other->mVirtualPages.view()))
        return 1;
    if (!samePages(mVirtualPagesHidden.view(), other->mVirtualPagesHidden.view()))
        return 1;
    return 0;
}

void clsPageMap::setVirtualPages(clsVirtualPageListPtr pages)
{
    // A caller that keeps its own pointer to the list still shares it with the map, so later
    // changes to it show here.
    mVirtualPages.take(std::move(pages));
}

void clsPageMap::setVirtualPagesHidden(clsVirtualPageListPtr pages)
{
    mVirtualPagesHidden.take(std::move(pages));
}

void clsPageMap::setEditedVirtualPages(const clsPageMapRows &rows)
{
    // Replaces the shown list only. When a page moves between shown and hidden, the hidden rows
    // must be set as well, or the page ends up in both lists or in neither.
    mVirtualPages.adopt(rows);
}

void clsPageMap::setEditedVirtualPagesHidden(const clsPageMapRows &rows)
{
    mVirtualPagesHidden.adopt(rows);
}
