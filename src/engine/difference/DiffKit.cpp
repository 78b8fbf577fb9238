#include "engine/difference/DiffKit.h"

#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "kernels/loader/ImageComparerRaw.h"

#include <algorithm>
#include <string>

namespace modDifference::kit {

namespace {

void requirePlugins()
{
    const auto &plugins = kernels::KernelPlugins::shared();
    if (!plugins.comparerApi())
        throw MissingBitmap("the plug-in " + kernels::KernelPlugins::ostrelFileName().toStdString() +
                            " (pixel comparer) is not loaded");
    if (!plugins.blurApi())
        throw MissingBitmap("the plug-in " + kernels::KernelPlugins::veskinFileName().toStdString() +
                            " (blur) is not loaded");
}

}  // namespace

Comparison compare(const qv::RawBitmap &a, const qv::RawBitmap &b, std::int64_t tolerance, QColor found,
                   QColor notFound)
{
    requirePlugins();
    kernels::ImageComparerRaw comparer;
    if (!comparer.isValid())
        throw MissingBitmap("the comparer cannot be created");
    comparer.setMultiprocessingHint(1);
    // Out-of-range tolerances are handed on as a value the comparer refuses.
    const int tol = tolerance < 0 ? -1 : tolerance > 100000 ? 100000 : int(tolerance);
    Comparison result;
    result.mask = comparer.Compare(&a, &b, tol, int(qv::RawBitmapFormat::RGB24), found.rgb() & 0xFFFFFFu,
                                   notFound.rgb() & 0xFFFFFFu);
    if (!result.mask)
        throw MissingBitmap("the comparer refused the pictures: " + comparer.errorText().toStdString());
    result.changedPixels = comparer.ChangedPixelCount();
    return result;
}

std::int64_t countChanged(const qv::RawBitmap &a, const qv::RawBitmap &b, std::int64_t tolerance)
{
    requirePlugins();
    kernels::ImageComparerRaw comparer;
    if (!comparer.isValid())
        throw MissingBitmap("the comparer cannot be created");
    comparer.setMultiprocessingHint(1);
    // Counting reads two pictures at memory speed, mostly equal rows at one memcmp
    // each, and the all-pages check counts several pairs side by side: a thread of
    // its own per pair's share of a few megabytes costs less than waking helpers.
    constexpr std::int64_t kPixelsPerThread = 512 * 1024;
    const std::int64_t pixels = std::int64_t(a.Width()) * std::int64_t(a.Height());
    comparer.setMaximumCPUCores(int(std::clamp<std::int64_t>(pixels / kPixelsPerThread, 1, 256)));
    const int tol = tolerance < 0 ? -1 : tolerance > 100000 ? 100000 : int(tolerance);
    const std::int64_t count = comparer.CountChanged(&a, &b, tol);
    if (count < 0)
        throw MissingBitmap("the comparer refused the pictures: " + comparer.errorText().toStdString());
    return count;
}

struct Blur::Impl {
    explicit Impl(int radius) : blur(radius) {}
    kernels::GaussianBlurEffectRaw blur;
};

Blur::Blur(int radius)
{
    requirePlugins();
    d = std::make_unique<Impl>(radius);
    if (!d->blur.isValid())
        throw MissingBitmap("the blur cannot be created");
    d->blur.setMultiprocessingHint(1);
}

Blur::~Blur() = default;

Bitmap Blur::apply(const qv::RawBitmap &source)
{
    Bitmap out = d->blur.Apply(&source);
    if (!out)
        throw MissingBitmap("the blur gave no bitmap: " + d->blur.errorText().toStdString());
    return out;
}

}  // namespace modDifference::kit
