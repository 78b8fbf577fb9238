/*
 * Splits each index into a page number and an offset within that page of 1,024 ints, making pages
 * as they are written.
 */
#include "platform/pdflib/document/PagedInts.h"

namespace pdflib::detail {

void PagedInts::resize(size_t n)
{
    // Rounded up: 1,024 ints take one page, 1,025 take two.
    mPages.resize((n + kPage - 1) / kPage);
    mSize = n;
}

int *PagedInts::slot(size_t i)
{
    if (i >= mSize)
        return nullptr;
    auto &page = mPages[i / kPage];
    if (!page)
        page.reset(static_cast<int *>(std::calloc(kPage, sizeof(int))));
    return page ? page.get() + i % kPage : nullptr;
}

size_t PagedInts::pagesHeld() const
{
    size_t held = 0;
    for (const auto &page : mPages)
        held += page ? 1 : 0;
    return held;
}

void PagedInts::clear()
{
    for (auto &page : mPages)
        page.reset();
}

}  // namespace pdflib::detail
