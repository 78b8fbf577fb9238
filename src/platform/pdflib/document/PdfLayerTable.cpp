/*
 * Answers the library's questions about layer groups (is one hidden, what is its name, which layer
 * is it) from a sorted table, so that a group's object need not be read for them. A LayerTable is
 * filled one layer at a time by takeReference and then takeGroup, given its states by takeStates
 * and closed by finish, after which find searches it. keepLayerTable then registers it under its
 * document in one process-wide map, where the functions at the end look it up. What the table
 * cannot tell goes to the group's object or to the library's own function. Documents may share a
 * table, so a registered one is const.
 */
#include "platform/pdflib/document/PdfLayerTable.h"

#include "platform/pdflib/document/PdfLayerNames.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace pdflib::detail {

namespace {

// Per thread: the questions here that had to go past the table, plus what countGroupRead adds.
thread_local int64_t tGroupsRead = 0;

// The lock guards the map, not the tables: these are const once kept, and shared_ptr frees one
// when its last holder lets go. The key is the document's address, so an entry must be forgotten
// before that address can belong to another document.
class Tables {
public:
    static Tables &instance()
    {
        // Never destroyed: documents may be let go on any thread during exit.
        static Tables *tables = new Tables();
        return *tables;
    }
    void keep(const pdf_document *doc, std::shared_ptr<const LayerTable> table)
    {
        std::shared_ptr<const LayerTable> old;  // let go outside the lock
        const std::lock_guard<std::mutex> l(mLock);
        auto &slot = mTables[doc];
        old.swap(slot);
        slot = std::move(table);
    }
    void forget(const pdf_document *doc)
    {
        // Declared before the lock so that it is destroyed after it: freeing a large table then
        // keeps no other thread waiting.
        std::shared_ptr<const LayerTable> old;
        const std::lock_guard<std::mutex> l(mLock);
        const auto it = mTables.find(doc);
        if (it == mTables.end())
            return;
        old.swap(it->second);
        mTables.erase(it);
    }
    // Borrowed: a document's table is replaced and forgotten only on the document's own
    // thread, the one asking. Nothing here throws, and no object of it outlives the call.
    const LayerTable *of(const pdf_document *doc)
    {
        const std::lock_guard<std::mutex> l(mLock);
        const auto it = mTables.find(doc);
        return it == mTables.end() ? nullptr : it->second.get();
    }
    // Unlike of(), shares ownership: the table stays alive for the caller even when its document
    // replaces or forgets it.
    std::shared_ptr<const LayerTable> held(const pdf_document *doc)
    {
        const std::lock_guard<std::mutex> l(mLock);
        const auto it = mTables.find(doc);
        return it == mTables.end() ? nullptr : it->second;
    }

private:
    std::mutex mLock;
    std::unordered_map<const pdf_document *, std::shared_ptr<const LayerTable>> mTables;
};

// The library's ocg_intents_include, over the configuration it read first (the first of
// /Configs, else /D: pdf_select_layer_config(0)), whose /Intent it keeps.
int intentsInclude(fz_context *ctx, pdf_document *doc, const char *name)
{
    if (std::strcmp(name, "All") == 0)
        return 1;
    pdf_obj *props = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(OCProperties));
    pdf_obj *config = pdf_array_get(ctx, pdf_dict_get(ctx, props, PDF_NAME(Configs)), 0);
    if (!config)
        config = pdf_dict_get(ctx, props, PDF_NAME(D));
    pdf_obj *intent = pdf_dict_get(ctx, config, PDF_NAME(Intent));
    // Without an /Intent the configuration stands for View alone: "View" answers 1, "Design"
    // answers 0.
    if (!intent)
        return std::strcmp(name, "View") == 0;
    if (pdf_is_name(ctx, intent)) {
        const char *i = pdf_to_name(ctx, intent);
        return std::strcmp(i, "All") == 0 || std::strcmp(i, name) == 0;
    }
    // An /Intent that is neither a name nor an array includes nothing but the "All" answered
    // above.
    if (!pdf_is_array(ctx, intent))
        return 0;
    for (int k = 0, n = pdf_array_len(ctx, intent); k < n; ++k) {
        const char *i = pdf_array_get_name(ctx, intent, k);
        if (std::strcmp(i, "All") == 0 || std::strcmp(i, name) == 0)
            return 1;
    }
    return 0;
}

// The layer the library's descriptor matches `ocg` with (pdf_objcmp, unresolved: a
// reference matches the same reference, an entry written in place one alike), -1 for none.
int layerOf(fz_context *ctx, pdf_document *doc, const LayerTable &t, pdf_obj *ocg)
{
    if (pdf_is_indirect(ctx, ocg)) {
        const TableGroup *g = t.find(pdf_to_num(ctx, ocg), pdf_to_gen(ctx, ocg));
        return g ? g->layer : -1;
    }
    if (t.direct().empty())
        return -1;
    pdf_obj *ocgs = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties/OCGs");
    // The table keeps only the index of an entry written in place, so the entry itself is fetched
    // from the file's array and compared by content. The indexes ascend, so the first of several
    // alike wins.
    for (const int i : t.direct())
        if (!pdf_objcmp(ctx, pdf_array_get(ctx, ocgs, i), ocg))
            return i;
    return -1;
}

// Answers 1 for hidden and 0 for shown, following the library's own order of tests. `ocg` may be a
// name from a page's resources, a reference or a dictionary; a membership asks again for its
// members.
int hidden(fz_context *ctx, pdf_document *doc, const LayerTable &t, pdf_obj *rdb, const char *usage, pdf_obj *ocg,
           pdf_cycle_list *cycleUp)
{
    if (pdf_is_name(ctx, ocg))
        ocg = pdf_dict_get(ctx, pdf_dict_get(ctx, rdb, PDF_NAME(Properties)), ocg);
    if (!ocg)
        return 0;
    // The list lives on the stack and links to the caller's, so it holds the entries now being
    // asked about. A membership that reaches itself through its members is answered as shown
    // there, which ends the recursion.
    pdf_cycle_list cycle;
    if (pdf_cycle(ctx, &cycle, cycleUp, ocg))
        return 0;

    if (pdf_is_indirect(ctx, ocg)) {
        const TableGroup *g = t.find(pdf_to_num(ctx, ocg), pdf_to_gen(ctx, ocg));
        // A plain group has no /Intent or /Usage to weigh, so the configuration's intent and the
        // layer's present state decide, and its object is not loaded. The state is asked of the
        // library rather than taken from the table, since it can change after the read.
        if (g && g->read && g->plain) {
            if (!intentsInclude(ctx, doc, "View"))
                return 1;
            return g->layer >= 0 ? !pdf_layer_is_enabled(ctx, doc, g->layer) : 0;
        }
        ++tGroupsRead;
    }

    // The key inside the usage dictionary: "View" gives "ViewState", "Print" gives "PrintState".
    // Longer text is cut to 15 characters.
    char eventState[16];
    fz_strlcpy(eventState, usage, sizeof eventState);
    fz_strlcat(eventState, "State", sizeof eventState);
    pdf_obj *type = pdf_dict_get(ctx, ocg, PDF_NAME(Type));
    if (pdf_name_eq(ctx, type, PDF_NAME(OCG))) {
        const int layer = layerOf(ctx, doc, t, ocg);
        // A group that is not among the document's layers has no state to ask for and counts as
        // shown.
        const int byDefault = layer >= 0 ? !pdf_layer_is_enabled(ctx, doc, layer) : 0;
        pdf_obj *intent = pdf_dict_get(ctx, ocg, PDF_NAME(Intent));
        if (pdf_is_name(ctx, intent)) {
            if (!intentsInclude(ctx, doc, pdf_to_name(ctx, intent)))
                return 1;
        } else if (pdf_is_array(ctx, intent)) {
            int match = 0;
            for (int i = 0, n = pdf_array_len(ctx, intent); i < n && !match; ++i)
                match = intentsInclude(ctx, doc, pdf_array_get_name(ctx, intent, i));
            if (!match)
                return 1;
        } else if (!intentsInclude(ctx, doc, "View")) {
            return 1;
        }
        pdf_obj *use = pdf_dict_get(ctx, ocg, PDF_NAME(Usage));
        if (!pdf_is_dict(ctx, use))
            return byDefault;
        // A state given for this usage outweighs the layer's own: with /View << /ViewState /OFF >>
        // the group is hidden even while its layer is on. Any other value, or none, falls back to
        // the layer.
        pdf_obj *state = pdf_dict_gets(ctx, pdf_dict_gets(ctx, use, usage), eventState);
        if (pdf_name_eq(ctx, state, PDF_NAME(OFF)))
            return 1;
        if (pdf_name_eq(ctx, state, PDF_NAME(ON)))
            return 0;
        return byDefault;
    }
    if (pdf_name_eq(ctx, type, PDF_NAME(OCMD))) {
        if (pdf_is_array(ctx, pdf_dict_get(ctx, ocg, PDF_NAME(VE))))
            return 0;  // a visibility expression is not weighed: shown, as by the library
        pdf_obj *p = pdf_dict_get(ctx, ocg, PDF_NAME(P));
        // Bit 0: all must agree (else any); bit 1: agreeing means hidden (else shown).
        int combine = 0;
        if (pdf_name_eq(ctx, p, PDF_NAME(AllOn)))
            combine = 1;
        else if (pdf_name_eq(ctx, p, PDF_NAME(AnyOff)))
            combine = 2;
        else if (pdf_name_eq(ctx, p, PDF_NAME(AllOff)))
            combine = 3;
        pdf_obj *members = pdf_dict_get(ctx, ocg, PDF_NAME(OCGs));
        int on = combine & 1;
        if (pdf_is_array(ctx, members)) {
            for (int i = 0, n = pdf_array_len(ctx, members); i < n; ++i) {
                int h = hidden(ctx, doc, t, rdb, usage, pdf_array_get(ctx, members, i), &cycle);
                if ((combine & 1) == 0)
                    h = !h;
                if (combine & 2)
                    on &= h;
                else
                    on |= h;
            }
        } else {
            on = hidden(ctx, doc, t, rdb, usage, members, &cycle);
            if ((combine & 1) == 0)
                on = !on;
        }
        return !on;
    }
    // An entry whose /Type is neither a group nor a membership hides nothing.
    return 0;
}

}  // namespace

// While it is filled, each vector has one slot per layer, indexed by its place in the list. A
// negative count makes an empty table.
LayerTable::LayerTable(fz_context *ctx, int count)
    : mCtx(ctx), mCount(std::max(count, 0)), mGroups(size_t(mCount)), mTexts(size_t(mCount), nullptr),
      mNames(size_t(mCount), nullptr), mKind(size_t(mCount), 0)
{
}

// Frees what a filling that never reached finish still holds. After finish both vectors are empty,
// so the null mCtx is not used.
LayerTable::~LayerTable()
{
    for (char *text : mTexts)
        fz_free(mCtx, text);
    for (pdf_obj *name : mNames)
        pdf_drop_obj(mCtx, name);
}

// Comes before takeGroup for the same layer, which skips a slot not marked here. Kind 1 is a
// reference, 2 an entry written in place, 0 a slot not taken yet.
void LayerTable::takeReference(fz_context *ctx, int layer, pdf_obj *entry)
{
    if (layer < 0 || layer >= mCount)
        return;
    if (!pdf_is_indirect(ctx, entry)) {
        mKind[size_t(layer)] = 2;
        return;
    }
    TableGroup &g = mGroups[size_t(layer)];
    g.num = pdf_to_num(ctx, entry);
    g.gen = pdf_to_gen(ctx, entry);
    g.layer = layer;
    mKind[size_t(layer)] = 1;
}

void LayerTable::takeGroup(fz_context *ctx, int layer, pdf_obj *group)
{
    if (layer < 0 || layer >= mCount || mKind[size_t(layer)] != 1 || mTexts[size_t(layer)])
        return;
    TableGroup &g = mGroups[size_t(layer)];
    pdf_obj *intent = pdf_dict_get(ctx, group, PDF_NAME(Intent));
    // Exactly what lets hidden() answer without the object: if one of these tests were dropped, an
    // intent or usage state would be passed over.
    g.plain = pdf_name_eq(ctx, pdf_dict_get(ctx, group, PDF_NAME(Type)), PDF_NAME(OCG)) &&
              !pdf_is_name(ctx, intent) && !pdf_is_array(ctx, intent) &&
              !pdf_is_dict(ctx, pdf_dict_get(ctx, group, PDF_NAME(Usage)));
    g.membership = pdf_name_eq(ctx, pdf_dict_get(ctx, group, PDF_NAME(Type)), PDF_NAME(OCMD));
    mTexts[size_t(layer)] = boundedGroupNameText(ctx, group);
    pdf_obj *name = pdf_dict_get(ctx, group, PDF_NAME(Name));
    // Two keys in all, one /Type and one /Name, so the dictionary holds nothing else and
    // bareGroupCopy can rebuild it from the name alone.
    g.bare = pdf_dict_len(ctx, group) == 2 && !pdf_is_indirect(ctx, name) && pdf_is_string(ctx, name) &&
             pdf_name_eq(ctx, pdf_dict_get(ctx, group, PDF_NAME(Type)), PDF_NAME(OCG));
    if (g.bare) {
        pdf_obj *kept = boundGroupNameString(ctx, name);
        // Printable ASCII is its own text: nothing but the name is kept (10,000 names of a
        // kilobyte each would be kept twice).
        const char *bytes = pdf_to_str_buf(ctx, kept);
        const size_t len = pdf_to_str_len(ctx, kept);
        g.nameIsBytes = std::all_of(bytes, bytes + len, [](char c) { return c >= 0x20 && c <= 0x7e; });
        if (g.nameIsBytes)
            pdf_drop_obj(ctx, kept);
        else
            mNames[size_t(layer)] = kept;
    }
    // Set last: if the library throws above, the group stays unread and questions about it go to
    // its object.
    g.read = true;
}

// One state per layer, in list order. A count other than the table's is ignored, and the table is
// then not marked as read ahead.
void LayerTable::takeStates(const int *states, int count)
{
    if (count != mCount)
        return;
    mStates.assign(states, states + count);
    mReadAhead = true;
}

// A print of the list's references, in order: each step multiplies what came before, so order
// matters as well as content. An entry written in place adds its kind but nothing of what it
// contains. It needs mKind, which finish empties.
uint64_t LayerTable::takenReferences() const
{
    uint64_t print = 0xcbf29ce484222325ull ^ uint64_t(mCount);
    const auto mixIn = [&print](uint64_t v) { print = (print ^ v) * 0x100000001b3ull; };
    for (int i = 0; i < mCount && size_t(i) < mKind.size(); ++i) {
        mixIn(mKind[size_t(i)]);
        mixIn(uint32_t(mGroups[size_t(i)].num));
        mixIn(uint32_t(mGroups[size_t(i)].gen));
    }
    return print;
}

// Call it once, after the last take: the slots by layer are gone afterwards, and mGroups is
// ordered by reference instead. The print is taken first because it reads those slots.
void LayerTable::finish()
{
    mReferences = takenReferences();
    std::vector<TableGroup> groups;
    groups.reserve(mGroups.size());
    for (int i = 0; i < mCount; ++i) {
        if (mKind[size_t(i)] == 2)
            mDirect.push_back(i);
        if (mKind[size_t(i)] != 1)
            continue;
        TableGroup &g = mGroups[size_t(i)];
        if (char *text = mTexts[size_t(i)]) {
            // The library's string is freed only after the copy is made; if the copy throws, the
            // slot still holds it for the destructor.
            g.name = boundedLayerName(text);
            fz_free(mCtx, text);
            mTexts[size_t(i)] = nullptr;
        }
        if (pdf_obj *name = mNames[size_t(i)]) {
            g.nameBytes.assign(pdf_to_str_buf(mCtx, name), pdf_to_str_len(mCtx, name));
            pdf_drop_obj(mCtx, name);
            mNames[size_t(i)] = nullptr;
        }
        groups.push_back(std::move(g));
    }
    // The first of a reference listed twice is the one the library matches.
    std::stable_sort(groups.begin(), groups.end(), [](const TableGroup &a, const TableGroup &b) {
        return a.num != b.num ? a.num < b.num : a.gen < b.gen;
    });
    groups.erase(std::unique(groups.begin(), groups.end(),
                             [](const TableGroup &a, const TableGroup &b) { return a.num == b.num && a.gen == b.gen; }),
                 groups.end());
    groups.shrink_to_fit();
    mGroups = std::move(groups);
    mTexts = {};
    mNames = {};
    mKind = {};
    mCtx = nullptr;  // a shared table may outlive its maker's context
}

// Binary search by number, then generation; it relies on the order finish makes. The answer points
// into the table and lives as long as it does.
const TableGroup *LayerTable::find(int num, int gen) const
{
    const auto it = std::lower_bound(mGroups.begin(), mGroups.end(), std::make_pair(num, gen),
                                     [](const TableGroup &g, const std::pair<int, int> &k) {
                                         return g.num != k.first ? g.num < k.first : g.gen < k.second;
                                     });
    return it != mGroups.end() && it->num == num && it->gen == gen ? &*it : nullptr;
}

void keepLayerTable(const pdf_document *doc, std::shared_ptr<const LayerTable> table)
{
    Tables::instance().keep(doc, std::move(table));
}

void forgetLayerTable(const pdf_document *doc) { Tables::instance().forget(doc); }

std::shared_ptr<const LayerTable> layerTableOf(const pdf_document *doc) { return Tables::instance().held(doc); }

void countGroupRead() { ++tGroupsRead; }

// A new dictionary for `dst`, owned by the caller, made without loading the source group. Null
// means the table cannot vouch for the whole group and the caller must copy it another way.
pdf_obj *bareGroupCopy(fz_context *ctx, const LayerTable *srcTable, pdf_document *dst, pdf_obj *group)
{
    if (!srcTable || !pdf_is_indirect(ctx, group))
        return nullptr;
    const TableGroup *g = srcTable->find(pdf_to_num(ctx, group), pdf_to_gen(ctx, group));
    if (!g || !g->read || !g->bare)
        return nullptr;
    pdf_obj *copy = pdf_new_dict(ctx, dst, 2);
    // The dictionary is half made while the name is added; a throw there would leak it without the
    // catch.
    fz_try(ctx)
    {
        pdf_dict_put(ctx, copy, PDF_NAME(Type), PDF_NAME(OCG));
        const std::string &bytes = g->nameIsBytes ? g->name : g->nameBytes;
        pdf_dict_put_drop(ctx, copy, PDF_NAME(Name), pdf_new_string(ctx, bytes.data(), bytes.size()));
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, copy);
        fz_rethrow(ctx);
    }
    return copy;
}

int ocgHiddenByTable(fz_context *ctx, pdf_document *doc, pdf_obj *rdb, const char *usage, pdf_obj *ocg)
{
    const LayerTable *t = Tables::instance().of(doc);
    // A table of another layer list than the library's is no answer: the library's own.
    if (!t || !usage || pdf_count_layers(ctx, doc) != t->count()) {
        if (usage && ocg)
            ++tGroupsRead;
        return __real_pdf_is_ocg_hidden(ctx, doc, rdb, usage, ocg);
    }
    if (t->count() == 0)
        return 0;
    return hidden(ctx, doc, *t, rdb, usage, ocg, nullptr);
}

// The text is borrowed from the table, so it is valid until the document's table is replaced or
// forgotten. Other keys, dictionaries written in place and groups not read go to the library.
const char *textStringByTable(fz_context *ctx, pdf_obj *dict, pdf_obj *key)
{
    if (key == PDF_NAME(Name) && pdf_is_indirect(ctx, dict)) {
        if (const LayerTable *t = Tables::instance().of(pdf_get_indirect_document(ctx, dict))) {
            const TableGroup *g = t->find(pdf_to_num(ctx, dict), pdf_to_gen(ctx, dict));
            if (g && g->read)
                return g->name.c_str();
            if (g)
                ++tGroupsRead;
        }
    }
    return __real_pdf_dict_get_text_string(ctx, dict, key);
}

// The group's place in `ocgs`, or -2 where the table cannot tell and the caller must look for
// itself: an entry written in place, an array of another length, a group unknown or unread, or a
// membership.
int64_t tableLayerIndex(fz_context *ctx, pdf_obj *ocgs, pdf_obj *oc)
{
    if (!pdf_is_indirect(ctx, oc))
        return -2;
    const LayerTable *t = Tables::instance().of(pdf_get_indirect_document(ctx, oc));
    if (!t || pdf_array_len(ctx, ocgs) != t->count())
        return -2;
    const TableGroup *g = t->find(pdf_to_num(ctx, oc), pdf_to_gen(ctx, oc));
    if (!g || !g->read || g->membership)
        return -2;
    return g->layer;
}

// Goes past the table to the library's own answer.
int libraryOcgHidden(fz_context *ctx, pdf_document *doc, pdf_obj *rdb, const char *usage, pdf_obj *ocg)
{
    return __real_pdf_is_ocg_hidden(ctx, doc, rdb, usage, ocg);
}

// Reading sets the count back to zero, so each call answers for the time since the last one on the
// same thread.
int64_t takeGroupsRead() { return std::exchange(tGroupsRead, 0); }

}  // namespace pdflib::detail
