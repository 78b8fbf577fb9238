#include "platform/rawbitmap/ShrinkEffect.h"

#include "platform/rawbitmap/RowRunner.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

// The weights of one target pixel add up to this on each axis. A source channel (at
// most 255) weighed on both axes stays below 2^32 with the rounding half added:
// 255 x 4096 x 4096 + 2^23 < 2^32.
constexpr uint32_t kUnit = 4096;
constexpr int kShift = 24;  // log2(kUnit x kUnit)

// One axis: target pixel i covers source pixels [i n / m, (i + 1) n / m). Its taps
// are the source pixels from first[i] on, weighed by their share of its span; the
// shares are rounded from the running total, so they add up to kUnit exactly and
// each is within one unit of its exact value.
struct AxisSpans {
    std::vector<int64_t> first;   // per target pixel: its first source pixel
    std::vector<uint32_t> start;  // per target pixel, and one past the last: its first weight
    std::vector<uint32_t> weights;
};

AxisSpans spans(int64_t n, int64_t m)
{
    AxisSpans a;
    a.first.reserve(size_t(m));
    a.start.reserve(size_t(m) + 1);
    a.weights.reserve(size_t(n + m));
    for (int64_t i = 0; i < m; ++i) {
        const int64_t lo = i * n, hi = (i + 1) * n;  // in units of 1/m source pixels
        a.first.push_back(lo / m);
        a.start.push_back(uint32_t(a.weights.size()));
        int64_t covered = 0;
        uint32_t given = 0;
        for (int64_t j = lo / m; j * m < hi; ++j) {
            covered += std::min((j + 1) * m, hi) - std::max(j * m, lo);
            const auto upTo = uint32_t((covered * kUnit + n / 2) / n);
            a.weights.push_back(upTo - given);
            given = upTo;
        }
    }
    a.start.push_back(uint32_t(a.weights.size()));
    return a;
}

// column[v] (+)= weight x row[v] over a whole source row.
void weighRow(const uint8_t *row, int64_t values, uint32_t weight, bool first, uint32_t *column)
{
    if (first) {
        for (int64_t v = 0; v < values; ++v)
            column[v] = weight * row[v];
    } else {
        for (int64_t v = 0; v < values; ++v)
            column[v] += weight * row[v];
    }
}

// One target row of four-channel pixels from the weighed columns.
void shrinkRow(const uint32_t *column, const AxisSpans &x, int64_t width, uint8_t *out)
{
    const uint32_t *weights = x.weights.data();
    for (int64_t i = 0; i < width; ++i) {
        const uint32_t *c = column + x.first[size_t(i)] * 4;
        const uint32_t from = x.start[size_t(i)], to = x.start[size_t(i) + 1];
        uint32_t s0 = 1u << (kShift - 1), s1 = s0, s2 = s0, s3 = s0;
        for (uint32_t t = from; t < to; ++t, c += 4) {
            const uint32_t w = weights[t];
            s0 += w * c[0];
            s1 += w * c[1];
            s2 += w * c[2];
            s3 += w * c[3];
        }
        out[4 * i] = uint8_t(s0 >> kShift);
        out[4 * i + 1] = uint8_t(s1 >> kShift);
        out[4 * i + 2] = uint8_t(s2 >> kShift);
        out[4 * i + 3] = uint8_t(s3 >> kShift);
    }
}

bool fail(std::string *error, const char *why)
{
    if (error)
        *error = std::string("ShrinkEffectRaw.ApplyInto - ") + why;
    return false;
}

}  // namespace

bool ShrinkEffectRaw::ApplyInto(const RawBitmap &source, RawBitmap &target, std::string *error)
{
    if (source.Depth() != 8 || source.PixelBytes() != 4)
        return fail(error, "only four 8-bit channels");
    if (target.Format() != source.Format())
        return fail(error, "the target's format is not the source's");
    if (target.Width() <= 0 || target.Height() <= 0)
        return fail(error, "a target side of 0");
    if (target.Width() > source.Width() || target.Height() > source.Height())
        return fail(error, "the target is larger than the source");
    const int64_t width = target.Width(), height = target.Height();
    const AxisSpans x = spans(source.Width(), width);
    const AxisSpans y = spans(source.Height(), height);
    const int64_t values = source.Width() * 4;
    const int64_t workPerRow = (source.Height() / height + 2) * values + width * 4 * 3;
    runBanded(height, workPerRow, [&](int64_t firstRow, int64_t endRow) {
        std::vector<uint32_t> column(static_cast<size_t>(values));
        for (int64_t i = firstRow; i < endRow; ++i) {
            const uint32_t from = y.start[size_t(i)], to = y.start[size_t(i) + 1];
            const int64_t top = y.first[size_t(i)];
            for (uint32_t t = from; t < to; ++t)
                weighRow(source.row(top + (t - from)), values, y.weights[t], t == from, column.data());
            shrinkRow(column.data(), x, width, target.row(i));
        }
    });
    return true;
}

}  // namespace qv
