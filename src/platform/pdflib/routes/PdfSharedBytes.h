#pragma once
// Private to the PDF layer: bytes held once for every context, read-only. Each thread
// has a library context of its own and opens each document itself, so each context
// reads for itself what it meets: a font program (PdfSharedFontPrograms.h) or a
// picture's stored bytes (PdfPictureReads.h) that several threads use were held once
// for each of them.
//
// The bytes are copied once into address space set aside for them and kept under a key
// of their kind's making, with a count of their users; a library buffer holds them as
// its own memory, one user each. The library's allocator of every context hands such
// memory back here (PdfPageBudget.cpp) when a buffer frees it, and a buffer grown or
// trimmed moves its bytes out first, so no call of the library needs to know. The
// bytes go when their last user lets them go. Bytes that find the space full are left
// to each context, as if never offered.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pdflib::detail {

enum class SharedKind { FontProgram, Picture };

struct SharedBytesCounts {
    size_t records = 0;  // kept now
    size_t bytes = 0;    // of the records kept now
};
SharedBytesCounts sharedBytesCounts(SharedKind kind);
// The pictures' bytes kept now (SharedKind::Picture), which the process budget counts
// (PdfProcessBudget.h). Cheap: one load.
int64_t sharedPictureBytes() noexcept;

// The bytes kept under `key`, with one user more, and the note kept with them; nullptr
// when none are kept. Never throws.
unsigned char *takeSharedBytes(const std::string &key, size_t *bytes, std::string *note = nullptr) noexcept;
// The bytes kept under `key`, one user more: those kept already, else a copy of `data`
// made now with `note` beside it; nullptr when they cannot be kept. Never throws.
unsigned char *shareBytes(SharedKind kind, const std::string &key, const unsigned char *data, size_t bytes,
                          const std::string &note = {}) noexcept;

// True when p is kept memory: only the allocator may free it, with releaseSharedBytes.
// Cheap: two comparisons.
bool isSharedBytes(const void *p) noexcept;
// The bytes the kept memory at p holds.
size_t sharedBytesAt(const void *p) noexcept;
// The key of the kept bytes that begin at p and are `bytes` long; false for any other
// memory. Never throws.
bool sharedBytesKey(const void *p, size_t bytes, std::string *key) noexcept;
// One user less of the kept memory at p.
void releaseSharedBytes(void *p) noexcept;

}  // namespace pdflib::detail
