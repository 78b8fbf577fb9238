/*
 * Stands in for the dialogs behind ifAlignmentPickers, so that code asking for points or
 * rectangles can be tested without a modal run. A test fills the two answer queues beforehand;
 * each run first records its arguments, then throws, cancels or hands back the front answer. Both
 * pickers share one run count, which is the sum of the two call lists, so clearing a list also
 * shifts which run fails.
 */
#pragma once
// Pickers for the custom alignments that answer as a test scripts them, and write
// down what they were given.
#include "windows/pickers/ifAlignmentPickers.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

struct ScriptedAlignmentPickers : ifAlignmentPickers {
    struct PointsCall {
        QString file1, file2;
        qint64 page1, page2;
        QPointF start1, start2;
        QString prompt;
    };
    struct RectsCall {
        QString file1, file2;
        qint64 page1, page2;
        QString prompt;
        clsPDFRasterParams params;
    };
    // The user's answers, one per run; none left (or none in the row): Cancel.
    std::deque<std::optional<std::pair<QPointF, QPointF>>> points;
    std::deque<std::optional<std::pair<qint64, qint64>>> rects;
    // Points and rectangles runs count together: with 3, two points runs followed by a rectangles
    // run make the latter throw. 0 never matches, as a run is recorded before the comparison.
    size_t failingRun = 0;  // this run of a picker (from 1) fails instead of answering
    std::vector<PointsCall> pointsCalls;
    std::vector<RectsCall> rectsCalls;

    bool getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1, qint64 page2, QPointF &pt1,
                               QPointF &pt2, const QString &prompt) override
    {
        // Recorded before any answer is written, so pt1 and pt2 are still the caller's starting
        // points, and failing or cancelled runs are listed too.
        pointsCalls.push_back({file1, file2, page1, page2, pt1, pt2, prompt});
        if (pointsCalls.size() + rectsCalls.size() == failingRun)
            throw std::runtime_error("the points picker could not be shown");
        if (points.empty())
            return false;
        // A copy, because pop_front destroys the element. The row is used up even when it holds no
        // answer, while a failing run leaves the queue as it was.
        const auto answer = points.front();
        points.pop_front();
        if (!answer)
            return false;
        pt1 = answer->first;
        pt2 = answer->second;
        return true;
    }
    // The two documents are ignored and not recorded; a test sees only files, pages, prompt and
    // params. On Cancel or failure the indexes keep the caller's values.
    bool getMatchingRects(const clsDynaPDFMBSPtr &, const clsDynaPDFMBSPtr &, const QString &file1,
                          const QString &file2, qint64 page1, qint64 page2, qint64 &index1, qint64 &index2,
                          const QString &prompt, const clsPDFRasterParams &params) override
    {
        rectsCalls.push_back({file1, file2, page1, page2, prompt, params.Clone()});
        if (pointsCalls.size() + rectsCalls.size() == failingRun)
            throw std::runtime_error("the rectangles picker could not be shown");
        if (rects.empty())
            return false;
        const auto answer = rects.front();
        rects.pop_front();
        if (!answer)
            return false;
        index1 = answer->first;
        index2 = answer->second;
        return true;
    }
};
