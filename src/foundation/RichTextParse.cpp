#include "foundation/RichTextParse.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_set>

namespace modRichTextBounds::parse {

// Every allocation of one reading, released together; and the watch over the depth
// and the attributes the reader reaches, which ends the reading (a jump out of the
// reader's C code, whose every allocation is this pool's) where one is passed.
class Pool {
public:
    enum class Stop { None, Depth, Attributes };

    Pool() = default;
    ~Pool() { clear(); }
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    // Null when the reading was stopped.
    GumboOutput *read(const char *data, size_t size);
    Stop stopped() const { return stop; }
    // Where the page is to be read on from (or, stopped by a tag's attributes, where
    // that tag starts), in bytes from the start of this reading.
    size_t stoppedAt() const { return at; }

private:
    struct alignas(alignof(std::max_align_t)) Header {
        Header *prev;
        Header *next;
        size_t size;
    };

    static void *allocate(void *pool, size_t size) { return static_cast<Pool *>(pool)->take(size); }
    static void deallocate(void *pool, void *p) { static_cast<Pool *>(pool)->give(p); }
    void *take(size_t size);
    void give(void *p);
    void clear();
    void watch();
    size_t tagStart() const;
    [[noreturn]] void end(Stop why);

    Header *last = nullptr;
    // Allocations of a node's size: the reader's nodes (and some of its other arrays).
    std::unordered_set<const void *> nodeSized;
    const GumboNode *pending = nullptr;  // the latest node, not yet placed in the tree
    const GumboAttribute *firstAttribute = nullptr;  // of the tag being read
    int attributes = 0;                  // of the tag being read, none placed yet
    size_t furthest = 0;                 // the latest start of a node placed
    Stop stop = Stop::None;
    size_t at = 0;
    const char *input = nullptr;
    std::jmp_buf jump{};
};

void *Pool::take(size_t size)
{
    watch();
    if (size == sizeof(GumboAttribute) && ++attributes > kMaxParsedAttributes)
        end(Stop::Attributes);
    const bool first = size == sizeof(GumboAttribute) && attributes == 1;
    auto *h = static_cast<Header *>(std::malloc(sizeof(Header) + size));
    if (!h)
        std::abort();  // as the reader does with its own allocator
    h->prev = last;
    h->next = nullptr;
    h->size = size;
    if (last)
        last->next = h;
    last = h;
    void *p = h + 1;
    if (size == sizeof(GumboNode)) {
        // Zeroed, so that what is read of an array of that size is never undefined.
        std::memset(p, 0, size);
        nodeSized.insert(p);
        pending = static_cast<const GumboNode *>(p);
        attributes = 0;
        firstAttribute = nullptr;
    }
    if (first) {
        std::memset(p, 0, size);
        firstAttribute = static_cast<const GumboAttribute *>(p);
    }
    return p;
}

void Pool::give(void *p)
{
    if (!p)
        return;
    if (nodeSized.erase(p) > 0 && pending == p)
        pending = nullptr;
    Header *h = static_cast<Header *>(p) - 1;
    // The attributes of a tag the reader passes over go with it.
    if (h->size == sizeof(GumboAttribute) && attributes > 0)
        --attributes;
    if (p == firstAttribute)
        firstAttribute = nullptr;
    if (h->prev)
        h->prev->next = h->next;
    if (h->next)
        h->next->prev = h->prev;
    else
        last = h->prev;
    std::free(h);
}

void Pool::clear()
{
    while (last) {
        Header *h = last;
        last = h->prev;
        std::free(h);
    }
    nodeSized.clear();
    pending = nullptr;
}

namespace {

// A node's type read as the number it is: an array of a node's size holds other numbers.
unsigned typeOf(const GumboNode *n)
{
    std::underlying_type_t<GumboNodeType> type;
    std::memcpy(&type, &n->type, sizeof type);
    return unsigned(type);
}

}  // namespace

// Once the latest node stands in the tree (its parent a node that holds it where it
// says), how deep: its ancestors are nodes of the tree.
void Pool::watch()
{
    const GumboNode *n = pending;
    if (!n || typeOf(n) > GUMBO_NODE_TEMPLATE || !n->parent || !nodeSized.count(n->parent))
        return;
    const GumboNode *parent = n->parent;
    const unsigned parentType = typeOf(parent);
    if (parentType != GUMBO_NODE_DOCUMENT && parentType != GUMBO_NODE_ELEMENT && parentType != GUMBO_NODE_TEMPLATE)
        return;
    const bool isElement = parentType != GUMBO_NODE_DOCUMENT;
    const GumboVector &siblings = isElement ? parent->v.element.children : parent->v.document.children;
    if (n->index_within_parent >= siblings.length || siblings.data[n->index_within_parent] != n)
        return;
    pending = nullptr;
    int depth = 0;
    for (const GumboNode *p = parent; p; p = p->parent) {
        if (++depth > kMaxParsedDepth)
            end(Stop::Depth);
    }
    const bool hasElement = n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE;
    furthest = std::max<size_t>(furthest, hasElement ? n->v.element.start_pos.offset : n->v.text.start_pos.offset);
}

// The first attribute's name stands in the page where it says (else this was no
// attribute), and its tag starts at the last '<' before it.
size_t Pool::tagStart() const
{
    const GumboAttribute *a = firstAttribute;
    if (!a || a->original_name.data != input + a->name_start.offset)
        return furthest;
    size_t tag = a->name_start.offset;
    while (tag > 0 && input[tag] != '<')
        --tag;
    return std::max(tag, furthest);
}

void Pool::end(Stop why)
{
    stop = why;
    at = why == Stop::Attributes ? tagStart() : furthest;
    std::longjmp(jump, 1);
}

GumboOutput *Pool::read(const char *data, size_t size)
{
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Pool::allocate;
    options.deallocator = &Pool::deallocate;
    options.userdata = this;
    options.max_errors = 0;  // none kept: only the tree is read
    input = data;
    // Nothing between here and the jump back has a destructor to run: the reader is C,
    // and what it allocated is released with the pool.
    if (setjmp(jump) != 0) {
        clear();
        return nullptr;
    }
    return gumbo_parse_with_options(&options, data, size);
}

bool readTrees(const QByteArray &html, const std::function<void(const GumboNode *document, bool last)> &visit)
{
    size_t start = 0;
    const size_t size = size_t(html.size());
    while (start < size) {
        const char *data = html.constData() + start;
        size_t next = size;
        bool unread = false;
        {
            Pool whole;
            if (const GumboOutput *out = whole.read(data, size - start)) {
                visit(out->document, true);
                return false;
            }
            // Read again up to where it stopped, and on from there in a reading of its own.
            unread = whole.stopped() == Pool::Stop::Attributes;
            next = start + whole.stoppedAt();
        }
        if (next <= start)
            return true;
        Pool part;
        const GumboOutput *out = part.read(data, next - start);
        if (!out)
            return true;
        visit(out->document, unread);
        if (unread)
            return true;
        start = next;
    }
    return false;
}

}  // namespace modRichTextBounds::parse
