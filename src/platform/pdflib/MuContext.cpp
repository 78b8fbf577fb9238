/*
 * Gives each thread a library context of its own, made at its first threadContext call and kept
 * alive by whoever shares the pointer. Library errors and warnings pass through deliver to the
 * handler the context points at, which MessageScope swaps in and puts back. The store size is read
 * once, as a context is created, so setContextStoreBytes changes nothing for contexts that already
 * exist.
 */
#include "MuContext.h"
#include "PdfMemory.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace pdflib {
namespace detail {

namespace {

void deliver(void *user, MessageKind kind, const char *message)
{
    // Called from inside the library: nothing may escape from here.
    const auto *self = static_cast<const Context *>(user);
    // Either level may be empty: no handler set, or a handler that holds no function.
    if (!self || !self->handler || !*self->handler)
        return;
    try {
        (*self->handler)(kind, message ? message : "");
    } catch (...) {
    }
}

void onError(void *user, const char *message) { deliver(user, MessageKind::Error, message); }
void onWarning(void *user, const char *message) { deliver(user, MessageKind::Warning, message); }

constexpr size_t kMinStoreBytes = 8u << 20;
// Until the program shares out its budget: what a handful of contexts may hold.
std::atomic<size_t> gStoreBytes{64u << 20};

}  // namespace

Context::Context()
{
    const fz_alloc_context allocator = countingAllocator(allocations);
    const fz_locks_context locks = freeTypeWatch(allocations);
    ctx = fz_new_context(&allocator, &locks, gStoreBytes.load(std::memory_order_relaxed));
    if (!ctx)
        throw PdfError("cannot create the PDF library context");
    allocations.ctx = ctx;
    fz_set_error_callback(ctx, onError, this);
    fz_set_warning_callback(ctx, onWarning, this);
}

Context::~Context()
{
    if (ctx) {
        // The flush below can still emit a buffered warning, and the handler is a borrowed
        // pointer; with null, deliver drops the message.
        handler = nullptr;
        fz_flush_warnings(ctx);
        fz_drop_context(ctx);
    }
}

std::shared_ptr<Context> threadContext()
{
    thread_local std::shared_ptr<Context> current = std::make_shared<Context>();
    return current;
}

void checkThread(const std::shared_ptr<Context> &owner)
{
    // On a thread without a context, threadContext makes one here, which differs from the owner,
    // so the check still throws.
    if (!owner || owner.get() != threadContext().get())
        throw PdfError("a PDF object was used on a thread other than the one that made it");
}

}  // namespace detail

MessageScope::MessageScope(const MessageHandler *handler)
{
    auto c = detail::threadContext();
    mPrevious = c->handler;
    c->handler = handler;
}

MessageScope::~MessageScope()
{
    auto c = detail::threadContext();
    fz_flush_warnings(c->ctx);  // buffered warnings belong to the scope that caused them
    c->handler = mPrevious;
}

std::string libraryVersion() { return FZ_VERSION; }

void setContextStoreBytes(size_t bytes)
{
    // Raised to the floor: a request for 1 MiB stores 8 MiB.
    detail::gStoreBytes.store(std::max(bytes, detail::kMinStoreBytes), std::memory_order_relaxed);
}

size_t contextStoreBytes() { return detail::gStoreBytes.load(std::memory_order_relaxed); }

int64_t pageWorkAllowance(int64_t pictureBytes)
{
    // A quarter of the range, so that doubling it leaves half for kPageWorkBytes; a negative size
    // counts as 0.
    const int64_t most = std::numeric_limits<int64_t>::max() / 4;
    return kPageWorkBytes + 2 * std::clamp<int64_t>(pictureBytes, 0, most);
}

}  // namespace pdflib
