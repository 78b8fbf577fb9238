/*
 * Compares two bitmaps pixel by pixel, counts the pixels that differ and, when asked, paints a
 * result bitmap with one colour for changed pixels and another for the rest. prepare checks the
 * input and packs what a run needs into a Job; runJob works through the rows in bands, turning
 * each row pair into one flag per pixel unless a shortcut settles it; finish publishes the totals.
 * The blocking, counting and background entry points share these three steps in that order. A
 * separate yes-or-no Compare goes its own way, without a Job, and stops early. State that other
 * threads may read sits in atomics or behind mStateLock.
 */
#include "kernels/ostrel/ImageComparerRaw.h"

#include "kernels/ostrel/CompareRows.h"
#include "platform/rawbitmap/PixelWords.h"

#include <cstring>
#include <vector>

namespace ostrel {

using qv::RawBitmap;
using qv::RawBitmapFormat;
using qv::RawFormatInfo;

namespace {

// How a row pair is turned into flags. prepare picks one value for the whole run from tolerance,
// depth, formats and colour space, and the switch in runJob acts on it for each row that no
// shortcut has settled.
enum class Kind { ExactSame8, ExactChannels8, ExactWide, Tolerance8, Tolerance8Premultiplied, ToleranceCmyk8, ToleranceWide };

// Turns byte positions within a pixel into bit shifts within a little-endian word: position 2
// becomes shift 16. Without alpha the shift is 0, which alone would point at a real byte, so
// alphaForce is 255 there and 0 for formats that have alpha.
rows::WordLayout wordLayout(const RawFormatInfo &f)
{
    rows::WordLayout l{};
    l.r = uint32_t(f.red) * 8;
    l.g = uint32_t(f.green) * 8;
    l.b = uint32_t(f.blue) * 8;
    l.a = f.hasAlpha ? uint32_t(f.alpha) * 8 : 0;
    l.alphaForce = f.hasAlpha ? 0u : 255u;
    return l;
}

// Reads one 16-bit sample in host byte order. pos is a byte offset within the pixel, not a channel
// index.
uint32_t wide(const uint8_t *px, int pos)
{
    // Copying through memcpy avoids a misaligned or aliasing read, as px is a plain byte pointer.
    uint16_t v;
    std::memcpy(&v, px + pos, 2);
    return v;
}

// Channel k in channel order of a 16-bit pixel; a missing channel reads as opaque.
uint32_t wideListed(const RawFormatInfo &f, const uint8_t *px, int k)
{
    return k < f.channels ? wide(px, f.positions[size_t(k)]) : 65535u;
}

// Calls f with both rows as pixel arrays of one element type: read in place
// for 1, 2 and 4 bytes per pixel on both sides, else as words built in scratch.
template <class F>
void withPixels(const uint8_t *r1, int pb1, const uint8_t *r2, int pb2, int64_t n, uint32_t *scratch1,
                uint32_t *scratch2, F &&f)
{
    // Equal sizes of 1, 2 or 4 bytes need no conversion. Three-byte pixels, and pairs of unequal
    // size, fall through to the scratch buffers, which must hold n words each. As the element type
    // varies, f has to be a generic callable.
    if (pb1 == pb2) {
        switch (pb1) {
        case 1:
            f(r1, r2);
            return;
        case 2:
            f(qv::asHalfWords(r1), qv::asHalfWords(r2));
            return;
        case 4:
            f(qv::asWords(r1), qv::asWords(r2));
            return;
        default:
            break;
        }
    }
    f(qv::rowWords(r1, n, pb1, scratch1), qv::rowWords(r2, n, pb2, scratch2));
}

}  // namespace

// All that one comparison needs. The bands read it together; while they run they write just
// changed, under countLock, and their own rows of result. It is held by shared_ptr so that the
// background task keeps it alive after CompareAsync has returned.
struct ImageComparerRaw::Job {
    // Borrowed, not owned: the caller keeps both bitmaps alive until the run has ended.
    const RawBitmap *p1 = nullptr;
    const RawBitmap *p2 = nullptr;
    std::unique_ptr<RawBitmap> result;
    std::shared_ptr<const qv::RawBitmapMask> mask;
    Kind kind = Kind::ExactSame8;
    // A pixel is changed when its squared distance reaches this value, which avoids a square root
    // and ignores fractions. With tolerance 10 the threshold is 121: differences of 6, 8 and 4
    // give 116 and pass as unchanged, although the distance is about 10.8, while 11, 0 and 0 give
    // 121 and count.
    int64_t threshold = 1;  // (tolerance + 1)^2
    uint8_t found[4] = {0, 0, 0, 0};     // colour table, indexed by the result's byte positions
    uint8_t notFound[4] = {0, 0, 0, 0};
    uint32_t foundWord = 0, notFoundWord = 0;  // the same as whole pixels of a four-byte result
    rows::WordLayout l1{}, l2{};
    std::vector<uint8_t> cmyk;  // (C or M or Y) * 256 + K -> red, green or blue
    std::mutex countLock;
    int64_t changed = 0;
    // Set by CompareAsync alone, after prepare has accepted the input.
    std::function<void()> complete;
};

ImageComparerRaw::~ImageComparerRaw()
{
    // A background task uses this object's members, so it has to end before they are destroyed.
    // Waiting in a base class destructor would be too late for the members declared in this class.
    waitAsync();
}

// Hands out a shared reference, so a run that took the mask at its start keeps it even if setMask
// replaces it meanwhile.
std::shared_ptr<const qv::RawBitmapMask> ImageComparerRaw::Mask() const
{
    std::lock_guard<std::mutex> lock(mStateLock);
    return mMask;
}

void ImageComparerRaw::setMask(std::shared_ptr<const qv::RawBitmapMask> mask)
{
    std::lock_guard<std::mutex> lock(mStateLock);
    mMask = std::move(mask);
}

std::string ImageComparerRaw::errorText() const
{
    std::lock_guard<std::mutex> lock(mStateLock);
    return mError;
}

std::unique_ptr<RawBitmap> ImageComparerRaw::takeAsyncResult()
{
    std::lock_guard<std::mutex> lock(mStateLock);
    // Moving out empties the member: a second call returns nullptr until another background run
    // has stored a result.
    return std::move(mAsyncResult);
}

// Records why no comparison took place. Pass NoError when the bitmaps are valid but do not match:
// the error code is then left as it was and d alone tells the outcome. mChanged is not touched, so
// it still holds the count of an earlier run.
void ImageComparerRaw::refuse(DifferenceValue d, int errorCode, std::string why)
{
    mDifference.store(d);
    if (errorCode != NoError)
        setErrorCode(errorCode);
    std::lock_guard<std::mutex> lock(mStateLock);
    mError = "ImageComparerRaw.Compare - " + std::move(why);
}

// Returns a Job ready for runJob, or nullptr after refuse has recorded the reason. The order of
// the checks decides what is reported: bitmaps that differ in both depth and size yield
// PIXELDEPTH. The result bitmap is created after the checks, so refused input costs no large
// allocation.
std::shared_ptr<ImageComparerRaw::Job> ImageComparerRaw::prepare(const RawBitmap *p1, const RawBitmap *p2,
                                                                  int tolerance, int format, uint32_t found,
                                                                  uint32_t notFound, bool withResult)
{
    if (!p1 || !p2) {
        refuse(DifferenceValue::ERROR, BadArguments, "no bitmap to compare");
        return nullptr;
    }
    // The longest distance between two 8-bit colours is 255 times the square root of 3, about
    // 441.7, hence the upper bound of 442.
    if (tolerance < 0 || tolerance > 442) {
        refuse(DifferenceValue::ERROR, BadArguments, "tolerance " + std::to_string(tolerance) + " outside 0 to 442");
        return nullptr;
    }
    // These three values are the ones writeResultRow can write, and the formatInfo pointer below
    // is dereferenced without a test, so a new format has to be added in all of these places.
    if (format != 0 && format != 3 && format != 4) {
        refuse(DifferenceValue::ERROR, BadArguments, "result format " + std::to_string(format) + " not accepted");
        return nullptr;
    }
    if (p1->ColorSpace() != p2->ColorSpace()) {
        refuse(DifferenceValue::COLORSPACE, NoError, "the colour spaces differ");
        return nullptr;
    }
    if (p1->Depth() != p2->Depth()) {
        refuse(DifferenceValue::PIXELDEPTH, NoError, "the bits per channel differ");
        return nullptr;
    }
    if (p1->Width() != p2->Width() || p1->Height() != p2->Height()) {
        refuse(DifferenceValue::SIZE, NoError, "the sizes differ");
        return nullptr;
    }
    auto job = std::make_shared<Job>();
    // Taken once, so that all bands use the same mask even if setMask is called during the run.
    job->mask = Mask();
    if (job->mask && (job->mask->Width() != p1->Width() || job->mask->Height() != p1->Height() ||
                      job->mask->Depth() != p1->Depth())) {
        refuse(DifferenceValue::ERROR, BadArguments, "the mask does not fit the bitmaps");
        return nullptr;
    }
    std::string why;
    if (withResult) {
        // The pixels start out uninitialised, so runJob must write every row, including those a
        // cancelled run does not reach.
        job->result = RawBitmap::create(p1->Width(), p1->Height(), RawBitmapFormat(format), 0, &why,
                                        RawBitmap::Init::Uninitialised);
        if (!job->result) {
            refuse(DifferenceValue::ERROR, CannotCreateBitmap, why);
            return nullptr;
        }
    }
    job->p1 = p1;
    job->p2 = p2;

    const RawFormatInfo &rf = *qv::formatInfo(RawBitmapFormat(format));
    if (format == 0) {
        // A one-byte result gets the plain average of red, green and blue, rounded down: 0xFF8000
        // gives (255 + 128 + 0) / 3 = 127.
        job->found[0] = uint8_t((((found >> 16) & 255) + ((found >> 8) & 255) + (found & 255)) / 3);
        job->notFound[0] = uint8_t((((notFound >> 16) & 255) + ((notFound >> 8) & 255) + (notFound & 255)) / 3);
    } else {
        job->found[rf.red] = uint8_t(found >> 16);
        job->found[rf.green] = uint8_t(found >> 8);
        job->found[rf.blue] = uint8_t(found);
        job->notFound[rf.red] = uint8_t(notFound >> 16);
        job->notFound[rf.green] = uint8_t(notFound >> 8);
        job->notFound[rf.blue] = uint8_t(notFound);
        if (format == 4) {
            // A four-byte result is opaque.
            job->found[rf.alpha] = job->notFound[rf.alpha] = 255;
        }
        // Copying the bytes keeps their memory order, so storing the word puts each channel at its
        // own position. For a three-byte result the words go unused and the fourth byte stays 0.
        std::memcpy(&job->foundWord, job->found, 4);
        std::memcpy(&job->notFoundWord, job->notFound, 4);
    }

    const RawFormatInfo &f1 = p1->info();
    const RawFormatInfo &f2 = p2->info();
    // One flag serves both bitmaps, as unequal depths were refused above.
    const bool eight = f1.depth == 8;
    job->threshold = int64_t(tolerance + 1) * (tolerance + 1);
    job->l1 = wordLayout(f1);
    job->l2 = wordLayout(f2);
    if (tolerance == 0) {
        if (!eight)
            job->kind = Kind::ExactWide;
        else
            job->kind = p1->Format() == p2->Format() ? Kind::ExactSame8 : Kind::ExactChannels8;
    } else if (!eight) {
        job->kind = Kind::ToleranceWide;
    } else if (f1.colorSpace == qv::ColorSpaceCMYK) {
        job->kind = Kind::ToleranceCmyk8;
        // One entry for each pair of ink and black, 65536 in all, so the pixel loop looks values
        // up instead of converting them. Ink 10 with black 20 is at 10 * 256 + 20 = 2580.
        job->cmyk.resize(256 * 256);
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 256; ++k)
                job->cmyk[size_t(c * 256 + k)] = qv::cmykChannelToRgb(uint8_t(c), uint8_t(k));
    } else {
        job->kind = f1.hasAlpha ? Kind::Tolerance8Premultiplied : Kind::Tolerance8;
    }
    return job;
}

namespace {
// A template because Job is a private nested type that a free function cannot name; the compiler
// deduces it from the argument.
template <class JobT>
void writeResultRow(const JobT &job, int resultFormat, const uint8_t *fl, int64_t n, uint8_t *o)
{
    if (resultFormat == 0)
        rows::writeGray(fl, n, job.found[0], job.notFound[0], o);
    else if (resultFormat == 3)
        rows::writeRgb(fl, n, job.found, job.notFound, o);
    else
        rows::writeWords(fl, n, job.foundWord, job.notFoundWord, qv::asWords(o));
}
}  // namespace

// Fills in job.changed and, if there is one, job.result. It returns normally when cancelled, and
// lets exceptions from the buffer allocations through to the caller, which turns them into a
// refusal.
void ImageComparerRaw::runJob(Job &job)
{
    const RawBitmap &p1 = *job.p1;
    const RawBitmap &p2 = *job.p2;
    // Counting only: no result rows to write.
    RawBitmap *const out = job.result.get();
    const RawFormatInfo &f1 = p1.info();
    const RawFormatInfo &f2 = p2.info();
    const int64_t n = p1.Width();
    const int pb1 = f1.pixelBytes, pb2 = f2.pixelBytes;
    const int resultFormat = out ? int(out->Format()) : 0;

    // Most rows of a real page pair are the same bytes. In one format, equal bytes
    // are equal pixels under every kind of comparison (a distance of 0 is below
    // every threshold), so such a row has no changed pixel whatever the mask says,
    // and its result row is all "not found": one memcmp and one copy.
    const bool sameBytesSamePixels = p1.Format() == p2.Format() && pb1 == pb2;
    // Pixel bytes only, without any padding at the end of a row, whose content must not make equal
    // rows look different.
    const size_t pixelRowBytes = size_t(n) * size_t(pb1);
    const size_t resultRowBytes = out ? size_t(out->rowPixelBytes()) : 0;

    // Each band owns its flags, scratch words and count, so bands share no writable memory until
    // the total is added at the end.
    auto band = [&](int64_t first, int64_t end) {
        std::vector<uint8_t> flags(static_cast<size_t>(n));
        std::vector<uint32_t> scratch1(static_cast<size_t>(n)), scratch2(static_cast<size_t>(n));
        std::vector<uint8_t> unchangedRow;  // the result row of an equal row, made when first needed
        uint8_t *fl = flags.data();
        int64_t count = 0;
        // Declared outside the loop because the clean-up below continues from the row where a
        // cancelled loop stopped.
        int64_t y = first;
        for (; y < end; ++y) {
            if (cancelRequested())
                break;
            const uint8_t *r1 = p1.row(y);
            const uint8_t *r2 = p2.row(y);
            if (sameBytesSamePixels && std::memcmp(r1, r2, pixelRowBytes) == 0) {
                if (!out) {
                    advanceProgress();
                    continue;
                }
                if (unchangedRow.empty()) {
                    unchangedRow.resize(resultRowBytes);
                    // The flags still hold the values of the row handled before, so they are
                    // cleared before the all-unchanged row is painted from them.
                    std::memset(fl, 0, size_t(n));
                    writeResultRow(job, resultFormat, fl, n, unchangedRow.data());
                }
                std::memcpy(out->row(y), unchangedRow.data(), resultRowBytes);
                advanceProgress();
                continue;
            }
            // Counted alone, an exact comparison of one format needs no flags.
            if (job.kind == Kind::ExactSame8 && sameBytesSamePixels && !out && !job.mask && pb1 <= 4) {
                count += rows::countUnequalPixels(r1, r2, n, pb1);
                advanceProgress();
                continue;
            }
            switch (job.kind) {
            case Kind::ExactSame8:
                withPixels(r1, pb1, r2, pb2, n, scratch1.data(), scratch2.data(),
                           [&](const auto *a, const auto *b) { rows::exactSameLayout(a, b, n, fl); });
                break;
            case Kind::ExactChannels8: {
                const auto *w1 = qv::rowWords(r1, n, pb1, scratch1.data());
                const auto *w2 = qv::rowWords(r2, n, pb2, scratch2.data());
                // Cleared once before the loop, as all channels report into the same flags.
                // Pairing by channel order rather than by byte position lets formats with swapped
                // red and blue compare equal.
                std::memset(fl, 0, size_t(n));
                for (int k = 0; k < f1.channels; ++k) {
                    // A channel the second format lacks is read as 255, so an opaque pixel with
                    // alpha equals the same colour stored without alpha.
                    const bool has2 = k < f2.channels;
                    rows::exactChannel(w1, w2, n, uint32_t(f1.positions[size_t(k)]) * 8,
                                       has2 ? uint32_t(f2.positions[size_t(k)]) * 8 : 0u, has2 ? 0u : 255u, fl);
                }
                break;
            }
            case Kind::ExactWide:
                for (int64_t x = 0; x < n; ++x) {
                    const uint8_t *a = r1 + x * pb1;
                    const uint8_t *b = r2 + x * pb2;
                    uint8_t changed = 0;
                    for (int k = 0; k < f1.channels; ++k)
                        changed |= wideListed(f1, a, k) != wideListed(f2, b, k);
                    fl[x] = changed;
                }
                break;
            case Kind::Tolerance8:
                withPixels(r1, pb1, r2, pb2, n, scratch1.data(), scratch2.data(), [&](const auto *a, const auto *b) {
                    // The cast loses nothing: the largest threshold is 443 * 443 = 196249.
                    rows::tolerance8<false>(a, b, n, job.l1, job.l2, int32_t(job.threshold), fl);
                });
                break;
            case Kind::Tolerance8Premultiplied:
                withPixels(r1, pb1, r2, pb2, n, scratch1.data(), scratch2.data(), [&](const auto *a, const auto *b) {
                    rows::tolerance8<true>(a, b, n, job.l1, job.l2, int32_t(job.threshold), fl);
                });
                break;
            case Kind::ToleranceCmyk8: {
                const uint8_t *t = job.cmyk.data();
                for (int64_t x = 0; x < n; ++x) {
                    const uint8_t *a = r1 + x * pb1;
                    const uint8_t *b = r2 + x * pb2;
                    const int ka = a[f1.black], kb = b[f2.black];
                    // The table bytes are promoted to int before the subtraction, so the
                    // differences may be negative.
                    const int dr = t[a[f1.red] * 256 + ka] - t[b[f2.red] * 256 + kb];
                    const int dg = t[a[f1.green] * 256 + ka] - t[b[f2.green] * 256 + kb];
                    const int db = t[a[f1.blue] * 256 + ka] - t[b[f2.blue] * 256 + kb];
                    fl[x] = (dr * dr + dg * dg + db * db) >= job.threshold;
                }
                break;
            }
            case Kind::ToleranceWide:
                for (int64_t x = 0; x < n; ++x) {
                    const uint8_t *a = r1 + x * pb1;
                    const uint8_t *b = r2 + x * pb2;
                    // 64 bits are needed: three squared differences of 65535 add up to
                    // 12884508675, far beyond 32 bits.
                    int64_t c1[3] = {wide(a, f1.red), wide(a, f1.green), wide(a, f1.blue)};
                    int64_t c2[3] = {wide(b, f2.red), wide(b, f2.green), wide(b, f2.blue)};
                    if (f1.hasAlpha) {
                        // Adding 1 makes full opacity an exact factor: 65535 becomes 65536 and the
                        // shift by 16 returns the colour unchanged. A colour of 40000 with alpha
                        // 32767 becomes 20000; with alpha 0 any colour becomes 0, so two fully
                        // transparent pixels count as equal whatever their colours.
                        const int64_t a1 = int64_t(wide(a, f1.alpha)) + 1;
                        const int64_t a2 = (f2.hasAlpha ? int64_t(wide(b, f2.alpha)) : 65535) + 1;
                        for (int i = 0; i < 3; ++i) {
                            c1[i] = (c1[i] * a1) >> 16;
                            c2[i] = (c2[i] * a2) >> 16;
                        }
                    }
                    int64_t sum = 0;
                    for (int i = 0; i < 3; ++i)
                        sum += (c1[i] - c2[i]) * (c1[i] - c2[i]);
                    fl[x] = sum >= job.threshold;
                }
                break;
            }
            // Applied before counting and painting, so that the count and the result bitmap agree.
            if (job.mask) {
                if (job.mask->Depth() == 8)
                    rows::applyMask8(job.mask->row8(y), n, fl);
                else
                    rows::applyMask16(job.mask->row16(y), n, fl);
            }
            count += rows::countFlags(fl, n);
            if (out)
                writeResultRow(job, resultFormat, fl, n, out->row(y));
            advanceProgress();
        }
        // Rows a cancelled band never reached hold no stale memory.
        for (; out && y < end; ++y)
            std::memset(out->row(y), 0, size_t(out->rowPixelBytes()));
        // Taken once per band rather than once per row, which keeps the bands from waiting on each
        // other.
        std::lock_guard<std::mutex> lock(job.countLock);
        job.changed += count;
    };
    runRows(p1.Height(), n, band, 2);
}

// Publishes the outcome of a run that did not throw, and clears the text of an earlier refusal. A
// cancelled run gets here too; its count covers just the rows that were compared.
void ImageComparerRaw::finish(Job &job)
{
    mChanged.store(job.changed);
    mDifference.store(job.changed > 0 ? DifferenceValue::PIXELS : DifferenceValue::NONE);
    endRun();
    std::lock_guard<std::mutex> lock(mStateLock);
    mError.clear();
}

std::unique_ptr<RawBitmap> ImageComparerRaw::Compare(const RawBitmap *p1, const RawBitmap *p2, int tolerance,
                                                     int resultMaskFormat, uint32_t found, uint32_t notFound)
{
    // A background run writes the same members, so it must be over before a new comparison starts.
    waitAsync();
    auto job = prepare(p1, p2, tolerance, resultMaskFormat, found, notFound);
    if (!job)
        return nullptr;
    // Reached after prepare has accepted the input, so a refused comparison begins no run.
    beginRun();
    try {
        runJob(*job);
    } catch (const std::exception &e) {
        // Only memory for a band's scratch rows can run out here.
        refuse(DifferenceValue::ERROR, CannotCreateBitmap, e.what());
        return nullptr;
    }
    finish(*job);
    return std::move(job->result);
}

int64_t ImageComparerRaw::CountChanged(const RawBitmap *p1, const RawBitmap *p2, int tolerance)
{
    waitAsync();
    // Format 3 merely satisfies the format check, and the colours go unused, because no result
    // bitmap is made.
    auto job = prepare(p1, p2, tolerance, 3, 0, 0, false);
    if (!job)
        return -1;
    beginRun();
    try {
        runJob(*job);
    } catch (const std::exception &e) {
        refuse(DifferenceValue::ERROR, CannotCreateBitmap, e.what());
        return -1;
    }
    finish(*job);
    return job->changed;
}

bool ImageComparerRaw::CompareAsync(const RawBitmap *p1, const RawBitmap *p2, int tolerance, int resultMaskFormat,
                                    uint32_t found, uint32_t notFound, std::function<void()> complete)
{
    waitAsync();
    // Checked on the calling thread, so a refusal is known at once through the return value.
    auto job = prepare(p1, p2, tolerance, resultMaskFormat, found, notFound);
    if (!job)
        return false;
    job->complete = std::move(complete);
    beginRun();
    return startAsync([this, job] {
        try {
            runJob(*job);
            finish(*job);
            // The lock is released at the end of the try block, before complete is called, so the
            // callback can call takeAsyncResult or errorText without a deadlock. The result is
            // stored by then.
            std::lock_guard<std::mutex> lock(mStateLock);
            mAsyncResult = std::move(job->result);
        } catch (const std::exception &e) {
            refuse(DifferenceValue::ERROR, CannotCreateBitmap, e.what());
        }
        // Called after a failed run as well, so the callback has to look at Difference before it
        // relies on a result.
        if (job->complete)
            job->complete();
    });
}

// Returns false for equal pixels, but also for bitmaps that do not match in colour space, depth or
// size and for refused input; the latter sets the error code. A caller that must tell these apart
// checks them beforehand.
bool ImageComparerRaw::Compare(const RawBitmap *p1, const RawBitmap *p2)
{
    if (!p1 || !p2) {
        setErrorCode(BadArguments);
        return false;
    }
    if (p1->ColorSpace() != p2->ColorSpace() || p1->Depth() != p2->Depth() || p1->Width() != p2->Width() ||
        p1->Height() != p2->Height())
        return false;
    const auto mask = Mask();
    if (mask && (mask->Width() != p1->Width() || mask->Height() != p1->Height() || mask->Depth() != p1->Depth())) {
        setErrorCode(BadArguments);
        return false;
    }
    const RawFormatInfo &f1 = p1->info();
    const RawFormatInfo &f2 = p2->info();
    const int64_t n = p1->Width();
    std::atomic<bool> foundAny{false};
    beginRun();
    auto band = [&](int64_t first, int64_t end) {
        std::vector<uint8_t> flags(static_cast<size_t>(n));
        for (int64_t y = first; y < end; ++y) {
            // Relaxed order is enough, as the flag guards no other data: a band that sees it late
            // just compares another row.
            if (foundAny.load(std::memory_order_relaxed) || cancelRequested())
                return;
            const uint8_t *r1 = p1->row(y);
            const uint8_t *r2 = p2->row(y);
            for (int64_t x = 0; x < n; ++x) {
                const uint8_t *a = r1 + x * f1.pixelBytes;
                const uint8_t *b = r2 + x * f2.pixelBytes;
                uint8_t changed = 0;
                for (int k = 0; k < f1.channels; ++k) {
                    if (f1.depth == 8)
                        changed |= a[f1.positions[size_t(k)]] != (k < f2.channels ? b[f2.positions[size_t(k)]] : 255);
                    else
                        changed |= wideListed(f1, a, k) != wideListed(f2, b, k);
                }
                flags[size_t(x)] = changed;
            }
            // The mask comes before the count, so a difference it removes does not end the search.
            if (mask) {
                if (mask->Depth() == 8)
                    rows::applyMask8(mask->row8(y), n, flags.data());
                else
                    rows::applyMask16(mask->row16(y), n, flags.data());
            }
            if (rows::countFlags(flags.data(), n) > 0) {
                foundAny.store(true);
                return;
            }
            advanceProgress();
        }
    };
    try {
        runRows(p1->Height(), n, band, 2);
    } catch (const std::exception &) {
        setErrorCode(CannotCreateBitmap);
        return false;
    }
    endRun();
    // After a cancelled search, false means that no difference turned up in the rows looked at so
    // far.
    return foundAny.load();
}

}  // namespace ostrel
