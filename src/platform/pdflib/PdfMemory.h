#pragma once
// How much the PDF library may keep cached (fonts, images, decoded streams) in each
// thread's context. Every thread that reads or renders PDFs has a context of its own,
// so the program sets one total for the machine and shares it out.
#include <cstddef>
#include <cstdint>

namespace pdflib {

// The cache of contexts made from now on (existing ones keep theirs); at least 8 MiB.
void setContextStoreBytes(size_t bytes);
size_t contextStoreBytes();

// What the library may allocate, beyond what it held, while it draws or reads one
// page: a damaged picture that claims billions of pixels fails its page instead of
// taking gigabytes. A drawing may take kPageWorkBytes and twice the bytes of the
// picture drawn (which is the caller's memory and not counted): a transparency group
// or a soft mask is drawn into a picture of its own, and a picture in the page drawn
// at about its own resolution is decoded whole (an honest A4 scan at 1000 dpi must
// still draw: memory_budget.sh). A record of the page and each drawing of it count on
// their own; reading a page's text or content may take kPageWorkBytes.
constexpr int64_t kPageWorkBytes = int64_t(512) << 20;
int64_t pageWorkAllowance(int64_t pictureBytes);

// A page's work that grows past kTurnWorkBytes beyond what its picture explains (twice
// the picture, as in its allowance) goes on only in its turn: one such page at a time
// in the process, the others waiting inside their allocation until it ends. A page of
// one string of millions of characters builds a text object of hundreds of megabytes
// whichever thread draws it, and the two pages on display and their thumbnails were
// drawn at once. The wait never lasts for ever: a page whose render is stopped stops
// waiting, and a page goes on without the turn while the page that holds it waits for
// another's work (or is written off). Pages that stay below the mark never wait for it.
constexpr int64_t kTurnWorkBytes = int64_t(16) << 20;
// The pages waiting for that turn now (for tests).
int processTurnWaiting();

// What the work on pages under way on every thread may hold at once, each page within
// its own allowance (a page that would go past it waits for others to give theirs
// back): the smaller of a quarter of the machine's memory and 1 GB, or the megabytes
// that QUORVEL_MEMORY_BUDGET_MB in the environment names.
int64_t processMemoryBudget();
void setProcessMemoryBudget(int64_t bytes);
// The bytes the pages under way hold of it now, and the pages waiting for room (for tests).
int64_t processMemoryHeld();
int processMemoryWaiting();

// What the documents opened on the calling thread (those not held against the budget,
// PdfDocumentBudget.h) and the work on their pages have left held in its context, net,
// since its documents were last let go (forgetThreadDocumentsKept): the library keeps
// every object it read for a page as long as the document is open, so a thread that
// draws page after page of a file of hundreds of thousands of pages holds them all.
int64_t threadDocumentsKept();
// The calling thread has closed the documents that held it.
void forgetThreadDocumentsKept();

// Some open waits for room for a document whose own memory is large against the budget
// (a file of millions of objects): caches that keep such documents between jobs close
// them (Document::heldOfBudget) when their thread is between jobs.
bool documentRoomWanted();
// What such documents open now hold of the budget (for tests and benchmarks).
int64_t documentMemoryHeld();

}  // namespace pdflib
