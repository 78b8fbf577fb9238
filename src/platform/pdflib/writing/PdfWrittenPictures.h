#pragma once
// Private to the PDF layer: the pictures a document written as it is made has written,
// by digest (PdfPictureDigest.h), so that a picture given again is the image written
// before. Only the most recently used kMostKept are known: a report of thousands of
// pages would otherwise keep an entry for every picture it ever wrote, and a picture met
// again only after that many others is written once more, which costs its file bytes
// and no more. One owner thread.
#include "platform/pdflib/writing/PdfPictureDigest.h"

#include <cstddef>
#include <list>
#include <map>

namespace pdflib::detail {

class WrittenPictures {
public:
    static constexpr size_t kMostKept = 4096;
    explicit WrittenPictures(size_t mostKept = kMostKept) : mMostKept(mostKept > 0 ? mostKept : 1) {}

    // The image object of a picture of that digest and size written before, 0 when
    // none is known; one found is the most recently used from now on.
    int find(const PictureDigest &digest, int width, int height);
    // The picture just written; the one used longest ago goes once more are known.
    void add(const PictureDigest &digest, int num, int width, int height);
    size_t size() const { return mByDigest.size(); }

private:
    struct Written {
        int num = 0;
        int width = 0, height = 0;
        std::list<PictureDigest>::iterator use;
    };
    const size_t mMostKept;
    std::map<PictureDigest, Written> mByDigest;
    std::list<PictureDigest> mUse;  // most recently used first
};

}  // namespace pdflib::detail
