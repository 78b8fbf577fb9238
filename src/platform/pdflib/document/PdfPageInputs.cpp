#include "platform/pdflib/PdfPageInputs.h"

#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/context/PdfSha256.h"
#include "platform/pdflib/drawing/PdfContentAtOnce.h"
#include "platform/pdflib/routes/PdfInflateSums.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace pdflib {

namespace {

// Thrown inside the walk when an input cannot be known; page() answers "none".
struct Unknown {};

// How deep references and nested arrays and dictionaries may go, how many objects
// one page may read (objects in loops are read again where they are met) and how
// many stream bytes it may bring in that no page before it did.
constexpr int kMostDepth = 200;
constexpr int64_t kMostObjectsRead = 200'000;
constexpr int64_t kMostNewStreamBytes = int64_t(1) << 30;
// A stream up to this size, stored and decoded, is read in one go: libdeflate inflates
// it several times faster than the library's few kilobytes at a time, its sum included.
constexpr size_t kMostAtOnce = size_t(32) << 20;

// Keys of a page dictionary that draw nothing, or lead back into the page tree.
// /Annots, /Parent and the inherited keys are taken apart.
constexpr std::string_view kPageKeysLeftOut[] = {
    "AA", "AF", "Annots", "B", "CropBox", "DPart", "Dur", "ID", "LastModified", "MediaBox", "Metadata",
    "Parent", "PieceInfo", "PresSteps", "PZ", "Resources", "Rotate", "SeparationInfo", "StructParents",
    "Tabs", "TemplateInstantiated", "Thumb", "Trans", "VP"};
constexpr const char *kInheritedNames[] = {"Resources", "MediaBox", "CropBox", "Rotate"};

// Keys of a stream whose decoded bytes are read: how the bytes are stored, not what
// they say.
constexpr std::string_view kCodingKeys[] = {"DecodeParms", "Filter", "Length"};

// Filters that give back exactly the bytes put in: the same bytes stored under any
// chain of them, or none, draw the same. Picture codecs stay as stored: two of their
// encodings of one picture are other pixels, and decoding them costs a render's worth.
constexpr std::string_view kLosslessFilters[] = {"A85", "AHx", "ASCII85Decode", "ASCIIHexDecode", "Fl",
                                                  "FlateDecode", "LZW", "LZWDecode", "RL", "RunLengthDecode"};

// Keys of an annotation that draw nothing and point at other pages or annotations.
constexpr std::string_view kAnnotationKeysLeftOut[] = {"A", "AA", "Dest", "IRT", "M", "NM", "P",
                                                        "PA", "Parent", "Popup", "StructParent"};

template <size_t N>
bool among(const std::string_view (&keys)[N], const char *key)
{
    return std::find(std::begin(keys), std::end(keys), std::string_view(key)) != std::end(keys);
}

// The walk's own encoding over SHA-256: tags, counted texts and digests of objects
// read before. A hash libcrypto could not make leaves the input unknown.
class Hasher : detail::Sha256 {
public:
    using Sha256::bytes;
    using Sha256::integer;
    void tag(char c) { bytes(&c, 1); }
    void text(const char *s, size_t n)
    {
        integer(int64_t(n));
        bytes(s, n);
    }
    void digest(const PageInputDigest &d) { bytes(d.data(), d.size()); }
    PageInputDigest finish()
    {
        const std::optional<detail::Sha256Digest> d = Sha256::finish();
        if (!d)
            throw Unknown{};
        return *d;
    }
};

// A reference of our own to a library object, dropped however the walk ends.
struct HeldObject {
    fz_context *ctx;
    pdf_obj *obj = nullptr;
    ~HeldObject() { pdf_drop_obj(ctx, obj); }
};

struct HeldStream {
    fz_context *ctx;
    fz_stream *stm = nullptr;
    ~HeldStream() { fz_drop_stream(ctx, stm); }
};

enum class Mode { Plain = 0, Annotation = 1 };
// Where a dictionary is held: in place inside another object, as an object of its
// own (reached by reference), or the page itself.
enum class Held { InPlace, Referenced, Page };

}  // namespace

struct PageInputDigests::Walk {
    fz_context *ctx;
    pdf_document *doc;
    const std::vector<bool> &layers;

    struct Memo {
        bool known = false;
        PageInputDigest digest{};
    };
    // Digests by object number and mode of objects that lead to no loop. A loop (a
    // form listed in the resources it uses) is read as it lies on the path from the
    // page, and read again wherever it is met: the library tells a form that draws
    // itself by its identity, so a loop must never stand for a copy of itself.
    std::unordered_map<int64_t, Memo> memo;
    // The objects being read, outermost first: the outermost of them that the reading
    // led back to, and whether a loop lies within.
    struct Open {
        int64_t key;
        size_t backTo;
        bool inLoop = false;
    };
    std::vector<Open> path;
    std::unordered_map<int, bool> groupVisible;  // listed optional-content groups by object number
    // Decoded streams' byte counts and digests by object number: the first look at a
    // page's content and its digest read the same streams.
    std::unordered_map<int, std::pair<int64_t, PageInputDigest>> decoded;
    std::optional<std::optional<PageInputDigest>> header;  // the document's part, once read
    int depth = 0;
    int64_t objectsRead = 0, newBytes = 0;

    // The object numbers of the pages in order, read from the page tree in one go
    // (the library's lookup walks the tree from its root for every page); empty:
    // each page is looked up.
    std::optional<std::vector<int>> pages;

    Walk(fz_context *c, pdf_document *d, const std::vector<bool> &l)
        : ctx(c), doc(d), layers(l), repairedAtStart(pdf_was_repaired(c, d) != 0)
    {
    }
    // A damaged file is rebuilt the first time an object fails to load, and what the
    // rebuilt file holds under a number may differ from what was read before: from
    // then on nothing read here stands for what a fresh opening draws.
    const bool repairedAtStart;
    bool rebuiltSince() const { return (pdf_was_repaired(ctx, doc) != 0) != repairedAtStart; }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    // The library's lookup trusts each node's /Count to skip the nodes before the
    // page; where every count is true it finds the pages in the order the tree holds
    // them, which is the list given here. Any doubt gives the empty list.
    std::vector<int> listPages(int expected)
    {
        std::vector<int> found;
        std::unordered_map<int, bool> seen;
        try {
            pdf_obj *root = nullptr;
            detail::mu(ctx, [&] { root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"); });
            if (!listNode(root, 0, found, seen) || int(found.size()) != expected)
                found.clear();
        } catch (const PdfError &) {
            found.clear();
        } catch (const Unknown &) {
            found.clear();
        }
        return found;
    }

    bool listNode(pdf_obj *node, int level, std::vector<int> &found, std::unordered_map<int, bool> &seen)
    {
        if (!pdf_is_indirect(ctx, node) || level > kMostDepth || !seen.emplace(pdf_to_num(ctx, node), true).second)
            return false;
        HeldObject held{ctx};
        load(pdf_to_num(ctx, node), held);
        int kidCount = 0, count = 0;
        detail::mu(ctx, [&] {
            kidCount = pdf_array_len(ctx, pdf_dict_get(ctx, held.obj, PDF_NAME(Kids)));
            count = pdf_dict_get_int(ctx, held.obj, PDF_NAME(Count));
        });
        const size_t before = found.size();
        for (int i = 0; i < kidCount; ++i) {
            pdf_obj *kid = nullptr;
            int isNode = 0;
            detail::mu(ctx, [&] {
                kid = pdf_array_get(ctx, pdf_dict_get(ctx, held.obj, PDF_NAME(Kids)), i);
                // As the lookup tells a node from a page.
                pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
                isNode = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                              : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
            });
            if (isNode) {
                if (!listNode(kid, level + 1, found, seen))
                    return false;
            } else {
                if (!pdf_is_indirect(ctx, kid))
                    return false;
                found.push_back(pdf_to_num(ctx, kid));
            }
        }
        return found.size() - before == size_t(count);
    }

    // The object `num` as it is stored, resolved; Unknown when it is missing or broken.
    void load(int num, HeldObject &held)
    {
        if (num <= 0)
            throw Unknown{};
        int length = 0;
        try {
            detail::mu(ctx, [&] {
                length = pdf_xref_len(ctx, doc);
                if (num < length)
                    held.obj = pdf_load_object(ctx, doc, num);
            });
        } catch (const PdfError &) {
            throw Unknown{};
        }
        // A reference to nothing reads as null: the picture would not say so.
        if (num >= length || !held.obj || pdf_is_null(ctx, held.obj))
            throw Unknown{};
    }

    struct Deeper {
        int &depth;
        explicit Deeper(int &d) : depth(d)
        {
            if (depth >= kMostDepth)
                throw Unknown{};
            ++depth;
        }
        ~Deeper() { --depth; }
    };

    void value(Hasher &h, pdf_obj *obj, Mode mode)
    {
        const Deeper deeper(depth);
        // Never let an accessor resolve a reference: its failure would be silent.
        if (pdf_is_indirect(ctx, obj)) {
            reference(h, pdf_to_num(ctx, obj), mode);
            return;
        }
        if (!obj || pdf_is_null(ctx, obj)) {
            h.tag('n');
        } else if (pdf_is_bool(ctx, obj)) {
            h.tag(pdf_to_bool(ctx, obj) ? 't' : 'f');
        } else if (pdf_is_int(ctx, obj)) {
            h.tag('i');
            h.integer(pdf_to_int64(ctx, obj));
        } else if (pdf_is_real(ctx, obj)) {
            const float v = pdf_to_real(ctx, obj);
            h.tag('r');
            h.bytes(&v, sizeof v);
        } else if (pdf_is_name(ctx, obj)) {
            const char *name = pdf_to_name(ctx, obj);
            h.tag('/');
            h.text(name, std::strlen(name));
        } else if (pdf_is_string(ctx, obj)) {
            h.tag('(');
            h.text(pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj));
        } else if (pdf_is_array(ctx, obj)) {
            const int n = pdf_array_len(ctx, obj);
            h.tag('[');
            h.integer(n);
            for (int i = 0; i < n; ++i)
                value(h, pdf_array_get(ctx, obj, i), Mode::Plain);
        } else if (pdf_is_dict(ctx, obj)) {
            dict(h, obj, mode, Held::InPlace);
        } else {
            throw Unknown{};
        }
    }

    // Keys in name order, so the order they were written in does not count.
    // `decoded`: the dictionary of a stream whose decoded bytes are read.
    void dict(Hasher &h, pdf_obj *obj, Mode mode, Held held, bool decoded = false)
    {
        const int n = pdf_dict_len(ctx, obj);
        std::vector<std::pair<const char *, pdf_obj *>> entries;
        entries.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            pdf_obj *key = pdf_dict_get_key(ctx, obj, i);
            if (!pdf_is_name(ctx, key))
                throw Unknown{};
            const char *name = pdf_to_name(ctx, key);
            if (held == Held::Page && among(kPageKeysLeftOut, name))
                continue;
            if (mode == Mode::Annotation && among(kAnnotationKeysLeftOut, name))
                continue;
            if (decoded && among(kCodingKeys, name))
                continue;
            entries.emplace_back(name, pdf_dict_get_val(ctx, obj, i));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return std::strcmp(a.first, b.first) < 0; });
        h.tag('<');
        h.integer(int64_t(entries.size()));
        for (const auto &[name, val] : entries) {
            h.text(name, std::strlen(name));
            value(h, val, Mode::Plain);
        }
        // A group held in place cannot be told from another by its number, which is
        // how the library finds its state.
        if (held == Held::InPlace && isGroup(obj))
            throw Unknown{};
    }

    // The library reads /Type through a reference too; such a type is not worth the
    // trouble of following.
    bool isGroup(pdf_obj *obj)
    {
        pdf_obj *type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
        if (pdf_is_indirect(ctx, type))
            throw Unknown{};
        return pdf_name_eq(ctx, type, PDF_NAME(OCG));
    }

    static int64_t keyOf(int num, Mode mode) { return int64_t(num) * 2 + int64_t(mode); }

    // A reference back to an object being read is told by how far up the path it
    // lies, so equal structures under other numbers read the same.
    void reference(Hasher &h, int num, Mode mode)
    {
        const int64_t key = keyOf(num, mode);
        for (size_t i = path.size(); i-- > 0;) {
            if (path[i].key != key)
                continue;
            h.tag('B');
            h.integer(int64_t(path.size() - i));
            path.back().backTo = std::min(path.back().backTo, i);
            for (size_t j = i; j < path.size(); ++j)
                path[j].inLoop = true;
            return;
        }
        h.tag('R');
        h.digest(object(num, mode));
    }

    PageInputDigest object(int num, Mode mode)
    {
        const int64_t key = keyOf(num, mode);
        if (const auto it = memo.find(key); it != memo.end()) {
            if (!it->second.known)
                throw Unknown{};
            return it->second.digest;
        }
        if (++objectsRead > kMostObjectsRead)
            throw Unknown{};
        const size_t at = path.size();
        path.push_back({key, at});
        try {
            const PageInputDigest d = read(num, mode);
            const Open done = path.back();
            path.pop_back();
            if (!done.inLoop) {
                memo[key] = Memo{true, d};  // the same wherever it is met
            } else if (!path.empty()) {
                path.back().backTo = std::min(path.back().backTo, done.backTo);
                path.back().inLoop = true;
            }
            return d;
        } catch (const Unknown &) {
            path.resize(at);
            memo[key] = Memo{false, {}};
            throw;
        }
    }

    PageInputDigest read(int num, Mode mode)
    {
        HeldObject held{ctx};
        load(num, held);
        const bool isStream = streamNumber(num);
        const bool decoded = isStream && readsDecoded(held.obj);
        Hasher h;
        if (pdf_is_dict(ctx, held.obj)) {
            // a group by reference: its state goes by its number
            dict(h, held.obj, mode, Held::Referenced, decoded);
        } else {
            value(h, held.obj, mode);
        }
        group(h, num, held.obj);
        if (decoded) {
            h.tag('d');
            h.digest(decodedStream(num, held.obj).second);
        } else if (isStream) {
            stream(h, num);
        }
        return h.finish();
    }

    bool streamNumber(int num)
    {
        int isStream = 0;
        try {
            detail::mu(ctx, [&] { isStream = pdf_obj_num_is_stream(ctx, doc, num); });
        } catch (const PdfError &) {
            throw Unknown{};
        }
        return isStream != 0;
    }

    // Whether a stream is read by its decoded bytes: it has no filter or lossless
    // filters only, named in place, and its bytes are in the file.
    bool readsDecoded(pdf_obj *streamDict)
    {
        if (!pdf_is_dict(ctx, streamDict) || pdf_dict_get(ctx, streamDict, PDF_NAME(F)))
            return false;
        pdf_obj *filter = pdf_dict_get(ctx, streamDict, PDF_NAME(Filter));
        if (!filter)
            return true;
        const auto lossless = [&](pdf_obj *f) {
            return pdf_is_name(ctx, f) && !pdf_is_indirect(ctx, f) && among(kLosslessFilters, pdf_to_name(ctx, f));
        };
        if (pdf_is_indirect(ctx, filter))
            return false;
        if (!pdf_is_array(ctx, filter))
            return lossless(filter);
        for (int i = 0, n = pdf_array_len(ctx, filter); i < n; ++i)
            if (!lossless(pdf_array_get(ctx, filter, i)))
                return false;
        return true;
    }

    // The thread's work or its job is given up (a quit, a cancelled check): a stream of
    // a gigabyte takes seconds to read, and the page is then taken as unknown.
    static bool stopped()
    {
        const RenderStop *thread = RenderStop::forThisThread(), *job = RenderStop::forThisJob();
        return (thread && thread->stopped()) || (job && job->stopped());
    }

    // The stream's bytes with every filter undone: their count and digest, read once.
    // Whatever the library had to overlook on the way (a damaged deflate stream ends
    // early with a warning) leaves the stream unknown.
    std::pair<int64_t, PageInputDigest> decodedStream(int num, pdf_obj *streamDict)
    {
        if (const auto it = decoded.find(num); it != decoded.end())
            return it->second;
        const std::pair<int64_t, PageInputDigest> d = readDecoded(num, streamDict);
        decoded.emplace(num, d);
        return d;
    }

    void broughtIn(size_t n)
    {
        newBytes += int64_t(n);
        if (newBytes > kMostNewStreamBytes || stopped())
            throw Unknown{};
    }

    // In one go where it is plainly stored, else a part at a time through the
    // library's decoding; both hash the same bytes, so give the same digest.
    std::pair<int64_t, PageInputDigest> readDecoded(int num, pdf_obj *streamDict)
    {
        // A deflated stream whose sum does not match is told by the library's warning.
        const detail::InflateSumsChecked sums;
        bool warned = false;
        const MessageHandler onMessage = [&warned](MessageKind, const std::string &) { warned = true; };
        const MessageScope scope(&onMessage);
        if (stopped())
            throw Unknown{};
        Hasher h;
        int64_t total = 0;
        detail::StreamAtOnce whole(ctx);
        if (detail::decodeStreamAtOnce(ctx, doc, num, streamDict, kMostAtOnce, whole)) {
            total = int64_t(whole.size());
            broughtIn(whole.size());
            h.bytes(whole.data(), whole.size());
        } else {
            HeldStream held{ctx};
            try {
                detail::mu(ctx, [&] { held.stm = pdf_open_stream_number(ctx, doc, num); });
                for (;;) {
                    unsigned char part[1 << 16];
                    size_t got = 0;
                    detail::mu(ctx, [&] { got = fz_read(ctx, held.stm, part, sizeof part); });
                    if (got == 0)
                        break;
                    total += int64_t(got);
                    broughtIn(got);
                    h.bytes(part, got);
                }
            } catch (const PdfError &) {
                throw Unknown{};
            }
        }
        fz_flush_warnings(ctx);
        if (warned)
            throw Unknown{};
        h.integer(total);
        return {total, h.finish()};
    }

    // The state a render gives a group: listed groups by the layer visibilities,
    // others as the library judges groups it does not list.
    void group(Hasher &h, int num, pdf_obj *obj)
    {
        if (!pdf_is_dict(ctx, obj) || !isGroup(obj))
            return;
        const auto it = groupVisible.find(num);
        h.tag('G');
        h.tag(it == groupVisible.end() ? 'u' : it->second ? '1' : '0');
    }

    // The stream's bytes as stored.
    void stream(Hasher &h, int num)
    {
        fz_buffer *buf = nullptr;
        try {
            detail::mu(ctx, [&] { buf = pdf_load_raw_stream_number(ctx, doc, num); });
        } catch (const PdfError &) {
            throw Unknown{};
        }
        unsigned char *data = nullptr;
        const size_t n = fz_buffer_storage(ctx, buf, &data);
        newBytes += int64_t(n);
        if (newBytes > kMostNewStreamBytes) {
            fz_drop_buffer(ctx, buf);
            throw Unknown{};
        }
        h.tag('s');
        h.integer(int64_t(n));
        h.bytes(data, n);
        fz_drop_buffer(ctx, buf);
    }
};

PageInputDigests::PageInputDigests(const Document &doc, std::vector<bool> layers)
    : mDoc(doc), mLayers(std::move(layers))
{
}

PageInputDigests::~PageInputDigests() = default;

namespace {

// Reads the document's part of every digest and the state of each listed group:
// whether any group is listed at all (with none the library draws every group), the
// intents of the configurations (a group of another intent is hidden) and the output
// intents.
std::optional<PageInputDigest> readHeader(PageInputDigests::Walk &w, const Document &doc)
{
    fz_context *ctx = w.ctx;
    pdf_obj *root = nullptr, *props = nullptr, *groups = nullptr, *d = nullptr, *configs = nullptr;
    int count = 0, configCount = 0;
    try {
        detail::mu(ctx, [&] {
            root = pdf_dict_get(ctx, pdf_trailer(ctx, w.doc), PDF_NAME(Root));
            props = pdf_dict_get(ctx, root, PDF_NAME(OCProperties));
            groups = pdf_dict_get(ctx, props, PDF_NAME(OCGs));
            count = pdf_array_len(ctx, groups);
            d = pdf_dict_get(ctx, props, PDF_NAME(D));
            configs = pdf_dict_get(ctx, props, PDF_NAME(Configs));
            configCount = pdf_array_len(ctx, configs);
        });
        // The visibilities by index: the document's layer list is this list.
        const int layers = doc.layerCount();
        for (int i = 0; i < count; ++i) {
            pdf_obj *g = nullptr;
            detail::mu(ctx, [&] { g = pdf_array_get(ctx, groups, i); });
            if (!pdf_is_indirect(ctx, g))
                continue;  // a group held in place is never matched (see the walk)
            const int num = pdf_to_num(ctx, g);
            if (w.groupVisible.count(num))
                continue;  // the library takes the first entry with the number
            w.groupVisible[num] = size_t(i) < w.layers.size() ? bool(w.layers[size_t(i)])
                                                              : (i < layers && doc.layerVisible(i));
        }
        Hasher h;
        h.tag('D');
        h.integer(count > 0 ? 1 : 0);
        if (count > 0) {
            pdf_obj *intent = nullptr;
            detail::mu(ctx, [&] { intent = pdf_dict_get(ctx, d, PDF_NAME(Intent)); });
            w.value(h, intent, Mode::Plain);
            h.integer(configCount);
            for (int i = 0; i < configCount; ++i) {
                detail::mu(ctx, [&] { intent = pdf_dict_get(ctx, pdf_array_get(ctx, configs, i), PDF_NAME(Intent)); });
                w.value(h, intent, Mode::Plain);
            }
        }
        pdf_obj *outputIntents = nullptr;
        detail::mu(ctx, [&] { outputIntents = pdf_dict_get(ctx, root, PDF_NAME(OutputIntents)); });
        w.value(h, outputIntents, Mode::Plain);
        return h.finish();
    } catch (const Unknown &) {
        return std::nullopt;
    } catch (const PdfError &) {
        return std::nullopt;
    }
}

}  // namespace

PageInputDigests::Walk *PageInputDigests::walkOver(int index)
{
    const Document::Impl &impl = mDoc.impl();
    try {
        impl.checkPage(index);
    } catch (const PdfError &) {
        return nullptr;
    }
    // What was read before answers without reading anything, so would not see the stop.
    if (Walk::stopped())
        return nullptr;
    if (!mWalk)
        mWalk = std::make_unique<Walk>(impl.ctx(), impl.doc, mLayers);
    return mWalk.get();
}

std::optional<int64_t> PageInputDigests::contentBytes(int index)
{
    const Document::Impl &impl = mDoc.impl();
    CallGuard g(impl, CallGuard::kReads);
    if (!walkOver(index))
        return std::nullopt;
    fz_context *ctx = impl.ctx();
    Walk &w = *mWalk;
    if (!w.pages)
        w.pages = w.listPages(impl.countPages());
    w.newBytes = 0;
    HeldObject made{ctx};
    pdf_obj *contents = nullptr;
    int count = 0;
    bool isArray = false;
    try {
        detail::mu(ctx, [&] {
            pdf_obj *ref = nullptr;
            if (w.pages->empty()) {
                ref = pdf_lookup_page_obj(ctx, impl.doc, index);
            } else {
                made.obj = pdf_new_indirect(ctx, impl.doc, (*w.pages)[size_t(index)], 0);
                ref = made.obj;
            }
            contents = pdf_dict_get(ctx, ref, PDF_NAME(Contents));
            isArray = pdf_is_array(ctx, contents) != 0;
            count = isArray ? pdf_array_len(ctx, contents) : contents ? 1 : 0;
        });
        // Each stream counts as the digest reads it: decoded, or as stored.
        int64_t total = 0;
        for (int i = 0; i < count; ++i) {
            pdf_obj *entry = contents;
            if (isArray)
                detail::mu(ctx, [&] { entry = pdf_array_get(ctx, contents, i); });
            if (!pdf_is_indirect(ctx, entry))
                return std::nullopt;
            const int num = pdf_to_num(ctx, entry);
            HeldObject held{ctx};
            w.load(num, held);
            if (!w.streamNumber(num))
                return std::nullopt;
            if (w.readsDecoded(held.obj)) {
                total += w.decodedStream(num, held.obj).first;
            } else {
                int64_t stored = 0;
                detail::mu(ctx, [&] { stored = pdf_to_int64(ctx, pdf_dict_get(ctx, held.obj, PDF_NAME(Length))); });
                total += std::max<int64_t>(0, stored);
            }
        }
        return total;
    } catch (const PdfError &) {
        return std::nullopt;
    } catch (const Unknown &) {
        return std::nullopt;
    }
}

std::optional<PageInputDigest> PageInputDigests::page(int index)
{
    const Document::Impl &impl = mDoc.impl();
    CallGuard g(impl, CallGuard::kReads);
    if (!walkOver(index))
        return std::nullopt;
    fz_context *ctx = impl.ctx();
    Walk &w = *mWalk;
    if (w.rebuiltSince())
        return std::nullopt;
    if (!w.header)
        w.header = readHeader(w, mDoc);
    if (!*w.header)
        return std::nullopt;
    w.objectsRead = 0;
    w.newBytes = 0;
    w.depth = 0;

    if (!w.pages)
        w.pages = w.listPages(impl.countPages());
    pdf_obj *ref = nullptr;
    pdf_obj *inherited[4] = {};
    int num = 0;
    // A reference made here is ours to drop, also when the lookups below throw.
    HeldObject made{ctx};
    try {
        detail::mu(ctx, [&] {
            if (w.pages->empty()) {
                ref = pdf_lookup_page_obj(ctx, impl.doc, index);
            } else {
                made.obj = pdf_new_indirect(ctx, impl.doc, (*w.pages)[size_t(index)], 0);
                ref = made.obj;
            }
            // The page tree holds references; a page held in place (which the
            // library tolerates) has no number of its own and is drawn.
            num = pdf_is_indirect(ctx, ref) ? pdf_to_num(ctx, ref) : 0;
            pdf_obj *keys[4] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};
            for (int i = 0; num > 0 && i < 4; ++i)
                inherited[i] = pdf_dict_get_inheritable(ctx, ref, keys[i]);
        });
    } catch (const PdfError &) {
        return std::nullopt;
    }
    if (num <= 0)
        return std::nullopt;
    // The page is read as the first object of the path, so what leads back to it
    // reads as a way back, not as the page again.
    w.path.assign(1, Walk::Open{Walk::keyOf(num, Mode::Plain), 0, false});
    std::optional<PageInputDigest> result;
    try {
        HeldObject page{ctx};
        w.load(num, page);
        if (!pdf_is_dict(ctx, page.obj))
            throw Unknown{};
        Hasher h;
        h.digest(**w.header);
        h.tag('P');
        w.dict(h, page.obj, Mode::Plain, Held::Page);
        for (int i = 0; i < 4; ++i) {
            h.text(kInheritedNames[i], std::strlen(kInheritedNames[i]));
            w.value(h, inherited[i], Mode::Plain);
        }
        // Annotations: each read as an annotation, however the array is held.
        pdf_obj *annots = pdf_dict_get(ctx, page.obj, PDF_NAME(Annots));
        HeldObject annotsHeld{ctx};
        if (pdf_is_indirect(ctx, annots)) {
            w.load(pdf_to_num(ctx, annots), annotsHeld);
            annots = annotsHeld.obj;
        }
        h.tag('a');
        if (annots) {
            if (!pdf_is_array(ctx, annots))
                throw Unknown{};
            const int n = pdf_array_len(ctx, annots);
            h.integer(n);
            for (int i = 0; i < n; ++i)
                w.value(h, pdf_array_get(ctx, annots, i), Mode::Annotation);
        }
        result = h.finish();
    } catch (const Unknown &) {
        result.reset();
    }
    w.path.clear();
    if (w.rebuiltSince())
        result.reset();
    return result;
}

}  // namespace pdflib
