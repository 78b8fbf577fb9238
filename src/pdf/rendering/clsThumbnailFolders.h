#pragma once
// The thumbnail folders of the two document slots and their workers. The folders
// ("QRVLTempPDF1" and "QRVLTempPDF2") lie in a folder of this run's own
// ("QRVLThumbnails-<process id>-<n>") in the user's own cache folder, never in the
// shared temporary folder, and are kept private (mode 0700). The run holds a lock on
// a file in its folder while it lives and removes the folder when it ends; a run that
// crashed leaves it, and the next run removes it once no process holds its lock or
// bears its number. Another program instance's folder is never touched. Emptying or
// removing never follows a symbolic link: a link found in a folder's place or inside
// it is removed itself, whatever it points to.
//
// Main thread. The coordinator keeps one and registers folderFor with
// modThumbnailFolders so the virtual pages find their thumbnails.
#include "pdf/rendering/clsThumbnailGeneratorThread.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

class clsThumbnailFolders {
public:
    // base: where the folders are made; empty for the user's cache folder
    // (QStandardPaths::CacheLocation). What crashed runs left there goes; this run's
    // folder and both slot folders are made.
    explicit clsThumbnailFolders(const QString &base = QString());
    ~clsThumbnailFolders();  // stops the workers, then removes this run's folder
    clsThumbnailFolders(const clsThumbnailFolders &) = delete;
    clsThumbnailFolders &operator=(const clsThumbnailFolders &) = delete;

    // The folder of document 1 or 2; empty for any other number.
    QString getThumbnailFolder(qint64 pdfNum) const;
    // The folder that holds both, this run's own.
    QString runFolder() const { return mRunFolder; }
    // Makes these folders the ones the virtual pages read their thumbnails from
    // (modThumbnailFolders), until this object dies.
    void registerLookup();

    // Starts the thumbnails of a newly loaded document (1 for PDF 1, any other number
    // for PDF 2): the slot's earlier worker is stopped first, so its files never mix
    // with the new ones; then the folder is emptied (or made) and a new worker renders
    // the file into it. False, with a log line, when the folder cannot be made ready.
    // held: the worker reads nothing of the file until releaseHeld(), as when paused.
    bool generateThumbnails(qint64 pdfNum, const QString &pdfFile, qint64 pageCount, qint64 maxDimPixels = 100,
                            bool held = false);
    // Lets the held workers go (those paused stay paused).
    void releaseHeld();
    bool anyHeld() const { return mHeld[0] || mHeld[1]; }

    // The slot's worker (null before the first start), e.g. to wait for it.
    clsThumbnailGeneratorThread *worker(qint64 pdfNum) const;
    // Stops both workers and waits for them (a page in the library a grace at most,
    // counted from its stop); requestStopAll only tells them, so that the quit's other
    // waits run meanwhile.
    void stopAll();
    void requestStopAll();
    // Pauses or resumes both workers, and those started meanwhile.
    void setPaused(bool paused);
    // For the workers made from now on (tests capture the reports).
    void setReporter(clsThumbnailGeneratorThread::Reporter reporter) { mReporter = std::move(reporter); }

    // Makes `path` an empty private folder of the current user: created with mode
    // 0700 when missing; a link or a file in its place is removed (never followed);
    // everything inside removed without following links. False with the reason.
    static bool makeEmptyPrivateFolder(const QString &path, QString *error = nullptr);

    // Removes from base the folders of runs that are over: a run folder whose process
    // is gone and whose lock nobody holds, a link in a run folder's place, and the
    // slot folders an earlier version kept in base itself. Returns how many went.
    static int removeLeftovers(const QString &base);

private:
    static int slotOf(qint64 pdfNum) { return pdfNum == 1 ? 0 : 1; }

    QString mBase;
    QString mRunFolder;
    int mLock = -1;  // the lock file's descriptor, held while the run lives
    bool mRegistered = false;
    bool mPaused = false;
    std::array<bool, 2> mHeld{};
    std::array<std::unique_ptr<clsThumbnailGeneratorThread>, 2> mWorkers;
    clsThumbnailGeneratorThread::Reporter mReporter;
};
