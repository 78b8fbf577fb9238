#include "engine/coordinator/CheckStartOrder.h"

#include <algorithm>

CheckStretch::CheckStretch(qint64 first, qint64 size, int parts) : mFirst(first), mSize(std::max<qint64>(0, size))
{
    const qint64 n = mSize > 0 ? std::clamp<qint64>(parts, 1, mSize) : 0;
    mNext.resize(size_t(n));
    for (qint64 k = 0; k < n; ++k)
        mNext[size_t(k)] = partStart(k);
}

// Part k holds the pages whose place times the parts lies from k to below k + 1, as
// the render threads read the places: it starts at ceil(k * size / parts), and the
// parts differ by a page at most.
qint64 CheckStretch::partStart(qint64 k) const
{
    const qint64 n = qint64(mNext.size());
    return (k * mSize + n - 1) / n;
}

bool CheckStretch::done() const
{
    for (size_t k = 0; k < mNext.size(); ++k)
        if (mNext[k] < partStart(qint64(k) + 1))
            return false;
    return true;
}

std::optional<CheckStart> CheckStretch::take(const std::vector<int> &underWay)
{
    // Of the parts even, the one after the part taken last, so parts whose pairs are
    // done as soon as asked for still take turns.
    int best = -1, bestBusy = 0;
    for (int i = 1; i <= parts(); ++i) {
        const int k = (mLast + i) % parts();
        if (mNext[size_t(k)] >= partStart(k + 1))
            continue;
        const int busy = size_t(k) < underWay.size() ? underWay[size_t(k)] : 0;
        if (best < 0 || busy < bestBusy) {
            best = k;
            bestBusy = busy;
        }
    }
    if (best < 0)
        return std::nullopt;
    mLast = best;
    const qint64 at = mNext[size_t(best)]++;
    return CheckStart{mFirst + at, parts() == 1 ? -1.0 : double(at) / double(mSize), best};
}
