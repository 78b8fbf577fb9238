#pragma once
// Private to the PDF layer: the groups of a document's layers read from their object
// stream with each string cut to its beginning. The library parses a stream whole when
// one object of it is read, every string of it into memory: a file giving 10,000 groups
// names of 65,536 characters had the open lex and hold 655 MB of names, of which no
// more than a kilobyte each is ever shown or handed on (PdfLayerNames.h).
//
// An object is read from the stream's decoded bytes, its text cut (a string's end left
// off after its first kShortStringBytes bytes, at a whole escape or hex pair) and then
// parsed by the library, so each key and value is the library's; anything read here in
// a way the library may not read alike is left to the library.
#include "platform/pdflib/PdfDocument.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdflib::detail {

// A string cut here keeps at least this many of its bytes: more than boundedGroupNameText
// reads of a name, and the print of a string (PdfLayerRead.cpp) reads fewer.
constexpr size_t kShortStringBytes = 4 * Document::kLayerNameBytes + 8;

// The text of one object `raw` (its value, as an object stream holds it) with every
// string longer than kShortStringBytes cut to a beginning of at least that many bytes,
// which the library parses as the same bytes as the whole string's beginning. Nothing
// where the text is written in a way not cut here (a string without its end, a hex
// string with other characters than hex digits and white space).
std::optional<std::string> shortObjectText(std::string_view raw);

// Objects read by readShortObjects, let go with it.
class ShortObjects {
public:
    ShortObjects(fz_context *ctx, size_t count) : mCtx(ctx), mObjects(count, nullptr) {}
    ~ShortObjects();
    ShortObjects(ShortObjects &&other) noexcept : mCtx(other.mCtx), mObjects(std::move(other.mObjects)) {}
    ShortObjects(const ShortObjects &) = delete;
    ShortObjects &operator=(const ShortObjects &) = delete;
    ShortObjects &operator=(ShortObjects &&) = delete;
    // Borrowed; null where the library is to read the object.
    pdf_obj *at(size_t i) const { return i < mObjects.size() ? mObjects[i] : nullptr; }
    void set(size_t i, pdf_obj *obj) { mObjects[i] = obj; }
    size_t read() const;  // how many are not null

private:
    fz_context *mCtx;
    std::vector<pdf_obj *> mObjects;
};

// Objects `nums` of object stream `stream` of `doc`, each parsed by the library from
// its text cut by shortObjectText, in the order of `nums`; null where the library is to
// read it (held by it already, not in that stream, listed there oddly, or a /Name whose
// text a cut would change). Throws nothing: an unreadable stream leaves the rest to the
// library. Outside the library's frames.
ShortObjects readShortObjects(fz_context *ctx, pdf_document *doc, int stream, const std::vector<int> &nums);

}  // namespace pdflib::detail
