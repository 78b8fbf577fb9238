#pragma once
// Private to the PDF layer: a SHA-256 digest of what a picture writes as an image
// (its size, its pixels' form and the pixels themselves), so a document written as it
// is made can tell a picture it already wrote without keeping any picture to compare.
//
// The rows are hashed in stripes of a fixed height (from the picture's width alone),
// each stripe on whichever thread takes it, and the stripes' digests are hashed after
// the picture's form: two pictures have one digest only when their forms and every
// stripe agree, however many threads made it.
#include <QImage>

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pdflib::detail {

using PictureDigest = std::array<unsigned char, 32>;

class PictureDigester {
public:
    // About this many bytes of pixels a stripe: large enough that waking a thread
    // for it pays, small enough that a page's picture keeps several busy.
    static constexpr size_t kStripeBytes = size_t(256) << 10;

    // helpers: threads of its own that take stripes beside the caller's; 0: none.
    explicit PictureDigester(int helpers);
    ~PictureDigester();
    PictureDigester(const PictureDigester &) = delete;
    PictureDigester &operator=(const PictureDigester &) = delete;

    // The digest of the picture (not null), made on the caller's thread and the helpers.
    // One caller at a time. Throws PdfError when the hash cannot be made.
    PictureDigest digestOf(const QImage &picture);

    static int rowsPerStripe(const QImage &picture);
    // Stripe `index` of the picture alone: the digest of its rows' pixels.
    static PictureDigest stripe(const QImage &picture, int index);

private:
    void work();
    // Takes stripes of the current picture until none is left. Under mMutex (l).
    void takeStripes(std::unique_lock<std::mutex> &l);

    std::mutex mMutex;
    std::condition_variable mWork, mDone;
    const QImage *mPicture = nullptr;  // the caller's, while its stripes are taken
    int mStripes = 0, mNext = 0, mFinished = 0;
    std::vector<PictureDigest> mParts;
    std::string mFailure;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

}  // namespace pdflib::detail
