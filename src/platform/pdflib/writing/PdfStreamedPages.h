#pragma once
// Private to the PDF layer: a new document whose pages and pictures go to its file as
// they are added. The library's document keeps what is shared and small (fonts, the
// one resource dictionary, the catalog, the document information), written when the
// file ends; a page's content and dictionary are written at once, a picture's samples
// as soon as one of the threads has deflated them, in the order the pictures came. So
// memory holds the pictures in flight, never the pages written. A picture that comes
// again (the same pixels, size and form: PdfPictureDigest.h) is the image written
// before: the pictures are digested first, on threads of their own, and only those
// never seen reach the deflating threads; of the others only the digests are kept,
// of the most recently used few thousand (PdfWrittenPictures.h).
// The picture given last, given again (its own pixels, unchanged: one picture shared by
// both pages of a pair), is that image at once, without a digest.
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/writing/PdfPictureDeflater.h"
#include "platform/pdflib/writing/PdfPictureDigest.h"
#include "platform/pdflib/writing/PdfStreamedFile.h"
#include "platform/pdflib/writing/PdfWrittenPictures.h"

#include <QImage>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pdflib {
struct StreamOptions;
}

namespace pdflib::detail {

class StreamedPages {
public:
    // Names a picture's image object for the pages: called on the caller's thread once
    // the image a picture goes in as is known (in the order the pictures came, before finish() returns).
    using NameImage = std::function<void(const std::string &name, int num)>;

    // Creates the file (throws PdfError). The library calls are made on the caller's
    // thread, always the same one.
    StreamedPages(fz_context *ctx, pdf_document *doc, const std::string &path, const StreamOptions &options,
                  NameImage nameImage);
    // Unfinished: the threads stop and the file is removed.
    ~StreamedPages();
    StreamedPages(const StreamedPages &) = delete;
    StreamedPages &operator=(const StreamedPages &) = delete;

    // The picture (8-bit RGB) goes in as the image XObject that `name` is given to: one
    // of its own, whose stream follows, or the one a picture given before (its digest)
    // went in as. Waits for older pictures while those in flight fill the budget.
    void image(const QImage &picture, const std::string &name);
    // Writes a page: `page` is its dictionary (direct, the library's; /Type, /Parent
    // and /Contents are put here), `content` its content stream. Returns its index.
    int addPage(pdf_obj *page, const std::string &content);
    int pageCount() const { return int(mKids.size()); }
    // Writes the pictures in flight, every object of the library's document not yet
    // written, the page tree, the table and the trailer, and closes the file.
    void finish();
    bool finished() const { return mFinished; }

private:
    // The oldest picture waiting goes in as the image it is, or to be deflated.
    void placeOldestPicture();
    bool oldestPlaceable() const { return !mWaiting.empty() && (mWaiting.front().again || mDigester.oldestDone()); }
    // A picture to deflate: its image object, named.
    void deflate(const QImage &picture, const std::string &name);
    void writeOldestPicture();
    void writeStored(int num);
    std::string printed(pdf_obj *obj) const;

    fz_context *mCtx;
    pdf_document *mDoc;
    const int mLevel;
    const size_t mBudget;
    const size_t mMostInFlight;
    StreamedFile mFile;
    PictureDeflater mDeflater;
    const bool mPicturesOnce;
    const NameImage mNameImage;
    PictureDigester mDigester;
    struct Waiting {
        std::string name;
        bool again = false;  // the picture before it again: it has no digest of its own
    };
    std::deque<Waiting> mWaiting;  // the pictures being digested or given again, oldest first
    qint64 mLastKey = 0;           // the picture given last (QImage::cacheKey); 0: none
    int mLastNum = 0;              // the image object of the last picture placed
    WrittenPictures mWritten;  // the pictures written, the most recently used of them
    std::deque<int> mPictureNums;   // of the pictures in flight, oldest first
    std::vector<int> mKids;         // the pages' object numbers, in order
    int mPagesNum = 0;              // the page tree's root
    bool mFinished = false;
};

}  // namespace pdflib::detail
