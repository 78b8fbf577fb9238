#pragma once
// A digest of everything a page's picture is drawn from, so that two pages whose
// digests match are known to draw the same pixels under the same render settings
// without drawing either.
//
// The digest covers the page dictionary with its inherited /Resources, /MediaBox,
// /CropBox and /Rotate, every object reached from it (content, resources, fonts,
// pictures, forms, annotations), each stream's bytes (decoded where the stream has
// no filter or only lossless general ones, Flate, LZW, RunLength and the ASCII
// encodings, so a copy saved with its streams stored otherwise matches; as stored
// where a picture codec is among them), the state of every
// optional-content group reached (the visibilities a render applies) and the
// document's optional-content settings that decide how groups are judged. Objects
// are read by what they hold, not by their object numbers, so equal objects under
// other numbers give the same digest; a reference back to an object being read (a
// form listed in the resources it uses) is read as how far back it leads. References
// that draw nothing (/Parent, an annotation's /P, /Popup, actions and destinations)
// are left out.
//
// A page whose inputs cannot all be read (a missing or damaged object, a stream that
// cannot be loaded) or nest too deep has no digest: it must be drawn.
#include "platform/pdflib/PdfDocument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pdflib {

using PageInputDigest = std::array<uint8_t, 32>;

class PageInputDigests {
public:
    // `layers`: the layer visibilities by index that renders of the document apply;
    // layers beyond its end keep the document's own state. The document must outlive
    // this object and stay unchanged while it is used; same thread as the document.
    PageInputDigests(const Document &doc, std::vector<bool> layers);
    ~PageInputDigests();
    PageInputDigests(const PageInputDigests &) = delete;
    PageInputDigests &operator=(const PageInputDigests &) = delete;

    // Page `index` (from 0); none when its inputs cannot be known in full, or when the
    // thread's work or its job is stopped. Objects shared between pages are read once,
    // and streams the first look below decoded are not decoded again.
    std::optional<PageInputDigest> page(int index);
    // The bytes of page `index`'s content streams as the digest reads them (decoded or
    // as stored), summed: a first look that costs little next to reading the page's
    // resources, as pages whose sums differ have different digests. None when they
    // cannot be read.
    std::optional<int64_t> contentBytes(int index);

    const std::vector<bool> &layers() const { return mLayers; }

    struct Walk;

private:
    // The walk, once `index` is known to be a page and the work is not stopped; under the
    // call guard.
    Walk *walkOver(int index);
    const Document &mDoc;
    std::vector<bool> mLayers;
    std::unique_ptr<Walk> mWalk;
};

}  // namespace pdflib
