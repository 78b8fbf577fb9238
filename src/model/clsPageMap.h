#pragma once
// The page map of one document: which page (or half page) is compared at each
// step, and which pages were set aside.
#include "model/clsVirtualPage.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QDomNode;
class clsPageMap;

using clsVirtualPageList = std::vector<clsVirtualPagePtr>;
// Lists are shared: a list handed to setVirtualPages stays the map's own list.
using clsVirtualPageListPtr = std::shared_ptr<clsVirtualPageList>;
using clsPageMapPtr = std::shared_ptr<clsPageMap>;

// A page-map element that cannot be used; the message says why.
class clsPageMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class clsPageMap {
public:
    // An empty map: document 0, no pages.
    clsPageMap();
    // The map of a freshly opened document: every page whole, in order.
    clsPageMap(qint64 pdfNum, qint64 pageCount);
    // Reads a "page_map" element. A null node or another element gives an empty map.
    // Throws clsPageMapError (after a log line) for an element without content or
    // with values the comparison cannot use: a document number other than 1 or 2,
    // a negative page count, a page outside 1..page count, a side other than 0..2 or
    // a page listed more than twice (whole once, or its two halves).
    explicit clsPageMap(const QDomNode &node);

    // Appends this map's "page_map" element to parent; nothing for a null node.
    void appendXML(const QDomNode &parent) const;
    bool areAnyPagesSplit() const;
    // An independent copy: new lists of copied pages.
    clsPageMapPtr clone() const;
    QString getInfoString() const;
    qint64 getMappedPageCount() const { return static_cast<qint64>(mVirtualPages->size()); }
    qint64 getOriginalPageCount() const { return mOriginalPDFPageCount; }
    qint64 getPDFNum() const { return mPDFNum; }

    // Mapped page numbers count from 1; below 1 throws std::out_of_range.
    qint64 getOriginalPageNumber(qint64 mappedPageNum) const;          // -1 past the end
    qint64 getSideOfSpreadForMappedPageNum(qint64 mappedPageNum) const;  // 0 past the end
    clsVirtualPagePtr getVirtualPage(qint64 mappedPageNum) const;      // the map's own page
    clsVirtualPageListPtr getVirtualPagesClone() const;
    clsVirtualPageListPtr getVirtualPagesHiddenClone() const;

    // 0 when both lists match page by page, 1 otherwise (also for no map).
    // Document numbers and page counts are not compared.
    qint64 operator_Compare(const clsPageMap *other) const;
    qint64 operator_Compare(const clsPageMap &other) const { return operator_Compare(&other); }
    bool operator==(const clsPageMap &other) const { return operator_Compare(other) == 0; }

    // The list itself becomes the map's (no copy); no list gives an empty one.
    void setVirtualPages(clsVirtualPageListPtr pages);
    void setVirtualPagesHidden(clsVirtualPageListPtr pages);

private:
    clsVirtualPagePtr entry(qint64 mappedPageNum, const char *where) const;
    void readPages(const QDomNode &container, clsVirtualPageList &into, std::unordered_map<qint64, int> &uses);

    qint64 mOriginalPDFPageCount = 0;
    qint64 mPDFNum = 0;
    clsVirtualPageListPtr mVirtualPages;
    clsVirtualPageListPtr mVirtualPagesHidden;
    // Made of whole pages page by page and not set since: no page is split. A map of
    // millions of pages answers the control window at once, not by reading each page.
    bool mAllWhole = false;
};
