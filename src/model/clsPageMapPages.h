#pragma once
// One list of a page map (the pages compared, or those set aside). A copy of the list
// shares its pages block by block: the all-pages check copies a map of a million pages on
// the main thread, and copying each page took a tenth of a second, most of it memory
// fresh from the kernel. A shared block is never written: whichever side hands one of its
// pages out to be changed first copies the block, so neither sees the other's edits.
// The page-map editor works on rows that copy a page only when it is shown or changed
// (clsPageMapRows) and hands them back (adopt): the runs it left as they were share the
// blocks they came from again, so only what it changed is copied with the map.
// A freshly opened document's pages are runs (appendRun) that hold no record of a page
// until one is needed: the all-pages check of a million pages asks each page where it
// lies, and a record of each, kept in every map, was most of the check's memory.
#include "model/clsVirtualPage.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using clsVirtualPageList = std::vector<clsVirtualPagePtr>;
// Lists are shared: a list handed to clsPageMap::setVirtualPages stays the map's own list.
using clsVirtualPageListPtr = std::shared_ptr<clsVirtualPageList>;

class clsPageMapRows;

class clsPageMapPages {
    struct Block;
    struct Slot;

public:
    // Pages to a block: a page handed out costs the copy of at most this many.
    static constexpr std::size_t kBlockPages = 1024;

    // The pages as they were when rows were taken to be edited (rowsToEdit).
    class Origin;

    // No pages.
    clsPageMapPages();
    // A copy of other's pages that shares every block none of other's pages was handed
    // out of; the blocks pages went out of, the pages held from outside (adopt) and a list
    // given from outside are copied.
    clsPageMapPages(const clsPageMapPages &other);
    clsPageMapPages &operator=(const clsPageMapPages &other);
    ~clsPageMapPages();

    // The list itself becomes these pages (no copy): what its holder changes in it shows
    // here. No list gives no pages.
    void take(clsVirtualPageListPtr list);
    // The pages become the rows', in their order, no page copied: the runs of the list the
    // rows came from, and the rows' copies that are still the same record as the page
    // they copy, are those pages again (shared with that list and its copies); any other
    // page is held as it is, the rows' object, whose changes show here.
    void adopt(const clsPageMapRows &rows);
    // Adds a page held here alone (a fresh map's, or one read from a file).
    void append(clsVirtualPage &&page);
    // Adds pages firstPage .. firstPage + count - 1 of document pdfNum, whole and shown,
    // as the counted constructor makes them, kept as a run: no record of a page is made
    // until a view points at it or it is handed out to be changed.
    void appendRun(qint64 pdfNum, qint64 firstPage, std::size_t count);
    // Pages this list holds as records (its own, or shared with its copies), not as runs.
    std::size_t recordsKept() const;
    std::size_t size() const;
    // No page was handed out, none came or is held from outside, and every page added was
    // whole.
    bool allWhole() const;
    // Some page is a half of a split page.
    bool anySplit() const;

    // The page to be changed: this list's own, out of a block shared with no copy (or
    // the holder's own page). Null for a missing entry of a list given from outside.
    clsVirtualPagePtr own(std::size_t index) const;
    // The page to be read only: shared with the copies that have not changed it.
    std::shared_ptr<const clsVirtualPage> look(std::size_t index) const;
    // Where the page at index lies, read without making a record of a run's page;
    // nothing for no page there.
    struct Place {
        qint64 parentPage = 0;
        qint64 side = 0;
    };
    std::optional<Place> placeOf(std::size_t index) const;
    // A new list of new copies of the pages (missing entries stay missing).
    clsVirtualPageListPtr copies() const;
    // The pages as rows to edit, none copied yet.
    clsPageMapRows rowsToEdit() const;
    // Pages read through views on this thread so far: what a pass over the pages costs.
    static std::size_t pagesReadOnThisThread();

    // The pages as they are when it is taken, kept alive while it lives. One view is read
    // on one thread.
    class View {
    public:
        std::size_t size() const { return mSize; }
        // Null for a missing entry.
        const clsVirtualPage *operator[](std::size_t index) const;
        // How many pages from index on this view and other hold as the very same objects
        // (0 when the page at index is not one of them).
        std::size_t sameObjectsAs(const View &other, std::size_t index) const;

    private:
        friend class clsPageMapPages;
        struct Piece {
            std::shared_ptr<const Block> block;
            std::size_t begin = 0;
            std::shared_ptr<const clsVirtualPageList> held;
        };
        clsVirtualPageListPtr mList;
        std::vector<Piece> mPieces;
        std::vector<std::size_t> mStarts;
        std::size_t mSize = 0;
        // The piece the last index fell in: the pages are mostly read in order.
        mutable std::size_t mLastPiece = 0;
    };
    View view() const;

private:
    void copyFrom(const clsPageMapPages &other);
    void addSlot(Slot &&slot);
    // Into the last block when it is this list's own and has room, else a new one.
    void addPage(clsVirtualPage &&page);
    void addCopy(const clsVirtualPage &page);
    // The slot that holds index (below size).
    std::size_t slotOf(std::size_t index) const;
    static void unshare(Slot &slot);
    // Cuts the page at `at` of run slot `slot` out as a record of its own, handed out.
    clsVirtualPagePtr ownOutOfRun(std::size_t slot, std::size_t at) const;
    Slot &ownSlot(std::size_t slot) const;
    // Every page there and none ignored (the lock held).
    bool noneIgnored() const;
    // The pages as one slot held from outside, after the last slot; held is left empty.
    void hold(clsVirtualPageList &held);
    // Pages [at, at + count) of block, shared, after the last slot.
    void addShared(const std::shared_ptr<Block> &block, std::size_t at, std::size_t count);
    // Pages [from, from + count) of origin's list, shared where they lie in its blocks.
    void adoptRun(const Origin &origin, std::size_t from, std::size_t count, clsVirtualPageList &held);

    // Held by every call, const ones too: a copy marks the blocks it shares, and a map
    // and its copy may be read on two threads.
    mutable std::mutex mLock;
    // The list given from outside; when set, the slots are unused.
    clsVirtualPageListPtr mList;
    mutable std::vector<Slot> mSlots;
    // The index of each slot's first page.
    mutable std::vector<std::size_t> mStarts;
    std::size_t mSize = 0;
    mutable bool mAllWhole = true;
    // No page of the slots neither held nor handed out is ignored (the others are looked
    // at when asked).
    bool mNoneIgnored = true;
};

class clsPageMapPages::Origin {
public:
    std::size_t size() const { return mView.size(); }
    // Null for a missing entry.
    const clsVirtualPage *page(std::size_t index) const { return mView[index]; }
    // Of pages [begin, end): those there and not ignored.
    std::size_t shownIn(std::size_t begin, std::size_t end) const;

private:
    friend class clsPageMapPages;
    // A copy that shares the list's blocks, never written.
    clsPageMapPages mPages;
    View mView;
    bool mNoneIgnored = false;
    bool mAllWhole = false;
    // Shown pages before each index, counted when first asked for a list that has
    // ignored or missing pages.
    mutable std::vector<std::size_t> mShownBefore;
};
