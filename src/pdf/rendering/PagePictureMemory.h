#pragma once
// Memory for page pictures. A page picture is megabytes of memory that the kernel
// hands over page by page, zeroed, on first touch, and takes back when it is freed:
// rendering page after page, that costs about as much as the drawing of a light page.
// Blocks of pictures that have died are kept for the next ones (about as many as
// the all-pages check has in flight, in the cache the comparer's bitmaps use
// too), and large ones are asked for in huge pages. Safe on any thread.
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace modPagePictureMemory {

// A new RGB32 picture of the size over such memory, its pixels not initialised; a
// null picture when the memory cannot be had. The caller has checked the size.
QImage newPicture(int64_t width, int64_t height);

// The blocks kept for reuse now (for tests).
size_t keptBlocks();

}  // namespace modPagePictureMemory
