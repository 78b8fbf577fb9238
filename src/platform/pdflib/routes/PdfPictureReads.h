#pragma once
// Private to the PDF layer: what the library reads and keeps of a picture.
// - The content parse (Document::parseContent) knows a picture by its name alone, but
//   the library loads the picture before it tells the parse of it: it reads the stored
//   bytes whole, undoes every filter in front of the picture's own codec (a JPEG inside
//   Flate: the whole JPEG) and keeps the picture in the context's cache. While a
//   PicturesUnread lives on a thread, the library's loads of pictures hand back none.
// - The library reads a picture's stored bytes into a buffer that it grows by half
//   again whenever it fills, and keeps that buffer while the picture lives, in every
//   context that drew it: up to a third of it unused. A buffer that only the picture
//   holds is trimmed to its bytes.
// - Every context reads a picture for itself, and the shown pair's two drawings, the
//   thumbnails and the check's threads each load a page of the same file at once: a
//   JPEG of 16 MB inside Flate was read and held three times over. The stored bytes of
//   a large picture of a file opened from disk are kept once for every document of its
//   file version (PdfSharedBytes.h), under the picture's place in the file; a context
//   that loads it while another reads it waits for that read (as a page waiting for
//   memory would, PdfProcessBudget.h) instead of reading it too, and stops waiting when
//   the reader's thread is written off, or within a look (kStopLook) of its own work's
//   stop or end: its load then fails, reading nothing, as stopped work does. The kept
//   bytes count against the process budget while any document holds them, in place of
//   the count of the page whose read kept them (PdfProcessBudget.h).
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <string>

namespace pdflib::detail {

class PicturesUnread {
public:
    PicturesUnread();
    ~PicturesUnread();
    PicturesUnread(const PicturesUnread &) = delete;
    PicturesUnread &operator=(const PicturesUnread &) = delete;
};

// The library's pdf_load_image, or no picture while a PicturesUnread lives on this thread.
fz_image *loadImageUnlessUnread(fz_context *ctx, pdf_document *doc, pdf_obj *obj);
// The library's pdf_load_compressed_stream, its buffer trimmed to its bytes, or over the
// bytes kept for every document of the file version when the picture is large.
fz_compressed_buffer *loadCompressedStreamTrimmed(fz_context *ctx, pdf_document *doc, int num, size_t worst_case);

// Where stream `num` of `doc` lies in the file version the document was opened from,
// as a key of `kind` ("picture", "font"): every document of that version that reads the
// stream from the file (unchanged in memory, repaired or not alike) reads the same
// bytes under it. False for a document of no file version. Never throws.
struct StreamPlace {
    char text[192];
};
bool streamPlaceOf(fz_context *ctx, pdf_document *doc, int num, const char *kind, StreamPlace *place) noexcept;

// One read of a stream for all the documents of its file version at a time, by its
// place: a load that finds another's read of the same place under way waits for it
// (standing by, and ending, as a large picture's load does above), then looks again for
// what that read kept. `take` looks for what is kept under the place, into `kept`; it is
// called with the turns' lock held, so it only takes other locks of its own.
enum class KeptRead {
    Taken,       // kept, taken into `kept`
    None,        // nothing kept: read it
    LeftToEach,  // never kept for all (too small, say): each load reads it for itself
};
enum class ReadTurn {
    Kept,   // another's read was kept: taken
    Mine,   // this load reads it, and ends the turn (endReadTurn)
    Alone,  // this load reads it for itself
    Ended,  // this load's work must end: it reads nothing
};
using TakeKeptRead = KeptRead (*)(const StreamPlace &place, void *kept) noexcept;
ReadTurn awaitReadTurn(fz_context *ctx, const StreamPlace &place, TakeKeptRead take, void *kept) noexcept;
void endReadTurn(const StreamPlace &place) noexcept;

// The file version (fileIdentity) a document was opened from, while it is open: its
// large pictures are read once for all the documents of that version. A document made
// in memory is named by none.
void nameFileVersion(const pdf_document *doc, const std::string &identity);
void forgetFileVersion(const pdf_document *doc);

// Since the program started: the large pictures the library read from a file version,
// and the loads that took another's read instead; and the loads waiting now for
// another's read of any stream (for tests).
struct LargePictureReads {
    uint64_t read = 0;
    uint64_t taken = 0;
    int waiting = 0;
};
LargePictureReads largePictureReads();

}  // namespace pdflib::detail
