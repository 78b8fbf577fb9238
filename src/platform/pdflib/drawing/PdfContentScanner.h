#pragma once
// Private to the PDF layer: the tokenizer of the quick layer scan (PdfLayersUsed.cpp).
//
// It reads decoded content the way the interpreter would and notes the names the few
// operators that can open a layer ask for; it gives up (Unsure) as soon as it meets
// anything it is not sure the interpreter reads the same way.
#include "platform/pdflib/drawing/PdfContentTokens.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace pdflib::detail {

// What one content stream (a page's, or a form's) asks of its resources, by name.
struct StreamNeeds {
    std::set<std::string, std::less<>> marks;       // /OC /Name BDC
    std::set<std::string, std::less<>> xobjects;    // /Name Do
    std::set<std::string, std::less<>> extGStates;  // /Name gs
    std::set<std::string, std::less<>> patterns;    // /Name sc, scn, SC, SCN
    std::set<std::string, std::less<>> fonts;       // /Name size Tf: a Type 3 font's glyphs are content too
};

enum class ScanStep { Done, More, Unsure };

constexpr size_t kMaxNameLength = 127;
// Names up to this long are compared whole by their bytes when noted.
constexpr size_t kShortName = 16;

// The short names noted last, by a hash of their bytes: a page names its few layers
// and pictures thousands of times over.
struct RecentName {
    uint64_t head = 0, tail = 0;
    size_t length = 0;  // 0: empty
};
using RecentNames = std::array<RecentName, 32>;

// The slot of a name of at most kShortName bytes, given as two words, zero after its end.
inline size_t recentSlot(uint64_t head, uint64_t tail)
{
    return size_t(((head ^ tail) * 0x9E3779B97F4A7C15ull) >> 59);
}

// Tokenizes a content stream, fed in pieces as it is decoded.
class ContentScanner {
public:
    // `blocks` off reads every token byte by byte (the tests compare both ways).
    explicit ContentScanner(StreamNeeds &needs, bool blocks = true)
        : mNeeds(needs), mBlocks(blocks)
    {
    }

    // A byte after the data ends every run of white space, number or keyword, so those
    // loops need no bounds check; kSlack readable bytes follow the data.
    static constexpr unsigned char kSentinel = '/';
    static constexpr size_t kSlack = 16;

    // Scans `data`, which must be followed by kSentinel; unless `final`, it stops before
    // a token the end of the piece may cut and sets `used` to where it stopped (the
    // caller keeps the rest and appends).
    ScanStep feed(const unsigned char *data, size_t size, bool final, size_t &used);

private:
    enum class Kind : uint8_t { Name, Dict, Other };

    struct Operand {
        Kind kind = Kind::Other;
        uint8_t length = 0;
        std::array<char, kMaxNameLength> text{};
        std::string_view name() const { return {text.data(), length}; }
    };
    // What a run over 64-byte blocks got to (see PdfContentScanBlocks.cpp).
    struct BlockRun {
        const unsigned char *next;  // where the byte-wise reading goes on
        const unsigned char *hold;  // the byte-wise reading goes on at least up to here
        bool unsure;
    };
    BlockRun runBlocks(const unsigned char *p, const unsigned char *end);
    // The names and numbers of a block's segment taken as operands.
    void blockOperands(const unsigned char *p, uint64_t segment, uint64_t slash, uint64_t regular,
                       uint64_t numberStarts);
    bool knownMark(const unsigned char *p, uint64_t segment, uint64_t slash, uint64_t regular,
                   uint64_t numberStarts) const;

    bool name(const unsigned char *s, size_t n);
    void other(Kind kind);
    bool onlyOneName() const;
    bool keyword(Op op);

    StreamNeeds &mNeeds;
    const bool mBlocks;
    RecentNames mRecentMarks{}, mRecentXObjects{}, mRecentFonts{};
    std::array<Operand, 2> mOperands{};
    int mCount = 0;    // operands other than numbers since the last operator
    int mNumbers = 0;  // numbers since the last operator
    bool mInText = false;
};

// Feeds a whole stream to a scanner a piece at a time: `read` fills up to n bytes and
// answers how many (0 at the end). A token longer than maxToken is left unsure.
ScanStep scanStream(ContentScanner &scanner, const std::function<size_t(unsigned char *, size_t)> &read,
                    size_t piece, size_t maxToken);

}  // namespace pdflib::detail
