#pragma once
// Private to the PDF layer: a new document whose pages and pictures go to its file as
// they are added. The library's document keeps what is shared and small (fonts, the
// one resource dictionary, the catalog, the document information), written when the
// file ends; a page's content and dictionary are written at once, a picture's samples
// as soon as one of the threads has deflated them, in the order the pictures came. So
// memory holds the pictures in flight, never the pages written. A picture that comes
// again (the same pixels, size and form: PdfPictureDigest.h) is the image written
// before: only its digest is kept, and it never reaches the deflating threads.
#include "MuContext.h"
#include "PdfPictureDeflater.h"
#include "PdfPictureDigest.h"
#include "PdfStreamedFile.h"

#include <QImage>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pdflib {
struct StreamOptions;
}

namespace pdflib::detail {

class StreamedPages {
public:
    // Creates the file (throws PdfError). The library calls are made on the caller's
    // thread, always the same one.
    StreamedPages(fz_context *ctx, pdf_document *doc, const std::string &path, const StreamOptions &options);
    // Unfinished: the threads stop and the file is removed.
    ~StreamedPages();
    StreamedPages(const StreamedPages &) = delete;
    StreamedPages &operator=(const StreamedPages &) = delete;

    // The object number of an image XObject of the picture (8-bit RGB); its stream
    // follows. Waits for older pictures while those in flight fill the budget. A
    // picture given before (its digest) is the object made for it then.
    int image(const QImage &picture);
    // Writes a page: `page` is its dictionary (direct, the library's; /Type, /Parent
    // and /Contents are put here), `content` its content stream. Returns its index.
    int addPage(pdf_obj *page, const std::string &content);
    int pageCount() const { return int(mKids.size()); }
    // Writes the pictures in flight, every object of the library's document not yet
    // written, the page tree, the table and the trailer, and closes the file.
    void finish();
    bool finished() const { return mFinished; }

private:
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
    PictureDigester mDigester;
    struct Written {
        int num = 0;
        int width = 0, height = 0;
    };
    std::map<PictureDigest, Written> mWritten;  // every picture of the document so far
    std::deque<int> mPictureNums;   // of the pictures in flight, oldest first
    std::vector<int> mKids;         // the pages' object numbers, in order
    int mPagesNum = 0;              // the page tree's root
    bool mFinished = false;
};

}  // namespace pdflib::detail
