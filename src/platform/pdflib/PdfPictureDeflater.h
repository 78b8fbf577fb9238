#pragma once
// Private to the PDF layer: pictures turned into image samples (8-bit RGB rows without
// padding) and deflated on threads of their own, handed back in the order they came.
// A picture in flight holds memory until its owner takes it back: the owner keeps the
// pictures in flight within its budget by taking back the oldest (which waits for it).
// One owner thread; the threads touch nothing but the pictures and their streams.
#include "PdfDeflate.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pdflib::detail {

class PictureDeflater {
public:
    struct Result {
        int width = 0, height = 0;
        Deflated stream;
        std::string failure;  // not empty: the picture could not be deflated
    };

    // threads < 2: each picture is deflated on the caller's thread as it comes.
    PictureDeflater(int threads, int level);
    // Stops the threads; pictures not taken back are dropped.
    ~PictureDeflater();
    PictureDeflater(const PictureDeflater &) = delete;
    PictureDeflater &operator=(const PictureDeflater &) = delete;

    // The memory a picture holds while it is in flight: its pixels, until they are
    // turned into samples, and the samples, until they are deflated.
    static size_t bytesOf(const QImage &picture);

    void add(const QImage &picture);
    size_t inFlight() const;
    size_t bytesInFlight() const;
    bool oldestDone() const;
    // The oldest picture's stream; waits until it is done. Only while one is in flight.
    Result takeOldest();

private:
    struct Job {
        QImage picture;
        size_t bytes = 0;
        bool started = false, done = false;
        Result result;
    };
    // `packed` is called once the samples are made and the picture let go.
    static Result deflate(QImage picture, int level, const std::function<void()> &packed);
    static size_t samplesBytes(const QImage &picture);
    void work();

    const int mLevel;
    mutable std::mutex mMutex;
    std::condition_variable mWork, mDone;
    std::deque<std::shared_ptr<Job>> mJobs;  // in the order they came; done ones wait to be taken
    size_t mBytes = 0;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

}  // namespace pdflib::detail
