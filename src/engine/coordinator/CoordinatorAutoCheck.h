#pragma once
// The all-pages check's own state and steps. Only the coordinator's own sources
// include it, so a change to the check rebuilds none of the coordinator's users; the
// steps are in CoordinatorAutoCheck*.cpp and CoordinatorUnchangedPairs.cpp. It lives
// as long as its coordinator and runs on the main thread: what its workers hand back
// reaches it through the coordinator's results queue.
#include "engine/coordinator/CheckStartOrder.h"
#include "engine/coordinator/clsRasterizationManager.h"

#include <QImage>
#include <QString>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CheckPageSource;
class clsPDFRasterThread;
struct clsPageRenderJob;

struct clsRasterizationManager::AutoCheck {
    explicit AutoCheck(clsRasterizationManager &coordinator);
    ~AutoCheck();

    // Whose documents, parameters, workers and observers the steps use.
    clsRasterizationManager &mCoordinator;
    struct PendingPair;

    void setAutoPDF(Slot slot, const QString &file);
    void doAutoCheckNextPage();
    // Imports the pair's pages into the working documents; why not, when one could not be.
    QString setAutoPage(qint64 pageNum);
    // What can be told without reading the pages: the same settings, a job the worker
    // would render, both files as they were.
    bool autoCheckPairMayDrawAlike(const clsPageRenderJob &job1, const clsPageRenderJob &job2) const;
    // The pairs the check has, as the page maps are now (they may have become shorter).
    qint64 autoCheckPairCount() const;
    // Whether the pair's pages draw alike is read on CheckPairInputs' thread. With a
    // report the answer decides whether PDF 2's page is drawn; without one, whether the
    // pair is drawn at all (a pair alike needs no picture).
    void askAutoCheckPairInputs(qint64 generation, qint64 pageNum, const clsPageRenderJob &job1,
                                const clsPageRenderJob &job2);
    void autoCheckPairInputsRead(qint64 generation, qint64 pageNum, bool alike);
    void settleUnreadAutoCheckPair(qint64 pageNum, PendingPair &pair, bool alike);
    // The check with a report: the pictures its pairs being drawn or waiting for their
    // turn hold, and whether one more pair may start within its budget.
    int autoCheckPicturesHeld() const;
    bool autoCheckRoomForPair() const;
    void startAutoCheckPairs();
    void startAutoCheckPair(const CheckStart &start);
    // The pair's jobs go to the render threads: in bands on one thread where that
    // counts it, else one job a document.
    void drawAutoCheckPair(const CheckStart &start, std::optional<clsPageRenderJob> job1,
                           std::optional<clsPageRenderJob> job2);
    void runAutoCheckJob(clsPageRenderJob job);
    std::optional<CheckStart> nextAutoCheckStart(qint64 last);
    qint64 unsettledAutoCheckPairs() const;
    void takeUpAutoCheckPair();
    void releaseAutoCheckPair(PendingPair &pair);
    void startAutoCheckDifferences();
    void takeUpAutoCheckDifference(qint64 pageNum, const PendingPair &pair);
    // What a report page of the pair being taken up states it was drawn and compared with.
    const clsPDFDifferenceParams &autoCheckReportDiffParams() const;
    clsPDFRasterParams autoCheckReportRasterParams() const;
    void reportUncomparedAutoCheckPair(qint64 pageNum, const QString &reason);
    void reportUndrawnSameAutoCheckPair(qint64 pageNum, const QString &reason);
    int autoCheckLookahead(const std::optional<PdfRect> &rect) const;
    int autoCheckMostPairs(const std::optional<PdfRect> &rect) const;
    int autoCheckMostPictures(const std::optional<PdfRect> &rect) const;
    int autoCheckThreads(const std::optional<PdfRect> &rect) const;
    qint64 autoCheckStretch(const std::optional<PdfRect> &rect) const;
    bool autoCheckCountsInBands(const std::optional<PdfRect> &rect) const;
    int autoCheckParts() const;
    void countAutoCheckPairInBands(qint64 pageNum, const CheckStart &start, clsPageRenderJob job1,
                                   clsPageRenderJob job2);
    void autoCheckPagePicture(const clsRasterizationResult &r);
    void autoCheckDifference(const clsRasterizationResult &r);
    void recordAutoCheckPair(qint64 pageNum, double percent, qint64 count, bool failed,
                             const QString &failure = QString());
    void finishAutoCheckPair(qint64 pageNum);
    void completeAutoCheck();
    // Says which page pairs could not be compared; an alert when none could.
    void reportAutoCheckErrors();
    void dropAutoCheckDocuments();
    // Writes and lets go of the report; true when it was written.
    bool closeAutocheckReport();
    // The report could not take a pair's page: it is closed unwritten and the check ends.
    void abandonAutocheckReport(const std::exception &e);

    std::unique_ptr<clsPDFRasterThread> mAutocheckThread1, mAutocheckThread2;
    qint64 mAutoCheckGeneration = -1;  // results 101..103 of this check are taken
    bool mAutoCheckInProgress = false;
    bool mcancelAutocheckRequested = false;
    qint64 mCurrentAutoCheckPageNum = 0;
    QImage mCurrentAutoCheckPDF1Pic, mCurrentAutoCheckPDF2Pic;
    // Pairs whose pictures are being rendered ahead of the pair being compared.
    // Differences of pairs whose pictures are in run side by side; results are
    // taken up in page order.
    struct PendingPair {
        QImage pic1, pic2;
        bool arrived1 = false, arrived2 = false, failed = false;
        QString failure;  // why it failed, where known
        qint64 rotation1 = 0, rotation2 = 0;
        bool comparing = false, compared = false;
        bool compareFailed = false;  // the difference did not come back as a picture
        bool unchanged = false;  // known equal without pictures
        bool drawing = false;    // its pictures are being made (it counts against the lookahead)
        int part = 0;            // of its stretch
        double place = -1;       // in its stretch
        bool banded = false;     // drawn and counted on one render thread (CheckPairBands.h)
        bool drawnOnce = false;  // a report's pair whose pages draw alike: PDF 1's picture is both
        bool sharedPictures = false;  // a picture is the pair on display's too (never left white)
        // Once PDF 1's picture is in, a pair drawn once has PDF 2's too.
        void takeDrawnOnce()
        {
            if (drawnOnce && arrived1) {
                arrived2 = true;
                pic2 = pic1;
            }
        }
        // Both pages are known to be drawn from the same inputs.
        bool sameInputs() const { return unchanged || drawnOnce; }
        // A report's PDF 2 page, drawn only once its pages are known not to draw alike;
        // without a report both pages wait for that.
        std::shared_ptr<clsPageRenderJob> job1, job2;
        clsRasterizationResult difference;
        std::shared_ptr<const clsPDFDifferenceParams> diffParams;  // what it was compared with
    };
    std::map<qint64, PendingPair> mAutoCheckPending;
    qint64 mAutoCheckNextToStart = 1;  // the first pair of the stretches not begun yet
    CheckStretch mAutoCheckStretchBegun;      // the pairs of the stretch begun not asked for yet
    qint64 mAutoCheckStretch = 1;             // pages a stretch takes
    int mAutoCheckLookahead = 1;       // pairs rendered at once
    int mAutoCheckMostPairs = 64;      // what the memory budget allows of them
    int mAutoCheckMostPictures = 192;  // with a report: of the pictures its pairs hold
    int mAutoCheckThreads = 1;         // render threads the check keeps busy
    bool mAutoCheckInBands = false;    // pairs drawn and counted a band at a time on one thread
    int mAutoCheckPairsDrawing = 0;    // pending pairs whose pictures are being made
    bool mAutoCheckStartsPosted = false;  // more pairs are started from the event loop's next turn
    bool mAutoCheckSkipsUnchangedPairs = true;
    qint64 mAutoCheckPairsSkipped = 0;
    qint64 mAutoCheckPagesDrawnOnce = 0;  // with a report: pairs whose one picture stands for both
    qint64 mAutoCheckPairRotation1 = 0, mAutoCheckPairRotation2 = 0;  // of the pair being compared
    clsDynaPDFMBSPtr mAutoPDF1, mAutoPDF2;
    std::shared_ptr<const PdfPageBoxes> mAutoPDF1PageObj, mAutoPDF2PageObj;
    std::unique_ptr<CheckPageSource> mAutoCheckPages;  // the pair being set up, for its jobs' outlines
    std::shared_ptr<clsPDFRasterParams> mAutocheckRasterParams;
    std::shared_ptr<const clsPDFDifferenceParams> mAutocheckDiffParamsInUse;
    CheckPairResults mAutoCheckPairResults;
    std::map<qint64, QString> mAutoCheckFailures;  // of the pairs in error, where known
    std::vector<double> mAutoCheckResults, mAutoCheckPixelResults;
    std::shared_ptr<ifAutocheckReport> mAutocheckExportPDFContext;
    bool mAutocheckExportingPDF = false;
    QString mAutocheckExportFile;
    std::optional<PartialReport> mAutoCheckPartialReport;
    modV4Globals::vhExportSettings mAutoCheckExportPrefs;
};
