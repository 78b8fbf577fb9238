#pragma once
// The page map of one document: which page (or half page) is compared at each
// step, and which pages were set aside.
#include "model/clsPageMapPages.h"
#include "model/clsPageMapRows.h"
#include "model/clsVirtualPage.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class QDomNode;
class clsPageMap;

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
    // An independent copy: what either changes never shows in the other. It shares the
    // pages neither has handed out (getVirtualPage) until one of them does, so a map of
    // a million pages is copied without copying its pages; the pages an editor changed
    // (setEditedVirtualPages) and did not leave as they were are copied.
    clsPageMapPtr clone() const;
    QString getInfoString() const;
    qint64 getMappedPageCount() const { return static_cast<qint64>(mVirtualPages.size()); }
    qint64 getOriginalPageCount() const { return mOriginalPDFPageCount; }
    qint64 getPDFNum() const { return mPDFNum; }
    // Pages held as records rather than as runs, of both lists: a fresh map holds none.
    std::size_t pageRecordsKept() const { return mVirtualPages.recordsKept() + mVirtualPagesHidden.recordsKept(); }

    // Mapped page numbers count from 1; below 1 throws std::out_of_range.
    qint64 getOriginalPageNumber(qint64 mappedPageNum) const;          // -1 past the end
    qint64 getSideOfSpreadForMappedPageNum(qint64 mappedPageNum) const;  // 0 past the end
    // The page's side, nothing when no page is there; no record of a page is made for it.
    std::optional<qint64> sideOfSpreadAt(qint64 mappedPageNum) const;
    clsVirtualPagePtr getVirtualPage(qint64 mappedPageNum) const;      // the map's own page, to change
    // The page to read only: no copy of a page the map shares with its copies.
    std::shared_ptr<const clsVirtualPage> lookAtVirtualPage(qint64 mappedPageNum) const;
    clsVirtualPageListPtr getVirtualPagesClone() const;
    clsVirtualPageListPtr getVirtualPagesHiddenClone() const;
    // The pages as rows for an editor that hands them back (setEditedVirtualPages); none
    // is copied until a row is asked for it.
    clsPageMapRows getVirtualPagesToEdit() const;
    clsPageMapRows getVirtualPagesHiddenToEdit() const;

    // 0 when both lists match page by page, 1 otherwise (also for no map).
    // Document numbers and page counts are not compared.
    qint64 operator_Compare(const clsPageMap *other) const;
    qint64 operator_Compare(const clsPageMap &other) const { return operator_Compare(&other); }
    bool operator==(const clsPageMap &other) const { return operator_Compare(other) == 0; }

    // The list itself becomes the map's (no copy); no list gives an empty one.
    void setVirtualPages(clsVirtualPageListPtr pages);
    void setVirtualPagesHidden(clsVirtualPageListPtr pages);
    // The pages become the rows', no page copied: what the rows left as it was in the
    // map they came from is that map's again, shared with it; the other pages are the
    // rows' own objects (clsPageMapPages::adopt).
    void setEditedVirtualPages(const clsPageMapRows &rows);
    void setEditedVirtualPagesHidden(const clsPageMapRows &rows);

private:
    static size_t indexOf(qint64 mappedPageNum, const char *where);
    void readPages(const QDomNode &container, clsPageMapPages &into, std::unordered_map<qint64, int> &uses);

    qint64 mOriginalPDFPageCount = 0;
    qint64 mPDFNum = 0;
    clsPageMapPages mVirtualPages;
    clsPageMapPages mVirtualPagesHidden;
};
