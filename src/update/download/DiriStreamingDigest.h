#pragma once
// The MD5 digest of a stream of slices, taken on a thread of its own so the thread
// that receives them (a transfer) goes on at once: slices are gathered into blocks and
// handed over through a bounded queue (a receiver faster than the digest waits for
// it, so memory stays within the bound). Fed and finished by one thread; destroyed
// unfinished, it drops what waits.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Diri {

class StreamingDigest {
public:
    StreamingDigest();
    ~StreamingDigest();
    StreamingDigest(const StreamingDigest &) = delete;
    StreamingDigest &operator=(const StreamingDigest &) = delete;

    void add(const char *data, size_t size);
    // Upper-case hexadecimal, as HashOfFile gives it; empty after a failure. Once.
    QString finish();

private:
    void push(QByteArray block);
    void digestLoop();

    static constexpr qsizetype kBlockBytes = 1 << 20;
    static constexpr size_t kQueuedBlocks = 32;

    QByteArray mBlock;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<QByteArray> mQueue;
    bool mEnd = false;
    bool mOk = true;
    QString mHex;
    std::thread mThread;
};

}  // namespace Diri
