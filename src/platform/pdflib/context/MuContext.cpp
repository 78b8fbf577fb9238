#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/PdfMemory.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace pdflib {
namespace detail {

namespace {

// The handler of the calling thread's current MessageScope: the thread that makes a call
// hears its messages, whichever context its document has.
thread_local const MessageHandler *tHandler = nullptr;
thread_local uint64_t tMessages = 0;

void deliver(void *user, MessageKind kind, const char *message)
{
    // Called from inside the library: nothing may escape from here.
    ++tMessages;
    const auto *self = static_cast<const Context *>(user);
    if (!self || self->closing || !tHandler || !*tHandler)
        return;
    try {
        (*tHandler)(kind, message ? message : "");
    } catch (...) {
    }
}

void onError(void *user, const char *message) { deliver(user, MessageKind::Error, message); }
void onWarning(void *user, const char *message) { deliver(user, MessageKind::Warning, message); }

constexpr size_t kMinStoreBytes = 8u << 20;
// Until the program shares out its budget: what a handful of contexts may hold.
std::atomic<size_t> gStoreBytes{64u << 20};

}  // namespace

uint64_t messagesOnThisThread() noexcept { return tMessages; }

Context::Context() : user(std::this_thread::get_id())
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
        closing = true;
        fz_flush_warnings(ctx);
        fz_drop_context(ctx);
    }
}

namespace {
// A thread that ends in possession of its context leaves it to no one: objects of it
// that outlive the thread may then be freed wherever they go.
struct ThreadSlot {
    std::shared_ptr<Context> current;
    ~ThreadSlot()
    {
        if (current && current->user.load() == std::this_thread::get_id())
            current->userEnded.store(true);
    }
};

std::shared_ptr<Context> &threadSlot()
{
    thread_local ThreadSlot slot;
    return slot.current;
}
}  // namespace

std::shared_ptr<Context> threadContext()
{
    std::shared_ptr<Context> &current = threadSlot();
    if (!current)
        current = std::make_shared<Context>();
    return current;
}

void giveUpThreadContext()
{
    std::shared_ptr<Context> &current = threadSlot();
    if (current)
        current->user.store(std::thread::id());
    current.reset();
}

void giveUpContext(const std::shared_ptr<Context> &context)
{
    if (!context)
        return;
    if (threadSlot() == context) {
        giveUpThreadContext();
        return;
    }
    std::thread::id me = std::this_thread::get_id();
    context->user.compare_exchange_strong(me, std::thread::id());
}

void checkThread(const std::shared_ptr<Context> &owner)
{
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id handedOver;
    if (owner && (owner->user.load() == me || owner->user.compare_exchange_strong(handedOver, me)))
        return;
    throw PdfError("a PDF object was used on a thread other than the one that made it");
}

bool workStopped()
{
    const RenderStop *const thread = RenderStop::forThisThread();
    const RenderStop *const job = RenderStop::forThisJob();
    return (thread && thread->stopped()) || (job && job->stopped());
}

bool mayFreeHere(const std::shared_ptr<Context> &owner)
{
    try {
        checkThread(owner);
        return true;
    } catch (const PdfError &) {
        return owner && owner->userEnded.load();
    }
}

}  // namespace detail

MessageScope::MessageScope(const MessageHandler *handler) : mPrevious(detail::tHandler)
{
    detail::tHandler = handler;
}

MessageScope::~MessageScope()
{
    fz_flush_warnings(detail::threadContext()->ctx);  // buffered warnings belong to the scope that caused them
    detail::tHandler = mPrevious;
}

std::string libraryVersion() { return FZ_VERSION; }

int64_t threadDocumentsKept() { return detail::threadContext()->allocations.kept; }

void forgetThreadDocumentsKept() { detail::threadContext()->allocations.kept = 0; }

void setContextStoreBytes(size_t bytes)
{
    detail::gStoreBytes.store(std::max(bytes, detail::kMinStoreBytes), std::memory_order_relaxed);
}

size_t contextStoreBytes() { return detail::gStoreBytes.load(std::memory_order_relaxed); }

int64_t pageWorkAllowance(int64_t pictureBytes)
{
    const int64_t most = std::numeric_limits<int64_t>::max() / 4;
    return kPageWorkBytes + 2 * std::clamp<int64_t>(pictureBytes, 0, most);
}

}  // namespace pdflib
