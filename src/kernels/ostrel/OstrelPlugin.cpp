// The plug-in's one entry point: a table of C functions over ImageComparerRaw.
#include "kernels/KernelApi.h"
#include "kernels/KernelBoundary.h"
#include "kernels/ostrel/ImageComparerRaw.h"

#include <new>
#include <string>

// The object behind the handle that C callers hold: create allocates it and destroy frees it.
struct QvComparer {
    ostrel::ImageComparerRaw comparer;
    // Kept here because the comparer returns its text by value, and a pointer into that temporary
    // would be dead before the caller could read it.
    std::string error;  // what errorText hands out
};

namespace {

using ostrel::ImageComparerRaw;
using Diff = ImageComparerRaw::DifferenceValue;

// Uses the same prefix as the comparer's own refusals, so callers see one style of message.
void noteBadInput(QvComparer *self, const std::string &why)
{
    self->error = "ImageComparerRaw.Compare - " + why;
}

// Returns null when memory runs out, as no exception may leave a noexcept function.
QvComparer *create() noexcept
{
    return new (std::nothrow) QvComparer;
}

void destroy(QvComparer *self) noexcept
{
    // The comparer's destructor waits for a background run first, so this call can block.
    delete self;
}

// Both inputs checked and wrapped, or false with the refusal recorded as for a nil bitmap.
bool borrowPair(QvComparer *self, const QvRawImage *a, const QvRawImage *b, std::unique_ptr<qv::RawBitmap> &p1,
                std::unique_ptr<qv::RawBitmap> &p2)
{
    std::string why;
    // The second image is tried only after the first has been accepted, so why describes the first
    // one that failed.
    p1 = kernelboundary::borrow(a, &why);
    if (p1)
        p2 = kernelboundary::borrow(b, &why);
    if (p1 && p2)
        return true;
    // A bitmap that cannot be read is as good as none: the comparer refuses it the same way.
    self->comparer.Compare(nullptr, nullptr, 0, 3, 0, 0);
    // Set after the comparer's refusal, whose general text stays inside the comparer; callers get
    // the specific reason.
    noteBadInput(self, why);
    return false;
}

QvRawImage *compare(QvComparer *self, const QvRawImage *a, const QvRawImage *b, int32_t tolerance, int32_t format,
                    uint32_t found, uint32_t notFound) noexcept
{
    try {
        std::unique_ptr<qv::RawBitmap> p1, p2;
        if (!borrowPair(self, a, b, p1, p2))
            return nullptr;
        auto result = self->comparer.Compare(p1.get(), p2.get(), tolerance, format, found, notFound);
        self->error = self->comparer.errorText();
        // The caller now owns the image and gives it back through freeImage.
        return kernelboundary::release(std::move(result));
    } catch (...) {
        self->error = "ImageComparerRaw.Compare - out of memory";
        return nullptr;
    }
}

int64_t countChanged(QvComparer *self, const QvRawImage *a, const QvRawImage *b, int32_t tolerance) noexcept
{
    try {
        std::unique_ptr<qv::RawBitmap> p1, p2;
        if (!borrowPair(self, a, b, p1, p2))
            return -1;
        const int64_t count = self->comparer.CountChanged(p1.get(), p2.get(), tolerance);
        self->error = self->comparer.errorText();
        // Also -1 when the comparer refused the pair; the reason has been copied to self->error.
        return count;
    } catch (...) {
        self->error = "ImageComparerRaw.Compare - out of memory";
        return -1;
    }
}

// Shared between compareAsync and its callback. A std::function must be copyable, so the callback
// cannot capture the two unique_ptrs directly and holds this struct through a shared_ptr.
struct AsyncInputs {
    std::unique_ptr<qv::RawBitmap> p1, p2;
};

int32_t compareAsync(QvComparer *self, const QvRawImage *a, const QvRawImage *b, int32_t tolerance, int32_t format,
                     uint32_t found, uint32_t notFound, QvCompleteFn complete, void *context) noexcept
{
    try {
        auto inputs = std::make_shared<AsyncInputs>();
        if (!borrowPair(self, a, b, inputs->p1, inputs->p2))
            return 0;
        const bool started = self->comparer.CompareAsync(inputs->p1.get(), inputs->p2.get(), tolerance, format, found,
                                                         notFound, [inputs, complete, context]() mutable {
                                                             // The callback gives up its share of the bitmaps
                                                             // before it tells the caller that the run is over;
                                                             // reset changes the capture, which is why the lambda
                                                             // is mutable.
                                                             inputs.reset();
                                                             if (complete)
                                                                 complete(context);
                                                         });
        self->error = self->comparer.errorText();
        return started ? 1 : 0;
    } catch (...) {
        self->error = "ImageComparerRaw.CompareAsync - out of memory";
        return 0;
    }
}

QvRawImage *takeAsyncResult(QvComparer *self) noexcept
{
    // The mask is handed over once: the comparer no longer holds it afterwards.
    return kernelboundary::release(self->comparer.takeAsyncResult());
}

// Does its own borrowing, because borrowPair would go through the Compare that sets Difference,
// and this call must leave Difference alone. It returns 0 for a refusal too, so callers consult
// errorCode.
int32_t anyDifference(QvComparer *self, const QvRawImage *a, const QvRawImage *b) noexcept
{
    try {
        std::string why;
        auto p1 = kernelboundary::borrow(a, &why);
        auto p2 = p1 ? kernelboundary::borrow(b, &why) : nullptr;
        if (!p1 || !p2) {
            self->comparer.Compare(nullptr, nullptr);  // records the bad arguments
            noteBadInput(self, why);
            return 0;
        }
        // The two-argument Compare sets no text of its own, so an old message would otherwise
        // linger.
        self->error.clear();
        return self->comparer.Compare(p1.get(), p2.get()) ? 1 : 0;
    } catch (...) {
        self->error = "ImageComparerRaw.Compare - out of memory";
        return 0;
    }
}

int32_t setMask(QvComparer *self, const QvRawImage *values) noexcept
{
    return kernelboundary::setMask(self->comparer, values, "ImageComparerRaw.Mask", self->error);
}

// The enumerator values reach C callers as plain numbers, so renumbering DifferenceValue would
// change this interface.
int64_t difference(QvComparer *self) noexcept { return int64_t(self->comparer.Difference()); }
int64_t changedPixelCount(QvComparer *self) noexcept { return self->comparer.ChangedPixelCount(); }
int32_t errorCode(QvComparer *self) noexcept { return self->comparer.ErrorCode(); }
// The pointer stays valid until a call changes self->error or destroys the comparer; callers copy
// the text if they need it longer.
const char *errorText(QvComparer *self) noexcept { return self->error.c_str(); }
void cancel(QvComparer *self) noexcept { self->comparer.Cancel(); }
int32_t canceled(QvComparer *self) noexcept { return self->comparer.Canceled() ? 1 : 0; }
void setHint(QvComparer *self, int32_t hint) noexcept { self->comparer.setMultiprocessingHint(hint); }
void setMaxCores(QvComparer *self, int32_t cores) noexcept { self->comparer.setMaximumCPUCores(cores); }
void freeImage(QvRawImage *image) noexcept { kernelboundary::freeImage(image); }

// Filled by position, so the order must match QvComparerApi. Neighbours with the same signature,
// such as difference and changedPixelCount or setHint and setMaxCores, could be swapped without a
// compile error.
const QvComparerApi kApi = {
    QV_KERNEL_API_VERSION, create, destroy, compare, compareAsync, takeAsyncResult, anyDifference, setMask,
    difference, changedPixelCount, errorCode, errorText, cancel, canceled, setHint, setMaxCores, freeImage,
    countChanged,
};

}  // namespace

// Hands out the table on an exact version match alone, so a host built for another version gets
// null instead of a table it might read wrongly. The table is static and must not be freed.
extern "C" QV_KERNEL_EXPORT const QvComparerApi *QvOstrelComparerApi(int32_t version)
{
    return version == QV_KERNEL_API_VERSION ? &kApi : nullptr;
}
