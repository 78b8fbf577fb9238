#include "model/clsPageMapPages.h"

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

class clsPageMapPages::Origin {
public:
    // The list as it was when the copies were made, sharing its blocks.
    clsPageMapPages list;
    // The copies, page n of the list at n; none when the list had missing entries.
    std::shared_ptr<const std::vector<clsVirtualPage>> copies;
};

namespace {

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
        for (const clsVirtualPagePtr &p : theirs) {
            addCopy(*p);
            mAllWhole = mAllWhole && p->SideOfSpread() == clsVirtualPage::kWholePage;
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
                for (const clsVirtualPagePtr &p : *theirs.held)
                    addCopy(*p);
            }
        } else if (theirs.handedOut) {
            addSlot(Slot{std::make_shared<Block>(*theirs.block, theirs.begin, theirs.count), 0, nullptr, theirs.count});
        } else {
            theirs.shared = true;
            addSlot(Slot{theirs.block, theirs.begin, nullptr, theirs.count, true});
        }
    }
}

void clsPageMapPages::adopt(const clsVirtualPageList &pages, const Origin *origin)
{
    const std::lock_guard<std::mutex> lock(mLock);
    mList.reset();
    mSlots.clear();
    mStarts.clear();
    mSize = 0;
    mAllWhole = true;
    if (origin && !origin->copies)
        origin = nullptr;
    std::unique_lock<std::mutex> originLock;
    if (origin)
        originLock = std::unique_lock<std::mutex>(origin->list.mLock);
    const clsVirtualPage *first = origin ? origin->copies->data() : nullptr;
    const clsVirtualPage *end = origin ? first + origin->copies->size() : nullptr;

    clsVirtualPageList held;
    const auto holdRun = [&] {
        if (held.empty())
            return;
        const std::size_t count = held.size();
        addSlot(Slot{nullptr, 0, std::make_shared<const clsVirtualPageList>(std::move(held)), count});
        held.clear();
        mAllWhole = false;
    };
    const std::less<const clsVirtualPage *> before;
    std::size_t hint = 0;
    for (const clsVirtualPagePtr &page : pages) {
        const clsVirtualPage *p = page.get();
        if (p && origin && !before(p, first) && before(p, end)) {
            const std::size_t index = std::size_t(p - first);
            hint = slotAt(origin->list.mStarts, origin->list.mSize, index, hint);
            Slot &theirs = origin->list.mSlots[hint];
            const std::size_t at = theirs.begin + (index - origin->list.mStarts[hint]);
            if (theirs.block && p->sameRecord(theirs.block->pages[at])) {
                holdRun();
                theirs.shared = true;
                Slot *last = mSlots.empty() ? nullptr : &mSlots.back();
                if (last && last->block == theirs.block && last->begin + last->count == at) {
                    ++last->count;
                    ++mSize;
                } else {
                    addSlot(Slot{theirs.block, at, nullptr, 1, true});
                }
                mAllWhole = mAllWhole && p->SideOfSpread() == clsVirtualPage::kWholePage;
                continue;
            }
        }
        held.push_back(page);
    }
    holdRun();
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

clsPageMapPages::Copies clsPageMapPages::copiesToEdit() const
{
    auto origin = std::make_shared<Origin>();
    origin->list = *this;
    std::shared_ptr<std::vector<clsVirtualPage>> block;
    Copies made;
    made.pages = copiesOf(origin->list.view(), block);
    // With a missing entry the copies are not the list page by page.
    if (!origin->list.mList)
        origin->copies = std::move(block);
    made.origin = std::move(origin);
    return made;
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
    if (mList)
        return index < mList->size() ? (*mList)[index].get() : nullptr;
    mLastPiece = slotAt(mStarts, mSize, index, mLastPiece);
    const Piece &piece = mPieces[mLastPiece];
    const std::size_t at = index - mStarts[mLastPiece];
    return piece.held ? (*piece.held)[at].get() : &piece.block->pages[piece.begin + at];
}
