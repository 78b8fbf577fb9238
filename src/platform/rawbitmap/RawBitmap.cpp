/*
 * Makes bitmaps over cached blocks or the caller's memory, and copies, compares and converts them.
 * create takes a block and passes it to wrap with a releaser that gives it back; clone and Convert
 * build on create, and the destructor runs the releaser. A failed check or allocation of pixels
 * returns nullptr, with the reason in error if one was passed.
 */
#include "platform/rawbitmap/RawBitmap.h"

#include "platform/rawbitmap/BlockCache.h"
#include "platform/rawbitmap/PixelConvert.h"
#include "platform/rawbitmap/RowRunner.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qv {

namespace {
constexpr int64_t kHugePage = int64_t(2) << 20;

void setError(std::string *error, std::string text)
{
    if (error)
        *error = std::move(text);
}
}  // namespace

std::unique_ptr<RawBitmap> RawBitmap::create(int64_t width, int64_t height, RawBitmapFormat format,
                                             int64_t rowBytes, std::string *error, Init init)
{
    // 0 asks for the format's default stride; it is resolved first so that the layout check sees
    // the real value before sizes are multiplied.
    if (rowBytes == 0)
        rowBytes = defaultRowBytes(width, format);
    const std::string bad = validateLayout(width, height, rowBytes, int32_t(format));
    if (!bad.empty()) {
        setError(error, "RawBitmap.create - " + bad);
        return nullptr;
    }
    // 64-byte alignment keeps the vector loops on whole cache lines. Page-sized
    // bitmaps would be new memory every time, and touching it first costs more
    // than the effects themselves: a block given back a moment ago costs none, and
    // in 2 MB huge pages a new one takes 1/512 of the faults.
    const bool huge = rowBytes * height >= kHugePage * 2;
    // From 4 MB up the block is aligned to 2 MB, below that to 64 bytes.
    const size_t align = huge ? size_t(kHugePage) : 64;
    size_t bytes = 0;
    // bytes is filled in by the cache and goes back with the block, in place of the size asked
    // for.
    uint8_t *mem = blockcache::takeOrAllocate(size_t(rowBytes * height), align, &bytes);
    if (!mem) {
        setError(error, "RawBitmap.create - out of memory for " + std::to_string(rowBytes * height) + " bytes");
        return nullptr;
    }
    if (init == Init::Zero)
        std::memset(mem, 0, size_t(rowBytes * height));
    std::unique_ptr<RawBitmap> bitmap;
    try {
        // Building the releaser or the object can throw; catching it here keeps the block from
        // being lost.
        bitmap = wrap(mem, width, height, rowBytes, format, error, [mem, bytes] { blockcache::give(mem, bytes); });
    } catch (const std::bad_alloc &) {
        setError(error, "RawBitmap.create - out of memory");
    }
    if (!bitmap)
        blockcache::give(mem, bytes);  // given back, not freed: the cache counts it as out
    return bitmap;
}

std::unique_ptr<RawBitmap> RawBitmap::wrap(uint8_t *pixels, int64_t width, int64_t height,
                                           int64_t rowBytes, RawBitmapFormat format,
                                           std::string *error, Releaser release)
{
    if (!pixels) {
        setError(error, "RawBitmap.wrap - no pixel memory");
        return nullptr;
    }
    const std::string bad = validateLayout(width, height, rowBytes, int32_t(format));
    if (!bad.empty()) {
        setError(error, "RawBitmap.wrap - " + bad);
        return nullptr;
    }
    std::unique_ptr<RawBitmap> bitmap(new RawBitmap);
    bitmap->mPixels = pixels;
    bitmap->mWidth = width;
    bitmap->mHeight = height;
    bitmap->mRowBytes = rowBytes;
    bitmap->mFormat = format;
    bitmap->mInfo = formatInfo(format);
    // Set last: if anything above fails or throws, the releaser has not run and the memory still
    // belongs to the caller.
    bitmap->mRelease = std::move(release);
    return bitmap;
}

RawBitmap::~RawBitmap()
{
    if (mRelease)
        mRelease();
}

void RawBitmap::copyMetadataFrom(const RawBitmap &other)
{
    mIcc = other.mIcc;
    mDpmX = other.mDpmX;
    mDpmY = other.mDpmY;
}

std::unique_ptr<RawBitmap> RawBitmap::clone(std::string *error) const
{
    auto copy = create(mWidth, mHeight, mFormat, mRowBytes, error, Init::Uninitialised);
    if (!copy)
        return nullptr;
    // Banded, so a page-sized copy (and its first touch of fresh memory) uses every core.
    uint8_t *dst = copy->mPixels;
    const uint8_t *src = mPixels;
    const int64_t rowBytes = mRowBytes;
    // The copy has the same stride, so a band is one block, padding included; wrapped memory must
    // therefore span rowBytes x height, the last row's padding too.
    runBanded(mHeight, mRowBytes / 4, [=](int64_t first, int64_t end) {
        std::memcpy(dst + first * rowBytes, src + first * rowBytes, size_t((end - first) * rowBytes));
    });
    copy->copyMetadataFrom(*this);
    return copy;
}

bool RawBitmap::samePixels(const RawBitmap &other) const
{
    if (mWidth != other.mWidth || mHeight != other.mHeight || mFormat != other.mFormat)
        return false;
    // Padding is skipped, so bitmaps of different strides can match; metadata is not compared.
    for (int64_t y = 0; y < mHeight; ++y)
        if (std::memcmp(row(y), other.row(y), size_t(rowPixelBytes())) != 0)
            return false;
    return true;
}

std::unique_ptr<RawBitmap> RawBitmap::Convert(RawBitmapFormat format, std::string *error) const
{
    // The result gets the default stride, whatever this bitmap's is. It may start uninitialised
    // because convertPixels writes every pixel; padding bytes stay unset.
    auto out = create(mWidth, mHeight, format, 0, error, Init::Uninitialised);
    if (!out)
        return nullptr;
    convertPixels(*this, *out);
    out->copyMetadataFrom(*this);
    return out;
}

}  // namespace qv
