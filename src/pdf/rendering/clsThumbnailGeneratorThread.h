#pragma once
// Renders every page of one PDF file to a small PNG picture, one after the other on a
// thread of its own, for the page-map editor's lists. The files are the only hand-over:
// one per page, named by the page's number in the file with ten digits and ".png",
// written through a temporary file and a rename so a reader never takes a half-written
// one. The worker opens the file itself and never touches the coordinator's documents.
//
// Set the properties, then Run. stop() ends a run after the page in hand and waits for
// it, so a folder can be emptied for the next document without old files coming in. A
// page whose drawing does not end within a grace after the stop (a loop of the library
// that looks at no stop) is written off (WrittenOffWork.h): stop() waits no longer, and
// the thread, should it ever come back, ends at once without writing or reporting
// anything. So is a page still in the library well past its processor-time limit, where
// the work watch never looked (a lookout looks for it, as the render pool's does): the
// run ends there, and the page is given up for every thread (pdflib::giveUpPage).
// Of a file version costly to hold open (pdflib::opensCostly) the run holds no copy beside
// another's: it takes the copy the check's inputs reader lets go as the check ends, or
// the one another run hands on as it ends, and waits while either holds one
// (ReaderCopies.h), opening the file itself only when nobody holds it.
// The run's thread takes the lowest priority, so that it draws on processors the pair on
// display and the check leave idle. Problems are reported as "ERROR: " lines to the
// system log, not to the user.
#include "pdf/rendering/ReaderCopies.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfDocument.h"
#include "pdf/rendering/PictureReuse.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class clsThumbnailGeneratorThread {
public:
    // Receives each report without the "ERROR: " prefix (default: the system log).
    using Reporter = std::function<void(const QString &message)>;

    clsThumbnailGeneratorThread();
    ~clsThumbnailGeneratorThread();
    clsThumbnailGeneratorThread(const clsThumbnailGeneratorThread &) = delete;
    clsThumbnailGeneratorThread &operator=(const clsThumbnailGeneratorThread &) = delete;

    // Properties, set before Run.
    QString PDFFile() const { return mRun->mPDFFile; }
    void setPDFFile(const QString &file) { mRun->mPDFFile = file; }
    QString OutputDir() const { return mRun->mOutputDir; }
    void setOutputDir(const QString &dir) { mRun->mOutputDir = dir; }
    // Half the long side of a thumbnail in pixels.
    qint64 MaxDimPixels() const { return mRun->mMaxDimPixels; }
    void setMaxDimPixels(qint64 pixels) { mRun->mMaxDimPixels = pixels; }
    // The page count given by the coordinator; the run sets the opened file's count.
    qint64 PDFTotalPageCount() const { return mRun->mPDFTotalPageCount; }
    void setPDFTotalPageCount(qint64 count) { mRun->mPDFTotalPageCount = count; }
    void setReporter(Reporter reporter) { mRun->mReporter = std::move(reporter); }

    // Starts the run on the worker's thread; a worker runs once.
    void Run();
    // Asks the run to end, giving up the page being drawn, and waits for it (a grace
    // at most from the first time it was asked to, for a page in the library).
    void stop();
    // Asks the run to end without waiting (stop() waits). Any thread.
    void requestStop();
    // While paused the run waits before its next page (the all-pages check has the
    // processors then), having let go of a document whose open keeps much
    // (pdflib::opensCostly), which it opens again to go on; stop() still ends it. Any thread.
    void setPaused(bool paused);
    bool isPaused() const { return mRun->mPaused; }
    // Waits for the run to end; false when the time ran out.
    bool wait(int msecs = -1);
    bool isRunning() const { return mRun->mRunning; }

    // The name of page n's file: n with ten digits, then ".png".
    static QString fileNameFor(qint64 page);

    // The steps of a run (on the worker's thread).
    bool setPDF(const QString &file) { return mRun->setPDF(file); }
    bool setPage(qint64 n) { return mRun->setPage(n); }
    QImage doRenderPic() { return mRun->doRenderPic(); }
    void reportError(const QString &message) const { mRun->reportError(message); }

private:
    // What the worker's thread touches: it outlives the worker when it is written off.
    struct RunState {
        bool setPDF(const QString &file);
        bool setPage(qint64 n);
        QImage doRenderPic();
        // The page on display's picture when it is this page drawn whole (PictureReuse.h).
        std::optional<modPictureReuse::Taken> shownPicture(const pdflib::Document &doc, qint64 orientation,
                                                           const PdfRect &media) const;
        // Inside the library's work a report waits until the work is over: a run written
        // off meanwhile reports nothing.
        void reportError(const QString &message) const;
        void runPages();
        void waitWhilePaused();
        bool openPDF(const QString &file);
        // Of a costly version: waits for its turn to hold a copy, and takes the one handed
        // to it, if any, for the next open (outside the library's work: it may wait); false
        // when paused or stopped first.
        bool takeTurnToHold();
        // The same, through the pauses met; false once stopped.
        bool waitForTurnToHold();
        // A want of a copy of the file's version, when that is costly (none otherwise).
        static std::unique_ptr<readerCopies::Want> wantFor(const QString &file);
        void dropWant();
        void closePDF();
        // As the run ends: its copy goes to a run that waits for it, or is closed.
        void handOnOrClose();
        // Closes a document large against the memory budget when another open wants the room.
        void giveBackIfWanted();
        bool savePicture(const QImage &picture, qint64 page);
        // Library work begins and ends; false when the run was written off meanwhile.
        void enterWork();
        [[nodiscard]] bool leaveWork();
        // On the lookout's thread: writes the run off when its page is past its time
        // where the watch never looked; whether the run still goes on.
        bool lookForOverdue();

        QString mPDFFile;
        QString mOutputDir;
        qint64 mMaxDimPixels = 0;
        std::atomic<qint64> mPDFTotalPageCount{0};
        Reporter mReporter;

        std::atomic<bool> mStop{false};
        // Ends the drawing under way when the run is stopped.
        const std::shared_ptr<pdflib::RenderStop> mRenderStop = std::make_shared<pdflib::RenderStop>();
        std::atomic<bool> mPaused{false};
        std::mutex mPauseLock;  // with mResume: the end of a pause or a stop; mWant
        std::unique_ptr<readerCopies::Want> mWant;  // from a pause until the run's next turn to hold a copy
        std::condition_variable mResume;
        std::atomic<bool> mRunning{false};
        std::mutex mDoneLock;  // with mDone: the end of the run, for wait()
        std::condition_variable mDone;
        const std::shared_ptr<modWrittenOffWork::ThreadMark> mMark = std::make_shared<modWrittenOffWork::ThreadMark>();
        std::atomic<qint64> mPageInWork{0};  // the page being drawn, from 1, for the lookout
        // The version of the file its document was opened from, for the lookout: a page
        // written off is given up in that version, never in the file as it is by then.
        std::mutex mVersionLock;
        std::optional<pdflib::FileVersion> mVersionInWork;

        // Worker thread only.
        std::optional<pdflib::Document> mPDF;
        readerCopies::Copy mHeldCopy;  // mPDF's, or the open's under way, of a costly version
        std::optional<pdflib::Document> mHanded;  // taken for the next open
        qint64 mCurrentPageNum = 0;
        qint64 mStartPage = 0, mEndPage = 0;
        std::optional<PdfPageBoxes> mPDFPageObj;
        bool mInWork = false;
        mutable std::vector<QString> mHeldReports;
    };
    static void runThread(const std::shared_ptr<RunState> &run);

    const std::shared_ptr<RunState> mRun = std::make_shared<RunState>();
    std::thread mThread;
    std::unique_ptr<modWrittenOffWork::Lookout> mLookout;  // while the run may be in a page
    // The run's thread is let go when it was written off, joined otherwise.
    void endThread();
};
