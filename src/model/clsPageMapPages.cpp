#include "model/clsPageMapPages.h"

#include <algorithm>
#include <utility>

// Room for a whole block from the start: the pages handed out point into it, so it is
// never moved.
struct clsPageMapPages::Block {
    Block() { pages.reserve(kBlockPages); }
    explicit Block(const Block &other) : Block() { pages.insert(pages.end(), other.pages.begin(), other.pages.end()); }
    std::vector<clsVirtualPage> pages;
};

namespace {

bool anyMissing(const clsVirtualPageList &pages)
{
    return std::any_of(pages.begin(), pages.end(), [](const clsVirtualPagePtr &p) { return !p; });
}

}  // namespace

clsPageMapPages::clsPageMapPages() = default;

void clsPageMapPages::take(clsVirtualPageListPtr list)
{
    const std::lock_guard<std::mutex> lock(mLock);
    mList = list ? std::move(list) : std::make_shared<clsVirtualPageList>();
    mSlots.clear();
    mSize = 0;
    mAllWhole = false;
}

clsPageMapPages::clsPageMapPages(const clsPageMapPages &other) { copyFrom(other); }

clsPageMapPages &clsPageMapPages::operator=(const clsPageMapPages &other)
{
    if (this != &other) {
        clsPageMapPages copy(other);
        const std::lock_guard<std::mutex> lock(mLock);
        mList = std::move(copy.mList);
        mSlots = std::move(copy.mSlots);
        mSize = copy.mSize;
        mAllWhole = copy.mAllWhole;
    }
    return *this;
}

clsPageMapPages::~clsPageMapPages() = default;

void clsPageMapPages::copyFrom(const clsPageMapPages &other)
{
    const std::lock_guard<std::mutex> lock(other.mLock);
    mSize = other.mSize;
    mAllWhole = other.mAllWhole;
    if (other.mList) {
        // The holder of that list may change it at any time: its pages are copied.
        const clsVirtualPageList &theirs = *other.mList;
        mSize = theirs.size();
        if (anyMissing(theirs)) {
            mList = std::make_shared<clsVirtualPageList>();
            mList->reserve(theirs.size());
            for (const clsVirtualPagePtr &p : theirs)
                mList->push_back(p ? std::make_shared<clsVirtualPage>(*p) : nullptr);
            return;
        }
        mAllWhole = true;
        for (const clsVirtualPagePtr &p : theirs) {
            if (mSlots.empty() || mSlots.back().block->pages.size() == kBlockPages)
                mSlots.push_back(Slot{std::make_shared<Block>()});
            mSlots.back().block->pages.push_back(*p);
            mAllWhole = mAllWhole && p->SideOfSpread() == clsVirtualPage::kWholePage;
        }
        return;
    }
    mSlots.reserve(other.mSlots.size());
    for (Slot &theirs : other.mSlots) {
        if (theirs.handedOut) {
            mSlots.push_back(Slot{std::make_shared<Block>(*theirs.block)});
        } else {
            theirs.shared = true;
            mSlots.push_back(Slot{theirs.block, true});
        }
    }
}

void clsPageMapPages::append(clsVirtualPage &&page)
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList) {
        mList->push_back(std::make_shared<clsVirtualPage>(std::move(page)));
        mSize = mList->size();
        return;
    }
    if (page.SideOfSpread() != clsVirtualPage::kWholePage)
        mAllWhole = false;
    if (mSlots.empty() || mSlots.back().block->pages.size() == kBlockPages)
        mSlots.push_back(Slot{std::make_shared<Block>()});
    // A block a copy holds too is never written: this list takes one of its own.
    unshare(mSlots.back());
    mSlots.back().block->pages.push_back(std::move(page));
    ++mSize;
}

std::size_t clsPageMapPages::size() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return mList ? mList->size() : mSize;
}

bool clsPageMapPages::allWhole() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    return !mList && mAllWhole;
}

void clsPageMapPages::unshare(Slot &s)
{
    if (s.shared) {
        s.block = std::make_shared<Block>(*s.block);
        s.shared = false;
    }
}

clsPageMapPages::Slot &clsPageMapPages::ownSlot(std::size_t slot) const
{
    Slot &s = mSlots[slot];
    unshare(s);
    s.handedOut = true;
    // The page may be split once it is out.
    mAllWhole = false;
    return s;
}

clsVirtualPagePtr clsPageMapPages::own(std::size_t index) const
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList)
        return index < mList->size() ? (*mList)[index] : nullptr;
    if (index >= mSize)
        return nullptr;
    const Slot &s = ownSlot(index / kBlockPages);
    return clsVirtualPagePtr(s.block, &s.block->pages[index % kBlockPages]);
}

std::shared_ptr<const clsVirtualPage> clsPageMapPages::look(std::size_t index) const
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList)
        return index < mList->size() ? (*mList)[index] : nullptr;
    if (index >= mSize)
        return nullptr;
    const std::shared_ptr<Block> &block = mSlots[index / kBlockPages].block;
    return std::shared_ptr<const clsVirtualPage>(block, &block->pages[index % kBlockPages]);
}

clsVirtualPageListPtr clsPageMapPages::copies() const
{
    const View pages = view();
    // The copies lie in one block that each of them keeps alive: one allocation a page
    // took a tenth of a second for a million.
    auto block = std::make_shared<std::vector<clsVirtualPage>>();
    block->reserve(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (const clsVirtualPage *p = pages[i])
            block->push_back(*p);
    auto copy = std::make_shared<clsVirtualPageList>();
    copy->reserve(pages.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
        copy->push_back(pages[i] ? clsVirtualPagePtr(block, &(*block)[next++]) : nullptr);
    return copy;
}

clsPageMapPages::View clsPageMapPages::view() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    View v;
    v.mList = mList;
    v.mSize = mList ? mList->size() : mSize;
    if (!mList) {
        v.mBlocks.reserve(mSlots.size());
        for (const Slot &s : mSlots)
            v.mBlocks.push_back(s.block);
    }
    return v;
}

const clsVirtualPage *clsPageMapPages::View::operator[](std::size_t index) const
{
    if (index >= mSize)
        return nullptr;
    if (mList)
        return index < mList->size() ? (*mList)[index].get() : nullptr;
    return &mBlocks[index / kBlockPages]->pages[index % kBlockPages];
}
