// The quick layer scan over 64 bytes at a time.
//
// Most of a heavy page's content is numbers and path operators, which the scan only
// has to count and look up. Each block is classified at once into bit masks (white
// space, '/', other delimiters, digits, dots, signs); every number of the block is
// checked with a few operations on those masks, and only the names and operators are
// visited one by one. Whatever a block holds that the masks do not settle (strings,
// arrays, dictionaries, comments, numbers the masks cannot vouch for, unknown or
// over-long tokens) is left to the byte-wise reading, which reads it as before: the
// block run stops where it was last sure, with the scanner's state as the byte-wise
// reading would have it there.
#include "platform/pdflib/drawing/PdfContentScanner.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace pdflib::detail {

namespace {

struct Masks {
    uint64_t white = 0, slash = 0, other = 0;  // other: the delimiters but '/'
    uint64_t digit = 0, dot = 0, sign = 0;
};

uint64_t maskOf(__m128i m)
{
    return uint64_t(uint32_t(_mm_movemask_epi8(m)));
}

__m128i equal(__m128i v, int c)
{
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(char(c)));
}

Masks classify(const unsigned char *p)
{
    Masks m;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const __m128i white =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(equal(v, ' '), equal(v, '\n')), _mm_or_si128(equal(v, '\r'), equal(v, '\t'))),
                         _mm_or_si128(equal(v, '\f'), equal(v, 0)));
        // ( and ), < and >, [ and {, ] and }: each pair told apart by one bit.
        const __m128i v20 = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const __m128i other =
            _mm_or_si128(_mm_or_si128(equal(_mm_or_si128(v, _mm_set1_epi8(1)), ')'), equal(_mm_or_si128(v, _mm_set1_epi8(2)), '>')),
                         _mm_or_si128(_mm_or_si128(equal(v20, '{'), equal(v20, '}')), equal(v, '%')));
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const int shift = 16 * i;
        m.white |= maskOf(white) << shift;
        m.slash |= maskOf(equal(v, '/')) << shift;
        m.other |= maskOf(other) << shift;
        m.digit |= maskOf(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit)) << shift;
        m.dot |= maskOf(equal(v, '.')) << shift;
        m.sign |= maskOf(_mm_or_si128(equal(v, '-'), equal(v, '+'))) << shift;
    }
    return m;
}

uint64_t below(int bit)
{
    return bit >= 64 ? ~0ull : (1ull << bit) - 1;
}

// The first bit of every run of ten digits: a whole part that long is the byte-wise
// reading's to refuse (a fraction that long it reads).
uint64_t tenDigitRuns(uint64_t d)
{
    const uint64_t two = d & (d >> 1), four = two & (two >> 2), eight = four & (four >> 4);
    return eight & (two >> 8);
}

}  // namespace

void ContentScanner::blockOperands(const unsigned char *p, uint64_t segment, uint64_t slash, uint64_t regular,
                                   uint64_t numberStarts)
{
    for (uint64_t names = slash & segment; names; names &= names - 1) {
        const int at = __builtin_ctzll(names) + 1;
        const int stop = __builtin_ctzll(~regular & ~below(at));
        name(p + at, size_t(stop - at));
    }
    mNumbers += __builtin_popcountll(numberStarts & segment);
}

// "/OC /Name BDC" for a name noted just before, read in the block without copying the
// operands: a page marks its objects with its few layers thousands of times over.
bool ContentScanner::knownMark(const unsigned char *p, uint64_t segment, uint64_t slash, uint64_t regular,
                               uint64_t numberStarts) const
{
    const uint64_t names = slash & segment;
    if (mCount != 0 || mNumbers != 0 || (numberStarts & segment) || __builtin_popcountll(names) != 2)
        return false;
    const int tag = __builtin_ctzll(names) + 1;
    if (__builtin_ctzll(~regular & ~below(tag)) != tag + 2 || p[tag] != 'O' || p[tag + 1] != 'C')
        return false;
    const int name = __builtin_ctzll(names & (names - 1)) + 1;
    const size_t n = size_t(__builtin_ctzll(~regular & ~below(name)) - name);
    if (n > kShortName)
        return false;
    // Sixteen bytes from the name on lie within the data and the slack after it.
    uint64_t head, tail;
    std::memcpy(&head, p + name, 8);
    std::memcpy(&tail, p + name + 8, 8);
    head &= n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
    tail &= n >= 16 ? ~0ull : n <= 8 ? 0 : (1ull << (8 * (n - 8))) - 1;
    const RecentName &slot = mRecentMarks[recentSlot(head, tail)];
    return slot.length == n && slot.head == head && slot.tail == tail;
}

ContentScanner::BlockRun ContentScanner::runBlocks(const unsigned char *p, const unsigned char *end)
{
    while (end - p >= 64) {
        const Masks m = classify(p);
        // The block is read up to the last white byte before any other delimiter, so
        // every token read lies wholly inside it.
        const int cut = m.other ? __builtin_ctzll(m.other) : 64;
        const uint64_t whites = m.white & below(cut);
        if (!whites)
            return {p, p + std::max(cut, 1), false};
        const int length = 64 - __builtin_clzll(whites);
        const uint64_t region = below(length);
        const uint64_t regular = ~(m.white | m.slash | m.other) & region;
        const uint64_t slash = m.slash & region;
        const uint64_t numeric = m.digit | m.dot | m.sign;
        // Tokens start where a run of regular bytes does, unless a '/' makes it a name.
        const uint64_t starts = regular & ~(regular << 1) & ~(slash << 1);
        const uint64_t numberStarts = starts & numeric;
        const uint64_t operators = starts & ~numeric;
        // Adding a run's first bit clears the run: the bytes of the numbers, whole.
        const uint64_t numbers = regular & ~(regular + numberStarts);
        const uint64_t dots = m.dot & numbers;
        const uint64_t nonDigits = numbers & ~m.digit;
        // What the byte-wise reading must look at, each marked within or right after its
        // token: in a number another byte than digits, dot and a leading sign, a second
        // dot (the carry of the first leaves it set), no digit at all (the carry over
        // the leading sign and dot leaves the number), a whole part that may be too
        // long; a name without a byte.
        const uint64_t doubtful = (numbers & ~numeric) | (numbers & m.sign & ~numberStarts) |
                                  (dots & (numbers + dots)) |
                                  ((nonDigits + (numberStarts & nonDigits)) & ~nonDigits & ~numbers) |
                                  tenDigitRuns(m.digit & numbers) | (slash & ~(regular >> 1));
        const int sure = doubtful ? __builtin_ctzll(doubtful) : length;
        uint64_t pending = operators & below(sure);
        // The operands an operator takes before the block count with those of this block;
        // between two operators of one block there is no room for more than 31 numbers.
        if (pending) {
            const int first = __builtin_ctzll(pending);
            if (mNumbers + __builtin_popcountll(numberStarts & below(first)) > kMaxNumbers)
                return {p, p + first, false};
        }
        int at = 0;  // the bytes before it are read
        for (; pending; pending &= pending - 1) {
            const int e = __builtin_ctzll(pending);
            const int stop = __builtin_ctzll(~regular & ~below(e));  // the white at length - 1 ends it at the latest
            const Op op = operatorOf(p + e, size_t(stop - e));
            // Only the few operators the scan looks at need their operands; the others
            // forget them.
            if (op != Op::Plain) {
                if (op == Op::Unknown)
                    return {p + at, p + stop, false};
                const uint64_t segment = below(e) & ~below(at);
                if (op != Op::BDC || !knownMark(p, segment, slash, regular, numberStarts)) {
                    blockOperands(p, segment, slash, regular, numberStarts);
                    if (!keyword(op))
                        return {p + at, p + stop, true};
                }
            }
            mCount = 0;
            mNumbers = 0;
            at = stop;
        }
        if (sure < length)
            return {p + at, p + sure + 1, false};
        const uint64_t rest = region & ~below(at);
        if (mNumbers + __builtin_popcountll(numberStarts & rest) > kMaxNumbers)
            return {p + at, p + length, false};
        blockOperands(p, rest, slash, regular, numberStarts);
        const unsigned char *const block = p;
        p += length;
        if (cut < 64)
            return {p, block + cut + 1, false};
    }
    return {p, p, false};
}

}  // namespace pdflib::detail
