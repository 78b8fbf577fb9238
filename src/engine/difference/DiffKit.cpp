#include "engine/difference/DiffKit.h"

#include "kernels/loader/GaussianBlurEffectRaw.h"
#include "kernels/loader/ImageComparerRaw.h"
#include "platform/rawbitmap/BlockCache.h"
#include "platform/rawbitmap/RowRunner.h"
#include "engine/difference/WhiteLines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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

// Counting reads two pictures at memory speed, mostly equal rows at one memcmp
// each, and the all-pages check counts several pairs side by side: a thread of
// its own per pair's share of a few megabytes costs less than waking helpers.
int countThreads(const qv::RawBitmap &a)
{
    constexpr std::int64_t kPixelsPerThread = 512 * 1024;
    const std::int64_t pixels = std::int64_t(a.Width()) * std::int64_t(a.Height());
    return int(std::clamp<std::int64_t>(pixels / kPixelsPerThread, 1, 256));
}

int clampedTolerance(std::int64_t tolerance)
{
    // Out-of-range tolerances are handed on as a value the comparer refuses.
    return tolerance < 0 ? -1 : tolerance > 100000 ? 100000 : int(tolerance);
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
    comparer.setMaximumCPUCores(countThreads(a));
    const std::int64_t count = comparer.CountChanged(&a, &b, clampedTolerance(tolerance));
    if (count < 0)
        throw MissingBitmap("the comparer refused the pictures: " + comparer.errorText().toStdString());
    return count;
}

namespace {

// Rows of four- or three-byte pixels without gaps between them are one run of
// bytes, looked at a block of whole pixels at a time (WhiteLines.h).
bool packedAlike(const qv::RawBitmap &a, const qv::RawBitmap &b)
{
    const std::int64_t rowBytes = a.Width() * a.info().pixelBytes;
    return a.Format() == b.Format() && (a.PixelBytes() == 4 || a.PixelBytes() == 3) && a.Width() == b.Width() &&
           a.Height() == b.Height() && a.RowBytes() == rowBytes && b.RowBytes() == rowBytes && a.Height() > 0;
}

// Rows [first, end) of two packed bitmaps counted and made white, a step at a time.
std::int64_t countRowsLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t first, std::int64_t end, int tol)
{
    const std::int64_t rowBytes = a.RowBytes();
    // A step of both bitmaps' rows fits a core's own cache (half a megabyte and
    // more on current processors) with room to spare: its white is written there.
    constexpr std::int64_t kStepBytes = 96 * 1024;
    const std::int64_t step = std::max<std::int64_t>(1, kStepBytes / rowBytes);
    std::unique_ptr<kernels::ImageComparerRaw> comparer;  // for the steps that differ
    std::int64_t count = 0;
    for (std::int64_t y = first; y < end; y += step) {
        const std::int64_t rows = std::min(step, end - y);
        const std::size_t bytes = std::size_t(rows * rowBytes);
        // Alike lines go white in both at once, read once; the count of the
        // lines that differ, if any, follows while they are still in the cache.
        if (white::whitenEqual(a.row(y), b.row(y), bytes, std::size_t(a.PixelBytes()))) {
            if (!comparer) {
                comparer = std::make_unique<kernels::ImageComparerRaw>();
                if (!comparer->isValid())
                    throw MissingBitmap("the comparer cannot be created");
                comparer->setMultiprocessingHint(0);
            }
            std::string error;
            const Bitmap partA = qv::RawBitmap::wrap(a.row(y), a.Width(), rows, rowBytes, a.Format(), &error);
            const Bitmap partB = qv::RawBitmap::wrap(b.row(y), b.Width(), rows, rowBytes, b.Format(), &error);
            if (!partA || !partB)
                throw MissingBitmap(error);
            const std::int64_t c = comparer->CountChanged(partA.get(), partB.get(), tol);
            if (c < 0)
                throw MissingBitmap("the comparer refused the pictures: " + comparer->errorText().toStdString());
            count += c;
            white::whiten(a.row(y), bytes);
            white::whiten(b.row(y), bytes);
        }
    }
    return count;
}

}  // namespace

std::int64_t countChangedLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance)
{
    // Others are counted as countChanged counts them, then their pixels are made
    // white (the cache is not told: their gaps are not).
    if (!packedAlike(a, b)) {
        const std::int64_t count = countChanged(a, b, tolerance);
        for (qv::RawBitmap *m : {&a, &b})
            for (std::int64_t y = 0; y < m->Height(); ++y)
                std::memset(m->row(y), 0xFF, std::size_t(m->rowPixelBytes()));
        return count;
    }
    requirePlugins();
    const int tol = clampedTolerance(tolerance);
    std::atomic<std::int64_t> total{0};
    qv::runBanded(
        a.Height(), a.Width(),
        [&](std::int64_t first, std::int64_t end) {
            total.fetch_add(countRowsLeavingWhite(a, b, first, end, tol), std::memory_order_relaxed);
        },
        countThreads(a));
    const std::size_t all = std::size_t(a.Height() * a.RowBytes());
    qv::blockcache::noteWhite(a.row(0), all);
    qv::blockcache::noteWhite(b.row(0), all);
    return total.load();
}

std::int64_t countBandLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance)
{
    if (!packedAlike(a, b))
        return countChangedLeavingWhite(a, b, tolerance);
    requirePlugins();
    return countRowsLeavingWhite(a, b, 0, a.Height(), clampedTolerance(tolerance));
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
