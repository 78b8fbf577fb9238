/*
 * Blurs the colour channels of 8-bit bitmaps with a weighted window, split into a horizontal and a
 * vertical pass. run first writes horizontally blurred samples into one plane per channel, then
 * sums those planes vertically and mixes the outcome into the destination, weakened by the mask if
 * one is set. Since the second pass reads neighbouring rows from the planes and not from the
 * bitmap, source and destination may be the same bitmap. Apply and ApplyInPlace share the checks
 * and run, and differ in where the pixels go. The radius and its weights belong to the object and
 * must not change during a run.
 */
#include "kernels/veskin/GaussianBlurEffectRaw.h"

#include "platform/rawbitmap/PixelWords.h"

#include <cstring>

namespace veskin {

using qv::RawBitmap;

namespace {

// Above this full-window weight the sums no longer fit a float exactly, and a
// float quotient could round up to the next integer: from there on we divide
// in integers. Below it, (float)sum / (float)weights truncated is exactly the
// integer quotient (sums < 2^24, and 1 / weights exceeds half a float step at
// 256), and the division vectorises.
constexpr int64_t kFloatDivisionLimit = 65792;

// Set up once in run and then read by both passes. The bands write to the planes, each to its own
// rows.
struct Plan {
    int64_t w = 0, h = 0, r = 0;
    int pb = 0;
    int planes = 3;  // 1 for grey: A, B and C are then the same channel
    int pos[3] = {0, 0, 0};
    // Points into mWeights, so a setRadius during the run would leave it dangling.
    const int32_t *weights = nullptr;
    bool floatDivision = true;
    // Set when a window full of 255s would overflow 32-bit sums. With the weights of setRadius,
    // that begins at radius 232.
    bool wideSums = false;
    std::vector<int32_t> weightSumX;  // in-bounds weight sum per column
    std::vector<float> weightSumXf;
    std::vector<uint8_t> plane[3];
};

// Computes one row of each plane. pad holds r zeros on either side of the samples, so the inner
// loop needs no bounds test, and dividing by the in-bounds weight keeps the edges from darkening.
// With radius 1 the weights are 1, 4, 1; samples 10, 20, 30 give (4 * 10 + 20) / 5 = 12 at the
// left edge and (10 + 80 + 30) / 6 = 20 in the middle.
template <typename Acc>
void horizontalRow(const Plan &p, const uint8_t *src, int64_t y, uint8_t *const planes[3], std::vector<int32_t> &pad,
                   std::vector<Acc> &acc)
{
    const int64_t w = p.w, r = p.r, taps = 2 * r + 1;
    for (int i = 0; i < p.planes; ++i) {
        const int pos = p.pos[i];
        const int pb = p.pb;
        int32_t *padded = pad.data();
        for (int64_t x = 0; x < w; ++x)
            padded[r + x] = src[x * pb + pos];
        Acc *a = acc.data();
        std::memset(a, 0, size_t(w) * sizeof(Acc));
        // Going weight by weight, with the pixels in the inner loop, adds one shifted copy of the
        // row at a time, which suits vectorising.
        for (int64_t t = 0; t < taps; ++t) {
            const Acc wt = p.weights[t];
            const int32_t *in = padded + t;
            for (int64_t x = 0; x < w; ++x)
                a[x] += wt * Acc(in[x]);
        }
        uint8_t *out = planes[i] + y * w;
        if (p.floatDivision) {
            const float *ws = p.weightSumXf.data();
            for (int64_t x = 0; x < w; ++x)
                out[x] = uint8_t(int32_t(float(a[x]) / ws[x]));
        } else {
            const int32_t *ws = p.weightSumX.data();
            for (int64_t x = 0; x < w; ++x)
                out[x] = uint8_t(a[x] / Acc(ws[x]));
        }
    }
}

// Adds up the rows within r of y, clipped to the image, and returns their weight in weightSum.
// That weight is the same for the whole row, so divideRow needs a single divisor where
// horizontalRow needs one per column.
template <typename Acc>
void verticalSums(const Plan &p, int64_t y, const uint8_t *plane, std::vector<Acc> &acc, int64_t &weightSum)
{
    const int64_t w = p.w, r = p.r;
    const int64_t lo = y - r < 0 ? 0 : y - r;
    const int64_t hi = y + r > p.h - 1 ? p.h - 1 : y + r;
    Acc *a = acc.data();
    std::memset(a, 0, size_t(w) * sizeof(Acc));
    weightSum = 0;
    for (int64_t ny = lo; ny <= hi; ++ny) {
        const Acc wt = p.weights[ny - y + r];
        weightSum += wt;
        const uint8_t *in = plane + ny * w;
        for (int64_t x = 0; x < w; ++x)
            a[x] += wt * Acc(in[x]);
    }
}

template <typename Acc>
void divideRow(const Plan &p, const std::vector<Acc> &acc, int64_t weightSum, uint8_t *out)
{
    const Acc *a = acc.data();
    const int64_t w = p.w;  // a local: byte stores may alias anything
    if (p.floatDivision) {
        const float ws = float(weightSum);
        for (int64_t x = 0; x < w; ++x)
            out[x] = uint8_t(int32_t(float(a[x]) / ws));
    } else {
        const Acc ws = Acc(weightSum);
        for (int64_t x = 0; x < w; ++x)
            out[x] = uint8_t(a[x] / ws);
    }
}

// The masked mix: m = 0 keeps the blurred value, otherwise
// (blurred x (255 - m) + source x m) >> 8, so 255 keeps the source as x255/256.
inline uint32_t mix(uint32_t blurred, uint32_t source, uint32_t m)
{
    // With m = 128, a blurred 100 and a source of 200 give (12700 + 25600) >> 8 = 149. The special
    // case for 0 matters: the formula alone would turn a blurred 100 into 99.
    const uint32_t mixed = (blurred * (255u - m) + source * m) >> 8;
    return m == 0 ? blurred : mixed;
}

}  // namespace

// Clamps to 1 up to kMaxRadius and rebuilds the weights.
void GaussianBlurEffectRaw::setRadius(int64_t radius)
{
    // A radius set for the first time is always clamped and built, even -1.
    if (mRadius >= 1 && radius == mRadius)
        return;
    const int64_t r = radius > kMaxRadius ? kMaxRadius : (radius <= 0 ? 1 : radius);
    mWeights.assign(size_t(2 * r + 1), 0);
    for (int64_t t = 0; t <= 2 * r; ++t) {
        const int64_t d = t > r ? t - r : r - t;
        // The weight is the square of the distance to the first position outside the window, so it
        // falls towards both ends: radius 2 gives 1, 4, 9, 4, 1.
        mWeights[size_t(t)] = int32_t((r + 1 - d) * (r + 1 - d));
    }
    mRadius = r;
}

std::shared_ptr<const qv::RawBitmapMask> GaussianBlurEffectRaw::Mask() const
{
    std::lock_guard<std::mutex> lock(mStateLock);
    return mMask;
}

void GaussianBlurEffectRaw::setMask(std::shared_ptr<const qv::RawBitmapMask> mask)
{
    std::lock_guard<std::mutex> lock(mStateLock);
    mMask = std::move(mask);
}

std::string GaussianBlurEffectRaw::errorText() const
{
    std::lock_guard<std::mutex> lock(mStateLock);
    return mError;
}

void GaussianBlurEffectRaw::fail(int code, std::string why)
{
    if (code != NoError)
        setErrorCode(code);
    std::lock_guard<std::mutex> lock(mStateLock);
    mError = "GaussianBlurEffectRaw.Apply - " + std::move(why);
}

// Besides checking, this makes sure that weights exist, so it has to come before run.
bool GaussianBlurEffectRaw::check(const RawBitmap &source)
{
    if (mRadius < 1)
        setRadius(1);  // a blur used before any radius was set blurs as little as it can
    if (source.Depth() != 8) {
        fail(BadArguments, "only bitmaps with 8-bit channels can be blurred");
        return false;
    }
    const auto mask = Mask();
    if (mask && (mask->Depth() != 8 || mask->Width() != source.Width() || mask->Height() != source.Height())) {
        fail(BadArguments, "the mask does not fit the bitmap");
        return false;
    }
    return true;
}

std::unique_ptr<RawBitmap> GaussianBlurEffectRaw::Apply(const RawBitmap *source)
{
    // A null source is turned down without an error code or text.
    if (!source)
        return nullptr;
    if (!check(*source))
        return nullptr;
    std::string why;
    auto dst = RawBitmap::create(source->Width(), source->Height(), source->Format(), 0, &why,
                                 RawBitmap::Init::Uninitialised);
    if (!dst) {
        fail(CannotCreateBitmap, why);
        return nullptr;
    }
    dst->copyMetadataFrom(*source);
    try {
        // False means the run was cancelled during the first pass; no error is recorded for that.
        if (!run(*source, *dst))
            return nullptr;
    } catch (const std::exception &e) {
        fail(CannotCreateBitmap, e.what());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mStateLock);
    mError.clear();
    return dst;
}

// Returns false with the pixels untouched if cancelled during the first pass. A cancel in the
// second pass still returns true, with the rows not yet reached left as they were.
bool GaussianBlurEffectRaw::ApplyInPlace(RawBitmap *source)
{
    if (!source || !check(*source))
        return false;
    try {
        if (!run(*source, *source))
            return false;
    } catch (const std::exception &e) {
        fail(CannotCreateBitmap, e.what());
        return false;
    }
    std::lock_guard<std::mutex> lock(mStateLock);
    mError.clear();
    return true;
}

bool GaussianBlurEffectRaw::run(const RawBitmap &src, RawBitmap &dst)
{
    Plan p;
    p.w = src.Width();
    p.h = src.Height();
    p.r = mRadius;
    p.pb = src.PixelBytes();
    p.weights = mWeights.data();
    const auto &f = src.info();
    // Formats with fewer than three channels have just their first channel blurred.
    if (f.channels < 3) {
        p.planes = 1;
        p.pos[0] = p.pos[1] = p.pos[2] = f.positions[0];
    } else {
        p.pos[0] = f.red;
        p.pos[1] = f.green;
        p.pos[2] = f.blue;
    }
    const int64_t taps = 2 * p.r + 1;
    int64_t total = 0;
    for (int64_t t = 0; t < taps; ++t)
        total += mWeights[size_t(t)];
    // With the weights of setRadius, radius 45 sums to 64906 and still divides in floats; radius
    // 46 sums to 69231 and divides in integers.
    p.floatDivision = total <= kFloatDivisionLimit;
    p.wideSums = total * 255 > INT32_MAX;
    p.weightSumX.resize(static_cast<size_t>(p.w));
    p.weightSumXf.resize(static_cast<size_t>(p.w));
    for (int64_t x = 0; x < p.w; ++x) {
        int64_t s = 0;
        for (int64_t t = 0; t < taps; ++t) {
            const int64_t nx = x + t - p.r;
            // Skips the taps that fall outside the row, which are the ones horizontalRow reads as
            // zeros.
            if (nx >= 0 && nx < p.w)
                s += mWeights[size_t(t)];
        }
        p.weightSumX[size_t(x)] = int32_t(s);
        p.weightSumXf[size_t(x)] = float(s);
    }
    for (int i = 0; i < p.planes; ++i)
        p.plane[i].resize(size_t(p.w * p.h));
    // With a single plane all three pointers refer to it, so none is left pointing at an empty
    // vector.
    uint8_t *planes[3] = {p.plane[0].data(), p.plane[p.planes > 1 ? 1 : 0].data(), p.plane[p.planes > 2 ? 2 : 0].data()};
    const auto mask = Mask();

    beginRun();
    runRows(p.h, p.w * taps * p.planes, [&](int64_t first, int64_t end) {
        // Zeroed once per band: horizontalRow writes just the middle w entries, so the margins
        // stay zero for every row.
        std::vector<int32_t> pad(size_t(p.w + 2 * p.r), 0);
        if (p.wideSums) {
            std::vector<int64_t> acc(static_cast<size_t>(p.w));
            for (int64_t y = first; y < end && !cancelRequested(); ++y) {
                horizontalRow(p, src.row(y), y, planes, pad, acc);
                advanceProgress(p.w);
            }
        } else {
            std::vector<int32_t> acc(static_cast<size_t>(p.w));
            for (int64_t y = first; y < end && !cancelRequested(); ++y) {
                horizontalRow(p, src.row(y), y, planes, pad, acc);
                advanceProgress(p.w);
            }
        }
    }, 3);
    // A cancelled first pass leaves planes incomplete. Stopping here, before the first write to
    // dst, keeps an in-place bitmap intact.
    if (cancelRequested()) {
        endRun();
        return false;
    }

    const bool inPlace = &src == &dst;
    runRows(p.h, p.w * taps * p.planes, [&](int64_t first, int64_t end) {
        // One of the two accumulators stays empty, depending on wideSums.
        std::vector<int64_t> acc64(p.wideSums ? size_t(p.w) : 0);
        std::vector<int32_t> acc32(p.wideSums ? 0 : size_t(p.w));
        std::vector<uint8_t> q[3];
        for (int i = 0; i < p.planes; ++i)
            q[i].resize(static_cast<size_t>(p.w));
        int64_t y = first;
        for (; y < end; ++y) {
            for (int i = 0; i < p.planes; ++i) {
                int64_t ws = 0;
                if (p.wideSums) {
                    verticalSums(p, y, planes[i], acc64, ws);
                    divideRow(p, acc64, ws, q[i].data());
                } else {
                    verticalSums(p, y, planes[i], acc32, ws);
                    divideRow(p, acc32, ws, q[i].data());
                }
            }
            const uint8_t *qa = q[0].data();
            const uint8_t *qb = q[p.planes > 1 ? 1 : 0].data();
            const uint8_t *qc = q[p.planes > 2 ? 2 : 0].data();
            const uint8_t *s = src.row(y);
            uint8_t *d = dst.row(y);
            const uint8_t *m = mask ? mask->row8(y) : nullptr;
            if (p.pb == 4) {
                const uint32_t sa = uint32_t(p.pos[0]) * 8, sb = uint32_t(p.pos[1]) * 8, sc = uint32_t(p.pos[2]) * 8;
                // Marks the bits that are not blurred, such as alpha, which are copied from the
                // source. Channels at bytes 2, 1 and 0 give 0xFF000000.
                const uint32_t keep = ~((255u << sa) | (255u << sb) | (255u << sc));
                const auto *sw = qv::asWords(s);
                auto *dw = qv::asWords(d);
                const int64_t w = p.w;  // a local: stores through dw may alias anything
                if (m) {
                    for (int64_t x = 0; x < w; ++x) {
                        // The whole pixel is read before it is written, as sw and dw are the same
                        // row when working in place.
                        const uint32_t v = sw[x];
                        dw[x] = (v & keep) | mix(qa[x], (v >> sa) & 255u, m[x]) << sa |
                                mix(qb[x], (v >> sb) & 255u, m[x]) << sb | mix(qc[x], (v >> sc) & 255u, m[x]) << sc;
                    }
                } else {
                    for (int64_t x = 0; x < w; ++x)
                        dw[x] = (sw[x] & keep) | uint32_t(qa[x]) << sa | uint32_t(qb[x]) << sb |
                                uint32_t(qc[x]) << sc;
                }
            } else {
                // Brings over the bytes that are not blurred, and gives the masked mix below its
                // source samples, which it reads from d.
                if (!inPlace)
                    std::memcpy(d, s, size_t(src.rowPixelBytes()));
                const int pb = p.pb;
                for (int i = 0; i < p.planes; ++i) {
                    const uint8_t *qi = q[i].data();
                    const int pos = p.pos[i];
                    if (m) {
                        for (int64_t x = 0; x < p.w; ++x)
                            d[x * pb + pos] = uint8_t(mix(qi[x], d[x * pb + pos], m[x]));
                    } else {
                        for (int64_t x = 0; x < p.w; ++x)
                            d[x * pb + pos] = qi[x];
                    }
                }
            }
            advanceProgress();
            if (cancelRequested()) {
                // Row y is already complete, so the clearing below must start at the next one.
                ++y;
                break;
            }
        }
        // A new bitmap was created uninitialised, so rows that were not reached are zeroed. In
        // place they hold the original pixels and are kept.
        if (!inPlace)
            for (; y < end; ++y)
                std::memset(dst.row(y), 0, size_t(dst.rowPixelBytes()));
    }, 3);
    endRun();
    return true;
}

}  // namespace veskin
