#include "engine/difference/DiffKit.h"

#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "kernels/loader/ImageComparerRaw.h"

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
