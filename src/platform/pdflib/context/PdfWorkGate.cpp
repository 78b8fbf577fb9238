#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>

namespace pdflib {

namespace {
std::array<std::atomic<WorkGate *>, size_t(GatedWork::Count)> gGates{};
// Held while a call looks up its gate, so that a gate is never destroyed under it.
std::mutex gLookup;
}  // namespace

WorkGate::WorkGate(GatedWork kind) : mKind(kind)
{
    const std::lock_guard lock(gLookup);
    WorkGate *expected = nullptr;
    if (!gGates[size_t(kind)].compare_exchange_strong(expected, this))
        throw std::logic_error("WorkGate - a gate of this kind is in place already");
}

WorkGate::~WorkGate()
{
    open();
    const std::lock_guard lookup(gLookup);
    gGates[size_t(mKind)].store(nullptr);
    // A call still leaving the gate holds mMutex: let it go first.
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mHeld == 0; });
}

bool WorkGate::waitUntilHeld(int ms)
{
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mHeld > 0; });
}

int WorkGate::held() const
{
    const std::lock_guard lock(mMutex);
    return mHeld;
}

int WorkGate::passed() const
{
    const std::lock_guard lock(mMutex);
    return mPassed;
}

void WorkGate::open()
{
    {
        const std::lock_guard lock(mMutex);
        mOpen = true;
    }
    mChanged.notify_all();
}

void WorkGate::pass(GatedWork kind)
{
    if (!gGates[size_t(kind)].load(std::memory_order_acquire) || onMarkedMainThread())
        return;
    std::unique_lock lookup(gLookup);
    WorkGate *const gate = gGates[size_t(kind)].load();
    if (!gate)
        return;
    // Counted as held before the lookup lock goes, so the gate's end waits for it.
    std::unique_lock lock(gate->mMutex);
    lookup.unlock();
    ++gate->mHeld;
    gate->mChanged.notify_all();
    gate->mChanged.wait(lock, [gate] { return gate->mOpen; });
    --gate->mHeld;
    ++gate->mPassed;
    gate->mChanged.notify_all();
}

}  // namespace pdflib
