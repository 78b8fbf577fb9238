#include "pdf/rendering/clsThumbnailGeneratorThread.h"

#include "pdf/rendering/PictureReuse.h"

#include "foundation/modDebug.h"
#include "pdf/FileStamp.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/RenderPlan.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/PdfWorkLimit.h"
#include "platform/rawbitmap/ThreadName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <sys/resource.h>
#include <syslog.h>
#include <unistd.h>
#include <utility>

namespace {
// The lowest priority a thread may take.
constexpr int kThumbnailNice = 19;
}  // namespace

clsThumbnailGeneratorThread::clsThumbnailGeneratorThread() = default;

clsThumbnailGeneratorThread::~clsThumbnailGeneratorThread() { stop(); }

QString clsThumbnailGeneratorThread::fileNameFor(qint64 page)
{
    return QStringLiteral("%1.png").arg(page, 10, 10, QLatin1Char('0'));
}

void clsThumbnailGeneratorThread::RunState::reportError(const QString &message) const
{
    if (mInWork) {
        mHeldReports.push_back(message);
        return;
    }
    if (mReporter) {
        mReporter(message);
        return;
    }
    const QByteArray line = ("ERROR: " + message).toUtf8();
    syslog(LOG_ERR, "%s", line.constData());
}

void clsThumbnailGeneratorThread::RunState::enterWork()
{
    mMark->enterWork();
    mInWork = true;
}

bool clsThumbnailGeneratorThread::RunState::leaveWork()
{
    if (!mMark->leaveWork())
        return false;
    mInWork = false;
    for (const QString &message : std::exchange(mHeldReports, {}))
        reportError(message);
    return true;
}

void clsThumbnailGeneratorThread::Run()
{
    if (mThread.joinable() || mRun->mRunning)
        return;  // a worker runs once
    mRun->mStop = false;
    mRun->mRunning = true;
    try {
        mThread = std::thread(runThread, mRun);
        mLookout = std::make_unique<modWrittenOffWork::Lookout>([run = mRun] { return run->lookForOverdue(); });
        mLookout->wake();
    } catch (const std::system_error &e) {
        if (mThread.joinable()) {
            // No lookout: stop() waits for it, its grace at most.
            mRun->reportError(QString::fromUtf8(e.what()));
            return;
        }
        mRun->mRunning = false;
        mRun->reportError(QString::fromUtf8(e.what()));
    }
}

bool clsThumbnailGeneratorThread::RunState::lookForOverdue()
{
    // A page past its stop is stop()'s to write off: it waits for it.
    const std::optional<modWrittenOffWork::Cause> cause = mMark->overdue();
    if (cause != modWrittenOffWork::Cause::PastTimeLimit || !mMark->writeOff())
        return mRunning;
    const qint64 page = mPageInWork.load();
    // Not counted against the document (WrittenOffWork.h, kMostPerDocument): the run ends
    // here, and no other thread draws the page again, so no more threads are tied up
    // for it than the viewer's and the check's count.
    const QString why = modWrittenOffWork::noteWrittenOff(*cause, QStringLiteral("page %1").arg(page), {});
    std::optional<pdflib::FileVersion> version;
    {
        const std::lock_guard<std::mutex> l(mVersionLock);
        version = mVersionInWork;
    }
    if (version)
        pdflib::giveUpPage(*version, int(page - 1), why.toStdString());
    // The run's own reports are held while it is in the page, and dropped now: this is
    // the only one.
    const QString message = QStringLiteral("Could not render page %1: ").arg(page) + why;
    if (mReporter) {
        mReporter(message);
    } else {
        const QByteArray line = ("ERROR: " + message).toUtf8();
        syslog(LOG_ERR, "%s", line.constData());
    }
    {
        std::lock_guard<std::mutex> l(mDoneLock);
        mRunning = false;
        mDone.notify_all();
    }
    return false;
}

void clsThumbnailGeneratorThread::endThread()
{
    if (!mThread.joinable())
        return;
    if (mRun->mMark->writtenOff())
        mThread.detach();  // nobody waits for it any more
    else
        mThread.join();
}

void clsThumbnailGeneratorThread::runThread(const std::shared_ptr<RunState> &run)
{
    RunState &r = *run;
    r.mMark->beginThread(r.mRenderStop);
    qv::nameThisThread("qv-thumbnails");
    // The thumbnails are for the page-map editor's lists, which can wait: the pair on
    // display and the check have the processors first. Only the run's own thread is
    // lowered (a thread's nice value is its own here); a failure leaves it as it was.
    if (::setpriority(PRIO_PROCESS, id_t(::gettid()), kThumbnailNice) != 0)
        modDebug::debug(QStringLiteral("clsThumbnailGeneratorThread.runThread - its priority could not be lowered"));
    pdflib::RenderStop::setForThisThread(r.mRenderStop.get());
    try {
        r.runPages();
    } catch (const std::exception &e) {
        r.reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        r.reportError(QStringLiteral("unknown failure"));
    }
    const bool writtenOff = r.mInWork && !r.leaveWork();
    if (writtenOff) {
        r.closePDF();  // the document belongs to this thread's library context
        return;        // nobody waits for it any more
    }
    r.handOnOrClose();
    {
        std::lock_guard<std::mutex> l(r.mDoneLock);
        r.mRunning = false;
        r.mDone.notify_all();
    }
    r.mMark->ended();
}

void clsThumbnailGeneratorThread::requestStop()
{
    {
        std::lock_guard<std::mutex> l(mRun->mPauseLock);
        mRun->mStop = true;
    }
    // A page that would never end is given up rather than waited for.
    mRun->mRenderStop->stop();
    mRun->mResume.notify_all();
}

void clsThumbnailGeneratorThread::stop()
{
    requestStop();
    mLookout.reset();  // from here on stop() decides what is written off
    if (!mThread.joinable())
        return;
    if (mRun->mMark->writtenOff()) {
        mThread.detach();
        return;
    }
    const auto until = mRun->mRenderStop->stoppedAt().value_or(std::chrono::steady_clock::now()) +
                       std::chrono::milliseconds(modWrittenOffWork::graceMs());
    if (!mRun->mMark->waitEnded(until) && mRun->mMark->writeOff()) {
        modDebug::debug(QStringLiteral("clsThumbnailGeneratorThread.stop - a page of %1 did not end after its "
                                       "stop: written off")
                            .arg(QDir::toNativeSeparators(mRun->mPDFFile)));
        mThread.detach();
        return;
    }
    mThread.join();
}

bool clsThumbnailGeneratorThread::wait(int msecs)
{
    {
        std::unique_lock<std::mutex> l(mRun->mDoneLock);
        auto done = [this] { return !mRun->mRunning; };
        if (msecs < 0)
            mRun->mDone.wait(l, done);
        else if (!mRun->mDone.wait_for(l, std::chrono::milliseconds(msecs), done))
            return false;
    }
    endThread();
    return true;
}

void clsThumbnailGeneratorThread::setPaused(bool paused)
{
    // A run paused for the check lets its copy of a costly version go: it wants one again
    // from now on, so that the check's reader, letting its own go as the check ends, hands
    // it over, whichever of the two threads wakes first.
    std::unique_ptr<readerCopies::Want> want = paused && !mRun->mPDFFile.isEmpty() ? RunState::wantFor(mRun->mPDFFile)
                                                                                   : nullptr;
    {
        std::lock_guard<std::mutex> l(mRun->mPauseLock);
        mRun->mPaused = paused;
        if (want && !mRun->mWant)
            mRun->mWant = std::move(want);
    }
    mRun->mResume.notify_all();
}

void clsThumbnailGeneratorThread::RunState::waitWhilePaused()
{
    // Paused and let go again before the run came here, it still holds its copy: a copy
    // handed to it meanwhile would lie beside it.
    if (mPDF && !mPaused)
        dropWant();
    std::unique_lock<std::mutex> l(mPauseLock);
    const auto resumed = [this] { return !mPaused || mStop; };
    // The check that pauses the run reads the same files in contexts of its own: a
    // document whose open keeps much is not held beside their copies for the pause, and
    // is opened again for the next page.
    if (!resumed() && mPDF) {
        if (const std::optional<pdflib::FileVersion> v = mPDF->fileVersion(); v && pdflib::opensCostly(*v)) {
            l.unlock();
            closePDF();
            l.lock();
        }
    }

    // A paused run that holds a large document looks now and then whether another open
    // wants its room: nothing else would wake it.
    while (mPDF && mPDF->heldOfBudget() > 0) {
        if (mResume.wait_for(l, RenderDocumentCache::kGiveBackLook, resumed))
            return;
        l.unlock();
        giveBackIfWanted();
        l.lock();
    }
    mResume.wait(l, resumed);
}

void clsThumbnailGeneratorThread::RunState::giveBackIfWanted()
{
    if (mPDF && mPDF->heldOfBudget() > 0 && pdflib::documentRoomWanted())
        closePDF();  // opened again for the next page
}

void clsThumbnailGeneratorThread::RunState::closePDF()
{
    mPDF.reset();
    mHanded.reset();
    mHeldCopy = readerCopies::Copy();  // once the copy is gone
}

std::unique_ptr<readerCopies::Want> clsThumbnailGeneratorThread::RunState::wantFor(const QString &file)
{
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (!stamp || !pdflib::opensCostly(stamp->version()))
        return nullptr;
    return std::make_unique<readerCopies::Want>(stamp->version());
}

bool clsThumbnailGeneratorThread::RunState::takeTurnToHold()
{
    std::unique_ptr<readerCopies::Want> want;
    {
        const std::lock_guard<std::mutex> l(mPauseLock);
        want = std::move(mWant);
    }
    if (!want)
        want = wantFor(mPDFFile);
    if (!want)
        return true;
    std::optional<readerCopies::Want::Turn> turn =
        want->take([this] { return mStop.load() || mPaused.load(); }, readerCopies::Holder::ThumbnailRun);
    if (!turn) {
        // Paused meanwhile: still wanted, by the reader that lets its copy go as the check ends.
        const std::lock_guard<std::mutex> l(mPauseLock);
        if (!mWant && !mStop)
            mWant = std::move(want);
        return false;
    }
    mHeldCopy = std::move(turn->held);
    mHanded = std::move(turn->handed);
    return true;
}

bool clsThumbnailGeneratorThread::RunState::waitForTurnToHold()
{
    while (!takeTurnToHold()) {
        waitWhilePaused();
        if (mStop)
            return false;
    }
    return !mStop;
}

void clsThumbnailGeneratorThread::RunState::dropWant()
{
    std::unique_ptr<readerCopies::Want> want;  // a copy handed to it is closed outside the lock
    const std::lock_guard<std::mutex> l(mPauseLock);
    want = std::move(mWant);
}

void clsThumbnailGeneratorThread::RunState::handOnOrClose()
{
    const std::optional<pdflib::FileVersion> v = mPDF && mPDF->knownWhole() ? mPDF->fileVersion() : std::nullopt;
    if (v && pdflib::opensCostly(*v) && readerCopies::wanted(*v)) {
        pdflib::handOverDocument(*mPDF);
        if (readerCopies::hand(*v, std::move(*mPDF)))
            mPDF.reset();
    }
    closePDF();
    dropWant();
}

bool clsThumbnailGeneratorThread::RunState::openPDF(const QString &file)
{
    mPDF.reset();
    if (mHanded) {
        // A copy of the file's version as it was when the turn was taken.
        const std::optional<FileStamp> stamp = FileStamp::of(file);
        std::optional<pdflib::Document> handed = std::exchange(mHanded, std::nullopt);
        if (stamp && handed->fileVersion() == stamp->version()) {
            mPDF = std::move(handed);
            const std::lock_guard<std::mutex> l(mVersionLock);
            mVersionInWork = mPDF->fileVersion();
            return true;
        }
    }
    try {
        // A file taken as damaged for its written-off work would tie up one more thread.
        if (const QString damaged = modWrittenOffWork::damagedReason(file); !damaged.isEmpty())
            throw std::runtime_error(damaged.toStdString());
        // A file large against the memory budget waits while others that give their
        // copies back hold them, and gives its own back between pages; stop() ends the wait.
        pdflib::Document::OpenTerms terms;
        terms.givenBackOnRequest = true;
        terms.stopped = [this] { return mStop.load(); };
        mPDF.emplace(pdflib::Document::open(QFile::encodeName(file).toStdString(), terms));
        const std::lock_guard<std::mutex> l(mVersionLock);
        mVersionInWork = mPDF->fileVersion();
    } catch (const std::exception &e) {
        mHeldCopy = readerCopies::Copy();
        reportError(QStringLiteral("Could not open ") + QDir::toNativeSeparators(file) + QStringLiteral(": ") +
                    QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void clsThumbnailGeneratorThread::RunState::runPages()
{
    if (mPDFFile.isEmpty() || !QFileInfo::exists(mPDFFile)) {
        reportError(QStringLiteral("PDF File is NIL or doesn't exist"));
        return;  // never go on with a document that is not our own
    }
    // Paused as it starts (a check has the processors), the run reads nothing of its file
    // until it may go on: the open of a file of millions of objects is the work of many pages.
    waitWhilePaused();
    if (mStop)
        return;
    if (!waitForTurnToHold())
        return;
    enterWork();
    if (!setPDF(mPDFFile))
        reportError(QStringLiteral("Could not setPDF"));
    if (!leaveWork() || !mPDF)
        return;
    mStartPage = 1;
    mEndPage = mPDF->pageCount();
    if (mEndPage < 1)
        return;
    for (qint64 i = mStartPage; i <= mEndPage; ++i) {
        waitWhilePaused();
        if (mStop)
            return;
        mPageInWork = i;
        if (!mPDF && !waitForTurnToHold())
            return;
        enterWork();
        if (!mPDF && !openPDF(mPDFFile)) {
            (void)leaveWork();
            return;  // given back for another open, and the file can no longer be read
        }
        if (!setPage(i))
            reportError(QStringLiteral("Could not setPage"));
        const QImage picture = mPDFPageObj ? doRenderPic() : QImage();
        if (!leaveWork())
            return;  // written off: its folder may hold another document's pictures by now
        if (mPDF && !mPDF->knownWhole())
            closePDF();  // the library may have left it half-built: opened again for the next page
        if (!mPDFPageObj)
            continue;
        if (picture.isNull()) {
            reportError(QStringLiteral("Pic is NIL; outputdir = ") + QDir::toNativeSeparators(mOutputDir));
            continue;
        }
        if (!savePicture(picture, i))
            return;  // the folder cannot take files: the later pages would fail the same way
        giveBackIfWanted();
    }
}

bool clsThumbnailGeneratorThread::RunState::setPDF(const QString &file)
{
    if (file.isEmpty())
        return false;
    if (!openPDF(file))
        return false;
    mPDFTotalPageCount = mPDF->pageCount();
    return setPage(1);
}

bool clsThumbnailGeneratorThread::RunState::setPage(qint64 n)
{
    if (!mPDF)
        return false;
    mCurrentPageNum = n;
    mPDFPageObj.reset();
    try {
        if (n >= 1 && n <= mPDF->pageCount())
            mPDFPageObj = mPDF->pageBoxes(int(n - 1));
    } catch (const std::exception &) {
        mPDFPageObj.reset();
    }
    if (mPDFPageObj)
        return true;
    reportError(QStringLiteral("PDF Page Object for page %1 is NIL").arg(n));
    return false;
}

std::optional<modPictureReuse::Taken> clsThumbnailGeneratorThread::RunState::shownPicture(
    const pdflib::Document &doc, qint64 orientation, const PdfRect &media) const
{
    const std::optional<pdflib::FileVersion> version = doc.fileVersion();
    if (!version)
        return std::nullopt;
    const FileStamp stamp{version->device, version->inode, version->size, version->modifiedNs};
    return modPictureReuse::takeWhole(stamp, mCurrentPageNum, doc.layerVisibilities(), media, orientation);
}

QImage clsThumbnailGeneratorThread::RunState::doRenderPic()
{
    if (!mPDF || !mPDFPageObj)
        return QImage();
    const auto report = [this] {
        reportError(QStringLiteral("Rendered picture object is NIL for page %1").arg(mCurrentPageNum));
        return QImage();
    };
    const auto media = mPDFPageObj->BBox(kBoxMedia);
    if (!media)
        return report();
    const qint64 orientation = mPDFPageObj->Orientation();
    const auto size = modRenderPlan::thumbnailSize(*media, orientation, mMaxDimPixels);
    if (!size)
        return report();
    try {
        // The whole media box, turned with the page, fitted into the picture.
        const bool turned = modRenderPlan::isTurned(orientation);
        const double width = std::fabs(media->Right - media->Left);
        const double height = std::fabs(media->Top - media->Bottom);
        const double shownW = turned ? height : width, shownH = turned ? width : height;
        const double pixelsPerPoint = std::min(double(size->width) / shownW, double(size->height) / shownH);
        const modRenderPlan::PixelSize planned{modRenderPlan::pixels(shownW * pixelsPerPoint).value_or(0),
                                               modRenderPlan::pixels(shownH * pixelsPerPoint).value_or(0)};
        const pdflib::Document &doc = *mPDF;
        const int index = int(mCurrentPageNum - 1);
        QImage picture = modRenderCore::newWhitePicture(*size);
        // The page on display, drawn whole as the thumbnail would be, is scaled down: a
        // heavy page is not drawn a second time for a picture a few hundred pixels wide.
        if (const std::optional<modPictureReuse::Taken> shown = shownPicture(doc, orientation, *media)) {
            modRenderCore::drawAt(picture, modRenderCore::scaledDown(shown->picture(), planned), 0, 0);
            return picture;
        }
        const QImage rendered = modRenderCore::renderClip(
            [&doc, index](const pdflib::RenderRequest &r) { return doc.renderRegion(index, r); }, *media,
            orientation, pixelsPerPoint, planned);
        modRenderCore::drawAt(picture, rendered, 0, 0);
        return picture;
    } catch (const std::exception &) {
        return report();
    }
}

bool clsThumbnailGeneratorThread::RunState::savePicture(const QImage &picture, qint64 page)
{
    const QString path = QDir(mOutputDir).filePath(fileNameFor(page));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
        return true;
    reportError(QStringLiteral("cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                file.errorString());
    return false;
}
