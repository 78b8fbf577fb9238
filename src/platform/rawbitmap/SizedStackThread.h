#pragma once
// A thread with a stack of the size its work needs, for the pools of workers that run
// plain loops over pixels and bytes (the bands of a kernel, a picture deflated or
// digested) and none of the PDF library's readers. Every other thread takes the
// process's default, as deep as the main thread's stack and never below 8 MiB
// (platform/pdflib/context/PdfThreadStacks.cpp), which the library's recursive readers
// need; these pools start a thread per processor and more, and at that depth would set
// aside hundreds of megabytes of address space for stacks a few pages deep. Joined as std::thread is: one still joinable when
// it goes ends the program, and an exception that leaves its body too.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

namespace qv {

class SizedStackThread {
public:
    // What a pool's worker needs: a loop, a lock, a call into libdeflate or SHA-256.
    static constexpr size_t kWorkerStackBytes = size_t(1) << 20;

    SizedStackThread() = default;
    // Throws std::system_error, as std::thread does, when no thread can be had.
    SizedStackThread(size_t stackBytes, std::function<void()> body)
    {
        auto owned = std::make_unique<std::function<void()>>(std::move(body));
        pthread_attr_t attr;
        int rc = pthread_attr_init(&attr);
        if (rc == 0) {
            pthread_attr_setstacksize(&attr, stackBytes);
            rc = pthread_create(&mThread, &attr, &run, owned.get());
            pthread_attr_destroy(&attr);
        }
        if (rc != 0)
            throw std::system_error(rc, std::generic_category(), "a thread could not be started");
        owned.release();  // the thread's own now: run() lets it go
        mJoinable = true;
    }
    SizedStackThread(SizedStackThread &&other) noexcept
        : mThread(other.mThread), mJoinable(std::exchange(other.mJoinable, false))
    {
    }
    SizedStackThread &operator=(SizedStackThread &&other) noexcept
    {
        if (mJoinable)
            std::terminate();
        mThread = other.mThread;
        mJoinable = std::exchange(other.mJoinable, false);
        return *this;
    }
    SizedStackThread(const SizedStackThread &) = delete;
    SizedStackThread &operator=(const SizedStackThread &) = delete;
    ~SizedStackThread()
    {
        if (mJoinable)
            std::terminate();
    }

    bool joinable() const { return mJoinable; }
    void join()
    {
        pthread_join(mThread, nullptr);
        mJoinable = false;
    }

private:
    static void *run(void *arg) noexcept
    {
        const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()> *>(arg));
        (*body)();
        return nullptr;
    }

    pthread_t mThread{};
    bool mJoinable = false;
};

}  // namespace qv
