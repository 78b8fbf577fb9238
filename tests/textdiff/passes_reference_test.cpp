// Both passes against a plain transcription of them: texts as code points, a
// position list per token, the matching through the threshold walk over every
// element's positions (the path the literal reference of the matching checks).
// The fast passes keep the text in UTF-16, write character tokens in place and
// may match by bit rows; none of that may change a single difference.
#include "printers.h"
#include "textdiff/DiffPasses.h"
#include "textdiff/LCSAlgorithm.h"
#include "textdiff/LcsCore.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace WexDiff;

namespace {

// Lines are kept without their separators. The offsets count code points and have one entry more
// than there are lines: the end of the text, used as the place of a block that lies after the last
// line.
struct PlainLines {
    std::vector<std::u32string> lines;
    std::vector<int64_t> offsets;
};

// Splits at one kind of separator. An empty text has no lines and the single offset 0, while a
// text ending in a separator gets an empty last line.
PlainLines plainSplit(const std::u32string &text)
{
    PlainLines out;
    if (text.empty()) {
        out.offsets.push_back(0);
        return out;
    }
    // One separator is chosen for the whole text: a single CR LF anywhere makes lone line feeds
    // part of their lines.
    const std::u32string separator = text.find(U"\r\n") != std::u32string::npos ? U"\r\n"
                                     : text.find(U'\n') != std::u32string::npos ? U"\n"
                                                                                 : U"\r";
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.lines.push_back(text.substr(start, at == std::u32string::npos ? std::u32string::npos : at - start));
        if (at == std::u32string::npos)
            break;
        start = at + separator.size();
    }
    int64_t p = 0;
    for (const auto &line : out.lines) {
        out.offsets.push_back(p);
        p += int64_t(line.size() + separator.size());
    }
    // The last line has no separator behind it, so the one added in the loop is taken off again.
    // "a\r\nb" gives starts 0 and 3, then 6 - 2 = 4, the length of the text.
    out.offsets.push_back(p - int64_t(separator.size()));
    return out;
}

// Compares two sequences of any type that has an ordering. Both sides number their elements
// through the same map, so equal elements get equal ids: a b a against b c becomes 0 1 0 and 1 2,
// with an alphabet of 3.
template <typename T>
Differences plainCompare(const std::vector<T> &left, const std::vector<T> &right)
{
    std::map<T, int32_t> ids;
    auto idsOf = [&](const std::vector<T> &seq) {
        std::vector<int32_t> out;
        for (const T &x : seq)
            out.push_back(ids.try_emplace(x, int32_t(ids.size())).first->second);
        return out;
    };
    const std::vector<int32_t> a = idsOf(left), b = idsOf(right);
    detail::LcsOptions options;
    options.method = detail::LcsOptions::Method::Thresholds;
    options.search = detail::LcsOptions::CandidateSearch::ByElement;
    std::vector<int64_t> match;
    EXPECT_TRUE(detail::matchSequences(a, b, int32_t(ids.size()), match, options));
    // Both lengths are needed because the match array ends at the last matched left element and
    // says nothing about what follows.
    return differencesFromMatch(match, int64_t(a.size()), int64_t(b.size()));
}

// Compares lines first, then refines by characters those differences that have lines on both
// sides. Differences with lines on one side only give one record per line. Results are positions
// in the whole text.
std::vector<Difference> plainCharPass(const std::u32string &leftText, const std::u32string &rightText)
{
    const PlainLines left = plainSplit(leftText), right = plainSplit(rightText);
    std::vector<Difference> out;
    const Differences lineDiffs = plainCompare(left.lines, right.lines);
    for (const Difference &d : lineDiffs.AllDiffs()) {
        if (d.LeftCount() > 0 && d.RightCount() > 0) {
            std::vector<char32_t> lt, rt;
            std::vector<int64_t> lp, rp;
            auto tokens = [](const PlainLines &side, int64_t from, int64_t to, std::vector<char32_t> &t,
                             std::vector<int64_t> &pos) {
                int64_t p = 0;
                for (int64_t b = from; b <= to; ++b) {
                    // Restarting at the line's own offset skips the second character of a CR LF.
                    // Two lines "a" and "b" then have the token positions 0, 1, 3, 4, though each
                    // line end is a single token.
                    p = side.offsets[size_t(b)];
                    for (const char32_t c : side.lines[size_t(b)] + U"\n") {
                        t.push_back(c);
                        pos.push_back(p++);
                    }
                }
                // One position more than there are tokens, so that a start equal to the token
                // count also has an entry.
                pos.push_back(p);
            };
            tokens(left, d.LeftStart(), d.LeftEnd(), lt, lp);
            tokens(right, d.RightStart(), d.RightEnd(), rt, rp);
            const Differences tokenDiffs = plainCompare(lt, rt);
            for (const Difference &w : tokenDiffs.AllDiffs()) {
                const int64_t lf = lp[size_t(w.LeftStart())], rf = rp[size_t(w.RightStart())];
                // The length runs from the first to the last position, so it includes a skipped CR
                // LF half: tokens at 0, 1 and 3 give 3 + 1 - 0 = 4. An empty side has length 0 and
                // ends at its start minus one, unlike the -1 of the whole-line records below.
                const int64_t ll = w.LeftEnd() < 0 ? 0 : lp[size_t(w.LeftEnd())] + 1 - lf;
                const int64_t rl = w.RightEnd() < 0 ? 0 : rp[size_t(w.RightEnd())] + 1 - rf;
                out.emplace_back(lf, lf + ll - 1, rf, rf + rl - 1);
            }
            continue;
        }
        // The inclusive end is start plus line length, one place beyond the line's text: "ab" at 3
        // gives 3 to 5. The right start may be the extra end offset when the right side has no
        // more lines.
        for (int64_t j = d.LeftStart(); j <= d.LeftEnd(); ++j)
            out.emplace_back(left.offsets[size_t(j)], left.offsets[size_t(j)] + int64_t(left.lines[size_t(j)].size()),
                             right.offsets[size_t(d.RightStart())], -1);
        for (int64_t k = d.RightStart(); k <= d.RightEnd(); ++k)
            out.emplace_back(left.offsets[size_t(d.LeftStart())], -1, right.offsets[size_t(k)],
                             right.offsets[size_t(k)] + int64_t(right.lines[size_t(k)].size()));
    }
    return out;
}

// A code point outside the BMP becomes two UTF-16 units here, so string indexes and the code point
// positions in the results drift apart after it.
QString toQString(const std::u32string &s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

// Paragraph-like texts of few letters, a character outside the BMP and both
// kinds of line end, edited and sometimes re-wrapped.
std::u32string randomText(std::mt19937 &rng, int words)
{
    static const std::u32string syllables[] = {U"a", U"b", U"ab", U"ba", U"c", U"\U0001F600", U"é", U"aa"};
    std::u32string text;
    for (int w = 0; w < words; ++w) {
        text += syllables[rng() % 8];
        const unsigned r = rng() % 10;
        text += r < 6 ? U" " : r < 8 ? U"\n" : r < 9 ? U"\n\n" : U"";
    }
    return text;
}

std::u32string edit(std::mt19937 &rng, std::u32string text)
{
    // Makes up to five edits and stops early if the text runs empty, since the position is taken
    // modulo its length. An erase near the end is cut short by the string itself.
    for (int e = int(rng() % 6); e > 0 && !text.empty(); --e) {
        const size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text.erase(at, 1 + rng() % 3); break;
        case 1: text.insert(at, U"b\U0001F600"); break;
        case 2: text[at] = text[at] == U' ' ? U'\n' : U' '; break;  // re-wrapped
        default: text.insert(at, U"\n"); break;
        }
    }
    return text;
}

// Expects bare line feeds, which is what randomText and edit produce; an existing CR LF would get
// a second CR.
std::u32string withCrLf(std::u32string text)
{
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U'\n')
            out += U'\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(PassesAgainstPlainTranscription, GiveTheSameLineAndCharacterDifferences)
{
    std::mt19937 rng(2718);
    for (int round = 0; round < 400; ++round) {
        std::u32string left = randomText(rng, 1 + int(rng() % 120));
        std::u32string right = edit(rng, left);
        // Mixes separators between the two sides, which must not make equal lines differ. The swap
        // below brings CR LF to the left in some rounds, round 0 among them, and turns insertions
        // into removals.
        if (round % 5 == 0)
            right = withCrLf(right);
        if (round % 7 == 0)
            std::swap(left, right);
        const LinePass lines = runLinePass(toQString(left), toQString(right));
        ASSERT_EQ(lines.lineDiffs->AllDiffs(), plainCompare(plainSplit(left).lines, plainSplit(right).lines).AllDiffs())
            << "round " << round;
        ASSERT_EQ(runCharPass(lines, LineTokenizer())->AllDiffs(), plainCharPass(left, right)) << "round " << round;
    }
}

// Each unpaired surrogate reads as U+FFFD, so two of them are equal lines, and
// equal to a line that holds that character.
TEST(PassesAgainstPlainTranscription, UnpairedSurrogatesAreReplacementCharacters)
{
    // The surrogates are added as QChar values because a C++ literal may not name a lone surrogate
    // by its code point.
    const QString left = QStringLiteral("x\n") + QChar(0xD800) + QStringLiteral("\ny\n") + QChar(0xDC00);
    const QString right = QStringLiteral("x\n") + QChar(0xDBFF) + QStringLiteral("\ny\n") + QChar(0xFFFD);
    const LinePass lines = runLinePass(left, right);
    EXPECT_TRUE(lines.lineDiffs->empty());
    EXPECT_EQ(lines.left.offsets, (std::vector<int64_t>{0, 2, 4, 6, 7}));
    // The emoji is a proper pair and counts as one position: the last line starts at 6, the emoji
    // is at 7 and the differing letter at 8. Counting UTF-16 units would give 9.
    const QString moreLeft = left + QStringLiteral("\U0001F600z");
    const QString moreRight = right + QStringLiteral("\U0001F600w");
    EXPECT_EQ(runCharPass(runLinePass(moreLeft, moreRight), LineTokenizer())->AllDiffs(),
              std::vector{Difference(8, 8, 8, 8)});
}
