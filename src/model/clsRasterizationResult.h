#pragma once
// What one finished render or difference job hands to the coordinator.
#include "platform/shapes/Group2D.h"

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <memory>

// Result type codes.
namespace ResultType {
constexpr qint64 kPDF1Page = 1;
constexpr qint64 kPDF2Page = 2;
constexpr qint64 kDifference = 3;
constexpr qint64 kPickPDF1 = 11;         // matching points / matching rectangles
constexpr qint64 kPickPDF2 = 12;
constexpr qint64 kCompareRectPDF1 = 13;  // comparison-rectangle picker
constexpr qint64 kCompareRectPDF2 = 14;
constexpr qint64 kCheckPDF1Page = 101;   // all-pages check
constexpr qint64 kCheckPDF2Page = 102;
constexpr qint64 kCheckDifference = 103;

// Codes of the comparison of the current page start the difference.
inline bool isCurrentPage(qint64 code) { return code < 10; }
inline bool isPicker(qint64 code) { return code >= 11 && code <= 14; }
inline bool isAllPagesCheck(qint64 code) { return code >= 101 && code <= 103; }
}

class clsRasterizationResult {
public:
    clsRasterizationResult() = default;
    clsRasterizationResult(qint64 type, const QImage &pic, const QString &id, double elapsed,
                           std::shared_ptr<Group2D> boxes, double percent, qint64 count);

    // The record a job hands back when it could not finish: same type and identifier,
    // no picture, so whoever waits for it is not left waiting.
    // `why` names the reason where it is known (shown to the user with the failure).
    static clsRasterizationResult failure(qint64 type, const QString &id, qint64 generation,
                                          const QString &why = QString());

    double mElapsedTime = 0;              // microseconds, as the producer measured them
    QString mID;                          // job identifier given by the requester
    qint64 mNumBad = 0;                   // differing pixels
    std::shared_ptr<Group2D> mPDFBoxes;   // page-box outlines of a page result; none for a difference
    double mPercentBad = 0;               // mNumBad / (width * height), a fraction 0..1
    QImage mPic;                          // shared and never changed after hand-over
    qint64 mType = 0;                     // ResultType code
    double mVectorCenterX = 0;
    double mVectorCenterY = 0;

    // The DoRasterize or all-pages check round the job belongs to; results of an
    // older round are dropped by the coordinator.
    qint64 mGeneration = 0;
    // The job failed: no picture, no counts.
    bool mFailed = false;
    // Why, where known: a page that needs more memory or processor time than any real
    // page does, or that is damaged.
    QString mFailure;
    // A difference of the all-pages check with a report: the report's difference
    // picture (over both pages' ghost), and whether both page pictures are one byte
    // for byte, worked out beside the difference.
    QImage mComposedPic;
    bool mSamePictures = false;
    // The picture is another's too (the pair on display's, taken rather than drawn
    // again): whoever holds it reads it and never changes its pixels in place.
    bool mSharedPicture = false;
};

Q_DECLARE_METATYPE(clsRasterizationResult)

namespace modDebug {
// Spells a result out in the log: "Values for result:", its count and its share.
void debugPropVal(const QString &name, const clsRasterizationResult &result);
}
