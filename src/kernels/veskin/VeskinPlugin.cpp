// The plug-in's one entry point: a table of C functions over GaussianBlurEffectRaw.
#include "kernels/KernelApi.h"
#include "kernels/KernelBoundary.h"
#include "kernels/veskin/GaussianBlurEffectRaw.h"

#include <new>
#include <string>

// The C side's handle: one blur with its own copy of the last error text. The copy is needed
// because the blur's errorText() returns a temporary string, while the C function must return a
// pointer that outlives the call.
struct QvBlur {
    veskin::GaussianBlurEffectRaw blur;
    std::string error;
};

namespace {

// The unique_ptr frees the handle if setRadius throws; only a finished one is released to the
// caller, who ends it with destroy. A radius of 0 is clamped to 1, not refused.
QvBlur *create(int64_t radius) noexcept
{
    try {
        auto self = std::make_unique<QvBlur>();
        self->blur.setRadius(radius);
        return self.release();
    } catch (...) {
        return nullptr;
    }
}

void destroy(QvBlur *self) noexcept
{
    delete self;
}

QvRawImage *apply(QvBlur *self, const QvRawImage *source) noexcept
{
    try {
        if (!source) {
            // Clears the text so that this null result is not taken for an earlier failure.
            self->error.clear();
            return nullptr;  // nothing to blur: no result, and no failure either
        }
        std::string why;
        auto src = kernelboundary::borrow(source, &why);
        if (!src) {
            self->error = "GaussianBlurEffectRaw.Apply - " + why;
            return nullptr;
        }
        auto result = self->blur.Apply(src.get());
        self->error = self->blur.errorText();
        return kernelboundary::release(std::move(result));
    } catch (...) {
        self->error = "GaussianBlurEffectRaw.Apply - out of memory";
        return nullptr;
    }
}

int32_t applyInPlace(QvBlur *self, QvRawImage *source) noexcept
{
    try {
        if (!source)
            return 0;
        std::string why;
        auto src = kernelboundary::borrow(source, &why);
        if (!src) {
            self->error = "GaussianBlurEffectRaw.ApplyInPlace - " + why;
            return 0;
        }
        const bool ok = self->blur.ApplyInPlace(src.get());
        self->error = self->blur.errorText();
        return ok ? 1 : 0;
    } catch (...) {
        self->error = "GaussianBlurEffectRaw.ApplyInPlace - out of memory";
        return 0;
    }
}

int32_t setMask(QvBlur *self, const QvRawImage *values) noexcept
{
    return kernelboundary::setMask(self->blur, values, "GaussianBlurEffectRaw.Mask", self->error);
}

int64_t radius(QvBlur *self) noexcept { return self->blur.Radius(); }
void setRadius(QvBlur *self, int64_t r) noexcept { self->blur.setRadius(r); }
int32_t errorCode(QvBlur *self) noexcept { return self->blur.ErrorCode(); }
// The pointer leads into the handle, so it holds only until a later call changes the text or
// destroy runs.
const char *errorText(QvBlur *self) noexcept { return self->error.c_str(); }
void cancel(QvBlur *self) noexcept { self->blur.Cancel(); }
void setHint(QvBlur *self, int32_t hint) noexcept { self->blur.setMultiprocessingHint(hint); }
void freeImage(QvRawImage *image) noexcept { kernelboundary::freeImage(image); }

// Filled by position, so the order must follow QvBlurApi. The compiler would not notice destroy
// and cancel swapped, as both take a handle and return nothing.
const QvBlurApi kApi = {
    QV_KERNEL_API_VERSION, create, destroy, apply, applyInPlace, radius, setRadius, setMask,
    errorCode, errorText, cancel, setHint, freeImage,
};

}  // namespace

extern "C" QV_KERNEL_EXPORT const QvBlurApi *QvVeskinBlurApi(int32_t version)
{
    // Only an exact match gets the table, since another version may lay out its fields
    // differently.
    return version == QV_KERNEL_API_VERSION ? &kApi : nullptr;
}
