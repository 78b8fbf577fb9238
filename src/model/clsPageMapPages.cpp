#include "model/clsPageMapPages.h"

#include "model/clsPageMapRows.h"

#include <algorithm>
#include <functional>
#include <utility>

// Room for a whole block from the start: the pages handed out point into it, so it is
// never moved.
struct clsPageMapPages::Block {
    Block() { pages.reserve(kBlockPages); }
    Block(const Block &other, std::size_t begin, std::size_t count) : Block()
    {
        const auto from = other.pages.begin() + std::ptrdiff_t(begin);
        pages.insert(pages.end(), from, from + std::ptrdiff_t(count));
    }
    std::vector<clsVirtualPage> pages;
};

// A run of the list: pages [begin, begin + count) of a block, or pages held from outside.
struct clsPageMapPages::Slot {
    std::shared_ptr<Block> block;
    std::size_t begin = 0;
    // Their holder's objects (adopt); the list of them is never changed.
    std::shared_ptr<const clsVirtualPageList> held;
    std::size_t count = 0;
    // Held by a copy too (now or once): never written again, by either side.
    bool shared = false;
    // A page of it went out to be changed: a copy takes a block of its own.
    bool handedOut = false;
};

namespace {

thread_local std::size_t pagesRead = 0;

bool shown(const clsVirtualPage *page) { return page && !page->DoIgnorePage(); }

bool anyMissing(const clsVirtualPageList &pages)
{
    return std::any_of(pages.begin(), pages.end(), [](const clsVirtualPagePtr &p) { return !p; });
}

// The copies lie in one block that each of them keeps alive: one allocation a page
// took a tenth of a second for a million.
clsVirtualPageListPtr copiesOf(const clsPageMapPages::View &pages,
                               std::shared_ptr<std::vector<clsVirtualPage>> &block)
{
    block = std::make_shared<std::vector<clsVirtualPage>>();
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

// The slot of `index` among slots starting at `starts`, looking first at `hint` and the
// slot after it.
std::size_t slotAt(const std::vector<std::size_t> &starts, std::size_t size, std::size_t index, std::size_t hint)
{
    const auto holds = [&](std::size_t s) {
        return s < starts.size() && starts[s] <= index && (s + 1 == starts.size() ? index < size : index < starts[s + 1]);
    };
    if (holds(hint))
        return hint;
    if (holds(hint + 1))
        return hint + 1;
    return std::size_t(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
}

}  // namespace

clsPageMapPages::clsPageMapPages() = default;

void clsPageMapPages::take(clsVirtualPageListPtr list)
{
    const std::lock_guard<std::mutex> lock(mLock);
    mList = list ? std::move(list) : std::make_shared<clsVirtualPageList>();
    mSlots.clear();
    mStarts.clear();
    mSize = 0;
    mAllWhole = false;
    mNoneIgnored = false;
}

clsPageMapPages::clsPageMapPages(const clsPageMapPages &other) { copyFrom(other); }

clsPageMapPages &clsPageMapPages::operator=(const clsPageMapPages &other)
{
    if (this != &other) {
        clsPageMapPages copy(other);
        const std::lock_guard<std::mutex> lock(mLock);
        mList = std::move(copy.mList);
        mSlots = std::move(copy.mSlots);
        mStarts = std::move(copy.mStarts);
        mSize = copy.mSize;
        mAllWhole = copy.mAllWhole;
        mNoneIgnored = copy.mNoneIgnored;
    }
    return *this;
}

clsPageMapPages::~clsPageMapPages() = default;

void clsPageMapPages::addSlot(Slot &&slot)
{
    mStarts.push_back(mSize);
    mSize += slot.count;
    mSlots.push_back(std::move(slot));
}

void clsPageMapPages::addCopy(const clsVirtualPage &page) { addPage(clsVirtualPage(page)); }

void clsPageMapPages::addPage(clsVirtualPage &&page)
{
    // Only a block of this list's own, whose last pages are this list's last, grows.
    const bool grows = !mSlots.empty() && mSlots.back().block && !mSlots.back().shared
        && mSlots.back().begin + mSlots.back().count == mSlots.back().block->pages.size()
        && mSlots.back().block->pages.size() < kBlockPages;
    if (!grows)
        addSlot(Slot{std::make_shared<Block>(), 0, nullptr, 0});
    mSlots.back().block->pages.push_back(std::move(page));
    ++mSlots.back().count;
    ++mSize;
}

void clsPageMapPages::copyFrom(const clsPageMapPages &other)
{
    const std::lock_guard<std::mutex> lock(other.mLock);
    mAllWhole = other.mAllWhole;
    // The pages copied here from pages held or handed out are looked at as they are copied.
    mNoneIgnored = other.mNoneIgnored && !other.mList;
    if (other.mList) {
        // The holder of that list may change it at any time: its pages are copied.
        const clsVirtualPageList &theirs = *other.mList;
        if (anyMissing(theirs)) {
            mList = std::make_shared<clsVirtualPageList>();
            mList->reserve(theirs.size());
            for (const clsVirtualPagePtr &p : theirs)
                mList->push_back(p ? std::make_shared<clsVirtualPage>(*p) : nullptr);
            mSize = theirs.size();
            return;
        }
        mAllWhole = true;
        mNoneIgnored = true;
        for (const clsVirtualPagePtr &p : theirs) {
            addCopy(*p);
            mAllWhole = mAllWhole && p->SideOfSpread() == clsVirtualPage::kWholePage;
            mNoneIgnored = mNoneIgnored && !p->DoIgnorePage();
        }
        return;
    }
    mSlots.reserve(other.mSlots.size());
    mStarts.reserve(other.mSlots.size());
    for (Slot &theirs : other.mSlots) {
        if (theirs.held) {
            // Their holder may change them at any time.
            if (anyMissing(*theirs.held)) {
                auto copies = std::make_shared<clsVirtualPageList>();
                for (const clsVirtualPagePtr &p : *theirs.held)
                    copies->push_back(p ? std::make_shared<clsVirtualPage>(*p) : nullptr);
                addSlot(Slot{nullptr, 0, std::move(copies), theirs.count});
            } else {
                for (const clsVirtualPagePtr &p : *theirs.held) {
                    addCopy(*p);
                    mNoneIgnored = mNoneIgnored && !p->DoIgnorePage();
                }
            }
        } else if (theirs.handedOut) {
            auto block = std::make_shared<Block>(*theirs.block, theirs.begin, theirs.count);
            mNoneIgnored = mNoneIgnored && std::none_of(block->pages.begin(), block->pages.end(), [](const clsVirtualPage &p) {
                return p.DoIgnorePage();
            });
            addSlot(Slot{std::move(block), 0, nullptr, theirs.count});
        } else {
            theirs.shared = true;
            addSlot(Slot{theirs.block, theirs.begin, nullptr, theirs.count, true});
        }
    }
}

void clsPageMapPages::addShared(const std::shared_ptr<Block> &block, std::size_t at, std::size_t count)
{
    Slot *last = mSlots.empty() ? nullptr : &mSlots.back();
    if (last && last->block == block && last->begin + last->count == at) {
        last->count += count;
        mSize += count;
    } else {
        addSlot(Slot{block, at, nullptr, count, true});
    }
}

void clsPageMapPages::hold(clsVirtualPageList &held)
{
    if (held.empty())
        return;
    const std::size_t count = held.size();
    addSlot(Slot{nullptr, 0, std::make_shared<const clsVirtualPageList>(std::move(held)), count});
    held.clear();
    mAllWhole = false;
}

void clsPageMapPages::adoptRun(const Origin &origin, std::size_t from, std::size_t count, clsVirtualPageList &held)
{
    const clsPageMapPages &theirs = origin.mPages;
    if (theirs.mList) {
        // Missing entries kept the pages out of blocks: copies, none shared.
        for (std::size_t i = from; i < from + count; ++i)
            held.push_back(origin.page(i) ? std::make_shared<clsVirtualPage>(*origin.page(i)) : nullptr);
        return;
    }
    std::size_t hint = 0;
    while (count > 0) {
        hint = slotAt(theirs.mStarts, theirs.mSize, from, hint);
        Slot &slot = theirs.mSlots[hint];
        const std::size_t offset = from - theirs.mStarts[hint];
        const std::size_t n = std::min(count, slot.count - offset);
        if (slot.block) {
            hold(held);
            slot.shared = true;
            addShared(slot.block, slot.begin + offset, n);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const clsVirtualPagePtr &p = (*slot.held)[offset + i];
                held.push_back(p ? std::make_shared<clsVirtualPage>(*p) : nullptr);
            }
        }
        from += n;
        count -= n;
    }
}

void clsPageMapPages::adopt(const clsPageMapRows &rows)
{
    const std::lock_guard<std::mutex> lock(mLock);
    mList.reset();
    mSlots.clear();
    mStarts.clear();
    mSize = 0;
    mAllWhole = true;
    mNoneIgnored = true;
    const Origin *origin = rows.mOrigin.get();
    std::unique_lock<std::mutex> originLock;
    if (origin)
        originLock = std::unique_lock<std::mutex>(origin->mPages.mLock);

    clsVirtualPageList held;
    for (const clsPageMapRows::Run &run : rows.mRuns) {
        if (run.mapped()) {
            hold(held);
            adoptRun(*origin, run.from, run.count, held);
            mAllWhole = mAllWhole && origin->mAllWhole;
            mNoneIgnored = mNoneIgnored && origin->mNoneIgnored;
            continue;
        }
        for (const clsPageMapRows::Own &own : run.own) {
            const clsVirtualPage *p = own.page.get();
            const clsVirtualPage *source =
                origin && own.from != clsPageMapRows::kNoSource && !origin->mPages.mList ? origin->page(own.from) : nullptr;
            if (p && source && p->sameRecord(*source)) {
                hold(held);
                adoptRun(*origin, own.from, 1, held);
                mAllWhole = mAllWhole && p->SideOfSpread() == clsVirtualPage::kWholePage;
                mNoneIgnored = mNoneIgnored && !p->DoIgnorePage();
                continue;
            }
            held.push_back(own.page);
        }
    }
    hold(held);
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
    if (page.DoIgnorePage())
        mNoneIgnored = false;
    // A block a copy holds too is never written: the page goes into one of this list's own.
    addPage(std::move(page));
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

std::size_t clsPageMapPages::slotOf(std::size_t index) const
{
    return std::size_t(std::upper_bound(mStarts.begin(), mStarts.end(), index) - mStarts.begin()) - 1;
}

void clsPageMapPages::unshare(Slot &s)
{
    if (s.shared) {
        s.block = std::make_shared<Block>(*s.block, s.begin, s.count);
        s.begin = 0;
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
    const std::size_t slot = slotOf(index);
    const std::size_t at = index - mStarts[slot];
    if (mSlots[slot].held)
        return (*mSlots[slot].held)[at];
    const Slot &s = ownSlot(slot);
    return clsVirtualPagePtr(s.block, &s.block->pages[s.begin + at]);
}

std::shared_ptr<const clsVirtualPage> clsPageMapPages::look(std::size_t index) const
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList)
        return index < mList->size() ? (*mList)[index] : nullptr;
    if (index >= mSize)
        return nullptr;
    const std::size_t slot = slotOf(index);
    const Slot &s = mSlots[slot];
    const std::size_t at = index - mStarts[slot];
    if (s.held)
        return (*s.held)[at];
    return std::shared_ptr<const clsVirtualPage>(s.block, &s.block->pages[s.begin + at]);
}

clsVirtualPageListPtr clsPageMapPages::copies() const
{
    std::shared_ptr<std::vector<clsVirtualPage>> block;
    return copiesOf(view(), block);
}

clsPageMapRows clsPageMapPages::rowsToEdit() const
{
    auto origin = std::make_shared<Origin>();
    origin->mPages = *this;
    origin->mView = origin->mPages.view();
    {
        const std::lock_guard<std::mutex> lock(origin->mPages.mLock);
        origin->mNoneIgnored = origin->mPages.noneIgnored();
        origin->mAllWhole = origin->mPages.mAllWhole && !origin->mPages.mList;
    }
    const std::size_t size = origin->mView.size();
    return clsPageMapRows(std::move(origin), size);
}

bool clsPageMapPages::noneIgnored() const
{
    if (mList || !mNoneIgnored)
        return false;
    for (const Slot &s : mSlots) {
        if (s.held && !std::all_of(s.held->begin(), s.held->end(), [](const clsVirtualPagePtr &p) { return shown(p.get()); }))
            return false;
        if (s.handedOut) {
            const auto from = s.block->pages.begin() + std::ptrdiff_t(s.begin);
            if (std::any_of(from, from + std::ptrdiff_t(s.count), [](const clsVirtualPage &p) { return p.DoIgnorePage(); }))
                return false;
        }
    }
    return true;
}

std::size_t clsPageMapPages::pagesReadOnThisThread() { return pagesRead; }

std::size_t clsPageMapPages::Origin::shownIn(std::size_t begin, std::size_t end) const
{
    if (mNoneIgnored)
        return end - begin;
    if (mShownBefore.empty()) {
        mShownBefore.reserve(mView.size() + 1);
        mShownBefore.push_back(0);
        for (std::size_t i = 0; i < mView.size(); ++i)
            mShownBefore.push_back(mShownBefore.back() + (shown(mView[i]) ? 1 : 0));
    }
    return mShownBefore[end] - mShownBefore[begin];
}

clsPageMapPages::View clsPageMapPages::view() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    View v;
    v.mList = mList;
    v.mSize = mList ? mList->size() : mSize;
    if (!mList) {
        v.mPieces.reserve(mSlots.size());
        for (const Slot &s : mSlots)
            v.mPieces.push_back(View::Piece{s.block, s.begin, s.held});
        v.mStarts = mStarts;
    }
    return v;
}

const clsVirtualPage *clsPageMapPages::View::operator[](std::size_t index) const
{
    if (index >= mSize)
        return nullptr;
    ++pagesRead;
    if (mList)
        return index < mList->size() ? (*mList)[index].get() : nullptr;
    mLastPiece = slotAt(mStarts, mSize, index, mLastPiece);
    const Piece &piece = mPieces[mLastPiece];
    const std::size_t at = index - mStarts[mLastPiece];
    return piece.held ? (*piece.held)[at].get() : &piece.block->pages[piece.begin + at];
}

std::size_t clsPageMapPages::View::sameObjectsAs(const View &other, std::size_t index) const
{
    if (index >= mSize || index >= other.mSize)
        return 0;
    if (mList || other.mList)
        return mList && mList == other.mList ? std::min(mSize, other.mSize) - index : 0;
    mLastPiece = slotAt(mStarts, mSize, index, mLastPiece);
    other.mLastPiece = slotAt(other.mStarts, other.mSize, index, other.mLastPiece);
    const Piece &a = mPieces[mLastPiece], &b = other.mPieces[other.mLastPiece];
    const std::size_t inA = index - mStarts[mLastPiece], inB = index - other.mStarts[other.mLastPiece];
    const bool same = a.block ? a.block == b.block && a.begin + inA == b.begin + inB : a.held == b.held && inA == inB;
    if (!same)
        return 0;
    const std::size_t endA = mLastPiece + 1 < mStarts.size() ? mStarts[mLastPiece + 1] : mSize;
    const std::size_t endB = other.mLastPiece + 1 < other.mStarts.size() ? other.mStarts[other.mLastPiece + 1] : other.mSize;
    return std::min(endA, endB) - index;
}
