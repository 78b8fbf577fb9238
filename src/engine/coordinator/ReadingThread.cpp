/*
 * Keeps one reading thread at work for its owner and replaces it when a reading gets stuck. The
 * lookout calls look, which writes an overdue reading off, has its question answered, lets the
 * thread go and starts another. What is shared with the reading thread is guarded by
 * mShared->lock, and the hooks in mReader do the owner's part.
 */
#include "engine/coordinator/ReadingThread.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/ReadingThreadEnd.h"

#include <system_error>
#include <utility>

namespace {

QString logged(const char *name, const char *message)
{
    return QString::fromUtf8(name) + QStringLiteral(" - ") + QString::fromUtf8(message);
}

}  // namespace

ReadingThread::ReadingThread(std::shared_ptr<Shared> shared, Reader reader)
    : mShared(std::move(shared)), mReader(std::move(reader))
{
    mMark = std::make_shared<modWrittenOffWork::ThreadMark>();
    mThread = mReader.start(mMark);
    try {
        mLookout = std::make_unique<modWrittenOffWork::Lookout>([this] { return look(); });
    } catch (const std::system_error &e) {
        // Without it only a reading past its stop is given up, at the end.
        modDebug::debug(logged(mReader.name, "no lookout: ") + QString::fromUtf8(e.what()));
    }
}

ReadingThread::~ReadingThread()
{
    // Goes first: look, called by the lookout, may replace mThread and mMark, which the join below
    // uses.
    mLookout.reset();
    requestStop();
    modWrittenOffWork::joinOrLetGo(mThread, mMark.get(), *mShared->renderStop, mReader.name);
}

void ReadingThread::requestStop()
{
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        mShared->stop = true;
        mReader.drop();
    }
    // The flag set above is seen only between readings; this reaches the one in hand.
    mShared->renderStop->stop();
    mShared->wake.notify_all();
}

void ReadingThread::asked()
{
    if (mLookout)
        mLookout->wake();
}

void ReadingThread::startThread()
{
    auto mark = std::make_shared<modWrittenOffWork::ThreadMark>();
    try {
        mThread = mReader.start(mark);
        mMark = std::move(mark);
        return;
    } catch (const std::system_error &e) {
        modDebug::debug(logged(mReader.name, e.what()));
    }
    mThread = std::thread();
    mMark.reset();
    // No thread will take up a waiting question now, so the owner has to settle it here.
    mReader.noThread();
}

bool ReadingThread::look()
{
    const std::lock_guard<std::mutex> l(mShared->lock);
    if (!mMark)
        return false;
    const std::optional<modWrittenOffWork::Cause> cause = mMark->overdue();
    // writeOff can fail when the work has just ended by itself; its thread then stays in use.
    if (!cause || !mMark->writeOff())
        return mReader.busy();
    mReader.writtenOff(*cause);
    modDebug::debug(logged(mReader.name, "a reading was written off"));
    mThread.detach();
    if (!mShared->stop)
        startThread();
    return mReader.waiting();
}
