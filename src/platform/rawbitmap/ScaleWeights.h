#pragma once
// Integer weights of one axis of the scale effect, shared by the effect and its
// reference so both weigh alike: shrinking (target <= source) gives each target
// pixel the overlap of its span with every source pixel, in units of 1/target
// source pixels (total = source); enlarging gives the two nearest pixel
// centres weights in units of 1/(2 x target) (total = 2 x target).
#include <cstdint>
#include <vector>

namespace qv {

struct AxisTap {
    int64_t index;
    int64_t weight;
};

struct AxisWeights {
    int64_t total = 0;
    std::vector<int64_t> start;  // per target pixel: first entry in taps
    std::vector<AxisTap> taps;
};

inline AxisWeights axisWeights(int64_t source, int64_t target)
{
    AxisWeights a;
    a.start.reserve(size_t(target) + 1);
    if (target <= source) {
        a.total = source;
        for (int64_t i = 0; i < target; ++i) {
            a.start.push_back(int64_t(a.taps.size()));
            const int64_t lo = i * source, hi = (i + 1) * source;  // in units of 1/target
            for (int64_t j = lo / target; j < source && j * target < hi; ++j) {
                const int64_t from = j * target > lo ? j * target : lo;
                const int64_t to = (j + 1) * target < hi ? (j + 1) * target : hi;
                if (to > from)
                    a.taps.push_back({j, to - from});
            }
        }
    } else {
        a.total = 2 * target;
        for (int64_t i = 0; i < target; ++i) {
            a.start.push_back(int64_t(a.taps.size()));
            const int64_t n = (2 * i + 1) * source - target;  // centre, in units of 1/(2 x target)
            if (n <= 0) {
                a.taps.push_back({0, a.total});
                continue;
            }
            const int64_t j = n / (2 * target), frac = n % (2 * target);
            if (j + 1 >= source || frac == 0) {
                a.taps.push_back({j < source ? j : source - 1, a.total});
            } else {
                a.taps.push_back({j, a.total - frac});
                a.taps.push_back({j + 1, frac});
            }
        }
    }
    a.start.push_back(int64_t(a.taps.size()));
    return a;
}

}  // namespace qv
