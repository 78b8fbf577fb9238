#pragma once
// Font programs held once for every context. Each render thread has a library context
// of its own and opens each document itself, so each context read every font program
// it met into memory of its own: with every core checking a pair, and the two
// documents of a pair embedding the same fonts, a manual's font programs were held
// many times over, a large part of a check's memory (benchmarks/README.md).
//
// A program the library reads to make a font of is kept once (PdfSharedBytes.h), under
// its bytes' SHA-256, and the font is made over the copy kept; the copy goes when the
// last font (of any context) made over it lets it go. Each context also inflated and
// hashed every program it met before it found the copy kept (a tenth of a check's
// drawing on a manual's embedded fonts): a program read in full from a file version is
// taken by the other documents of that version by its place in the file, unread. Every
// thread meets a document's fonts at its first pages, all at once, before any copy is
// kept: a load of a program that another context reads now waits for that read and
// takes its copy (PdfPictureReads.h), so each program is inflated once.
//
// The library's font making reaches it through PdfRoutes.cpp (PdfSharedFontProgramsRouted.h).
#include <cstddef>
#include <cstdint>

namespace pdflib {

struct SharedFontProgramCounts {
    size_t programs = 0;     // kept now
    size_t bytes = 0;        // of the programs kept now
    uint64_t fontsMade = 0;  // over a kept program, since the program started
    uint64_t programsRead = 0;   // read from a file version and kept, since the program started
    uint64_t programsTaken = 0;  // loads that took a program kept from their file version, unread
};
SharedFontProgramCounts sharedFontProgramCounts();

}  // namespace pdflib
