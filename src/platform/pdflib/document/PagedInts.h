#pragma once
// Private to the PDF layer: a table of ints, zero where never set, whose memory
// follows what is set rather than its length.
//
// A graft map is as long as the source's cross-reference, which for a file of
// millions of small objects is tens of megabytes per map, while a page copies a
// handful of them. Pages of the table are made on first write. Writes happen inside
// the library's frames, where a C++ exception must not pass: a page is allocated
// with calloc, and a failed allocation is told by a null slot for the caller to turn
// into a library failure.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace pdflib::detail {

class PagedInts {
public:
    // The table's length; call outside the library's frames (the page list grows).
    void resize(size_t n);
    size_t size() const { return mSize; }

    // The value at i, 0 where never set or past the end.
    int get(size_t i) const
    {
        if (i >= mSize)
            return 0;
        const int *page = mPages[i / kPage].get();
        return page ? page[i % kPage] : 0;
    }

    // The slot at i to write, its page made if need be; nullptr past the end or when
    // the page cannot be allocated.
    int *slot(size_t i);

    // Every page given back; the length stays.
    void clear();

    // The pages made now (tests see what the table holds).
    size_t pagesHeld() const;

private:
    static constexpr size_t kPage = 1024;
    struct Free {
        void operator()(int *p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<int, Free>> mPages;
    size_t mSize = 0;
};

}  // namespace pdflib::detail
