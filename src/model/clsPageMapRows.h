#pragma once
// The rows of one page-map list as the page-map editor changes them. Opening a map of a
// million pages copies none of them: the rows are runs of the map's pages as they were
// when the editor took them (clsPageMapPages::rowsToEdit), and a page becomes the rows'
// own copy only when a row is asked for it, to be shown or changed. Handed back
// (clsPageMapPages::adopt), the runs and the copies that are still the same record are
// the map's pages again, so opening and OK cost what was shown and edited, not the
// number of pages.
#include "model/clsPageMapPages.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

class clsPageMapRows {
public:
    // The rows' own pages, in order, with no map behind them.
    clsPageMapRows() = default;
    // Not explicit: a plain list of pages stands for rows wherever rows are asked for.
    clsPageMapRows(const clsVirtualPageList &pages);
    clsPageMapRows(std::initializer_list<clsVirtualPagePtr> pages);

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // The page of a row, to show or change: the rows' own from now on, the same object
    // on every call. Null for a missing entry or past the end.
    clsVirtualPagePtr operator[](std::size_t row) const;
    // The page of a row to read only, copying nothing; null for a missing entry or past
    // the end. Valid until the rows change.
    const clsVirtualPage *look(std::size_t row) const;
    // Of rows [0, end): those whose page is there and not ignored.
    std::size_t shownBefore(std::size_t end) const;

    // A page that was a copy of the map's page (operator[]) is known as that copy again
    // wherever it is inserted, so that a moved row goes back shared with its map.
    void insert(std::size_t at, clsVirtualPagePtr page);
    void erase(std::size_t row);
    void push_back(clsVirtualPagePtr page) { insert(mSize, std::move(page)); }

    // Each row's page in turn, as operator[] gives it (so each becomes the rows' own).
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = clsVirtualPagePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = clsVirtualPagePtr;
        const_iterator(const clsPageMapRows *rows, std::size_t row) : mRows(rows), mRow(row) {}
        clsVirtualPagePtr operator*() const { return (*mRows)[mRow]; }
        const_iterator &operator++()
        {
            ++mRow;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return mRow == o.mRow; }
        bool operator!=(const const_iterator &o) const { return mRow != o.mRow; }

    private:
        const clsPageMapRows *mRows;
        std::size_t mRow;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, mSize}; }

private:
    friend class clsPageMapPages;
    static constexpr std::size_t kNoSource = std::size_t(-1);
    struct Own {
        clsVirtualPagePtr page;
        // The map's page it is a copy of, or kNoSource.
        std::size_t from = kNoSource;
    };
    // Pages [from, from + count) of the map, or (own not empty) pages of the rows' own.
    struct Run {
        std::size_t from = 0;
        std::size_t count = 0;
        std::vector<Own> own;
        bool mapped() const { return own.empty(); }
    };

    clsPageMapRows(std::shared_ptr<const clsPageMapPages::Origin> origin, std::size_t size);
    // The run that holds row (below size) and the row's place in it, looked for from the
    // run found last: rows are mostly read in order, up or down.
    struct Place {
        std::size_t run, at;
    };
    Place find(std::size_t row) const;
    // Puts runs in place of run k and joins what then lies side by side.
    void replace(std::size_t k, std::vector<Run> &&runs) const;

    std::shared_ptr<const clsPageMapPages::Origin> mOrigin;
    mutable std::vector<Run> mRuns;
    std::size_t mSize = 0;
    // The run found last and its first row; run 0 whenever the runs change.
    mutable std::size_t mLastRun = 0, mLastRunStart = 0;
    // The copies made so far and the map's page each copies.
    mutable std::unordered_map<const clsVirtualPage *, std::size_t> mCopiedFrom;
};
