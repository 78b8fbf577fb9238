#pragma once
// One list of a page map (the pages compared, or those set aside). A copy of the list
// shares its pages block by block: the all-pages check copies a map of a million pages on
// the main thread, and copying each page took a tenth of a second, most of it memory
// fresh from the kernel. A shared block is never written: whichever side hands one of its
// pages out to be changed first copies the block, so neither sees the other's edits.
#include "model/clsVirtualPage.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

using clsVirtualPageList = std::vector<clsVirtualPagePtr>;
// Lists are shared: a list handed to clsPageMap::setVirtualPages stays the map's own list.
using clsVirtualPageListPtr = std::shared_ptr<clsVirtualPageList>;

class clsPageMapPages {
    struct Block;

public:
    // Pages to a block: a page handed out costs the copy of this many.
    static constexpr std::size_t kBlockPages = 1024;

    // No pages.
    clsPageMapPages();
    // A copy of other's pages that shares every block none of other's pages was handed
    // out of; the blocks pages went out of (and a list given from outside) are copied.
    clsPageMapPages(const clsPageMapPages &other);
    clsPageMapPages &operator=(const clsPageMapPages &other);
    ~clsPageMapPages();

    // The list itself becomes these pages (no copy): what its holder changes in it shows
    // here. No list gives no pages.
    void take(clsVirtualPageListPtr list);
    // Adds a page held here alone (a fresh map's, or one read from a file).
    void append(clsVirtualPage &&page);
    std::size_t size() const;
    // No page was handed out, none came from outside, and every page added was whole.
    bool allWhole() const;

    // The page to be changed: this list's own, out of a block shared with no copy. Null
    // for a missing entry of a list given from outside.
    clsVirtualPagePtr own(std::size_t index) const;
    // The page to be read only: shared with the copies that have not changed it.
    std::shared_ptr<const clsVirtualPage> look(std::size_t index) const;
    // A new list of new copies of the pages (missing entries stay missing).
    clsVirtualPageListPtr copies() const;

    // The pages as they are when it is taken, kept alive while it lives.
    class View {
    public:
        std::size_t size() const { return mSize; }
        // Null for a missing entry.
        const clsVirtualPage *operator[](std::size_t index) const;

    private:
        friend class clsPageMapPages;
        clsVirtualPageListPtr mList;
        std::vector<std::shared_ptr<const Block>> mBlocks;
        std::size_t mSize = 0;
    };
    View view() const;

private:
    struct Slot {
        std::shared_ptr<Block> block;
        // Held by a copy too (now or once): never written again, by either side.
        bool shared = false;
        // A page of it went out to be changed: a copy takes a block of its own.
        bool handedOut = false;
    };

    void copyFrom(const clsPageMapPages &other);
    static void unshare(Slot &slot);
    Slot &ownSlot(std::size_t slot) const;

    // Held by every call, const ones too: a copy marks the blocks it shares, and a map
    // and its copy may be read on two threads.
    mutable std::mutex mLock;
    // The list given from outside; when set, the blocks are unused.
    clsVirtualPageListPtr mList;
    mutable std::vector<Slot> mSlots;
    std::size_t mSize = 0;
    mutable bool mAllWhole = true;
};
