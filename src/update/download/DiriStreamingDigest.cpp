/*
 * Computes an MD5 digest on a worker thread while the feeding thread goes on delivering bytes.
 * Slices are gathered into 1 MiB blocks and queued; digestLoop takes them off in order and leaves
 * its result in mHex. One mutex guards the queue, the end flag and the result, and one condition
 * variable wakes both sides. finish lets the queue drain before it joins the thread, while the
 * destructor empties it first.
 */
#include "update/download/DiriStreamingDigest.h"

#include <openssl/evp.h>

#include <memory>

namespace Diri {

StreamingDigest::StreamingDigest()
{
    mBlock.reserve(kBlockBytes);
    mThread = std::thread([this] { digestLoop(); });
}

StreamingDigest::~StreamingDigest()
{
    // Unfinished: what waits is dropped, a stopped transfer is not held up by it.
    {
        const std::lock_guard lock(mMutex);
        mQueue.clear();
        mEnd = true;
    }
    mChanged.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void StreamingDigest::add(const char *data, size_t size)
{
    while (size > 0) {
        // A slice of 2.5 MiB that meets an empty block is pushed as two full blocks, and the last
        // 0.5 MiB stays in mBlock for the next add or for finish.
        const size_t room = size_t(kBlockBytes - mBlock.size());
        const size_t take = std::min(room, size);
        mBlock.append(data, qsizetype(take));
        data += take;
        size -= take;
        if (mBlock.size() == kBlockBytes) {
            push(std::move(mBlock));
            mBlock = QByteArray();
            mBlock.reserve(kBlockBytes);
        }
    }
}

void StreamingDigest::push(QByteArray block)
{
    std::unique_lock lock(mMutex);
    // At 32 waiting blocks, 32 MiB, the feeder sleeps here until digestLoop takes one off.
    mChanged.wait(lock, [this] { return mQueue.size() < kQueuedBlocks; });
    mQueue.push_back(std::move(block));
    mChanged.notify_all();
}

QString StreamingDigest::finish()
{
    if (!mThread.joinable())
        return mHex;
    if (!mBlock.isEmpty())
        push(std::move(mBlock));
    mBlock = QByteArray();
    {
        const std::lock_guard lock(mMutex);
        mEnd = true;
    }
    mChanged.notify_all();
    mThread.join();
    return mHex;
}

void StreamingDigest::digestLoop()
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    for (;;) {
        QByteArray block;
        {
            std::unique_lock lock(mMutex);
            mChanged.wait(lock, [this] { return mEnd || !mQueue.empty(); });
            // Waking to an empty queue means that mEnd is set, so blocks queued before finish are
            // still digested.
            if (mQueue.empty())
                break;
            block = std::move(mQueue.front());
            mQueue.pop_front();
        }
        mChanged.notify_all();
        // After a failure, blocks are still taken off undigested; otherwise a feeder waiting in
        // push would never wake.
        ok = ok && EVP_DigestUpdate(context.get(), block.constData(), size_t(block.size())) == 1;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context.get(), out, &length) == 1;
    const QString hex =
        ok ? QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(length)).toHex().toUpper()) : QString();
    const std::lock_guard lock(mMutex);
    mHex = hex;
}

}  // namespace Diri
