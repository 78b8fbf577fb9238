#include "platform/pdflib/document/PdfLayerRead.h"

#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfLayerShortRead.h"
#include "platform/pdflib/document/PdfLayerTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace pdflib::detail {

namespace {

std::atomic<int64_t> gReadCompares{kLayerReadCompares};

// An entry the library matches by content (two groups alike in every key are one to it)
// is found here through a print of its content; prints alike that are no match are
// compared this many times in all, and then the entries left are found by their object
// number alone, as files mean them.
constexpr int64_t kMostMismatches = 1'000'000;
// How far a print looks into an object: an array or dictionary of more items, or one
// nested deeper, is printed by its kind and length only (alike prints cost a compare).
constexpr int kPrintDepth = 8;
constexpr int kPrintWidth = 256;
constexpr size_t kPrintStringBytes = 256;
// /Order nested deeper than this is taken as long: the library's count walks it all.
constexpr int kOrderDepth = 32;

uint64_t mix(uint64_t h, uint64_t v)
{
    uint64_t x = h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t bytesPrint(uint64_t kind, const char *s, size_t n)
{
    uint64_t h = 0xcbf29ce484222325ull ^ kind;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ull;
    return mix(h, n);
}

// A print of obj (not followed when it is a reference) such that any two objects the
// library's pdf_objcmp takes as alike print alike. Plain library calls: it runs inside mu.
uint64_t print(fz_context *ctx, pdf_obj *obj, int depth)
{
    if (pdf_is_indirect(ctx, obj))
        return mix(mix(1, uint64_t(uint32_t(pdf_to_num(ctx, obj)))), uint64_t(uint32_t(pdf_to_gen(ctx, obj))));
    if (obj == PDF_NULL)
        return 2;
    if (obj == PDF_TRUE)
        return 3;
    if (obj == PDF_FALSE)
        return 4;
    if (pdf_is_name(ctx, obj)) {
        const char *name = pdf_to_name(ctx, obj);
        return bytesPrint(5, name, std::strlen(name));
    }
    if (pdf_is_int(ctx, obj))  // compared by the difference as an int: the low 32 bits
        return mix(6, uint32_t(uint64_t(pdf_to_int64(ctx, obj))));
    if (pdf_is_real(ctx, obj)) {
        float f = pdf_to_real(ctx, obj);
        if (f == 0)
            f = 0;  // -0 is 0 to the compare
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return mix(7, bits);
    }
    if (pdf_is_string(ctx, obj)) {
        // Its beginning, and its length up to one more: a name may be 65,536 bytes long,
        // and a group read without its name's end (PdfLayerShortRead.h) prints alike.
        const size_t len = pdf_to_str_len(ctx, obj);
        return mix(bytesPrint(8, pdf_to_str_buf(ctx, obj), std::min<size_t>(len, kPrintStringBytes)),
                   std::min<size_t>(len, kPrintStringBytes + 1));
    }
    if (pdf_is_array(ctx, obj)) {
        const int n = pdf_array_len(ctx, obj);
        uint64_t h = mix(9, uint64_t(n));
        if (depth >= kPrintDepth || n > kPrintWidth)
            return h;
        for (int i = 0; i < n; ++i)
            h = mix(h, print(ctx, pdf_array_get(ctx, obj, i), depth + 1));
        return h;
    }
    if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        uint64_t h = mix(10, uint64_t(n));
        if (depth >= kPrintDepth || n > kPrintWidth)
            return h;
        uint64_t pairs = 0;  // in any order: the compare matches keys, not places
        for (int i = 0; i < n; ++i)
            pairs += mix(print(ctx, pdf_dict_get_key(ctx, obj, i), depth + 1),
                         print(ctx, pdf_dict_get_val(ctx, obj, i), depth + 1));
        return mix(h, pairs);
    }
    return 11;
}

// At least `cap` when the entries of a layer panel's /Order (nested lists counted by their
// entries, as the library counts them) reach it. A reference to one of the groups that
// sit in an object stream (`isGroup`, by object number below `numbers`) is one entry, not
// read: reading it had the library parse its whole stream, names and all. A group of
// its own is read, as the library's read of the layers will read it. Plain library calls.
int64_t orderEntries(fz_context *ctx, pdf_obj *order, int depth, int64_t cap, const unsigned char *isGroup,
                     int numbers)
{
    if (depth > kOrderDepth)
        return cap;
    int64_t total = 0;
    for (int i = 0, n = pdf_array_len(ctx, order); i < n && total < cap; ++i) {
        pdf_obj *o = pdf_array_get(ctx, order, i);
        const int num = pdf_is_indirect(ctx, o) ? pdf_to_num(ctx, o) : 0;
        if (num > 0 && num < numbers && isGroup[num])
            total += 1;
        else
            total += pdf_is_array(ctx, o) ? orderEntries(ctx, o, depth + 1, cap - total, isGroup, numbers) : 1;
    }
    return total;
}

// Where the library finds the configuration it reads first (the first of /Configs, else
// /D), kept; null when there is none, which the library reads as no layers at once.
struct Found {
    pdf_obj *ocgs = nullptr;
    pdf_obj *config = nullptr;
    bool inConfigs = false;
    int count = 0;
};

void findConfig(fz_context *ctx, pdf_document *doc, Found *found)
{
    pdf_obj *props = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(OCProperties));
    if (!props)
        return;
    pdf_obj *config = pdf_array_get(ctx, pdf_dict_get(ctx, props, PDF_NAME(Configs)), 0);
    found->inConfigs = config != nullptr;
    if (!config)
        config = pdf_dict_get(ctx, props, PDF_NAME(D));
    if (!config)
        return;
    found->ocgs = pdf_keep_obj(ctx, pdf_dict_get(ctx, props, PDF_NAME(OCGs)));
    found->config = pdf_keep_obj(ctx, config);
    found->count = pdf_array_len(ctx, found->ocgs);
}

// The first item of each key (a print, an object number), by open addressing over a
// power of two of slots, each the index + 1 of the item (0: empty).
class FirstIndex {
public:
    explicit FirstIndex(size_t items)
    {
        size_t size = 16;
        while (size < items * 2)
            size *= 2;
        mSlots.assign(size, 0);
        mMask = size - 1;
    }
    // The slot for key: the one holding an item whose key `keyOf` says is key, or an empty one.
    template <class KeyOf>
    int *slot(uint64_t key, KeyOf keyOf)
    {
        for (size_t at = mix(0, key) & mMask;; at = (at + 1) & mMask) {
            int &s = mSlots[at];
            if (s == 0 || keyOf(s - 1) == key)
                return &s;
        }
    }

private:
    std::vector<int> mSlots;
    size_t mMask = 0;
};

// What the states are worked out from and into; the tables are filled outside the
// library's frames, read inside them.
struct Reading {
    std::vector<uint64_t> prints;  // by group
    std::vector<int> nums;         // by group: its object number, 0 when written in place
    std::vector<int> next;         // by group: the next group of its print, -1 for none
    std::vector<int> states;       // by group
    FirstIndex byPrint, byNum;
    int64_t mismatches = 0;
    bool byNumberOnly = false;

    explicit Reading(int count)
        : prints(size_t(count)), nums(size_t(count)), next(size_t(count), -1), states(size_t(count), 1),
          byPrint(size_t(count)), byNum(size_t(count))
    {
    }
    int firstOfPrint(uint64_t p)
    {
        return *byPrint.slot(p, [this](int i) { return prints[size_t(i)]; }) - 1;
    }
    int firstOfNum(int num)
    {
        if (num <= 0)
            return -1;
        return *byNum.slot(uint64_t(num), [this](int i) { return uint64_t(nums[size_t(i)]); }) - 1;
    }
    void index()
    {
        std::vector<int> last(prints.size(), -1);  // by first group of a print: its last one
        for (int i = 0; i < int(prints.size()); ++i) {
            int *s = byPrint.slot(prints[size_t(i)], [this](int k) { return prints[size_t(k)]; });
            if (*s == 0) {
                *s = i + 1;
                last[size_t(i)] = i;
            } else {
                next[size_t(last[size_t(*s - 1)])] = i;
                last[size_t(*s - 1)] = i;
            }
            if (nums[size_t(i)] > 0) {
                int *n = byNum.slot(uint64_t(nums[size_t(i)]), [this](int k) { return uint64_t(nums[size_t(k)]); });
                if (*n == 0)
                    *n = i + 1;
            }
        }
    }
};

// Sets `state` for the group the library matches entry o with (the first whose
// content is alike; the group of o's own number is alike). Plain library calls.
void match(fz_context *ctx, pdf_obj *ocgs, Reading &r, pdf_obj *o, int state)
{
    const int own = pdf_is_indirect(ctx, o) ? r.firstOfNum(pdf_to_num(ctx, o)) : -1;
    if (r.byNumberOnly) {
        if (own >= 0)
            r.states[size_t(own)] = state;
        return;
    }
    const uint64_t p = own >= 0 ? r.prints[size_t(own)] : print(ctx, pdf_resolve_indirect_chain(ctx, o), 0);
    for (int c = r.firstOfPrint(p); c >= 0 && (own < 0 || c <= own); c = r.next[size_t(c)]) {
        if (c == own || !pdf_objcmp_resolve(ctx, pdf_array_get(ctx, ocgs, c), o)) {
            r.states[size_t(c)] = state;
            return;
        }
        if (++r.mismatches > kMostMismatches) {
            fz_warn(ctx, "the layers' default states are found by object number: too many groups are alike");
            r.byNumberOnly = true;
            if (own >= 0)
                r.states[size_t(own)] = state;
            return;
        }
    }
}

// Has the library read the configuration through a copy without its lists, put in
// the file's place only for the read (edited as a repair edits, so that the file's
// cross-reference is not copied for an edit), then sets the states worked out. The
// library's private repair_in_progress is listed with the routes (routes/PdfRoutes.h).
void readThroughCopy(fz_context *ctx, pdf_document *doc, const Found &f, const int *states, int count)
{
    static pdf_obj *const lists[] = {PDF_NAME(ON),       PDF_NAME(OFF),    PDF_NAME(Order),
                                     PDF_NAME(RBGroups), PDF_NAME(Locked), PDF_NAME(BaseState)};
    pdf_obj *props = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(OCProperties));
    pdf_obj *slotHolder = f.inConfigs ? pdf_dict_get(ctx, props, PDF_NAME(Configs)) : props;
    pdf_obj *own = pdf_keep_obj(ctx, f.inConfigs ? pdf_array_get(ctx, slotHolder, 0) : pdf_dict_get(ctx, props, PDF_NAME(D)));
    if (!pdf_is_dict(ctx, own)) {  // gone with a repair while the groups were read: the library reads what is left
        pdf_drop_obj(ctx, own);
        return;
    }
    pdf_obj *copy = nullptr;
    int placed = 0;
    const int wasRepairing = doc->repair_in_progress;
    fz_var(copy);
    fz_var(placed);
    fz_try(ctx)
    {
        copy = pdf_copy_dict(ctx, own);
        for (pdf_obj *key : lists)
            pdf_dict_del(ctx, copy, key);
        doc->repair_in_progress = 1;
        if (f.inConfigs)
            pdf_array_put(ctx, slotHolder, 0, copy);
        else
            pdf_dict_put(ctx, slotHolder, PDF_NAME(D), copy);
        placed = 1;
        doc->repair_in_progress = wasRepairing;
        pdf_read_ocg(ctx, doc);
    }
    fz_always(ctx)
    {
        // The file's own configuration goes back whatever happened: a save writes it.
        if (placed) {
            doc->repair_in_progress = 1;
            if (f.inConfigs)
                pdf_array_put(ctx, slotHolder, 0, own);
            else
                pdf_dict_put(ctx, slotHolder, PDF_NAME(D), own);
        }
        doc->repair_in_progress = wasRepairing;
        pdf_drop_obj(ctx, copy);
        pdf_drop_obj(ctx, own);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    if (pdf_count_layers(ctx, doc) == count)
        for (int i = 0; i < count; ++i)
            pdf_enable_layer(ctx, doc, i, states[i]);
}

// The library's read would compare more often than the bound.
bool slowForTheLibrary(fz_context *ctx, pdf_document *doc, const Found &f)
{
    const int64_t bound = gReadCompares.load();
    if (f.count <= 0 || !f.config)
        return false;
    if (bound <= 0)
        return true;
    const int64_t cap = bound / f.count + 1;
    int64_t entries = 0;
    int numbers = 0;
    detail::mu(ctx, [&] { numbers = pdf_xref_len(ctx, doc); });
    std::vector<unsigned char> groups(size_t(std::max(numbers, 1)), 0);
    unsigned char *isGroup = groups.data();
    detail::mu(ctx, [&] {
        for (int i = 0; i < f.count; ++i) {
            pdf_obj *g = pdf_array_get(ctx, f.ocgs, i);
            const int num = pdf_is_indirect(ctx, g) ? pdf_to_num(ctx, g) : 0;
            if (num > 0 && num < numbers)
                isGroup[num] = objectStreamOf(ctx, doc, num) != 0;
        }
        entries = int64_t(pdf_array_len(ctx, pdf_dict_get(ctx, f.config, PDF_NAME(ON)))) +
                  pdf_array_len(ctx, pdf_dict_get(ctx, f.config, PDF_NAME(OFF)));
        if (entries < cap)
            entries +=
                orderEntries(ctx, pdf_dict_get(ctx, f.config, PDF_NAME(Order)), 0, cap - entries, isGroup, numbers);
    });
    return entries * f.count >= bound;
}

void readOurWay(fz_context *ctx, pdf_document *doc, const Found &f, LayerTable *table, bool letGo)
{
    bool isDict = false;
    detail::mu(ctx, [&] { isDict = pdf_is_dict(ctx, f.config); });
    if (!isDict)
        return;  // read as no lists by the library too, at once
    Reading r(f.count);
    uint64_t *prints = r.prints.data();
    int *nums = r.nums.data();
    // The groups are read by the object stream they sit in, and where the caller allows
    // it the groups read are let go after each stream: 10,000 groups of long names in
    // streams of 500 held 655 MB at once in every open (PdfFileObjects.h).
    std::vector<std::pair<int, int>> order(size_t(f.count));  // its stream, the group
    auto *byStream = order.data();
    detail::mu(ctx, [&] {
        for (int i = 0; i < f.count; ++i) {
            pdf_obj *g = pdf_array_get(ctx, f.ocgs, i);
            nums[i] = pdf_is_indirect(ctx, g) ? pdf_to_num(ctx, g) : 0;
            byStream[i] = {objectStreamOf(ctx, doc, nums[i]), i};
        }
    });
    std::stable_sort(order.begin(), order.end());
    // Each stream's groups are read from it without their names' ends where that is
    // read alike (PdfLayerShortRead.h), the rest by the library.
    std::vector<int> streamNums;
    for (int k = 0; k < f.count;) {
        const int stream = byStream[k].first;
        int end = k + 1;
        while (end < f.count && byStream[end].first == stream)
            ++end;
        streamNums.clear();
        for (int j = k; j < end; ++j)
            streamNums.push_back(nums[byStream[j].second]);
        const ShortObjects shorts =
            stream != 0 ? readShortObjects(ctx, doc, stream, streamNums) : ShortObjects(ctx, 0);
        const ShortObjects *sp = &shorts;
        detail::mu(ctx, [&] {
            for (int j = k; j < end; ++j) {
                const int i = byStream[j].second;
                pdf_obj *own = sp->at(size_t(j - k));
                pdf_obj *group = pdf_resolve_indirect_chain(ctx, own ? own : pdf_array_get(ctx, f.ocgs, i));
                prints[i] = print(ctx, group, 0);
                countGroupRead();
                if (nums[i] > 0)
                    table->takeGroup(ctx, i, group);
            }
            if (letGo && stream != 0 && !pdf_was_repaired(ctx, doc))  // a repair's objects live in the file's own section
                releaseUnheldGroups(ctx, doc, f.ocgs);
        });
        k = end;
    }
    r.index();
    Reading *rp = &r;
    detail::mu(ctx, [&] {
        // As the library: all on, or all off for /BaseState /OFF (/Unchanged: as a
        // first read finds them, on); then /ON, then /OFF.
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, f.config, PDF_NAME(BaseState)), PDF_NAME(OFF)))
            std::fill(rp->states.begin(), rp->states.end(), 0);
        pdf_obj *on = pdf_dict_get(ctx, f.config, PDF_NAME(ON));
        for (int i = 0, n = pdf_array_len(ctx, on); i < n; ++i)
            match(ctx, f.ocgs, *rp, pdf_array_get(ctx, on, i), 1);
        pdf_obj *off = pdf_dict_get(ctx, f.config, PDF_NAME(OFF));
        for (int i = 0, n = pdf_array_len(ctx, off); i < n; ++i)
            match(ctx, f.ocgs, *rp, pdf_array_get(ctx, off, i), 0);
    });
    const int *states = r.states.data();
    table->takeStates(states, f.count);
    detail::mu(ctx, [&] { readThroughCopy(ctx, doc, f, states, f.count); });
}

// Sets the states another document of the file version worked out, as readOurWay sets
// its own; none where that one's read found no configuration to read.
void readFromTable(fz_context *ctx, pdf_document *doc, const Found &f, const LayerTable &table)
{
    if (!table.readAhead())
        return;
    const std::vector<int> states(table.states().begin(), table.states().end());
    const int *st = states.data();
    detail::mu(ctx, [&] { readThroughCopy(ctx, doc, f, st, f.count); });
}

// Lets go of what findConfig kept.
struct FoundHold {
    fz_context *ctx;
    Found found;
    ~FoundHold()
    {
        pdf_drop_obj(ctx, found.ocgs);
        pdf_drop_obj(ctx, found.config);
    }
};

}  // namespace

int64_t setLayerReadCompares(int64_t compares) { return gReadCompares.exchange(compares); }

bool readLayersAhead(fz_context *ctx, pdf_document *doc, bool letGo, const std::string &version)
{
    if (doc->ocg)
        return false;
    FoundHold hold{ctx, {}};
    Found *f = &hold.found;
    detail::mu(ctx, [&] { findConfig(ctx, doc, f); });
    // The groups by reference for the drawing's questions (PdfLayerTable.h), and what
    // each answers where they are read here.
    auto table = std::make_shared<LayerTable>(ctx, f->count);
    LayerTable *t = table.get();
    detail::mu(ctx, [&] {
        for (int i = 0; i < f->count; ++i)
            t->takeReference(ctx, i, pdf_array_get(ctx, f->ocgs, i));
    });
    const bool here = slowForTheLibrary(ctx, doc, hold.found);
    // Another document of the file version made a table of the same groups the same
    // way (read ahead, or left to the library under the same bound): its states and
    // answers are this one's, and no group is read again.
    std::shared_ptr<const LayerTable> shared = sharedLayerTable(version);
    if (shared && shared->count() == f->count && shared->references() == t->takenReferences() &&
        shared->readAhead() == here) {
        readFromTable(ctx, doc, hold.found, *shared);
        const bool readAhead = shared->readAhead();
        keepLayerTable(doc, std::move(shared));
        return readAhead;
    }
    if (here)
        readOurWay(ctx, doc, hold.found, t, letGo);
    table->finish();
    keepLayerTable(doc, std::move(table));
    return here;
}

void rereadLayers(fz_context *ctx, pdf_document *doc)
{
    if (!doc->ocg) {
        readLayersAhead(ctx, doc, false);
        return;
    }
    int count = 0;
    detail::mu(ctx, [&] { count = pdf_count_layers(ctx, doc); });
    std::vector<int> chosen(size_t(std::max(count, 0)), 1);
    int *st = chosen.data();
    detail::mu(ctx, [&] {
        for (int i = 0; i < count; ++i)
            st[i] = pdf_layer_is_enabled(ctx, doc, i);
        pdf_drop_ocg(ctx, doc);
        doc->ocg = nullptr;
    });
    readLayersAhead(ctx, doc, false);
    detail::mu(ctx, [&] {
        const int now = pdf_count_layers(ctx, doc);  // the library reads them here when it is quick
        for (int i = 0; i < count && i < now; ++i)
            pdf_enable_layer(ctx, doc, i, st[i]);
    });
}

}  // namespace pdflib::detail
