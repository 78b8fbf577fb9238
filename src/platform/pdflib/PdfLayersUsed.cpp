// The layers a page uses, read without running the content through the interpreter.
//
// A page change asks which layers the page uses. Interpreting the content for that
// costs about as much as a third of rendering it (every number parsed, every operator
// dispatched), while the answer only depends on a few operators: `/OC /Name BDC`, and
// `Do` of forms (whose content counts too) and of pictures with an /OC of their own.
// The quick scan tokenizes the decoded streams, collects those names and resolves each
// distinct one once. It answers only for content it is sure the interpreter reads the
// same way: anything it does not fully understand (an unknown operator, an inline
// picture, odd operands, a missing resource, a form drawing itself, any message of the
// library while it reads) makes it give up, and the content parser answers as before,
// with its log lines.
#include "DocumentImpl.h"
#include "PdfLayerGroups.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdflib {

namespace {

// As the content parser: a form nested deeper is not read there, so the scan gives up.
constexpr int kMaxFormDepth = 32;
// The interpreter keeps at most 32 numbers for one operator and complains beyond.
constexpr int kMaxNumbers = 32;
constexpr int kMaxContainerDepth = 16;
constexpr size_t kMaxNameLength = 127;

enum ByteClass : uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2 };

constexpr std::array<uint8_t, 256> makeClasses()
{
    std::array<uint8_t, 256> c{};
    for (const unsigned char w : {0, 9, 10, 12, 13, 32})
        c[w] = kWhite;
    for (const unsigned char d : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        c[d] = kDelimiter;
    return c;
}
constexpr std::array<uint8_t, 256> kClasses = makeClasses();

bool isHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(unsigned char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A number as the interpreter reads one without complaint: [+-]digits[.digits] or
// [+-].digits. Ten digits and more could overflow its integers.
bool isPlainNumber(const unsigned char *s, size_t n)
{
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0, intDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits, ++intDigits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    return i == n && digits > 0 && intDigits < 10;
}

enum class Op : uint8_t { Unknown, Plain, BDC, Do, gs, SetColor, BT, ET };

constexpr uint32_t key(const char *k)
{
    uint32_t v = 0;
    for (int i = 0; k[i]; ++i)
        v |= uint32_t(static_cast<unsigned char>(k[i])) << (8 * i);
    return v;
}

// The content operators, each of which the interpreter takes silently whatever its
// operands (checked with MuPDF 1.21), with the few the scan must look at singled out.
// Those of one and two characters are found with one look into a table by their bytes,
// as this runs for every operator of a page. BI is not there: an inline picture's data
// cannot be skipped without decoding it.
constexpr std::array<Op, 65536> makeShortOperators()
{
    std::array<Op, 65536> t{};
    t[key("Do")] = Op::Do;
    t[key("gs")] = Op::gs;
    t[key("sc")] = t[key("SC")] = Op::SetColor;
    t[key("BT")] = Op::BT;
    t[key("ET")] = Op::ET;
    for (const char *k : {"b",  "B",  "c",  "d",  "f",  "F",  "G",  "g",  "h",  "i",  "j",  "J",  "K",  "k",
                          "l",  "m",  "M",  "n",  "q",  "Q",  "s",  "S",  "v",  "w",  "W",  "y",  "'",  "\"",
                          "b*", "B*", "BX", "cm", "CS", "cs", "d0", "d1", "DP", "EX", "f*", "MP", "re", "RG",
                          "rg", "ri", "sh", "T*", "Tc", "Td", "TD", "Tf", "Tj", "TJ", "TL", "Tm", "Tr", "Ts",
                          "Tw", "Tz", "W*"})
        t[key(k)] = Op::Plain;
    return t;
}
constexpr std::array<Op, 65536> kShortOperators = makeShortOperators();

Op operatorOf(const unsigned char *s, size_t n)
{
    if (n == 1)
        return kShortOperators[s[0]];
    if (n == 2)
        return kShortOperators[s[0] | (unsigned(s[1]) << 8)];
    if (n != 3)
        return Op::Unknown;
    switch (s[0] | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16)) {
    case key("BDC"):
        return Op::BDC;
    case key("scn"): case key("SCN"):
        return Op::SetColor;
    case key("BMC"): case key("EMC"):
        return Op::Plain;
    default:
        return Op::Unknown;
    }
}

// What one content stream (a page's, or a form's) asks of its resources, by name.
struct StreamNeeds {
    std::set<std::string, std::less<>> marks;       // /OC /Name BDC
    std::set<std::string, std::less<>> xobjects;    // /Name Do
    std::set<std::string, std::less<>> extGStates;  // /Name gs
    std::set<std::string, std::less<>> patterns;    // /Name sc, scn, SC, SCN
};

enum class Step { Done, More, Unsure };

// Tokenizes a content stream, fed in pieces as it is decoded, and notes what it
// needs; gives up as soon as it meets something it is not sure about.
class Scanner {
public:
    explicit Scanner(StreamNeeds &needs) : mNeeds(needs) {}

    // A byte after the data ends every run of white space, number or keyword, so those
    // loops need no bounds check; kSlack readable bytes follow the data.
    static constexpr unsigned char kSentinel = '/';
    static constexpr size_t kSlack = 16;

    // Numbers separated by single spaces or line ends, sixteen bytes at a time: the
    // bytes that plainly are such numbers (one digit at least, a dot at most, a minus
    // only in front, fewer than ten characters), up to the last white byte before
    // anything else. Answers how many bytes it passed (0: let the byte-wise path look)
    // and adds the numbers to `count`.
    static size_t plainNumbersAt(const unsigned char *p, int &count)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const unsigned digits =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit)));
        const unsigned dots = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
        const unsigned minus = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('-'))));
        const unsigned white = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
        const unsigned known = digits | dots | minus | white;
        // The bytes before the first other one, cut after the last white byte among them.
        const unsigned before = (~known & 0xFFFFu) ? (1u << __builtin_ctz(~known & 0xFFFFu)) - 1 : 0xFFFFu;
        const unsigned whiteBefore = white & before;
        if (!whiteBefore)
            return 0;
        const unsigned region = (2u << (31 - __builtin_clz(whiteBefore))) - 1;
        unsigned rest = ~white & region;
        int found = 0;
        while (rest) {
            const int start = __builtin_ctz(rest);
            const int stop = __builtin_ctz(white & ~((1u << start) - 1));
            const unsigned token = ((1u << stop) - 1) & ~((1u << start) - 1);
            if (stop - start > 9 || !(digits & token) || __builtin_popcount(dots & token) > 1 ||
                (minus & token & ~(1u << start)))
                return 0;
            ++found;
            rest &= ~token;
        }
        if (count + found > kMaxNumbers)
            return 0;
        count += found;
        return size_t(32 - __builtin_clz(region));
    }

    // The number of decimal digits from p on, eight at a time: numbers are most of a
    // page's bytes, and a byte-wise loop mispredicts at the end of nearly every one.
    static size_t digitsAt(const unsigned char *p)
    {
        size_t n = 0;
        for (;;) {
            uint64_t x;
            std::memcpy(&x, p + n, sizeof x);
            const uint64_t a = x ^ 0x3030303030303030ull;  // a digit becomes 0..9
            // High bit per byte that is no digit; a carry only spoils bytes after the first such.
            const uint64_t other = ((a + 0x7676767676767676ull) | a) & 0x8080808080808080ull;
            if (other)
                return n + size_t(__builtin_ctzll(other) / 8);
            n += 8;
        }
    }

    // Scans `data`, which must be followed by kSentinel; unless `final`, it stops before
    // a token the end of the piece may cut and sets `used` to where it stopped (the
    // caller keeps the rest and appends).
    Step feed(const unsigned char *data, size_t size, bool final, size_t &used)
    {
        const unsigned char *p = data, *const end = data + size;
        for (;;) {
            while (kClasses[*p] == kWhite)
                ++p;
            used = size_t(p - data);
            if (p >= end)
                return final ? Step::Done : Step::More;
            const unsigned char c = *p;
            const unsigned char *s = p;
            if (unsigned(c - '0') < 10u || c == '-' || c == '.' || c == '+') {
                // Numbers are most of a page's bytes: checked as they are passed over.
                if (p + 16 <= end) {
                    if (const size_t passed = plainNumbersAt(p, mNumbers)) {
                        p += passed;
                        continue;
                    }
                }
                if (c == '-' || c == '+')
                    ++p;
                const size_t whole = digitsAt(p);
                p += whole;
                size_t all = whole;
                if (*p == '.') {
                    const size_t fraction = digitsAt(++p);
                    p += fraction;
                    all += fraction;
                }
                if (p >= end) {
                    if (!final)
                        return Step::More;
                    p = end;
                }
                if ((p < end && kClasses[*p] == kRegular) || all == 0 || whole >= 10 || ++mNumbers > kMaxNumbers)
                    return Step::Unsure;
                continue;
            }
            if (kClasses[c] == kRegular) {
                while (kClasses[*p] == kRegular)
                    ++p;
                if (p >= end && !final)
                    return Step::More;
                const Op op = operatorOf(s, size_t(std::min(p, end) - s));
                if (op != Op::Plain && !keyword(op))
                    return Step::Unsure;
                mCount = 0;
                mNumbers = 0;
                continue;
            }
            Scan r = Scan::Ok;
            switch (c) {
            case '%':
                while (p < end && *p != '\n' && *p != '\r')
                    ++p;
                if (p == end && !final)
                    return Step::More;
                continue;
            case '/':
                ++p;
                while (kClasses[*p] == kRegular)
                    ++p;
                if (p >= end && !final)
                    return Step::More;
                if (!name(s + 1, size_t(std::min(p, end) - s - 1)))
                    return Step::Unsure;
                continue;
            case '(':
                r = skipString(p, end);
                break;
            case '<':
                if (p + 1 == end && !final)
                    return Step::More;
                r = p + 1 < end && p[1] == '<' ? skipContainer(p, end, false) : skipHexString(p, end);
                break;
            case '[':
                r = skipContainer(p, end, mInText);
                break;
            default:
                return Step::Unsure;  // ) > ] { } out of place
            }
            if (r == Scan::Cut)
                return final ? Step::Unsure : Step::More;
            if (r == Scan::Bad)
                return Step::Unsure;
            other(c == '<' && s[1] == '<' ? Kind::Dict : Kind::Other);
        }
    }

private:
    enum class Kind : uint8_t { Name, Dict, Other };
    enum class Scan { Ok, Cut, Bad };
    struct Operand {
        Kind kind = Kind::Other;
        uint8_t length = 0;
        std::array<char, kMaxNameLength> text{};
        std::string_view name() const { return {text.data(), length}; }
    };

    bool name(const unsigned char *s, size_t n)
    {
        if (n == 0 || n > kMaxNameLength)
            return false;
        if (mCount < 2) {
            Operand &o = mOperands[size_t(mCount)];
            o.kind = Kind::Name;
            o.length = uint8_t(n);
            std::memcpy(o.text.data(), s, n);
            if (n < kShortName)
                std::memset(o.text.data() + n, 0, kShortName - n);  // for the comparison in note
        }
        ++mCount;
        return true;
    }

    void other(Kind kind)
    {
        if (mCount < 2)
            mOperands[size_t(mCount)].kind = kind;
        ++mCount;
    }

    bool onlyOneName() const { return mCount == 1 && mNumbers == 0 && mOperands[0].kind == Kind::Name; }

    // The short names noted last, by a hash of their bytes: a page names its few layers
    // and pictures thousands of times over.
    static constexpr size_t kShortName = 16;
    struct Recent {
        uint64_t head = 0, tail = 0;
        size_t length = 0;  // 0: empty
    };
    using RecentNames = std::array<Recent, 32>;

    // `raw` lies in an operand's text: kShortName bytes readable, zero after the name.
    static bool note(std::set<std::string, std::less<>> &into, RecentNames &recent, std::string_view raw)
    {
        Recent *slot = nullptr;
        uint64_t head = 0, tail = 0;
        if (raw.size() <= kShortName) {
            std::memcpy(&head, raw.data(), 8);
            std::memcpy(&tail, raw.data() + 8, 8);
            slot = &recent[((head ^ tail) * 0x9E3779B97F4A7C15ull) >> 59];
            if (slot->length == raw.size() && slot->head == head && slot->tail == tail)
                return true;
        }
        if (!note(into, raw))
            return false;
        if (slot)
            *slot = Recent{head, tail, raw.size()};
        return true;
    }

    static bool note(std::set<std::string, std::less<>> &into, std::string_view raw)
    {
        if (raw.find('#') == std::string_view::npos) {
            if (into.find(raw) == into.end())
                into.emplace(raw);
            return true;
        }
        std::string decoded;
        if (!decodeName(raw, decoded))
            return false;
        into.insert(std::move(decoded));
        return true;
    }

    bool keyword(Op op)
    {
        switch (op) {
        case Op::Unknown:
            return false;
        case Op::Plain:
            return true;
        case Op::BT:
            mInText = true;
            return true;
        case Op::ET:
            mInText = false;
            return true;
        case Op::Do:
            return onlyOneName() && note(mNeeds.xobjects, mRecentXObjects, mOperands[0].name());
        case Op::gs:
            return onlyOneName() && note(mNeeds.extGStates, mOperands[0].name());
        case Op::SetColor:
            // Components, and for a pattern its name.
            if (mCount == 0)
                return true;
            return mCount == 1 && mOperands[0].kind == Kind::Name && note(mNeeds.patterns, mOperands[0].name());
        case Op::BDC: {
            if (mCount != 2 || mNumbers != 0 || mOperands[0].kind != Kind::Name ||
                (mOperands[1].kind != Kind::Name && mOperands[1].kind != Kind::Dict))
                return false;
            const std::string_view tag = mOperands[0].name();
            if (tag.find('#') != std::string_view::npos)
                return false;  // an escaped tag may spell OC
            if (tag != "OC")
                return true;
            // An inline membership dictionary is left to the content parser.
            return mOperands[1].kind == Kind::Name && note(mNeeds.marks, mRecentMarks, mOperands[1].name());
        }
        }
        return false;
    }

    // A name's #xx escapes decoded; a '#' without two hex digits is not understood.
    static bool decodeName(std::string_view raw, std::string &out)
    {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            const auto c = static_cast<unsigned char>(raw[i]);
            if (c != '#') {
                out.push_back(char(c));
                continue;
            }
            if (i + 2 >= raw.size())
                return false;
            const auto h = static_cast<unsigned char>(raw[i + 1]), l = static_cast<unsigned char>(raw[i + 2]);
            if (!isHexDigit(h) || !isHexDigit(l))
                return false;
            const char decoded = char(hexValue(h) * 16 + hexValue(l));
            if (decoded == 0)
                return false;
            out.push_back(decoded);
            i += 2;
        }
        return true;
    }

    // ( ... ) with nested parentheses and backslash escapes; p is on '('.
    static Scan skipString(const unsigned char *&p, const unsigned char *end)
    {
        int depth = 0;
        while (p < end) {
            const unsigned char c = *p++;
            if (c == '\\') {
                if (p == end)
                    return Scan::Cut;
                ++p;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return Scan::Ok;
            }
        }
        return Scan::Cut;
    }

    // < hex digits and white space >; p is on '<'.
    static Scan skipHexString(const unsigned char *&p, const unsigned char *end)
    {
        ++p;
        while (p < end) {
            const unsigned char c = *p++;
            if (c == '>')
                return Scan::Ok;
            if (!isHexDigit(c) && kClasses[c] != kWhite)
                return Scan::Bad;
        }
        return Scan::Cut;
    }

    // An array or a dictionary operand with everything inside it; p is on '[' or "<<".
    // Inside a text object an array may hold only numbers and strings (the
    // interpreter reads it as a TJ array and refuses anything else).
    static Scan skipContainer(const unsigned char *&p, const unsigned char *end, bool textArray)
    {
        // Per level: 0 an array, else 1 + the number of entries read in a dictionary.
        std::array<int, kMaxContainerDepth> levels{};
        int depth = 0;
        const auto value = [&] {
            if (levels[size_t(depth - 1)] > 0)
                ++levels[size_t(depth - 1)];
        };
        const auto expectsKey = [&] {
            const int l = levels[size_t(depth - 1)];
            return l > 0 && (l - 1) % 2 == 0;
        };
        while (p < end) {
            const unsigned char c = *p;
            if (kClasses[c] == kWhite) {
                ++p;
                continue;
            }
            if (c == '%') {
                while (p < end && *p != '\n' && *p != '\r')
                    ++p;
                continue;
            }
            if ((c == '<' || c == '>') && p + 1 == end)
                return Scan::Cut;
            const bool opening = c == '[' || (c == '<' && p[1] == '<');
            if (opening) {
                if (depth > 0 && (textArray || expectsKey()))
                    return Scan::Bad;
                if (depth > 0)
                    value();
                if (depth == kMaxContainerDepth)
                    return Scan::Bad;
                levels[size_t(depth++)] = c == '[' ? 0 : 1;
                p += c == '[' ? 1 : 2;
                continue;
            }
            if (depth == 0)
                return Scan::Bad;
            if (c == ']' || c == '>') {
                const int l = levels[size_t(depth - 1)];
                if (c == ']') {
                    if (l != 0)
                        return Scan::Bad;
                    ++p;
                } else {
                    if (l == 0 || !expectsKey() || p[1] != '>')
                        return Scan::Bad;
                    p += 2;
                }
                if (--depth == 0)
                    return Scan::Ok;
                continue;
            }
            if (c == '/') {
                if (textArray)
                    return Scan::Bad;
                const unsigned char *s = ++p;
                while (p < end && kClasses[*p] == kRegular)
                    ++p;
                if (p == s)
                    return p == end ? Scan::Cut : Scan::Bad;
                value();
                continue;
            }
            if (expectsKey())
                return Scan::Bad;
            Scan r = Scan::Ok;
            if (c == '(') {
                r = skipString(p, end);
            } else if (c == '<') {
                r = skipHexString(p, end);
            } else if (kClasses[c] == kRegular) {
                const unsigned char *s = p;
                while (p < end && kClasses[*p] == kRegular)
                    ++p;
                const std::string_view word(reinterpret_cast<const char *>(s), size_t(p - s));
                const bool constant = word == "true" || word == "false" || word == "null";
                if (!isPlainNumber(s, word.size()) && (textArray || !constant))
                    r = p == end ? Scan::Cut : Scan::Bad;
            } else {
                r = Scan::Bad;
            }
            if (r != Scan::Ok)
                return r;
            value();
        }
        return Scan::Cut;
    }

    StreamNeeds &mNeeds;
    RecentNames mRecentMarks{}, mRecentXObjects{};
    std::array<Operand, 2> mOperands{};
    int mCount = 0;    // operands other than numbers since the last operator
    int mNumbers = 0;  // numbers since the last operator
    bool mInText = false;
};

// A library stream owned for the time of the scan.
struct Stream {
    fz_context *ctx = nullptr;
    fz_stream *stm = nullptr;
    Stream(fz_context *c, fz_stream *s) : ctx(c), stm(s) {}
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    ~Stream() { fz_drop_stream(ctx, stm); }
};

constexpr size_t kPiece = 64 * 1024;         // decoded a piece at a time, so it is read while in the cache
constexpr size_t kMaxToken = 8 * 1024 * 1024;  // a longer string or array operand is left to the parser

// Thrown inside the walk when the scan gives up.
struct Unsure {};

class Walk {
public:
    Walk(fz_context *ctx, pdf_obj *ocgs) : mCtx(ctx), mOcgs(ocgs) {}

    // The content of a page (a stream or an array of streams) or of a form, with the
    // resources it runs with; read as the interpreter reads it (parts joined by a space).
    void content(pdf_obj *contents, pdf_obj *resources)
    {
        bool readable = false;
        fz_stream *opened = nullptr;
        detail::mu(mCtx, [&] {
            readable = pdf_is_stream(mCtx, contents) || (pdf_is_array(mCtx, contents) && pdf_array_len(mCtx, contents) > 0);
            if (readable)
                opened = pdf_open_contents_stream(mCtx, pdf_get_bound_document(mCtx, contents), contents);
        });
        if (!readable)
            throw Unsure{};
        const Stream stream(mCtx, opened);
        StreamNeeds needs;
        Scanner scanner(needs);
        constexpr size_t slack = Scanner::kSlack;
        std::vector<unsigned char> piece(kPiece + slack);  // the sentinel and the slack after the data
        size_t held = 0;
        for (;;) {
            if (held == piece.size() - slack) {
                if (piece.size() > kMaxToken)
                    throw Unsure{};
                piece.resize((piece.size() - slack) * 2 + slack);
            }
            size_t got = 0;
            detail::mu(mCtx, [&] { got = fz_read(mCtx, stream.stm, piece.data() + held, piece.size() - slack - held); });
            held += got;
            std::memset(piece.data() + held, Scanner::kSentinel, slack);
            size_t used = 0;
            const Step step = scanner.feed(piece.data(), held, got == 0, used);
            if (step == Step::Unsure)
                throw Unsure{};
            if (step == Step::Done)
                break;
            std::memmove(piece.data(), piece.data() + used, held - used);
            held -= used;
        }
        resolve(needs, resources);
    }

    std::set<int> handles;  // the layers met (indices in /OCProperties/OCGs)

private:
    void groups(pdf_obj *oc)
    {
        int64_t found[detail::kMaxOcGroups];
        int n = 0;
        detail::mu(mCtx, [&] { n = detail::ocGroupHandles(mCtx, mOcgs, oc, found); });
        for (int i = 0; i < n; ++i)
            if (found[i] >= 0 && found[i] <= INT32_MAX)
                handles.insert(int(found[i]));
    }

    // The entry `name` of the resource category `category`, or null.
    pdf_obj *resource(pdf_obj *resources, pdf_obj *category, const std::string &name)
    {
        pdf_obj *obj = nullptr;
        detail::mu(mCtx, [&] { obj = pdf_dict_gets(mCtx, pdf_dict_get(mCtx, resources, category), name.c_str()); });
        return obj;
    }

    void resolve(const StreamNeeds &needs, pdf_obj *resources)
    {
        for (const std::string &name : needs.marks)
            if (pdf_obj *oc = resource(resources, PDF_NAME(Properties), name))
                groups(oc);  // a name the resources lack marks no layer, as in the interpreter
        for (const std::string &name : needs.extGStates) {
            pdf_obj *gs = resource(resources, PDF_NAME(ExtGState), name);
            bool transfer = false;
            if (gs)
                detail::mu(mCtx, [&] {
                    transfer = pdf_dict_get(mCtx, gs, PDF_NAME(TR)) || pdf_dict_get(mCtx, gs, PDF_NAME(TR2));
                });
            if (!gs || transfer)  // the interpreter complains of both
                throw Unsure{};
        }
        for (const std::string &name : needs.patterns) {
            pdf_obj *pattern = resource(resources, PDF_NAME(Pattern), name);
            int type = 0;
            if (pattern)
                detail::mu(mCtx, [&] { type = pdf_dict_get_int(mCtx, pattern, PDF_NAME(PatternType)); });
            if (type != 1 && type != 2)
                throw Unsure{};
        }
        for (const std::string &name : needs.xobjects)
            xobject(resource(resources, PDF_NAME(XObject), name), resources);
    }

    void xobject(pdf_obj *xobj, pdf_obj *resources)
    {
        if (!xobj)
            throw Unsure{};
        bool form = false, image = false, stream = false;
        int num = 0;
        pdf_obj *oc = nullptr, *own = nullptr;
        detail::mu(mCtx, [&] {
            pdf_obj *subtype = pdf_dict_get(mCtx, xobj, PDF_NAME(Subtype));
            form = pdf_name_eq(mCtx, subtype, PDF_NAME(Form)) && !pdf_dict_get(mCtx, xobj, PDF_NAME(Subtype2));
            image = pdf_name_eq(mCtx, subtype, PDF_NAME(Image));
            stream = pdf_is_stream(mCtx, xobj);
            num = pdf_to_num(mCtx, xobj);
            oc = pdf_dict_get(mCtx, xobj, PDF_NAME(OC));
            own = pdf_dict_get(mCtx, xobj, PDF_NAME(Resources));
        });
        if (image) {
            // The interpreter loads every picture it draws; one that fails to load changes its course.
            if (mImages.insert(num).second)
                detail::mu(mCtx, [&] { fz_drop_image(mCtx, pdf_load_image(mCtx, pdf_get_bound_document(mCtx, xobj), xobj)); });
            if (oc)
                groups(oc);
            return;
        }
        if (!form || !stream || num <= 0)
            throw Unsure{};
        // A form drawing itself, or nested deeper than the parser goes, is left to the parser.
        if (int(mForms.size()) >= kMaxFormDepth || std::find(mForms.begin(), mForms.end(), num) != mForms.end())
            throw Unsure{};
        pdf_obj *formResources = own ? own : resources;
        if (!mFormsRead.insert({num, formResources}).second)
            return;  // read already with these resources: it adds nothing new
        if (oc)
            groups(oc);
        mForms.push_back(num);
        content(xobj, formResources);
        mForms.pop_back();
    }

    fz_context *mCtx;
    pdf_obj *mOcgs;
    std::vector<int> mForms;  // the forms being read, innermost last
    std::set<std::pair<int, pdf_obj *>> mFormsRead;
    std::set<int> mImages;
};

struct LayerCollector : ContentHandler {
    std::set<int> handles;
    void beginLayer(int64_t handle) override
    {
        if (handle >= 0 && handle <= INT32_MAX)
            handles.insert(int(handle));
    }
};

}  // namespace

std::vector<int> Document::layersUsed(int index, bool *quick) const
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    pdf_obj *ocgs = nullptr, *resources = nullptr, *contents = nullptr;
    int groups = 0;
    detail::mu(ctx, [&] {
        ocgs = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties/OCGs");
        groups = pdf_is_array(ctx, ocgs) ? pdf_array_len(ctx, ocgs) : 0;
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        fz_flush_warnings(ctx);  // a repeat of an earlier warning must not pass unseen below
    });
    if (quick)
        *quick = true;
    // Without groups no mark can name one: the content need not be read.
    if (groups == 0 || !contents)
        return {};

    int messages = 0;
    const MessageHandler counter = [&messages](MessageKind, const std::string &) { ++messages; };
    std::optional<std::set<int>> found;
    {
        MessageScope scope(&counter);
        try {
            Walk walk(ctx, ocgs);
            walk.content(contents, resources);
            found = std::move(walk.handles);
        } catch (const Unsure &) {
        } catch (const PdfError &) {
        }
    }
    std::vector<int> used;
    if (found && messages == 0) {
        used.assign(found->begin(), found->end());
    } else {
        if (quick)
            *quick = false;
        LayerCollector collector;
        parseContent(index, collector);
        used.assign(collector.handles.begin(), collector.handles.end());
    }
    // In a one-page document (the working document holds the open page alone) this
    // is also which layers have content: the viewer asks that next, after every page change.
    if (pageCount() == 1 && !mImpl->layerUse) {
        const int count = layerCount();
        std::vector<bool> hasContent(size_t(std::max(count, 0)), false);
        for (const int h : used)
            if (h < count)
                hasContent[size_t(h)] = true;
        mImpl->layerUse = std::move(hasContent);
    }
    return used;
}

}  // namespace pdflib
