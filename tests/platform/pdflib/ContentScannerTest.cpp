// The quick layer scan's tokenizer read two ways: the run over 64-byte blocks must come
// to exactly the byte-wise reading's answer on any content, cut into any pieces.
#include "platform/pdflib/drawing/PdfContentScanner.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace pdflib::detail;
using namespace std::string_literals;

namespace {

// Piece sizes for scanPieces(). 1 splits every token longer than a byte, 7 drifts against the
// 64-byte blocks, 64 is exactly one block, 100 ends inside a block, and the large ones leave short
// content in one piece.
constexpr size_t kPieces[] = {1, 7, 64, 100, 4096, 65536};
// Given to scanStream as its last argument. It is far larger than any content made here, so no
// token in these tests can come near it.
constexpr size_t kAnyToken = size_t(1) << 30;

// Makes content printable so that a failing case can be pasted back into a test as a C++ literal.
// Byte 0xe9 comes out as \xe9 followed by two quotes; without them a following "a" would be read
// as a further hex digit.
std::string escaped(const std::string &s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : s) {
        // Where char is signed, a byte above 0x7f would be negative, and the shift below would
        // index before the start of `hex`.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\f': out += "\\f"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            if (c >= 0x20 && c < 0x7f)
                out += ch;
            else
                out += "\\x"s + hex[c >> 4] + hex[c & 15] + "\"\"";  // "" ends the escape in a C++ literal
        }
    }
    return out;
}

// "Unsure", or "Done" followed by the names met of each kind (empty kinds left out).
std::string describe(ScanStep step, const StreamNeeds &needs)
{
    // "More" is no valid end for a complete content. It is spelt out so that it shows as a
    // difference from the expected text.
    if (step != ScanStep::Done)
        return step == ScanStep::Unsure ? "Unsure" : "More";
    std::string out = "Done";
    // The sets are sorted and hold each name once, so equal findings give equal text whatever
    // order the names were met in. The last name is told by its address, which is enough to leave
    // out the final comma.
    const auto kind = [&](const char *label, const std::set<std::string, std::less<>> &names) {
        if (names.empty())
            return;
        out += " "s + label + "{";
        for (const std::string &n : names)
            out += escaped(n) + (&n == &*names.rbegin() ? "" : ",");
        out += "}";
    };
    kind("marks", needs.marks);
    kind("xobjects", needs.xobjects);
    kind("extGStates", needs.extGStates);
    kind("patterns", needs.patterns);
    return out;
}

// The whole content at once, in a buffer of exactly the size the scanner may read.
std::string scanWhole(const std::string &content, bool blocks)
{
    const size_t n = content.size();
    // Allocated to the exact byte, so that a read past the slack leaves the allocation and an
    // address checker reports it.
    const auto data = std::make_unique<unsigned char[]>(n + ContentScanner::kSlack);
    std::memcpy(data.get(), content.data(), n);
    // The slack holds the scanner's own sentinel value, not leftovers, so that what lies behind
    // the content is the same in each run.
    std::memset(data.get() + n, ContentScanner::kSentinel, ContentScanner::kSlack);
    StreamNeeds needs;
    ContentScanner scanner(needs, blocks);
    size_t used = 0;
    // The `true` says that no more data follows, so a token touching the end of the buffer is
    // complete. The count in `used` is of no interest when everything is given at once.
    return describe(scanner.feed(data.get(), n, true, used), needs);
}

// Feeds the same content through scanStream, which fetches it by calling `read`. Tokens cut by a
// piece's end must come out as if they had not been cut.
std::string scanPieces(const std::string &content, bool blocks, size_t piece)
{
    StreamNeeds needs;
    ContentScanner scanner(needs, blocks);
    size_t at = 0;
    const auto read = [&](unsigned char *to, size_t n) {
        // The last piece is cut to what is left. From then on the callback returns 0, which marks
        // the end of the content.
        n = std::min(n, content.size() - at);
        std::memcpy(to, content.data() + at, n);
        at += n;
        return n;
    };
    return describe(scanStream(scanner, read, piece, kAnyToken), needs);
}

// Every way of reading `content` that must agree with the byte-wise reading of it whole:
// an empty string when they all do, else what differs.
std::string disagreements(const std::string &content)
{
    // The byte-wise reading of the whole is the yardstick. It is compared with 13 others: the
    // block run on the whole, and both ways of reading at each of the six piece sizes.
    const std::string reference = scanWhole(content, false);
    std::string out;
    const auto check = [&](const std::string &how, const std::string &got) {
        if (got != reference)
            out += "  " + how + ": " + got + " where the byte-wise reading says " + reference + "\n";
    };
    check("blocks, whole", scanWhole(content, true));
    for (const size_t piece : kPieces)
        for (const bool blocks : {false, true})
            check((blocks ? "blocks, pieces of " : "byte-wise, pieces of ") + std::to_string(piece),
                  scanPieces(content, blocks, piece));
    return out;
}

// Operators that statement() may put after any operands. Those whose operands are noted or checked
// (Do, gs, BDC, sc, SC, scn, SCN) are left out and written with fitting operands, and so are BT
// and ET, which have to stay in step with mInText.
const char *const kPlainOperators[] = {
    "b",  "B",  "c",  "d",  "f",  "F",  "G",  "g",  "h",  "i",  "j",  "J",  "K",  "k",  "l",  "m",  "M",
    "n",  "q",  "Q",  "s",  "S",  "v",  "w",  "W",  "y",  "'",  "\"", "b*", "B*", "BX", "cm", "CS", "cs",
    "d0", "d1", "DP", "EX", "f*", "MP", "re", "RG", "rg", "ri", "sh", "T*", "Tc", "Td", "TD", "Tf", "Tj",
    "TJ", "TL", "Tm", "Tr", "Ts", "Tw", "Tz", "W*", "BMC", "EMC"};
const char *const kPathOperators[] = {"m", "l", "c", "v", "y", "re", "h", "f", "S", "n", "B*", "W", "cm"};
// Words that are no operator the scan accepts. Some are proper PDF, such as true or BI, but
// standing alone in content they must still give "Unsure".
const char *const kUnknownKeywords[] = {"xy", "BI", "true", "false", "null", "BDCX", "Tx", "abcd", "q1", "ID"};
// Malformed numbers, and well-formed ones whose whole part is too long: nine digits are taken and
// ten are not, so 1234567890 belongs here.
const char *const kOddNumbers[] = {"1a",         "-",           ".",       "+.",     "-.",   "1.2.3", "+-1",
                                   "1-2",        "--1",         "5..",     "1e5",    "0x1F", ".5.",   "1..2",
                                   "1234567890", "-1234567890", "12345678901234567", "1+", "9876543210.5"};

// Random content from a grammar weighted towards what the block run must get right:
// numbers of every form and length, runs of numbers near the 32 an operator takes, names
// of every length around 16 and 127 bytes, every separator, tokens touching delimiters;
// and in some streams, now and then, something the scan must refuse, so that both
// readings have to give up at the same point.
class ContentMaker {
public:
    explicit ContentMaker(uint64_t seed) : mState(seed)
    {
        // A rate per thousand of 0, 1, 2 or 4. At 4, put() leaves out a needed separator 4 times
        // in 1000, and statement() writes something refusable 16 times in 1000.
        mPoison = int(pick(3)) * int(pick(3));  // 0 for more than half of the streams
        // A small pool makes the same names come up again and again in one stream, so names
        // already noted are met as well as new ones.
        for (std::string &n : mPool)
            n = name(true);
    }

    // Writes 30 to 179 statements and returns the content. It appends to mOut, so a maker is good
    // for one stream.
    std::string stream()
    {
        const size_t statements = 30 + pick(150);
        for (size_t i = 0; i < statements; ++i)
            statement();
        return mOut;
    }

private:
    // Gives 0 to n - 1; n must not be 0. Each call moves mState on, so one more or one fewer draw
    // anywhere changes everything after it, and a seed noted from an earlier failure then stands
    // for other content.
    size_t pick(size_t n)  // splitmix64: the same streams on every machine, and cheap
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return size_t((z ^ (z >> 31)) % n);
    }
    bool chance(int percent) { return int(pick(100)) < percent; }
    template <size_t N>
    const char *oneOf(const char *const (&list)[N])
    {
        return list[pick(N)];
    }

    static bool isDelimiter(unsigned char c)
    {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
               c == '/' || c == '%';
    }
    // The last test takes in the zero byte, which PDF counts as white space.
    static bool isWhite(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || !c; }

    std::string separator()
    {
        static const char *const whites[] = {" ", "\n", "\r\n", "\t", "\f"};
        const size_t r = pick(100);
        if (r < 55)
            return " ";
        if (r < 70)
            return "\n";
        if (r < 78)
            return "\r\n";
        if (r < 83)
            return "\t";
        if (r < 86)
            return "\f";
        // The s suffix keeps the zero byte. As a plain literal it would turn into an empty string
        // and the two tokens would run together.
        if (r < 90)
            return "\0"s;
        std::string run;  // a run of white, up to longer than a block
        // Runs aim at 2 to 9 bytes, or now and then up to 91. A closing "\r\n" can add one byte
        // more, so the longest is 92, well over one 64-byte block.
        for (size_t n = 2 + pick(r < 98 ? 8 : 90); run.size() < n;)
            run += pick(6) == 5 ? "\0"s : std::string(whites[pick(5)]);
        return run;
    }

    // Every token goes through here, so this is the one place that decides what stands between two
    // tokens. The token must not be empty, as its first byte is looked at.
    void put(const std::string &token)
    {
        if (!mOut.empty()) {
            // A delimiter on either side is enough to divide tokens: "1" and "/a" may be joined as
            // "1/a", but "1" and "2" joined would become 12. About a third of the dividable pairs
            // are joined.
            const bool touching = isDelimiter(static_cast<unsigned char>(mOut.back())) ||
                                  isDelimiter(static_cast<unsigned char>(token[0]));
            // Where no delimiter divides them, two tokens run together make another one.
            if (!(touching && chance(35)) && !(int(pick(1000)) < mPoison))
                mOut += separator();
        }
        mOut += token;
    }

    std::string digits(size_t n)
    {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += char('0' + pick(10));
        return s;
    }

    // Never more than nine digits, the longest whole part the scan takes, so that number() makes
    // only acceptable numbers.
    size_t digitCount() { return chance(85) ? 1 + pick(3) : 1 + pick(9); }

    // Each branch yields at least one digit, since a lone sign or dot is refused. The forms are
    // 12, 1.5, .5 and 5., then whole parts of exactly nine digits, then fractions of 9 to 16
    // digits.
    std::string number()
    {
        std::string sign = chance(20) ? "-" : chance(4) ? "+" : "";
        switch (pick(12)) {
        case 0: case 1: case 2: case 3: case 4:
            return sign + digits(digitCount());
        case 5: case 6: case 7:
            return sign + digits(digitCount()) + "." + digits(1 + pick(4));
        case 8:
            return sign + "." + digits(1 + pick(5));
        case 9:
            return sign + digits(digitCount()) + ".";
        case 10:
            return sign + digits(9) + (chance(50) ? "." + digits(pick(3)) : "");
        default:  // fractions longer than any whole part may be
            return sign + digits(pick(3)) + "." + digits(9 + pick(8));
        }
    }

    // A byte that can stand inside a name. Most are common characters, the rest come from the
    // whole byte range, control and high bytes included. Besides delimiters and white, '#' is
    // drawn again, because it would begin an escape that name() has not chosen.
    unsigned char regularByte()
    {
        static const char common[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-+*!'\"@;:=,";
        for (;;) {
            const auto c = chance(85) ? static_cast<unsigned char>(common[pick(sizeof common - 1)])
                                      : static_cast<unsigned char>(pick(256));
            if (c != '#' && !isDelimiter(c) && !isWhite(c))
                return c;
        }
    }

    // A name's bytes without its '/', at most as long as the scan takes; escapes that
    // cannot be decoded only where the name is not noted.
    std::string name(bool noted)
    {
        static const char *const escapes[] = {"#41", "#20", "#2F", "#28", "#e9", "#7E"};
        static const char *const badEscapes[] = {"#4", "#zz", "#00", "#", "#g1"};
        // The lengths crowd around 16 and 17 and stop at 127, the longest name the scan accepts.
        // They count written bytes, so "#41" counts as three although it stands for one character.
        size_t length = 0;
        switch (pick(10)) {
        case 0: case 1: case 2: case 3: length = 1 + pick(6); break;
        case 4: length = 16; break;
        case 5: length = 17; break;
        case 6: length = 15 + pick(4); break;
        case 7: length = 30 + pick(40); break;
        case 8: length = 120 + pick(8); break;
        default: length = 1 + pick(40);
        }
        std::string s;
        while (s.size() < length) {
            if (chance(4))
                s += oneOf(escapes);
            else if (!noted && chance(2))
                s += oneOf(badEscapes);
            else
                s += char(regularByte());
        }
        // The last escape may carry the name past its length, so it is cut back to 127, and that
        // can split the escape.
        s.resize(std::min<size_t>(s.size(), 127));
        // A '#' among the last two bytes has lost a digit: "ab#4" shrinks to "ab#" and then to
        // "ab". A whole "#41" keeps its '#' third from the end and stays.
        while (noted && !s.empty() && s.find('#', s.size() > 2 ? s.size() - 2 : 0) != std::string::npos)
            s.pop_back();  // an escape cut short
        // Removing a split escape can leave nothing, and an empty name is refused by the scan.
        return s.empty() ? "x" : s;
    }

    // A name for a place where it may be noted, so its escapes all decode. One in five is new and
    // not from the pool.
    std::string knownName() { return "/" + (chance(80) ? mPool[pick(mPool.size())] : name(true)); }

    std::string stringOperand(int depth = 0)
    {
        std::string s = "(";
        // Mostly short, now and then 40 to 239 steps, so that a string spans several blocks.
        // Unescaped parentheses come only in balanced pairs from the nested call. A lone backslash
        // is dropped, because it could escape the closing parenthesis and leave the string open.
        for (size_t n = chance(96) ? pick(12) : 40 + pick(200); n; --n) {
            const size_t r = pick(20);
            if (r == 0 && depth < 3)
                s += stringOperand(depth + 1);
            else if (r == 1)
                s += "\\"s + char(std::string("()\\nrtbf0\n/%")[pick(12)]);
            else if (r == 2)
                s += std::string(" \n\r\t\0"s)[pick(5)];
            else if (r == 3)
                s += std::string("[]{}<>/%")[pick(8)];
            else if (const unsigned char c = regularByte(); c != '\\')
                s += char(c);
        }
        return s + ")";
    }

    // The 22 characters are the digits and both cases of a to f. An odd number of digits is
    // allowed, and so is an empty string.
    std::string hexString()
    {
        std::string s = "<";
        for (size_t n = pick(12); n; --n)
            s += chance(80) ? "0123456789abcdefABCDEF"[pick(22)] : ' ';
        return s + ">";
    }

    // Inside a text object an array holds only numbers and strings.
    std::string array(bool text, int depth = 0)
    {
        std::string s = "[";
        for (size_t n = pick(8); n; --n) {
            // After a number or a name a separator is a must, or the next element would run into
            // it. After a closing delimiter it may be missing, as in "(x)5".
            if (s.back() != '[' && (chance(70) || !isDelimiter(static_cast<unsigned char>(s.back()))))
                s += chance(80) ? " " : "\n";
            // With `text` set the draw stops at 2, which leaves numbers and the two kinds of
            // string. Otherwise arrays and dictionaries nest in each other with a shared depth,
            // and at depth 3 a number takes their place.
            const size_t r = pick(text ? 3 : 8);
            s += r == 0 ? number() : r == 1 ? stringOperand() : r == 2 ? hexString()
               : r == 3 ? knownName() : r == 4 && depth < 3 ? array(false, depth + 1)
               : r == 5 && depth < 3 ? dictionary(depth + 1) : r == 6 ? oneOf({"true", "false", "null"}) : number();
        }
        return s + "]";
    }

    // Writes whole pairs of key and value, as a key without a value or a key that is no name is
    // refused. The space before a key is optional because its '/' divides it from the value
    // before, as in "<</a 1/b 2>>".
    std::string dictionary(int depth = 0)
    {
        std::string s = "<<";
        for (size_t n = pick(4); n; --n) {
            s += (chance(50) ? " " : "") + knownName() + " ";
            const size_t r = pick(7);
            s += r == 0 ? number() : r == 1 ? stringOperand() : r == 2 ? knownName()
               : r == 3 && depth < 3 ? array(false, depth + 1) : r == 4 && depth < 3 ? dictionary(depth + 1)
               : r == 5 ? oneOf({"true", "false", "null"}) : number();
        }
        return s + (chance(50) ? " >>" : ">>");
    }

    std::string anyOperand()
    {
        const size_t r = pick(20);
        // Inside a text object the array must be of the restricted kind, since the scan gives up
        // on a name there: "BT [/A] TJ ET" is "Unsure".
        return r < 11 ? number() : r < 14 ? knownName() : r < 16 ? stringOperand() : r < 17 ? hexString()
             : r < 19 ? array(mInText) : dictionary();
    }

    void numbers(size_t n)
    {
        for (; n; --n)
            put(chance(97) ? number() : digits(1));
    }

    void statement()
    {
        // In a stream with mPoison 0 this draws nothing at all, so such a stream holds only what
        // the scan should be able to read to the end.
        if (mPoison && int(pick(1000)) < mPoison * 4) {
            poisoned();
            return;
        }
        const size_t r = pick(100);
        if (r < 40) {  // paths, the bulk of a page
            // The count from 0 to 6 has nothing to do with the operator that follows; the scan
            // does not object to a path operator with too few or too many numbers.
            numbers(pick(7));
            put(oneOf(kPathOperators));
        } else if (r < 44) {  // at and around the numbers one operator takes
            // 29 to 32 numbers: 32 is still accepted, and poisoned() writes the ones beyond it.
            numbers(29 + pick(4));
            put(chance(50) ? oneOf({"sc", "SC", "scn", "SCN"}) : oneOf(kPlainOperators));
        } else if (r < 56) {  // any plain operator takes anything
            for (size_t n = pick(4); n; --n)
                put(anyOperand());
            put(oneOf(kPlainOperators));
        } else if (r < 62) {  // marked content
            if (chance(60)) {
                put("/OC");
                put(knownName());
            } else {
                // Tags other than /OC, three of them close to it, so that a comparison of only
                // part of the tag, or one blind to case, would note a mark too many.
                put(oneOf({"/Span", "/P", "/Artifact", "/OCX", "/O", "/oc"}));
                put(chance(50) ? knownName() : dictionary());
            }
            put("BDC");
        } else if (r < 67) {
            put(knownName());
            put("Do");
        } else if (r < 70) {
            put(knownName());
            put("gs");
        } else if (r < 76) {  // colours: components, or a pattern's name after them
            const bool pattern = chance(40);
            // A pattern's name may follow 0 or 1 colour components here; without a pattern there
            // are 1 to 4 numbers and nothing is noted.
            numbers(pattern ? pick(2) : 1 + pick(4));
            if (pattern)
                put(knownName());
            put(oneOf({"sc", "SC", "scn", "SCN"}));
        } else if (r < 81) {
            // mInText must change together with the operator written, because array() relies on it
            // to know what an array may hold.
            put(mInText ? "ET" : "BT");
            mInText = !mInText;
        } else if (r < 87) {  // text
            const size_t t = pick(4);
            if (t == 0) {
                put(knownName());
                put(number());
                put("Tf");
            } else if (t == 1) {
                put(stringOperand());
                put(oneOf({"Tj", "'"}));
            } else {
                put(array(mInText));
                put(mInText ? "TJ" : oneOf({"TJ", "d"}));
            }
        } else if (r < 91) {  // a comment, ended by a line end
            // Comments carry delimiters, even an opening parenthesis or bracket, that must not be
            // taken for tokens. The line end is part of the token itself; otherwise put() might
            // add a mere space and the comment would swallow what follows.
            std::string c = "%";
            for (size_t n = pick(chance(80) ? 20 : 120); n; --n)
                c += chance(90) ? char(regularByte()) : std::string(" /()<[%\t\0"s)[pick(9)];
            put(c + oneOf({"\n", "\r", "\r\n"}));
        } else if (r < 95) {
            put(oneOf({"EMC", "q", "Q", "BX", "EX"}));
        } else {  // names that are no operand of anything noted
            // Such a name may hold an escape that cannot be decoded. The scan passes over it as
            // long as no noted operand is made of it, as in "/A#zz cs".
            put("/" + name(false));
            put(chance(50) ? "cs" : "ri");
        }
    }

    // Digits, dots and signs in any order, or a number spoilt by one byte: mostly what
    // the scan refuses, now and then a plain number.
    std::string scrambledNumber()
    {
        if (chance(30)) {
            std::string n = number();
            // The byte may land anywhere, both ends included. A '/' splits the number into a
            // number and a name: "12" can become "1/2".
            n.insert(pick(n.size() + 1), 1, "-+.a/"[pick(5)]);
            return n;
        }
        std::string n;
        // 16 of the 19 characters are digits, so most results look like numbers with one or two
        // signs or dots out of place.
        for (size_t length = 1 + pick(12); n.size() < length;)
            n += "0123456789012345.-+"[pick(19)];
        return n;
    }

    // Something the scan must give up on.
    void poisoned()
    {
        switch (pick(12)) {
        case 0:
            put(oneOf(kUnknownKeywords));
            break;
        case 1:
            numbers(pick(3));
            put(chance(50) ? oneOf(kOddNumbers) : scrambledNumber());
            numbers(pick(3));
            put(oneOf(kPathOperators));
            break;
        case 2:
            // Usually a separator follows the slash, which leaves an empty name. In about a third
            // of the cases put() joins the two and an ordinary name such as "/re" comes out.
            put("/");
            put(oneOf(kPlainOperators));
            break;
        case 3:  // a name too long, or with an escape that cannot be decoded, where it is noted
            // 128 to 207 bytes, the shortest being just one over the limit. The name is too long
            // even for cs, which notes nothing.
            put("/" + std::string(128 + pick(80), 'N'));
            put("cs");
            break;
        case 4:
            put("/" + name(false) + "#4");
            put(oneOf({"Do", "gs", "scn"}));
            break;
        case 5:
            // Well-formed tokens in the wrong roles: a missing operand, one too many, one of the
            // wrong type, an /OC with its properties written inline, or a tag spelt with an
            // escape.
            put(oneOf({"1 /a Do", "/a /b Do", "Do", "(x) Do", "/a 1 gs", "/OC << /x 1 >> BDC", "/O#43 /a BDC",
                       "/OC 1 BDC", "/a /b scn", "(x) sc", "/a BDC"}));
            break;
        case 6:
            put(oneOf({")", "]", ">", "}", "{", ">>"}));
            break;
        case 7:
            put(oneOf({"<4g>", "<41 x>", "<< /a >>", "<< 1 2 >>", "[1a]", "[/a", "<< /a [1 2 >>"}));
            // A plain operator follows so that the broken operand is not the last thing read.
            put("n");
            break;
        case 8:
            put("BT");
            put(oneOf({"[/a]", "[[1]]", "[<< >>]", "[true]"}));
            put("TJ");
            // BT is written here without asking whether a text object is already open, so the flag
            // is set to match rather than flipped.
            mInText = true;
            break;
        case 9:  // too many numbers
            // 33 to 40 numbers, each count over the 32 an operator may have.
            numbers(33 + pick(8));
            put(oneOf(kPathOperators));
            break;
        case 10:
            put(stringOperand().substr(0, 1 + pick(5)));  // never closed: everything after is in it
            break;
        default:
            put("BI");
            put("/W 1 /H 1 ID \xff EI");
        }
    }

    uint64_t mState;
    int mPoison = 0;
    // Filled in the constructor after mPoison is drawn, and unchanged from then on.
    std::array<std::string, 6> mPool;
    std::string mOut;
    // Whether the content written so far has an open BT. It chooses between BT and ET and decides
    // which arrays are allowed.
    bool mInText = false;
};

}  // namespace

TEST(ContentScanner, BlocksReadRandomContentAsTheBytewiseReadingInAnyPieces)
{
#if defined(__SANITIZE_ADDRESS__)
    // Unoptimised and instrumented, fewer streams: there what counts is that no read
    // goes past the data and the scanner's slack.
    constexpr uint64_t kStreams = 300;
#else
    constexpr uint64_t kStreams = 2000;
#endif
    int done = 0, failures = 0;
    // Stops after five failing streams to keep the report readable. The seed alone brings a
    // failing stream back through ContentMaker(seed).stream().
    for (uint64_t seed = 1; seed <= kStreams && failures < 5; ++seed) {
        const std::string content = ContentMaker(seed).stream();
        const std::string wrong = disagreements(content);
        if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << "\n" << wrong << "content: \"" << escaped(content) << "\"";
        }
        // rfind with position 0 looks at the start only, so this counts the streams whose answer
        // begins with "Done". If nearly all ended as "Unsure", the comparison would hardly cover
        // the rest of the content.
        done += scanWhole(content, false).rfind("Done", 0) == 0;
    }
    // Enough streams read to their end for the comparison to mean something.
    EXPECT_GT(done, int(kStreams) / 3);
}

TEST(ContentScanner, CornersGiveTheSameAnswerAtEveryPlaceInABlock)
{
    // Exactly as many numbers as one operator may have. The cases add a name to it, which is
    // accepted, or a 33rd number, which is not.
    const std::string n32 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32";
    const std::string name16 = "ABCDEFGHIJKLMNOP", name127(127, 'N');
    // Answers are in the wording of describe(): kinds in its fixed order, names sorted and without
    // repeats, whatever order the content has them in.
    const struct {
        std::string content;
        std::string answer;
    } cases[] = {
        {"0 0 m 10 10 l 1.5 -2 .5 5. +3 -0.25 -.5 +.5 0 c h f", "Done"},
        {"123456789 -123456789 +123456789. 0.12345678901 -.123456789012 m", "Done"},
        {"1a m", "Unsure"},
        {"- m", "Unsure"},
        {". m", "Unsure"},
        {"+. m", "Unsure"},
        {"1 -. m", "Unsure"},
        {"1.2.3 m", "Unsure"},
        {"+-1 m", "Unsure"},
        {"1-2 m", "Unsure"},
        {"1234567890 m", "Unsure"},
        {"-1234567890.5 m", "Unsure"},
        {"5 -/a cs", "Unsure"},
        {"1/a cs 2(x)Tj 3[4]0 d /Im1 Do", "Done xobjects{Im1}"},
        {n32 + " sc /P0 scn", "Done patterns{P0}"},
        {n32 + " 33 sc", "Unsure"},
        {n32 + " /a 33 sc", "Unsure"},
        {n32 + " re " + n32 + " re", "Done"},
        {"/OC /L1 BDC EMC /Tag /x BDC EMC /Span << /MCID 0 /K [1 2] /A (x) >> BDC EMC /OC/L2 BDC", "Done marks{L1,L2}"},
        {"/OC << /Type /OCMD >> BDC", "Unsure"},
        {"/O#43 /L1 BDC", "Unsure"},
        {"/OC 1 BDC", "Unsure"},
        {"/OC BDC", "Unsure"},
        {"/Im1 Do /GS0 gs /P0 scn 0.5 /P1 scn 1 0 0 sc 1 0 0 0 SCN /P2 SC",
         "Done xobjects{Im1} extGStates{GS0} patterns{P0,P1,P2}"},
        {"1 /Im1 Do", "Unsure"},
        {"/A /B Do", "Unsure"},
        {"Do", "Unsure"},
        {"(x) Do", "Unsure"},
        {"1 /GS0 gs", "Unsure"},
        {"/A /B scn", "Unsure"},
        {"(x) sc", "Unsure"},
        {"/" + name16 + " Do /" + name16 + "Q Do /" + name16 + " Do", "Done xobjects{" + name16 + "," + name16 + "Q}"},
        {"/" + name127 + " Do /" + name127 + " Do", "Done xobjects{" + name127 + "}"},
        {"/" + name127 + "N cs", "Unsure"},
        {"/#41#42 Do /A#20B gs /A#zz cs", "Done xobjects{AB} extGStates{A B}"},
        {"/A#4 Do", "Unsure"},
        {"/A#00 Do", "Unsure"},
        {"/ cs", "Unsure"},
        {"/a/ cs", "Unsure"},
        {"/A/B BDC /OC/L3 BDC /x/y/z cs", "Done marks{L3}"},
        {"(a(b)c) Tj (a\\)b) Tj (\\\\) Tj (/OC /Z BDC) Tj", "Done"},
        {"(never closed", "Unsure"},
        {"<41 42> Tj <> Tj", "Done"},
        {"<4g> Tj", "Unsure"},
        {"[1 2 /A (x) [true] << /a 1 >>] 0 d", "Done"},
        {"BT [(x) -20 <41>] TJ ET [/A] TJ", "Done"},
        {"BT [/A] TJ ET", "Unsure"},
        {"BT [[1]] TJ ET", "Unsure"},
        {"% /OC /Z BDC\n/OC /L1 BDC %\r/OC /L2 BDC", "Done marks{L1,L2}"},
        {"xy", "Unsure"},
        {"BI /W 1 /H 1 ID \xff EI", "Unsure"},
        {"true", "Unsure"},
        {"BDCX", "Unsure"},
        {"q1", "Unsure"},
        {")", "Unsure"},
        {"]", "Unsure"},
        {"{", "Unsure"},
        {"/OC\t/L1\fBDC\r\nEMC\0/Im1\0Do"s, "Done marks{L1} xobjects{Im1}"},
    };
    // Filler before the case moves it across the first block's end; filler after keeps
    // a block's worth of content behind every token.
    std::string after = "\n";
    // Comes to 73 bytes: the line end and 36 times "n ". That is more than a block, so the case's
    // last token is also read with a full block behind it.
    while (after.size() < 72)
        after += "n ";
    for (const auto &c : cases) {
        SCOPED_TRACE(escaped(c.content));
        // 65 places: each offset within a 64-byte block, and the start of the next block.
        for (size_t shift = 0; shift <= 64; ++shift) {
            std::string before;
            // Steps of two bytes, then one space if the shift is odd, so the filler is exactly
            // `shift` long: 5 gives "q q " and one more space. The filler ends in white and cannot
            // touch the case.
            while (before.size() + 2 <= shift)
                before += "q ";
            if (before.size() < shift)
                before += " ";
            const std::string content = before + c.content + after;
            SCOPED_TRACE(shift);
            // The byte-wise reading is held to the written answer first; the next check holds all
            // other readings to it. Together they keep both from being wrong in the same way.
            EXPECT_EQ(scanWhole(content, false), c.answer);
            EXPECT_EQ(disagreements(content), "");
        }
    }
}

TEST(ContentScanner, LongPathsAreDoneWithTheirNames)
{
    // The ordinary heavy page: a great many numbers and path operators, a few names.
    std::string content;
    // Makes over a megabyte, so even pieces of 65536 bytes cut it many times. Every thousandth
    // line adds a mark and an XObject, 20 in all, and the remainders by 3 and 2 bring these down
    // to three and two different names.
    for (int i = 0; i < 20000; ++i) {
        const std::string x = std::to_string(i % 600) + "." + std::to_string(i % 7), y = std::to_string(-(i % 800));
        content += x + " " + y + " m " + y + " " + x + " l 10 -20.5 .5 5. 3 4 c h " + x + " " + y + " 4 3 re f\n";
        if (i % 1000 == 999)
            content += "/OC /Plate" + std::to_string(i / 1000 % 3) + " BDC /Im" + std::to_string(i / 1000 % 2) +
                       " Do EMC\n";
    }
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks);
        const std::string answer = "Done marks{Plate0,Plate1,Plate2} xobjects{Im0,Im1}";
        EXPECT_EQ(scanWhole(content, blocks), answer);
        EXPECT_EQ(scanPieces(content, blocks, 65536), answer);
        EXPECT_EQ(scanPieces(content, blocks, 100), answer);
    }
}
