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

[[noreturn]] void refuse(const QString &why)
{
    const QString message = QStringLiteral("clsPageMap.Constructor - ") + why;
    modDebug::debug(message);
    throw clsPageMapError(message.toStdString());
}

clsVirtualPageListPtr cloneList(const clsVirtualPageList &pages)
{
    // The copies lie in one block that each of them keeps alive: the all-pages check
    // copies a map of a million pages on the main thread, and one allocation a page took
    // a tenth of a second. Each copy is a page of its own (a copy shares its original's
    // identifier and pictures until either changes them).
    auto block = std::make_shared<std::vector<clsVirtualPage>>();
    block->reserve(pages.size());
    for (const clsVirtualPagePtr &p : pages)
        if (p)
            block->push_back(*p);
    auto copy = std::make_shared<clsVirtualPageList>();
    copy->reserve(pages.size());
    size_t next = 0;
    for (const clsVirtualPagePtr &p : pages)
        copy->push_back(p ? clsVirtualPagePtr(block, &(*block)[next++]) : nullptr);
    return copy;
}

// A missing entry equals only a missing entry.
bool samePages(const clsVirtualPageList &a, const clsVirtualPageList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] || b[i])
                return false;
            continue;
        }
        if (a[i]->operator_compare(b[i].get()) != 0)
            return false;
    }
    return true;
}

bool anySplit(const clsVirtualPageList &pages)
{
    for (const clsVirtualPagePtr &p : pages) {
        if (p && p->SideOfSpread() != clsVirtualPage::kWholePage)
            return true;
    }
    return false;
}

QDomDocument documentOf(const QDomNode &node)
{
    return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

}  // namespace

clsPageMap::clsPageMap()
    : mVirtualPages(std::make_shared<clsVirtualPageList>()),
      mVirtualPagesHidden(std::make_shared<clsVirtualPageList>())
{
}

clsPageMap::clsPageMap(qint64 pdfNum, qint64 pageCount) : clsPageMap()
{
    mPDFNum = pdfNum;
    mOriginalPDFPageCount = pageCount;
    for (qint64 page = 1; page <= pageCount; ++page)
        mVirtualPages->push_back(std::make_shared<clsVirtualPage>(pdfNum, page, -1));
    mAllWhole = true;
}

clsPageMap::clsPageMap(const QDomNode &node) : clsPageMap()
{
    if (node.isNull() || !node.isElement())
        return;
    const QDomElement e = node.toElement();
    if (e.tagName() != kPageMap)
        return;

    mPDFNum = modelValues::integerAttribute(e, QStringLiteral("parent_PDF_num"));
    mOriginalPDFPageCount = modelValues::integerAttribute(e, QStringLiteral("original_page_count"));
    if (!e.hasChildNodes())
        refuse(QStringLiteral("the page_map element holds no pages"));
    if (mPDFNum != 1 && mPDFNum != 2)
        refuse(QStringLiteral("document number %1 is neither 1 nor 2").arg(mPDFNum));
    if (mOriginalPDFPageCount < 0)
        refuse(QStringLiteral("negative page count %1").arg(mOriginalPDFPageCount));

    std::unordered_map<qint64, int> uses;
    readPages(e.firstChildElement(kVirtualPages), *mVirtualPages, uses);
    readPages(e.firstChildElement(kHiddenPages), *mVirtualPagesHidden, uses);
}

void clsPageMap::readPages(const QDomNode &container, clsVirtualPageList &into, std::unordered_map<qint64, int> &uses)
{
    if (container.isNull())
        return;
    for (QDomElement v = container.firstChildElement(kVirtualPage); !v.isNull();
         v = v.nextSiblingElement(kVirtualPage)) {
        auto page = std::make_shared<clsVirtualPage>(mPDFNum, v);
        // The comparison imports these page numbers and cuts boxes by these sides.
        if (page->ParentPageNum() < 1 || page->ParentPageNum() > mOriginalPDFPageCount)
            refuse(QStringLiteral("page %1 is outside 1 to %2").arg(page->ParentPageNum()).arg(mOriginalPDFPageCount));
        if (page->SideOfSpread() < clsVirtualPage::kWholePage || page->SideOfSpread() > clsVirtualPage::kRightHalf)
            refuse(QStringLiteral("unknown side of spread %1 on page %2").arg(page->SideOfSpread()).arg(page->ParentPageNum()));
        // A document gives each page once, or twice as the halves of a split spread;
        // a map that lists more pages than that was not made for it.
        if (++uses[page->ParentPageNum()] > 2)
            refuse(QStringLiteral("page %1 is listed more than twice").arg(page->ParentPageNum()));
        into.push_back(std::move(page));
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
    QDomNode(parent).appendChild(e);
    e.setAttribute(QStringLiteral("parent_PDF_num"), QString::number(mPDFNum));
    e.setAttribute(QStringLiteral("original_page_count"), QString::number(mOriginalPDFPageCount));

    QDomElement pages = doc.createElement(kVirtualPages);
    e.appendChild(pages);
    for (const clsVirtualPagePtr &p : *mVirtualPages) {
        if (p)
            p->appendXML(pages);
    }
    QDomElement hidden = doc.createElement(kHiddenPages);
    e.appendChild(hidden);
    for (const clsVirtualPagePtr &p : *mVirtualPagesHidden) {
        if (p)
            p->appendXML(hidden);
    }
}

bool clsPageMap::areAnyPagesSplit() const
{
    return !mAllWhole && (anySplit(*mVirtualPages) || anySplit(*mVirtualPagesHidden));
}

clsPageMapPtr clsPageMap::clone() const
{
    auto copy = std::make_shared<clsPageMap>();
    copy->mPDFNum = mPDFNum;
    copy->mOriginalPDFPageCount = mOriginalPDFPageCount;
    copy->mVirtualPages = getVirtualPagesClone();
    copy->mAllWhole = mAllWhole;
    copy->mVirtualPagesHidden = getVirtualPagesHiddenClone();
    return copy;
}

QString clsPageMap::getInfoString() const
{
    const qint64 mapped = getMappedPageCount();
    return QString::number(mOriginalPDFPageCount)
        + (mOriginalPDFPageCount == 1 ? QStringLiteral(" PDF page; ") : QStringLiteral(" PDF pages; "))
        + QString::number(mapped) + (mapped == 1 ? QStringLiteral(" mapped page") : QStringLiteral(" mapped pages"));
}

clsVirtualPagePtr clsPageMap::entry(qint64 mappedPageNum, const char *where) const
{
    if (mappedPageNum < 1)
        throw std::out_of_range(std::string("clsPageMap.") + where + " - mapped page number "
                                + std::to_string(mappedPageNum) + " is below 1");
    if (mappedPageNum > getMappedPageCount())
        return nullptr;
    return (*mVirtualPages)[static_cast<size_t>(mappedPageNum - 1)];
}

qint64 clsPageMap::getOriginalPageNumber(qint64 mappedPageNum) const
{
    const clsVirtualPagePtr p = entry(mappedPageNum, "getOriginalPageNumber");
    return p ? p->ParentPageNum() : -1;
}

qint64 clsPageMap::getSideOfSpreadForMappedPageNum(qint64 mappedPageNum) const
{
    const clsVirtualPagePtr p = entry(mappedPageNum, "getSideOfSpreadForMappedPageNum");
    return p ? p->SideOfSpread() : 0;
}

clsVirtualPagePtr clsPageMap::getVirtualPage(qint64 mappedPageNum) const
{
    return entry(mappedPageNum, "getVirtualPage");
}

clsVirtualPageListPtr clsPageMap::getVirtualPagesClone() const
{
    return cloneList(*mVirtualPages);
}

clsVirtualPageListPtr clsPageMap::getVirtualPagesHiddenClone() const
{
    return cloneList(*mVirtualPagesHidden);
}

qint64 clsPageMap::operator_Compare(const clsPageMap *other) const
{
    if (!other)
        return 1;
    if (mVirtualPages->size() != other->mVirtualPages->size()
        || mVirtualPagesHidden->size() != other->mVirtualPagesHidden->size())
        return 1;
    if (!samePages(*mVirtualPages, *other->mVirtualPages))
        return 1;
    if (!samePages(*mVirtualPagesHidden, *other->mVirtualPagesHidden))
        return 1;
    return 0;
}

void clsPageMap::setVirtualPages(clsVirtualPageListPtr pages)
{
    mVirtualPages = pages ? std::move(pages) : std::make_shared<clsVirtualPageList>();
    mAllWhole = false;
}

void clsPageMap::setVirtualPagesHidden(clsVirtualPageListPtr pages)
{
    mVirtualPagesHidden = pages ? std::move(pages) : std::make_shared<clsVirtualPageList>();
    mAllWhole = false;
}
