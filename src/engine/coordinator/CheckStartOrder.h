#pragma once
// The order in which the all-pages check asks for its pairs when it keeps only their
// counts. The pages ahead are taken a stretch at a time, each stretch is cut into as
// many equal parts as a document has render threads, and each new pair is the next
// page of the part with the fewest pairs under way. Each page carries its place in
// its stretch, and the render threads share a stretch out by place, so every thread
// keeps to one part: a document put together from parts with fonts and images of
// their own then has each part's fonts read and glyphs drawn by about one thread,
// not by every thread.
#include <QtGlobal>
#include <optional>
#include <vector>

struct CheckStart {
    qint64 page = 0;
    double place = -1;  // where the page lies in its stretch, 0 to below 1; -1 in a stretch of one part
    int part = 0;
};

class CheckStretch {
public:
    CheckStretch() = default;
    // The `size` pages from `first`, cut into `parts`.
    CheckStretch(qint64 first, qint64 size, int parts);

    bool done() const;
    int parts() const { return int(mNext.size()); }
    // The next page of the part with pages left and the fewest pairs under way
    // (`underWay` by part); of parts even, the first after the part taken last.
    std::optional<CheckStart> take(const std::vector<int> &underWay);

private:
    qint64 partStart(qint64 k) const;
    qint64 mFirst = 0, mSize = 0;
    std::vector<qint64> mNext;  // by part: its first page not asked for, from the stretch's start
    int mLast = -1;             // the part taken last
};
