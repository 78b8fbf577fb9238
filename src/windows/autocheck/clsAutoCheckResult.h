#pragma once
// One progress report of the all-pages check, waiting in the window's queue until
// its row is built.
#include <QString>
#include <QtGlobal>

struct clsAutoCheckResult {
    qint64 mCurrentPage = 0;  // the page pair just checked, from 1
    qint64 mNumDiffs = 0;     // its changed pixels; -1 when it could not be compared
    qint64 mNumPages = 0;     // page pairs the check covers
    qint64 mNumTextDiffs = 0; // kept, never shown (the coordinator sends 0)
    double mPercentDiffs = 0; // its changed share, 0..1; -1 when it could not be compared
    QString mFailure;         // why it could not be rendered, where known
};
