#pragma once
// Memory for page pictures. A page picture is megabytes of memory that the kernel
// hands over page by page, zeroed, on first touch, and takes back when it is freed:
// rendering page after page, that costs about as much as the drawing of a light page.
// Blocks of pictures that have died are kept for the next ones (about as many as
// the all-pages check has in flight, in the cache the comparer's bitmaps use
// too), and large ones are asked for in huge pages.
//
// The pictures alive at once stay within a budget: a picture that would go beyond
// it waits until others come back. One that waited too long (every picture held by
// pairs that wait for theirs), or that alone is larger than the budget, is made beyond
// it, but never beyond the process's memory budget (pdflib::processMemoryBudget, what
// the program's work on pages may hold at once): such a picture is refused, and a
// page whose pair cannot have its pictures within that budget fails before it is drawn
// (pairOutOfBudget). Safe on any thread.
#include <QImage>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace modPagePictureMemory {

// A new RGB32 picture of the size over such memory, its pixels not initialised
// unless *white says they are all white already (a block given back white); a
// null picture when the memory cannot be had (*why says why). The caller has checked
// the size.
QImage newPicture(int64_t width, int64_t height, bool *white = nullptr, std::string *why = nullptr);

// Empty when `pictures` pictures of width x height pixels fit the process's memory
// budget together; else why not, in words a user can act on.
std::string pairOutOfBudget(int64_t width, int64_t height, int pictures);

// The bytes of pictures alive at once before a new one waits (the render threads'
// look-ahead budget unless set), and how long it waits at most.
void setBudget(size_t bytes, std::chrono::milliseconds longestWait = std::chrono::seconds(2));
size_t budgetBytes();
// The bytes of the pictures alive now, and of those waiting for memory (for tests).
size_t liveBytes();
size_t waitingPictures();

// The blocks kept for reuse now (for tests).
size_t keptBlocks();

}  // namespace modPagePictureMemory
