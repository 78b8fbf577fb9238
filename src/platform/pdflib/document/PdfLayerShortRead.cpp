#include "platform/pdflib/document/PdfLayerShortRead.h"

#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/document/PdfLayerNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace pdflib::detail {

namespace {

constexpr size_t kChunk = 1 << 16;

bool isOctal(char c) { return c >= '0' && c <= '7'; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The library's white space.
bool isWhite(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Finds the end of a literal string from raw[at], `depth` parentheses deep, and closes
// the copy as deep: the rest is not copied. An escape takes the character after its
// backslash from the count, whatever it is (its octal digits are no parentheses).
size_t skipRest(std::string_view raw, size_t at, int depth, std::string &out)
{
    const int cutDepth = depth;
    const char *p = raw.data() + at;
    const char *const end = raw.data() + raw.size();
    while (p < end) {
        const char c = *p++;
        if (c == '\\') {
            if (p == end)
                break;
            ++p;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            out.append(size_t(cutDepth), ')');
            return size_t(p - raw.data());
        }
    }
    return std::string_view::npos;
}

// Copies the literal string at raw[at] (its opening parenthesis) to out, cut as
// shortObjectText says; answers the place after it, or npos where it has no end.
size_t literal(std::string_view raw, size_t at, std::string &out)
{
    out += '(';
    ++at;
    int depth = 1;
    // At least the bytes the copied part stands for: an escape the library might read as
    // nothing (a line's continuation, one it does not know) and a raw carriage return
    // (which it may join with a line feed) count none.
    size_t bytes = 0;
    while (at < raw.size()) {
        if (bytes >= kShortStringBytes)
            return skipRest(raw, at, depth, out);  // an escape is never split
        const size_t from = at;
        const char c = raw[at++];
        size_t stands = 1;
        if (c == '\\') {
            if (at >= raw.size())
                return std::string_view::npos;
            const char e = raw[at++];
            if (isOctal(e)) {
                for (int more = 0; more < 2 && at < raw.size() && isOctal(raw[at]); ++more)
                    ++at;
            } else if (e == '\r') {
                stands = 0;
                if (at < raw.size() && raw[at] == '\n')
                    ++at;
            } else if (!std::strchr("nrtbf()\\", e) || e == '\0') {
                stands = 0;
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) {
                out += ')';
                return at;
            }
        } else if (c == '\r') {
            stands = 0;
        }
        out.append(raw.substr(from, at - from));
        bytes += stands;
    }
    return std::string_view::npos;
}

// The same for the hex string at raw[at] (its '<').
size_t hex(std::string_view raw, size_t at, std::string &out)
{
    out += '<';
    ++at;
    size_t digits = 0;
    while (at < raw.size()) {
        const char c = raw[at++];
        if (c == '>') {
            out += '>';
            return at;
        }
        if (!isHex(c) && !isWhite(c))
            return std::string_view::npos;
        if (digits < 2 * kShortStringBytes) {
            out += c;
            digits += isHex(c) ? 1 : 0;
        }
    }
    return std::string_view::npos;
}

// The numbers of an object stream's header: `count` pairs of an object number and its
// offset after the header. Nothing where it is not that.
std::optional<std::vector<std::pair<int, size_t>>> header(const std::string &text, int count)
{
    std::vector<std::pair<int, size_t>> pairs;
    const char *p = text.c_str();
    const char *const end = p + text.size();
    const auto number = [&](long long *v) {
        while (p < end && isWhite(*p))
            ++p;
        if (p == end || *p < '0' || *p > '9')
            return false;
        long long n = 0;
        for (; p < end && *p >= '0' && *p <= '9' && n < (1ll << 40); ++p)
            n = n * 10 + (*p - '0');
        *v = n;
        return p == end || isWhite(*p);
    };
    for (int k = 0; k < count; ++k) {
        long long num = 0, ofs = 0;
        if (!number(&num) || !number(&ofs) || num <= 0 || num > INT32_MAX)
            return std::nullopt;
        pairs.emplace_back(int(num), size_t(ofs));
    }
    return pairs;
}

// Whether the text boundedGroupNameText makes of group's /Name is the one it made of
// the whole name: a name cut here is longer than what it reads, whose text it keeps
// where that passes the bound.
bool nameReadsAsWhole(fz_context *ctx, pdf_obj *group)
{
    pdf_obj *name = pdf_dict_get(ctx, group, PDF_NAME(Name));
    if (!pdf_is_string(ctx, name) || pdf_to_str_len(ctx, name) < kShortStringBytes)
        return true;
    char *text = boundedGroupNameText(ctx, group);
    const bool whole = std::strlen(text) > Document::kLayerNameBytes;
    fz_free(ctx, text);
    return whole;
}

struct Wanted {
    size_t offset;
    size_t end;  // the next object's offset, or the stream's end (npos)
    size_t at;   // its place in nums
};

// The library's objects of one read, let go however it ends.
struct Held {
    fz_context *ctx;
    fz_stream *stm = nullptr;
    pdf_lexbuf lexbuf{};
    bool lexbufMade = false;
    ~Held()
    {
        if (lexbufMade)
            pdf_lexbuf_fin(ctx, &lexbuf);
        fz_drop_stream(ctx, stm);
    }
};

// Reads up to `most` more bytes of h.stm onto `bytes`; answers how many.
size_t readOn(Held &h, std::string &bytes, size_t most)
{
    const size_t before = bytes.size();
    bytes.resize(before + most);
    unsigned char *to = reinterpret_cast<unsigned char *>(bytes.data()) + before;
    size_t got = 0;
    fz_context *ctx = h.ctx;
    fz_stream *stm = h.stm;
    mu(ctx, [&] { got = fz_read(ctx, stm, to, most); });
    bytes.resize(before + got);
    return got;
}

// The library's parse of `text`, null where it fails.
pdf_obj *parsed(Held &h, pdf_document *doc, const std::string &text)
{
    fz_context *ctx = h.ctx;
    pdf_lexbuf *lexbuf = &h.lexbuf;
    const unsigned char *data = reinterpret_cast<const unsigned char *>(text.data());
    const size_t len = text.size();
    pdf_obj *obj = nullptr;
    int whole = 1;
    try {
        mu(ctx, [&] {
            fz_stream *one = fz_open_memory(ctx, data, len);
            fz_try(ctx) { obj = pdf_parse_stm_obj(ctx, doc, one, lexbuf); }
            fz_always(ctx) { fz_drop_stream(ctx, one); }
            fz_catch(ctx) { fz_rethrow(ctx); }
            whole = nameReadsAsWhole(ctx, obj);
        });
    } catch (const PdfError &) {
        mu(ctx, [&] { pdf_drop_obj(ctx, obj); });
        return nullptr;  // the library reads it, and says what it finds
    }
    if (!whole) {
        mu(ctx, [&] { pdf_drop_obj(ctx, obj); });
        return nullptr;
    }
    return obj;
}

void readWanted(fz_context *ctx, pdf_document *doc, int stream, const std::vector<int> &nums, ShortObjects &out)
{
    int count = 0, first = 0;
    mu(ctx, [&] {
        pdf_obj *dict = pdf_load_object(ctx, doc, stream);
        count = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
        first = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
        pdf_drop_obj(ctx, dict);
    });
    if (count <= 0 || first <= 0 || count > first)
        return;
    // Where each wanted object sits, by its entry: the library's objects and entries.
    std::vector<int> index(nums.size(), -1);
    int *idx = index.data();
    const int *num = nums.data();
    const size_t n = nums.size();
    mu(ctx, [&] {
        const int len = pdf_xref_len(ctx, doc);
        for (size_t i = 0; i < n; ++i) {
            if (num[i] <= 0 || num[i] >= len)
                continue;
            const pdf_xref_entry *e = pdf_get_xref_entry(ctx, doc, num[i]);
            if (e && e->type == 'o' && e->ofs == stream && !e->obj)
                idx[i] = e->gen;
        }
    });

    Held h{ctx};
    Held *held = &h;
    mu(ctx, [&] {
        held->stm = pdf_open_stream_number(ctx, doc, stream);
        pdf_lexbuf_init(ctx, &held->lexbuf, PDF_LEXBUF_SMALL);
        held->lexbufMade = true;
    });
    // /First is the file's word: the header is read as the stream gives it, never
    // made room for at once.
    std::string bytes;
    while (bytes.size() < size_t(first))
        if (readOn(h, bytes, std::min(kChunk, size_t(first) - bytes.size())) == 0)
            return;
    const auto pairs = header(bytes, count);
    if (!pairs)
        return;
    // A number listed twice, or two objects at one offset, is left to the library.
    std::map<int, int> listed;
    std::vector<size_t> offsets;
    for (const auto &p : *pairs) {
        ++listed[p.first];
        offsets.push_back(p.second);
    }
    std::sort(offsets.begin(), offsets.end());
    if (std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end())
        return;
    std::vector<Wanted> wanted;
    for (size_t i = 0; i < n; ++i) {
        if (index[i] < 0 || size_t(index[i]) >= pairs->size() || (*pairs)[size_t(index[i])].first != nums[i] ||
            listed[nums[i]] != 1)
            continue;
        const size_t offset = (*pairs)[size_t(index[i])].second;
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), offset);
        wanted.push_back({offset, next == offsets.end() ? std::string_view::npos : *next, i});
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted &a, const Wanted &b) { return a.offset < b.offset; });
    size_t pos = 0;  // after the header
    for (const Wanted &w : wanted) {
        while (pos < w.offset) {  // skipped through the reused buffer: the stream seeks no further
            bytes.clear();
            const size_t got = readOn(h, bytes, std::min(kChunk, w.offset - pos));
            if (got == 0)
                return;
            pos += got;
        }
        bytes.clear();
        while (w.end == std::string_view::npos || pos < w.end) {
            const size_t got = readOn(h, bytes, w.end == std::string_view::npos ? kChunk : std::min(kChunk, w.end - pos));
            if (got == 0)
                break;
            pos += got;
        }
        const auto cut = shortObjectText(bytes);
        if (cut)
            out.set(w.at, parsed(h, doc, *cut));
    }
}

}  // namespace

std::optional<std::string> shortObjectText(std::string_view raw)
{
    std::string out;
    out.reserve(std::min(raw.size(), 2 * kShortStringBytes + 64));
    size_t at = 0;
    while (at < raw.size()) {
        const char c = raw[at];
        if (c == '%') {  // a comment to its line's end: a parenthesis in it opens no string
            const size_t eol = raw.find_first_of("\r\n", at);
            const size_t stop = eol == std::string_view::npos ? raw.size() : eol;
            out.append(raw.substr(at, stop - at));
            at = stop;
        } else if (c == '(') {
            at = literal(raw, at, out);
        } else if (c == '<' && at + 1 < raw.size() && raw[at + 1] == '<') {
            out += "<<";
            at += 2;
        } else if (c == '<') {
            at = hex(raw, at, out);
        } else {
            out += c;
            ++at;
        }
        if (at == std::string_view::npos)
            return std::nullopt;
    }
    return out;
}

ShortObjects::~ShortObjects()
{
    for (pdf_obj *obj : mObjects)
        pdf_drop_obj(mCtx, obj);
}

size_t ShortObjects::read() const
{
    return size_t(std::count_if(mObjects.begin(), mObjects.end(), [](pdf_obj *o) { return o != nullptr; }));
}

ShortObjects readShortObjects(fz_context *ctx, pdf_document *doc, int stream, const std::vector<int> &nums)
{
    ShortObjects out(ctx, nums.size());
    // An encrypted file's strings, and a repaired one's objects, are the library's to read.
    int plain = 0;
    mu(ctx, [&] { plain = !doc->crypt && !pdf_was_repaired(ctx, doc); });
    if (stream <= 0 || !plain)
        return out;
    try {
        readWanted(ctx, doc, stream, nums, out);
    } catch (const PdfError &e) {
        // What was read stays read; the library reads the rest, and tells what it finds.
        fz_warn(ctx, "PdfLayerShortRead.readShortObjects - %s", e.what());
    }
    return out;
}

}  // namespace pdflib::detail
