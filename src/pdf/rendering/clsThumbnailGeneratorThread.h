#pragma once
// Renders every page of one PDF file to a small PNG picture, one after the other on a
// thread of its own, for the page-map editor's lists. The files are the only hand-over:
// one per page, named by the page's number in the file with ten digits and ".png",
// written through a temporary file and a rename so a reader never takes a half-written
// one. The worker opens the file itself and never touches the coordinator's documents.
//
// Set the properties, then Run. stop() ends a run after the page in hand and waits for
// it, so a folder can be emptied for the next document without old files coming in.
// Problems are reported as "ERROR: " lines to the system log, not to the user.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class clsThumbnailGeneratorThread {
public:
    // Receives each report without the "ERROR: " prefix (default: the system log).
    using Reporter = std::function<void(const QString &message)>;

    clsThumbnailGeneratorThread();
    ~clsThumbnailGeneratorThread();
    clsThumbnailGeneratorThread(const clsThumbnailGeneratorThread &) = delete;
    clsThumbnailGeneratorThread &operator=(const clsThumbnailGeneratorThread &) = delete;

    // Properties, set before Run.
    QString PDFFile() const { return mPDFFile; }
    void setPDFFile(const QString &file) { mPDFFile = file; }
    QString OutputDir() const { return mOutputDir; }
    void setOutputDir(const QString &dir) { mOutputDir = dir; }
    // Half the long side of a thumbnail in pixels.
    qint64 MaxDimPixels() const { return mMaxDimPixels; }
    void setMaxDimPixels(qint64 pixels) { mMaxDimPixels = pixels; }
    // The page count given by the coordinator; the run sets the opened file's count.
    qint64 PDFTotalPageCount() const { return mPDFTotalPageCount; }
    void setPDFTotalPageCount(qint64 count) { mPDFTotalPageCount = count; }
    void setReporter(Reporter reporter) { mReporter = std::move(reporter); }

    // Starts the run on the worker's thread; a worker runs once.
    void Run();
    // Asks the run to end, giving up the page being drawn, and waits for it.
    void stop();
    // Asks the run to end without waiting (stop() waits). Any thread.
    void requestStop();
    // While paused the run waits before its next page (the all-pages check has the
    // processors then); stop() still ends it. Any thread.
    void setPaused(bool paused);
    bool isPaused() const { return mPaused; }
    // Waits for the run to end; false when the time ran out.
    bool wait(int msecs = -1);
    bool isRunning() const { return mRunning; }

    // The name of page n's file: n with ten digits, then ".png".
    static QString fileNameFor(qint64 page);

    // The steps of a run (on the worker's thread).
    bool setPDF(const QString &file);
    bool setPage(qint64 n);
    QImage doRenderPic();
    void reportError(const QString &message) const;

private:
    void runPages();
    void waitWhilePaused();
    bool openPDF(const QString &file);
    // Closes a document large against the memory budget when another open wants the room.
    void giveBackIfWanted();
    bool savePicture(const QImage &picture, qint64 page);

    QString mPDFFile;
    QString mOutputDir;
    qint64 mMaxDimPixels = 0;
    std::atomic<qint64> mPDFTotalPageCount{0};
    Reporter mReporter;

    std::thread mThread;
    std::atomic<bool> mStop{false};
    pdflib::RenderStop mRenderStop;  // ends the drawing under way when the run is stopped
    std::atomic<bool> mPaused{false};
    std::mutex mPauseLock;  // with mResume: the end of a pause or a stop
    std::condition_variable mResume;
    std::atomic<bool> mRunning{false};
    std::mutex mDoneLock;  // with mDone: the end of the run, for wait()
    std::condition_variable mDone;

    // Worker thread only.
    std::optional<pdflib::Document> mPDF;
    qint64 mCurrentPageNum = 0;
    qint64 mStartPage = 0, mEndPage = 0;
    std::optional<PdfPageBoxes> mPDFPageObj;
};
