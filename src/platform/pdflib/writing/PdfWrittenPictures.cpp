#include "platform/pdflib/writing/PdfWrittenPictures.h"

namespace pdflib::detail {

int WrittenPictures::find(const PictureDigest &digest, int width, int height)
{
    const auto it = mByDigest.find(digest);
    // The size is in the digest already; it is asked again so that only a broken hash,
    // never a slip of ours, could take one picture for another.
    if (it == mByDigest.end() || it->second.width != width || it->second.height != height)
        return 0;
    mUse.splice(mUse.begin(), mUse, it->second.use);
    return it->second.num;
}

void WrittenPictures::add(const PictureDigest &digest, int num, int width, int height)
{
    const auto [it, added] = mByDigest.try_emplace(digest);
    if (added) {
        mUse.push_front(digest);
    } else {
        mUse.splice(mUse.begin(), mUse, it->second.use);
    }
    it->second = Written{num, width, height, mUse.begin()};
    if (mByDigest.size() > mMostKept) {
        mByDigest.erase(mUse.back());
        mUse.pop_back();
    }
}

}  // namespace pdflib::detail
