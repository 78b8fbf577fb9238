#pragma once
// The one reading thread of an owner that reads pages on a thread of its own
// (CheckPairInputs, PageTextReader), with the lookout that writes off a reading stuck
// in library work (pdf/rendering/WrittenOffWork.h) and puts a new thread in its place.
// The owner keeps its questions and answers; it tells, through `Reader`, what it has in
// hand and what it answers when a reading is written off or no thread can be started.
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ReadingThread {
public:
    // What the reading thread shares with its owner; an owner's own part derives from it.
    // It outlives the owner when the thread is written off.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        bool stop = false;
        // Ends an open waiting for memory, and the reading, when the owner goes.
        const std::shared_ptr<pdflib::RenderStop> renderStop = std::make_shared<pdflib::RenderStop>();
    };
    // The owner's part, each called under `Shared::lock` except `start`. They hold the
    // owner's shared part, never the owner: the lookout calls them from its own thread.
    struct Reader {
        const char *name;  // the owner's, in the log
        std::function<std::thread(std::shared_ptr<modWrittenOffWork::ThreadMark>)> start;
        std::function<bool()> busy;     // a question is in hand or waiting
        std::function<bool()> waiting;  // a question waits
        std::function<void(modWrittenOffWork::Cause)> writtenOff;  // answers the one in hand
        std::function<void()> noThread;  // no reader any more: answers those waiting
        std::function<void()> drop;      // on stop: those waiting go unanswered
    };

    // Starts the thread (throws when it cannot) and then the lookout.
    ReadingThread(std::shared_ptr<Shared> shared, Reader reader);
    // Stops the thread and waits for it a grace counted from its stop; a reading still
    // in the library then is written off.
    ~ReadingThread();
    ReadingThread(const ReadingThread &) = delete;
    ReadingThread &operator=(const ReadingThread &) = delete;

    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop();
    // Whether a thread reads, under `Shared::lock`: once one could not be replaced,
    // questions are answered at once.
    bool reads() const { return mMark != nullptr; }
    // After a question is asked: the lookout may be sleeping, as nothing was at work.
    void asked();

private:
    // A new reader in place of one written off, under the lock.
    void startThread();
    bool look();  // the lookout's

    const std::shared_ptr<Shared> mShared;
    const Reader mReader;
    std::thread mThread;
    std::shared_ptr<modWrittenOffWork::ThreadMark> mMark;  // of mThread; under mShared->lock once looked at
    std::unique_ptr<modWrittenOffWork::Lookout> mLookout;  // last: made once the rest is in place
};
