// The tokenizer of the quick layer scan, byte by byte: the reference reading, which
// the run over 64-byte blocks (PdfContentScanBlocks.cpp) hands every odd token to.
#include "platform/pdflib/drawing/PdfContentScanner.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <string>
#include <utility>
#include <vector>

namespace pdflib::detail {

namespace {

constexpr int kMaxContainerDepth = 16;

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

// Numbers separated by single spaces or line ends, sixteen bytes at a time: the
// bytes that plainly are such numbers (one digit at least, a dot at most, a minus
// only in front, fewer than ten characters), up to the last white byte before
// anything else. Answers how many bytes it passed (0: let the byte-wise path look)
// and adds the numbers to `count`.
size_t plainNumbersAt(const unsigned char *p, int &count)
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
size_t digitsAt(const unsigned char *p)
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

enum class Scan { Ok, Cut, Bad };

// A name's #xx escapes decoded; a '#' without two hex digits is not understood.
bool decodeName(std::string_view raw, std::string &out)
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
Scan skipString(const unsigned char *&p, const unsigned char *end)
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
Scan skipHexString(const unsigned char *&p, const unsigned char *end)
{
    ++p;
    while (p < end) {
        const unsigned char c = *p++;
        if (c == '>')
            return Scan::Ok;
        if (!isHexDigit(c) && kByteClasses[c] != kWhite)
            return Scan::Bad;
    }
    return Scan::Cut;
}

// An array or a dictionary operand with everything inside it; p is on '[' or "<<".
// Inside a text object an array may hold only numbers and strings (the
// interpreter reads it as a TJ array and refuses anything else).
Scan skipContainer(const unsigned char *&p, const unsigned char *end, bool textArray)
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
        if (kByteClasses[c] == kWhite) {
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
            while (p < end && kByteClasses[*p] == kRegular)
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
        } else if (kByteClasses[c] == kRegular) {
            const unsigned char *s = p;
            while (p < end && kByteClasses[*p] == kRegular)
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

bool note(std::set<std::string, std::less<>> &into, std::string_view raw)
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

// `raw` lies in an operand's text: kShortName bytes readable, zero after the name.
bool note(std::set<std::string, std::less<>> &into, RecentNames &recent, std::string_view raw)
{
    RecentName *slot = nullptr;
    uint64_t head = 0, tail = 0;
    if (raw.size() <= kShortName) {
        std::memcpy(&head, raw.data(), 8);
        std::memcpy(&tail, raw.data() + 8, 8);
        slot = &recent[recentSlot(head, tail)];
        if (slot->length == raw.size() && slot->head == head && slot->tail == tail)
            return true;
    }
    if (!note(into, raw))
        return false;
    if (slot)
        *slot = RecentName{head, tail, raw.size()};
    return true;
}

}  // namespace

ScanStep ContentScanner::feed(const unsigned char *data, size_t size, bool final, size_t &used)
{
    const unsigned char *p = data, *const end = data + size;
    const unsigned char *hold = data;  // the blocks are not tried again before this
    for (;;) {
        while (kByteClasses[*p] == kWhite)
            ++p;
        used = size_t(p - data);
        if (p >= end)
            return final ? ScanStep::Done : ScanStep::More;
        if (mBlocks && p >= hold && end - p >= 64) {
            const BlockRun run = runBlocks(p, end);
            if (run.unsure)
                return ScanStep::Unsure;
            hold = run.hold;
            if (run.next != p) {
                p = run.next;
                continue;
            }
        }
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
                    return ScanStep::More;
                p = end;
            }
            if ((p < end && kByteClasses[*p] == kRegular) || all == 0 || whole >= 10 || ++mNumbers > kMaxNumbers)
                return ScanStep::Unsure;
            continue;
        }
        if (kByteClasses[c] == kRegular) {
            while (kByteClasses[*p] == kRegular)
                ++p;
            if (p >= end && !final)
                return ScanStep::More;
            const Op op = operatorOf(s, size_t(std::min(p, end) - s));
            if (op != Op::Plain && !keyword(op))
                return ScanStep::Unsure;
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
                return ScanStep::More;
            continue;
        case '/':
            ++p;
            while (kByteClasses[*p] == kRegular)
                ++p;
            if (p >= end && !final)
                return ScanStep::More;
            if (!name(s + 1, size_t(std::min(p, end) - s - 1)))
                return ScanStep::Unsure;
            continue;
        case '(':
            r = skipString(p, end);
            break;
        case '<':
            if (p + 1 == end && !final)
                return ScanStep::More;
            r = p + 1 < end && p[1] == '<' ? skipContainer(p, end, false) : skipHexString(p, end);
            break;
        case '[':
            r = skipContainer(p, end, mInText);
            break;
        default:
            return ScanStep::Unsure;  // ) > ] { } out of place
        }
        if (r == Scan::Cut)
            return final ? ScanStep::Unsure : ScanStep::More;
        if (r == Scan::Bad)
            return ScanStep::Unsure;
        other(c == '<' && s[1] == '<' ? Kind::Dict : Kind::Other);
    }
}

bool ContentScanner::name(const unsigned char *s, size_t n)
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

void ContentScanner::other(Kind kind)
{
    if (mCount < 2)
        mOperands[size_t(mCount)].kind = kind;
    ++mCount;
}

bool ContentScanner::onlyOneName() const
{
    return mCount == 1 && mNumbers == 0 && mOperands[0].kind == Kind::Name;
}

bool ContentScanner::keyword(Op op)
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
    case Op::Tf:
        return mCount == 1 && mNumbers == 1 && mOperands[0].kind == Kind::Name &&
               note(mNeeds.fonts, mRecentFonts, mOperands[0].name());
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

ScanStep scanStream(ContentScanner &scanner, const std::function<size_t(unsigned char *, size_t)> &read,
                    size_t piece, size_t maxToken)
{
    constexpr size_t slack = ContentScanner::kSlack;
    std::vector<unsigned char> buffer(piece + slack);  // the sentinel and the slack after the data
    size_t held = 0;
    for (;;) {
        if (held == buffer.size() - slack) {
            if (buffer.size() > maxToken)
                return ScanStep::Unsure;
            buffer.resize((buffer.size() - slack) * 2 + slack);
        }
        const size_t got = read(buffer.data() + held, buffer.size() - slack - held);
        held += got;
        std::memset(buffer.data() + held, ContentScanner::kSentinel, slack);
        size_t used = 0;
        const ScanStep step = scanner.feed(buffer.data(), held, got == 0, used);
        if (step != ScanStep::More)
            return step;
        std::memmove(buffer.data(), buffer.data() + used, held - used);
        held -= used;
    }
}

}  // namespace pdflib::detail
