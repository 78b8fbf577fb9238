#include "model/clsPageMapPages.h"

#include "model/clsPageMapRows.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>

// Room for a whole block from the start: the pages handed out point into it, so it is
// never moved.
//
// A run block holds consecutive pages of a document, whole and shown, owing consecutive
// identifiers, as their first page and serial: a freshly opened document of a million
// pages and its copies hold no page records. Its records are made all at once, the same
// every time, when a view first needs them to point at; the page to change is never
// one of them (the run is cut around it, own()), and where a page lies is read from the
// run (placeOf).
struct clsPageMapPages::Block {
    Block() { pages.reserve(kBlockPages); }
    Block(const Block &other, std::size_t begin, std::size_t count)
    {
        if (other.run) {
            run = true;
            pdf = other.pdf;
            firstPage = other.firstPage + qint64(begin);
            firstSerial = other.firstSerial + begin;
            runCount = count;
            return;
        }
        // Room for these pages only: a copy is never added to (addPage), and a page cut
        // out of a run, copied with each copy of its map, would cost a block's room.
        pages.reserve(count);
        const auto from = other.pages.begin() + std::ptrdiff_t(begin);
        pages.insert(pages.end(), from, from + std::ptrdiff_t(count));
    }
    // A page cut out of a run to be changed: room for it alone, never added to.
    struct OnePage {};
    Block(OnePage, clsVirtualPage &&page) { pages.push_back(std::move(page)); }
    Block(qint64 pdfNum, qint64 first, quint64 serial, std::size_t count)
        : run(true), pdf(pdfNum), firstPage(first), firstSerial(serial), runCount(count)
    {
    }

    clsVirtualPage recordAt(std::size_t at) const
    {
        return clsVirtualPage(pdf, firstPage + qint64(at), clsVirtualPage::kWholePage, firstSerial + at);
    }
    // Every page of the block as a record (a run's made on the first call).
    const std::vector<clsVirtualPage> &made() const
    {
        if (run)
            std::call_once(madeOnce, [this] {
                pages.reserve(runCount);
                for (std::size_t i = 0; i < runCount; ++i)
                    pages.push_back(recordAt(i));
                madeAlready = true;
            });
        return pages;
    }
    bool recordsHeld() const { return !run || madeAlready.load(); }

    bool run = false;
    qint64 pdf = 0, firstPage = 0;
    quint64 firstSerial = 0;
    std::size_t runCount = 0;
    // A run's records once made; a plain block's pages, of which only its own list's last
    // block is ever added to.
    mutable std::vector<clsVirtualPage> pages;
    mutable std::once_flag madeOnce;
    mutable std::atomic<bool> madeAlready{false};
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
    // Only a block of this list's own, whose last pages are this list's last, grows (never
    // a run, nor a page cut out of one: its room is that page's).
    const bool grows = !mSlots.empty() && mSlots.back().block && !mSlots.back().shared && !mSlots.back().block->run
        && mSlots.back().block->pages.capacity() >= kBlockPages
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
            mNoneIgnored = mNoneIgnored && std::none_of(block->made().begin(), block->made().end(), [](const clsVirtualPage &p) {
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

bool clsPageMapPages::anySplit() const
{
    const auto split = [](const clsVirtualPage *p) { return p && p->SideOfSpread() != clsVirtualPage::kWholePage; };
    const std::lock_guard<std::mutex> lock(mLock);
    // A map of millions of pages made whole answers the control window at once, and its
    // runs (whole by making) are passed over unread.
    if (mList)
        return std::any_of(mList->begin(), mList->end(), [&](const clsVirtualPagePtr &p) { return split(p.get()); });
    if (mAllWhole)
        return false;
    for (const Slot &s : mSlots) {
        if (s.held) {
            if (std::any_of(s.held->begin(), s.held->end(), [&](const clsVirtualPagePtr &p) { return split(p.get()); }))
                return true;
        } else if (!s.block->run) {
            for (std::size_t i = s.begin; i < s.begin + s.count; ++i)
                if (split(&s.block->pages[i]))
                    return true;
        }
    }
    return false;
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
    if (mSlots[slot].block->run)
        return ownOutOfRun(slot, at);
    const Slot &s = ownSlot(slot);
    return clsVirtualPagePtr(s.block, &s.block->pages[s.begin + at]);
}

clsVirtualPagePtr clsPageMapPages::ownOutOfRun(std::size_t slot, std::size_t at) const
{
    // The page leaves the run as a record of its own; the pages before and after it stay
    // the run's, shared as they were.
    const Slot run = mSlots[slot];
    const std::size_t start = mStarts[slot];
    auto block = std::make_shared<Block>(Block::OnePage{}, run.block->recordAt(run.begin + at));
    std::vector<Slot> pieces;
    std::vector<std::size_t> starts;
    if (at > 0) {
        pieces.push_back(Slot{run.block, run.begin, nullptr, at, run.shared});
        starts.push_back(start);
    }
    pieces.push_back(Slot{block, 0, nullptr, 1, false, true});
    starts.push_back(start + at);
    if (at + 1 < run.count) {
        pieces.push_back(Slot{run.block, run.begin + at + 1, nullptr, run.count - at - 1, run.shared});
        starts.push_back(start + at + 1);
    }
    mSlots.erase(mSlots.begin() + std::ptrdiff_t(slot));
    mSlots.insert(mSlots.begin() + std::ptrdiff_t(slot), pieces.begin(), pieces.end());
    mStarts.erase(mStarts.begin() + std::ptrdiff_t(slot));
    mStarts.insert(mStarts.begin() + std::ptrdiff_t(slot), starts.begin(), starts.end());
    // The page may be split once it is out.
    mAllWhole = false;
    return clsVirtualPagePtr(block, &block->pages.front());
}

void clsPageMapPages::appendRun(qint64 pdfNum, qint64 firstPage, std::size_t count)
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList) {
        for (std::size_t i = 0; i < count; ++i)
            mList->push_back(std::make_shared<clsVirtualPage>(pdfNum, firstPage + qint64(i), -1));
        mSize = mList->size();
        return;
    }
    const quint64 serial = clsVirtualPage::reserveIdentifiers(count);
    // A block at most of a block's pages: a view that needs one of them to point at makes
    // the records of that block only.
    for (std::size_t done = 0; done < count; done += kBlockPages) {
        const std::size_t n = std::min(kBlockPages, count - done);
        addSlot(Slot{std::make_shared<Block>(pdfNum, firstPage + qint64(done), serial + done, n), 0, nullptr, n});
    }
}

std::size_t clsPageMapPages::recordsKept() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList)
        return mList->size();
    std::size_t kept = 0;
    for (const Slot &s : mSlots)
        if (s.held || s.block->recordsHeld())
            kept += s.count;
    return kept;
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
    return std::shared_ptr<const clsVirtualPage>(s.block, &s.block->made()[s.begin + at]);
}

std::optional<clsPageMapPages::Place> clsPageMapPages::placeOf(std::size_t index) const
{
    const auto of = [](const clsVirtualPage *p) {
        return p ? std::optional<Place>(Place{p->ParentPageNum(), p->SideOfSpread()}) : std::nullopt;
    };
    const std::lock_guard<std::mutex> lock(mLock);
    if (mList)
        return index < mList->size() ? of((*mList)[index].get()) : std::nullopt;
    if (index >= mSize)
        return std::nullopt;
    const std::size_t slot = slotOf(index);
    const Slot &s = mSlots[slot];
    const std::size_t at = index - mStarts[slot];
    if (s.held)
        return of((*s.held)[at].get());
    // A run's page is read from the run: a pass of the check over a million pages makes
    // no record of one.
    if (s.block->run)
        return Place{s.block->firstPage + qint64(s.begin + at), clsVirtualPage::kWholePage};
    return of(&s.block->pages[s.begin + at]);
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
    return piece.held ? (*piece.held)[at].get() : &piece.block->made()[piece.begin + at];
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
