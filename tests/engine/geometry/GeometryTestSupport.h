/*
 * Shared helpers for the geometry tests: rectangle building, comparison and printing, page
 * descriptions with a media box, and a log collector. A failed sameRect prints both rectangles
 * through the stream operator, in the edge order LBRT takes.
 */
#pragma once
#include <mutex>
#include <optional>
#include <ostream>

#include <QStringList>

#include <gtest/gtest.h>

#include "engine/geometry/AlignmentInputs.h"
#include "foundation/modDebug.h"

// Rectangles in tables are written left, bottom, right, top, as page boxes are usually quoted.
inline PdfRect LBRT(double l, double b, double r, double t) { return PdfRect(l, t, r, b); }

inline std::ostream &operator<<(std::ostream &os, const PdfRect &r)
{
    return os << "(L " << r.Left << ", B " << r.Bottom << ", R " << r.Right << ", T " << r.Top << ")";
}

inline ::testing::AssertionResult sameRect(const std::optional<PdfRect> &got, const PdfRect &want)
{
    // An empty result fails with a message of its own, and must be caught before the edges are
    // read.
    if (!got)
        return ::testing::AssertionFailure() << "no rectangle, expected " << want;
    // Each edge may differ by this much, which absorbs floating-point rounding.
    const double eps = 1e-9;
    if (std::abs(got->Left - want.Left) > eps || std::abs(got->Right - want.Right) > eps
        || std::abs(got->Top - want.Top) > eps || std::abs(got->Bottom - want.Bottom) > eps)
        return ::testing::AssertionFailure() << "got " << *got << ", expected " << want;
    return ::testing::AssertionSuccess();
}

inline PdfPageBoxes pageWithMedia(const PdfRect &media)
{
    PdfPageBoxes p;
    p.setBBox(kBoxMedia, media);
    return p;
}

inline modAlignmentGeometry::DocumentGeometry docWithMedia(const PdfRect &media)
{
    modAlignmentGeometry::DocumentGeometry d;
    d.boxes = pageWithMedia(media);
    return d;
}

inline const PdfRect kLetter = LBRT(0, 0, 612, 792);
inline const PdfRect kA4 = LBRT(0, 0, 595, 842);

// Collects the log lines written while it lives.
class LogCollector : public ifDebugReceiver {
public:
    LogCollector() { modDebug::subscribe(this); }
    // Runs before the members are destroyed, so the subscription ends while the mutex and lines
    // still exist.
    ~LogCollector() override { modDebug::unSubscribe(this); }
    void handleMessage(const QString &message) override
    {
        // The lock lets messages arrive from another thread while a test reads or clears the
        // lines.
        const std::lock_guard<std::mutex> hold(mMutex);
        mLines << message;
    }
    bool contains(const QString &part)
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        // Matches a case-sensitive substring within a single line.
        return !mLines.filter(part).isEmpty();
    }
    void clear()
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        mLines.clear();
    }

private:
    std::mutex mMutex;
    QStringList mLines;
};
