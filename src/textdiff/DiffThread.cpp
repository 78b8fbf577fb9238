/*
 * Runs a procedure on a worker thread, and hands one over to the main thread through the
 * application's event queue. The worker ends early through a stop flag it is given; a hand-over is
 * settled by one atomic status, which firing and cancelling compete to change.
 */
#include "textdiff/DiffThread.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"

#include <QCoreApplication>

#include <stdexcept>

namespace WexDiff {

DiffThread::DiffThread(SimpleProc procedure) : mCallback(std::move(procedure))
{
    // Started in the constructor's body, once all members exist, since body() uses them at once.
    mThread = std::thread([this] { body(); });
}

DiffThread::~DiffThread()
{
    Stop();
    if (mThread.joinable())
        mThread.join();
}

void DiffThread::body()
{
    try {
        if (!mStop.load(std::memory_order_relaxed) && mCallback)
            mCallback(mStop);
    } catch (const StopRequested &) {
        // stopped at a yield point: the pass just ends
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("DiffThread.Run - ") + QString::fromUtf8(e.what()));
    } catch (...) {
        modDebug::debug(QStringLiteral("DiffThread.Run - unknown failure"));
    }
    // Set after failures too; the release pairs with hasEnded's acquire, so whoever reads true
    // also sees the procedure's writes.
    mEnded.store(true, std::memory_order_release);
}

struct MainThreadInvoker::State {
    enum { armed, fired, cancelled };
    std::atomic<int> status{armed};
    SimpleProc callback;
};

MainThreadInvoker::MainThreadInvoker(SimpleProc procedure) : mState(std::make_shared<State>())
{
    mState->callback = std::move(procedure);
    QCoreApplication *const app = QCoreApplication::instance();
    if (!app)
        throw std::logic_error("no application to run a hand-over on");
    qv::postQueued(
        app,
        [state = mState] {
            // The captured state outlives the invoker, so a late call finds it cancelled and does
            // nothing.
            int expected = State::armed;
            if (state->status.compare_exchange_strong(expected, State::fired) && state->callback)
                state->callback();
        });
}

void MainThreadInvoker::cancel()
{
    int expected = State::armed;
    mState->status.compare_exchange_strong(expected, State::cancelled);
}

bool MainThreadInvoker::hasFired() const
{
    return mState->status.load() == State::fired;
}

}  // namespace WexDiff
