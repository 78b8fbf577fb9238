#include "pdf/rendering/PagePictureMemory.h"

#include "platform/rawbitmap/BlockCache.h"

#include <cstdlib>
#include <new>

namespace modPagePictureMemory {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

struct Block {
    uint8_t *memory = nullptr;
    size_t bytes = 0;
};

void release(void *info)
{
    const Block *b = static_cast<Block *>(info);
    qv::blockcache::give(b->memory, b->bytes);
    delete b;
}

}  // namespace

QImage newPicture(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > (int64_t(1) << 24) || height > (int64_t(1) << 24))
        return QImage();
    const int64_t rowBytes = width * 4;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    // Pictures share one cache with the comparer's bitmaps: a page picture that
    // dies leaves memory for the next page's picture, grey copy or mask.
    const size_t align = bytes >= 2 * kHugePage ? kHugePage : 64;
    Block block;
    block.memory = qv::blockcache::takeOrAllocate(bytes, align, &block.bytes);
    if (!block.memory)
        return QImage();
    Block *owned = new (std::nothrow) Block(block);
    if (!owned) {
        std::free(block.memory);
        return QImage();
    }
    // The picture owns the block from here on, whichever thread lets it go last.
    QImage picture(block.memory, int(width), int(height), qsizetype(rowBytes), QImage::Format_RGB32, release,
                   owned);
    if (picture.isNull())
        release(owned);
    return picture;
}

size_t keptBlocks() { return qv::blockcache::keptBlocks(); }

}  // namespace modPagePictureMemory
