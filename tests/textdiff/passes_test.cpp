#include "printers.h"
#include "textdiff/DiffPasses.h"
#include "textdiff/LineSplit.h"
#include <gtest/gtest.h>

using namespace WexDiff;

namespace {

std::vector<Difference> charDiffs(const std::u32string &left, const std::u32string &right,
                                  const LineTokenizer &tokenizer = {}, uint64_t maxWork = kMaxWorkPerBlock)
{
    const LinePass lines = runLinePass(left, right);
    return runCharPass(lines, tokenizer, nullptr, maxWork)->AllDiffs();
}

std::vector<Difference> lineDiffs(const std::u32string &left, const std::u32string &right)
{
    return runLinePass(left, right).lineDiffs->AllDiffs();
}

// Words of letters; everything else one character per segment.
class WordDefinition : public HighlightDefinition {
public:
    QString Name() const override { return QStringLiteral("Words"); }
    std::vector<TextSegment> Highlight(std::u32string_view text) const override
    {
        std::vector<TextSegment> out;
        for (size_t i = 0; i < text.size();) {
            size_t j = i + 1;
            if (QChar::isLetter(text[i]))
                while (j < text.size() && QChar::isLetter(text[j]))
                    ++j;
            out.push_back({int64_t(i), int64_t(j - i)});
            i = j;
        }
        return out;
    }
};

// Every character a segment of its own, as under the text differences window's definition.
class EveryCharacterDefinition : public HighlightDefinition {
public:
    QString Name() const override { return QStringLiteral("Characters"); }
    std::vector<TextSegment> Highlight(std::u32string_view text) const override
    {
        std::vector<TextSegment> out;
        for (size_t i = 0; i < text.size(); ++i)
            out.push_back({int64_t(i), 1});
        return out;
    }
};

// Leaves stretches out and runs past the end, as a careless definition might.
class GappyDefinition : public HighlightDefinition {
public:
    QString Name() const override { return QStringLiteral("Gaps"); }
    std::vector<TextSegment> Highlight(std::u32string_view text) const override
    {
        return {{2, 2}, {3, 100000}, {int64_t(text.size()) + 5, 3}};
    }
};

}  // namespace

TEST(SplitIntoLines, ChoosesOneSeparatorPerText)
{
    const struct {
        std::u32string text;
        std::vector<std::u32string> lines;
        std::vector<int64_t> offsets;
    } rows[] = {
        {U"", {}, {0}},
        {U"abc", {U"abc"}, {0, 3}},
        {U"a\nb\n", {U"a", U"b", U""}, {0, 2, 4, 4}},
        {U"a\r\nb\nc", {U"a", U"b\nc"}, {0, 3, 6}},
        {U"a\rb\nc", {U"a\rb", U"c"}, {0, 4, 5}},
        {U"a\rb\r\r", {U"a", U"b", U"", U""}, {0, 2, 4, 5, 5}},
        {U"\n", {U"", U""}, {0, 1, 1}},
        {U"\U0001F600x\nb", {U"\U0001F600x", U"b"}, {0, 3, 4}},  // counted in code points
    };
    for (const auto &r : rows) {
        const SplitText split = splitIntoLines(r.text);
        std::vector<std::u32string> lines;
        for (int64_t i = 0; i < split.lineCount(); ++i)
            lines.emplace_back(split.line(i));
        EXPECT_EQ(lines, r.lines);
        EXPECT_EQ(split.offsets, r.offsets);
    }
}

TEST(LinePass, ComparesWholeLines)
{
    EXPECT_TRUE(lineDiffs(U"", U"").empty());
    EXPECT_TRUE(lineDiffs(U"same\ntext\n", U"same\ntext\n").empty());
    EXPECT_EQ(lineDiffs(U"", U"one\ntwo"), std::vector{Difference(0, -1, 0, 1)});
    EXPECT_EQ(lineDiffs(U"a\nb\nc", U"x\ny"), std::vector{Difference(0, 2, 0, 1)});
    EXPECT_EQ(lineDiffs(U"keep\nold\nkeep", U"keep\nOld\nkeep"), std::vector{Difference(1, 1, 1, 1)});
    // The same lines under another separator are the same lines.
    EXPECT_TRUE(lineDiffs(U"a\r\nb", U"a\nb").empty());
}

TEST(LinePass, OverTheWorkBudgetIsOneDifferenceBetweenTheCommonFirstAndLastLines)
{
    const std::u32string left = U"head\na\nb\na\nb\nab\ntail";
    const std::u32string right = U"head\nb\na\nb\na\nba\ntail";
    const LinePass coarse = runLinePass(left, right, nullptr, 5);
    EXPECT_EQ(coarse.lineDiffs->AllDiffs(), std::vector{Difference(1, 5, 1, 5)});
    EXPECT_GT(runLinePass(left, right).lineDiffs->size(), 1u);
    // The character pass still finds the changed characters inside the one block.
    const std::vector<Difference> chars = runCharPass(coarse, {})->AllDiffs();
    ASSERT_FALSE(chars.empty());
    for (const Difference &d : chars) {
        EXPECT_GE(d.LeftStart(), 5);
        EXPECT_LE(d.LeftEnd(), 18);
    }
    EXPECT_LT(chars.size(), 6u);
}

TEST(CharPass, MarksChangedCharactersOfTwoSidedBlocks)
{
    const struct {
        std::u32string left, right;
        std::vector<Difference> diffs;
    } rows[] = {
        // the line end after "ab", whichever separator the text uses
        {U"ab\ncd", U"abcd", {Difference(2, 2, 2, -1)}},
        {U"ab\r\ncd", U"abcd", {Difference(2, 2, 2, -1)}},
        {U"foo bar", U"foo baz", {Difference(6, 6, 6, 6)}},
        {U"x\nfoo bar\ny", U"x\nfoo baz\ny", {Difference(8, 8, 8, 8)}},
        // code points, not UTF-16 units
        {U"\U0001F600a\nz", U"\U0001F600b\nz", {Difference(1, 1, 1, 1)}},
        {U"a\nb\nc", U"x\ny", {Difference(0, 0, 0, 0), Difference(2, 4, 2, 2)}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(charDiffs(r.left, r.right), r.diffs);
}

TEST(CharPass, MarksOneSidedLinesWhole)
{
    // the empty line's separator
    EXPECT_EQ(charDiffs(U"x\n\ny", U"x\ny"), std::vector{Difference(2, 2, 2, -1)});
    // a line added after a last line without separator reaches one past the text's end
    EXPECT_EQ(charDiffs(U"a", U"a\nb"), std::vector{Difference(1, -1, 2, 3)});
    // one difference per line, the other side empty at the block's start
    EXPECT_EQ(charDiffs(U"k\nl1\nl2\nk", U"k\nk"), (std::vector{Difference(2, 4, 2, -1), Difference(5, 7, 2, -1)}));
    EXPECT_EQ(charDiffs(U"", U"p\nq"), (std::vector{Difference(0, -1, 0, 1), Difference(0, -1, 2, 3)}));
}

TEST(CharPass, EmptyAndIdenticalTextsGiveNoDifferences)
{
    EXPECT_TRUE(charDiffs(U"", U"").empty());
    EXPECT_TRUE(charDiffs(U"one\ntwo\n", U"one\ntwo\n").empty());
}

TEST(CharPass, VeryLongLines)
{
    std::u32string left(300000, U'q');
    for (size_t i = 0; i < left.size(); i += 7)
        left[i] = U'a' + char32_t(i % 26);
    std::u32string right = left;
    right[150003] = U'#';  // replaces a letter between runs of q
    right.insert(250000, U"++");
    EXPECT_EQ(charDiffs(left, right), (std::vector{Difference(150003, 150003, 150003, 150003),
                                                  Difference(250000, -1, 250000, 250001)}));
}

TEST(CharPass, BlockOverTheWorkBudgetIsOneDifferenceBetweenItsCommonEnds)
{
    // Left block "aaa\nbbb\n" from 2, right block "aab\nbba\nccc\n" from 2: the
    // first two tokens and the last line end are common.
    const std::u32string left = U"k\naaa\nbbb\nk";
    const std::u32string right = U"k\naab\nbba\nccc\nk";
    EXPECT_EQ(charDiffs(left, right, {}, 5), std::vector{Difference(4, 8, 4, 12)});
    EXPECT_GT(charDiffs(left, right).size(), 1u);
}

// Two blocks of equal cost: a budget for the pass that covers the first block
// but not both leaves the second one difference between its common ends.
TEST(CharPass, BlocksPastTheBudgetOfThePassAreOneDifferenceEach)
{
    const std::u32string left = U"k\naaa\nbbb\nk\naaa\nbbb\nk";
    const std::u32string right = U"k\naab\nbba\nk\naab\nbba\nk";
    const LinePass lines = runLinePass(left, right);
    auto diffs = [&](uint64_t inAll) { return runCharPass(lines, {}, nullptr, 0, inAll)->AllDiffs(); };
    const Difference firstWhole(4, 8, 4, 8), secondWhole(14, 18, 14, 18);
    EXPECT_EQ(diffs(1), (std::vector{firstWhole, secondWhole}));
    std::vector<Difference> firstPrecise;
    for (const Difference &d : diffs(0)) {
        if (d.LeftStart() < 11)
            firstPrecise.push_back(d);
    }
    ASSERT_GT(firstPrecise.size(), 1u);
    std::vector<Difference> mixed = firstPrecise;
    mixed.push_back(secondWhole);
    bool sawMixed = false;
    for (uint64_t inAll = 2; inAll < 1'000'000 && !sawMixed; inAll += inAll / 4 + 1)
        sawMixed = diffs(inAll) == mixed;
    EXPECT_TRUE(sawMixed);
}

TEST(CharPass, CutsLinesIntoSourceTokensOrSegments)
{
    const LineTokenizer source(true, nullptr);
    EXPECT_EQ(charDiffs(U"x = foo bar;", U"x = foo baz;", source), std::vector{Difference(8, 10, 8, 10)});
    const LineTokenizer words(false, std::make_shared<WordDefinition>());
    EXPECT_EQ(charDiffs(U"x\nfoo bar", U"x\nfoo baz", words), std::vector{Difference(6, 8, 6, 8)});
    EXPECT_EQ(charDiffs(U"one\ntwo", U"one two", words), std::vector{Difference(3, 3, 3, 3)});
}

// A block's lines of one-character tokens keep only where they begin, the others where
// each token begins: the marks land on the changed tokens whichever a line is, where a
// line's first tokens are one character long and a longer one follows, and through the
// separator between lines.
TEST(CharPass, MarksChangedTokensOfLinesOfShortAndLongTokens)
{
    const auto words = std::make_shared<WordDefinition>();
    const auto characters = std::make_shared<EveryCharacterDefinition>();
    std::u32string line;
    for (int i = 0; i < 10000; ++i)
        line += U"Quorvel ";
    std::u32string changed = line;
    changed[40003] = U'X';
    std::u32string inserted = line;
    inserted.insert(40000, U"Xyz ");
    const struct {
        std::shared_ptr<const HighlightDefinition> definition;
        std::u32string left, right;
        std::vector<Difference> diffs;
    } rows[] = {
        {words, U"k\n+-ab cd\n*/%\nk", U"k\n+-ab ce\n*/&\nk", {Difference(7, 8, 7, 8), Difference(12, 12, 12, 12)}},
        {words, U"k\r\n+-ab cd\r\n*/%\r\nk", U"k\r\n+-ab ce\r\n*/&\r\nk",
         {Difference(8, 9, 8, 9), Difference(14, 14, 14, 14)}},
        {words, U"k\n*/%\nab cd\nk", U"k\n*/&\nab ce\nk", {Difference(4, 4, 4, 4), Difference(9, 10, 9, 10)}},
        {characters, line, changed, {Difference(40003, 40003, 40003, 40003)}},
        {characters, line, inserted, {Difference(40000, -1, 40000, 40003)}},
        {words, line, changed, {Difference(40000, 40006, 40000, 40006)}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(charDiffs(r.left, r.right, LineTokenizer(false, r.definition)), r.diffs);
}

TEST(CharPass, SegmentsThatDoNotTileTheLineKeepPositionsRight)
{
    std::vector<std::pair<int64_t, int64_t>> tokens;
    LineTokenizer(false, std::make_shared<GappyDefinition>()).tokenize(U"abcdefg", tokens);
    EXPECT_EQ(tokens, (std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, 2}, {4, 3}}));
    const LineTokenizer gappy(false, std::make_shared<GappyDefinition>());
    EXPECT_EQ(charDiffs(U"abcdefg", U"abcdXfg", gappy), std::vector{Difference(4, 7, 4, 7)});
}

TEST(SplitIntoLines, ReadsAQStringAsCodePoints)
{
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80" "a\r\nb\nc\r\n") + QChar(0xD800) + QStringLiteral("z");
    const SplitText split = splitIntoLines(text);
    EXPECT_EQ(split.text(), std::u32string(U"\U0001F600a\r\nb\nc\r\n\uFFFDz"));
    EXPECT_EQ(split.offsets, (std::vector<int64_t>{0, 4, 9, 11}));
    EXPECT_EQ(split.line(1), std::u32string_view(U"b\nc"));
    EXPECT_EQ(splitIntoLines(QString()).offsets, std::vector<int64_t>{0});
}
