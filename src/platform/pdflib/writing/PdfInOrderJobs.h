#pragma once
// Private to the PDF layer: the jobs of a stage of the streamed writer (digesting,
// deflating), worked on by threads of the stage's own and handed back to its one owner
// in the order they came. A Job has `bytes` (the memory it holds while in flight, kept
// up to date under the mutex), `done`, the pieces threads take (`pieces`, `nextPiece`,
// `piecesDone`) and the first `failure` of one (what was thrown, kept without a copy of
// its words: a thread that ran out of memory may have none for them). Declared last in
// its stage, so that its threads are joined before anything they use goes.
#include "platform/rawbitmap/SizedStackThread.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace pdflib::detail {

template <class Job>
struct InOrderJobs {
    mutable std::mutex mutex;
    std::condition_variable work, done;
    std::deque<std::shared_ptr<Job>> jobs;  // in the order they came; done ones wait to be taken
    size_t bytes = 0;
    bool stopping = false;
    // Threads at once on jobs of one piece (the rest wait for pieces of larger ones).
    size_t mostOnOnePiece = size_t(-1);
    size_t onOnePiece = 0;
    std::vector<qv::SizedStackThread> threads;  // shallow: they run none of the library's readers

    InOrderJobs() = default;
    InOrderJobs(const InOrderJobs &) = delete;
    InOrderJobs &operator=(const InOrderJobs &) = delete;
    // Jobs not taken back are dropped.
    ~InOrderJobs()
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            stopping = true;
        }
        work.notify_all();
        for (qv::SizedStackThread &t : threads)
            t.join();
    }

    template <class Body>
    void start(int count, Body body)
    {
        threads.reserve(size_t(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i)
            threads.emplace_back(qv::SizedStackThread::kWorkerStackBytes, body);
    }

    // wakeOne: the job is work for one thread only.
    void push(std::shared_ptr<Job> job, bool wakeOne)
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            bytes += job->bytes;
            jobs.push_back(std::move(job));
        }
        // Waking every thread for one's work has each take the lock in turn for
        // nothing, and the owner's next call waits behind them.
        if (wakeOne)
            work.notify_one();
        else
            work.notify_all();
    }

    // A piece of the job is made (failure: why it could not be, or null); true for
    // its last, whose thread then finishes the job. Under the mutex.
    static bool pieceMade(Job &job, const std::exception_ptr &failure) noexcept
    {
        if (failure && !job.failure)
            job.failure = failure;
        return ++job.piecesDone == job.pieces;
    }

    // A job's memory is now `now`. Under the mutex.
    void held(Job &job, size_t now)
    {
        bytes -= job.bytes;
        job.bytes = now;
        bytes += job.bytes;
    }

    // A thread's life: named `name` (told apart in perf and top; a failure changes
    // nothing), it hands each piece it takes to take(job, index, lock), under the lock
    // (take returns with it held), till the stage stops.
    template <class Take>
    void serve(const char *name, Take take)
    {
        pthread_setname_np(pthread_self(), name);
        std::unique_lock<std::mutex> l(mutex);
        while (const std::shared_ptr<Job> job = waitForPiece(l)) {
            const bool onePiece = job->pieces == 1;
            onOnePiece += onePiece ? 1 : 0;
            take(job, job->nextPiece++, l);
            if (onePiece) {
                --onOnePiece;
                work.notify_one();  // a job of one piece may have waited for this thread's place
            }
        }
    }

    // Waits for a job with a piece left to take, the oldest first; null once stopping. Under l.
    std::shared_ptr<Job> waitForPiece(std::unique_lock<std::mutex> &l)
    {
        std::shared_ptr<Job> job;
        work.wait(l, [&] {
            if (stopping)
                return true;
            for (const std::shared_ptr<Job> &j : jobs)
                if (j->nextPiece < j->pieces && (j->pieces != 1 || onOnePiece < mostOnOnePiece)) {
                    job = j;
                    return true;
                }
            return false;
        });
        return stopping ? nullptr : job;
    }

    size_t inFlight() const
    {
        std::lock_guard<std::mutex> l(mutex);
        return jobs.size();
    }

    size_t bytesInFlight() const
    {
        std::lock_guard<std::mutex> l(mutex);
        return bytes;
    }

    bool oldestDone() const
    {
        std::lock_guard<std::mutex> l(mutex);
        return !jobs.empty() && jobs.front()->done;
    }

    // Waits until the oldest job is done. Only while one is in flight.
    std::shared_ptr<Job> takeOldest()
    {
        std::unique_lock<std::mutex> l(mutex);
        done.wait(l, [&] { return jobs.empty() || jobs.front()->done; });
        if (jobs.empty())
            throw std::logic_error("no picture in flight");
        std::shared_ptr<Job> job = std::move(jobs.front());
        jobs.pop_front();
        bytes -= job->bytes;
        return job;
    }
};

}  // namespace pdflib::detail
