#pragma once
// Private to the PDF layer: a SHA-256 digest of what a picture writes as an image (its
// size, its pixels' form and the pixels themselves), so a document written as it is
// made can tell a picture it already wrote without keeping any picture to compare.
//
// The rows are hashed in stripes of a fixed height (from the picture's width alone),
// each stripe on whichever thread takes it, and the stripes' digests are hashed after
// the picture's form: two pictures have one digest only when their forms and every
// stripe agree, however many threads made it.
//
// Pictures are digested on threads of their own, the oldest picture's stripes first,
// and handed back with their digests in the order they came, so the owner's thread
// goes on with its pages meanwhile. One owner thread.
#include "platform/pdflib/writing/PdfInOrderJobs.h"

#include <QImage>

#include <array>
#include <exception>
#include <string>
#include <vector>

namespace pdflib::detail {

using PictureDigest = std::array<unsigned char, 32>;

class PictureDigester {
public:
    // About this many bytes of pixels a stripe: large enough that waking a thread
    // for it pays, small enough that a page's picture keeps several busy.
    static constexpr size_t kStripeBytes = size_t(256) << 10;

    struct Result {
        QImage picture;  // handed back as it came
        PictureDigest digest{};
        std::string failure;  // not empty: the picture could not be hashed
    };

    // threads < 1: each picture is digested on the caller's thread as it comes.
    explicit PictureDigester(int threads);
    PictureDigester(const PictureDigester &) = delete;
    PictureDigester &operator=(const PictureDigester &) = delete;

    // The digest made on the caller's thread, as the threads make it. Throws PdfError.
    static PictureDigest digestHere(const QImage &picture);

    void add(const QImage &picture);  // not null
    size_t inFlight() const { return mJobs.inFlight(); }
    // The pixels of the pictures not taken back.
    size_t bytesInFlight() const { return mJobs.bytesInFlight(); }
    bool oldestDone() const { return mJobs.oldestDone(); }
    // The oldest picture and its digest, or why it could not be made; waits until it is
    // digested. Only while one is in flight.
    Result takeOldest();

    static int rowsPerStripe(const QImage &picture);
    static int stripesOf(const QImage &picture);
    // Stripe `index` of the picture alone: the digest of its rows' pixels.
    static PictureDigest stripe(const QImage &picture, int index);
    // The picture's digest from its stripes' digests, in order.
    static PictureDigest joined(const QImage &picture, const std::vector<PictureDigest> &stripes);

private:
    struct Job {
        QImage picture;
        size_t bytes = 0;
        int pieces = 0, nextPiece = 0, piecesDone = 0;  // the picture's stripes
        std::vector<PictureDigest> parts;
        std::exception_ptr failure;  // of a stripe, or of the whole; told in words by takeOldest
        bool done = false;
        Result result;
    };
    void work();

    const int mThreadCount;
    InOrderJobs<Job> mJobs;
};

}  // namespace pdflib::detail
