#pragma once
// What the all-pages check found for each page pair: its changed share and pixels, and
// whether it could not be compared. Kept as runs of consecutive pairs with equal results:
// a check of a million pairs that all need no picture holds one run, not a million
// records (two maps of a node a pair held about a hundred bytes a pair).
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

class CheckPairResults {
public:
    struct Result {
        double percent = 0;  // the changed share; what the check recorded, as it was
        qint64 count = 0;    // changed pixels; -1 when it could not be compared
        bool failed = false;
        // The very same values, bit for bit: a run reads back each pair's result exactly
        // as it was recorded (-0 stays -0, a share that is not a number stays that one).
        bool sameAs(const Result &other) const;
    };

    // The pair's result, replacing any it had.
    void record(qint64 page, const Result &result);
    void clear();

    std::optional<Result> find(qint64 page) const;
    bool has(qint64 page) const { return find(page).has_value(); }
    bool failed(qint64 page) const;
    // Pairs with a result.
    qint64 size() const { return mPairs; }
    // The runs kept: what the results cost.
    std::size_t runs() const { return mRuns.size(); }
    // The pairs that could not be compared, in page order, and how many they are.
    std::vector<qint64> failedPages() const;
    qint64 failedCount() const;

    // The pair's result; std::out_of_range for a pair without one.
    const Result &at(qint64 page) const;

    // One value of the results read as a map of the pair to that value.
    template <typename Value, Value Result::*Field>
    class Column {
    public:
        explicit Column(const CheckPairResults &results) : mResults(results) {}
        Value at(qint64 page) const { return mResults.at(page).*Field; }
        std::size_t size() const { return std::size_t(mResults.size()); }

    private:
        const CheckPairResults &mResults;
    };
    using Percents = Column<double, &Result::percent>;
    using Counts = Column<qint64, &Result::count>;

private:
    struct Run {
        qint64 first = 0;
        qint64 count = 0;
        Result result;
        qint64 end() const { return first + count; }
    };
    // The run holding page, or mRuns.size().
    std::size_t runOf(qint64 page) const;
    void joinAround(std::size_t run);

    // In page order, none overlapping; neighbours with equal results are one run.
    std::vector<Run> mRuns;
    qint64 mPairs = 0;
};
