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

// A step of both bitmaps' rows fits a core's own cache (half a megabyte and more on
// current processors) with room to spare: its white is written there.
constexpr std::int64_t kStepBytes = 96 * 1024;

// Past every distance of 8-bit channels (441.7), and well within the comparer's
// 32-bit threshold.
constexpr int kMostNearTolerance = 1000;

// Counts rows and columns of two packed bitmaps and makes them white, creating the
// comparer for the first that differ.
class WhiteCounter {
public:
    WhiteCounter(qv::RawBitmap &a, qv::RawBitmap &b, int tol) : mA(a), mB(b), mTol(tol) {}

    // Rows [y, y + rows) of columns [x0, x1).
    std::int64_t count(std::int64_t y, std::int64_t rows, std::int64_t x0, std::int64_t x1)
    {
        const std::int64_t rowBytes = mA.RowBytes(), pixelBytes = mA.PixelBytes();
        const std::size_t bytes = std::size_t((x1 - x0) * pixelBytes);
        const auto at = [&](qv::RawBitmap &m, std::int64_t row) { return m.row(row) + x0 * pixelBytes; };
        // Alike lines go white in both at once, read once; the count of the lines
        // that differ, if any, follows while they are still in the cache. Whole rows
        // are one run of bytes.
        const bool whole = x0 == 0 && x1 == mA.Width();
        // Exact in one format of bytes, or within a tolerance over three bytes of red,
        // green and blue: counted as the comparer counts, in one pass.
        const qv::RawFormatInfo &format = mA.info();
        const bool exact = mTol == 0 && format.depth == 8;
        const bool near = mTol > 0 && mTol <= kMostNearTolerance && format.depth == 8 && pixelBytes == 3 &&
                          format.colorSpace == qv::ColorSpaceRGB && !format.hasAlpha;
        if (exact || near) {
            const std::int64_t threshold = (std::int64_t(mTol) + 1) * (mTol + 1);
            const auto one = [&](std::uint8_t *pa, std::uint8_t *pb, std::size_t n) {
                return exact ? white::countUnequalLeavingWhite(pa, pb, n, std::size_t(pixelBytes))
                             : white::countFarLeavingWhite3(pa, pb, n, threshold);
            };
            if (whole)
                return one(at(mA, y), at(mB, y), std::size_t(rows * rowBytes));
            std::int64_t c = 0;
            for (std::int64_t r = y; r < y + rows; ++r)
                c += one(at(mA, r), at(mB, r), bytes);
            return c;
        }
        bool differ = false;
        if (whole) {
            differ = white::whitenEqual(at(mA, y), at(mB, y), std::size_t(rows * rowBytes), std::size_t(pixelBytes));
        } else {
            for (std::int64_t r = y; r < y + rows; ++r) {
                const Columns c = onBlocks(mA.row(r), x0, x1);
                const std::int64_t from = c.x0 * pixelBytes;
                differ |= white::whitenEqual(mA.row(r) + from, mB.row(r) + from, std::size_t((c.x1 - c.x0) * pixelBytes),
                                             std::size_t(pixelBytes));
            }
        }
        if (!differ)
            return 0;
        if (!mComparer) {
            mComparer = std::make_unique<kernels::ImageComparerRaw>();
            if (!mComparer->isValid())
                throw MissingBitmap("the comparer cannot be created");
            mComparer->setMultiprocessingHint(0);
        }
        std::string error;
        const Bitmap partA = qv::RawBitmap::wrap(at(mA, y), x1 - x0, rows, rowBytes, mA.Format(), &error);
        const Bitmap partB = qv::RawBitmap::wrap(at(mB, y), x1 - x0, rows, rowBytes, mB.Format(), &error);
        if (!partA || !partB)
            throw MissingBitmap(error);
        const std::int64_t c = mComparer->CountChanged(partA.get(), partB.get(), mTol);
        if (c < 0)
            throw MissingBitmap("the comparer refused the pictures: " + mComparer->errorText().toStdString());
        if (whole) {
            white::whiten(at(mA, y), std::size_t(rows * rowBytes));
            white::whiten(at(mB, y), std::size_t(rows * rowBytes));
        } else {
            for (std::int64_t r = y; r < y + rows; ++r) {
                white::whiten(at(mA, r), bytes);
                white::whiten(at(mB, r), bytes);
            }
        }
        return c;
    }

private:
    // Columns [x0, x1) of a row widened to whitenEqual's blocks of whole pixels on whole
    // cache lines (WhiteLines.h), where the row has room: it looks at the pixels
    // before and after those one at a time. The pixels added are white in both.
    Columns onBlocks(const std::uint8_t *row, std::int64_t x0, std::int64_t x1) const
    {
        const std::int64_t pixelBytes = mA.PixelBytes();
        // A block's pixels: 64 of three bytes (three lines), 16 of four (one).
        const std::int64_t blockPixels = pixelBytes == 3 ? 64 : 16;
        // The pixel of a row starting on a line boundary, if any comes before x0: a
        // pixel p starts on one when (row + p * bytes) % 64 == 0 (3 * 43 = 1 mod 64).
        const std::int64_t misalign = std::int64_t(reinterpret_cast<std::uintptr_t>(row) & 63);
        const std::int64_t first =
            pixelBytes == 3 ? ((64 - misalign) * 43) & 63 : misalign % 4 == 0 ? ((64 - misalign) & 63) / 4 : -1;
        if (first < 0 || first > x0)
            return Columns{std::int32_t(x0), std::int32_t(x1)};
        const std::int64_t start = x0 - (x0 - first) % blockPixels;
        const std::int64_t blocks = (x1 - start + blockPixels - 1) / blockPixels;
        return Columns{std::int32_t(start), std::int32_t(std::min(mA.Width(), start + blocks * blockPixels))};
    }

    qv::RawBitmap &mA, &mB;
    const int mTol;
    std::unique_ptr<kernels::ImageComparerRaw> mComparer;  // for the steps that differ
};

// Rows [first, end) of two packed bitmaps counted and made white, a step at a time.
std::int64_t countRowsLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t first, std::int64_t end, int tol)
{
    const std::int64_t step = std::max<std::int64_t>(1, kStepBytes / a.RowBytes());
    WhiteCounter counter(a, b, tol);
    std::int64_t count = 0;
    for (std::int64_t y = first; y < end; y += step)
        count += counter.count(y, std::min(step, end - y), 0, a.Width());
    return count;
}

// The inked columns of rows [0, height), cut to the bitmaps: runs of rows with some,
// a step at a time, each step's columns those of its rows together.
std::int64_t countInkedLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, const std::vector<Columns> &inked, int tol)
{
    const std::int64_t width = a.Width(), height = std::min<std::int64_t>(a.Height(), std::int64_t(inked.size()));
    const auto cut = [&](std::int64_t y) {
        return Columns{std::int32_t(std::clamp<std::int64_t>(inked[std::size_t(y)].x0, 0, width)),
                       std::int32_t(std::clamp<std::int64_t>(inked[std::size_t(y)].x1, 0, width))};
    };
    WhiteCounter counter(a, b, tol);
    std::int64_t count = 0;
    for (std::int64_t y = 0; y < height;) {
        Columns step = cut(y);
        if (step.x0 >= step.x1) {
            ++y;
            continue;
        }
        std::int64_t end = y + 1;
        for (; end < height; ++end) {
            const Columns next = cut(end);
            if (next.x0 >= next.x1)
                break;
            const Columns both{std::min(step.x0, next.x0), std::max(step.x1, next.x1)};
            if ((end + 1 - y) * (both.x1 - both.x0) * a.PixelBytes() > kStepBytes)
                break;
            step = both;
        }
        count += counter.count(y, end - y, step.x0, step.x1);
        y = end;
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

std::int64_t countBandLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance,
                                   const std::vector<Columns> &inked)
{
    if (!packedAlike(a, b) || std::int64_t(inked.size()) < a.Height())
        return countBandLeavingWhite(a, b, tolerance);
    requirePlugins();
    return countInkedLeavingWhite(a, b, inked, clampedTolerance(tolerance));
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
