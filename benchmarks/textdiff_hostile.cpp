// deps: qv_textdiff
// Hostile inputs for the text diff, as a user could feed them: a short line
// against a two-million-character line that holds 4,000 distinct characters,
// and texts of many random two-letter lines (every line repeats hundreds of
// times, the worst case of a line match), and many such blocks in one text.
// Each case reports the process's peak
// memory, so run one case per process (--benchmark_filter) to read it alone.
#include "textdiff/DiffPasses.h"
#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// 64 characters drawn from eight letters, then a line of 2,000,000 characters
// made mostly of the same letters, with 4,000 other characters spread through it.
std::pair<std::u32string, std::u32string> shortAgainstLongLine()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 7);
    std::u32string shortLine;
    for (int i = 0; i < 64; ++i)
        shortLine.push_back(char32_t(U'a' + pick(rng)));
    std::u32string longLine;
    longLine.reserve(2'000'000);
    for (int i = 0; i < 2'000'000; ++i)
        longLine.push_back(i % 500 == 0 ? char32_t(0x4E00 + i / 500) : char32_t(U'a' + pick(rng)));
    return {shortLine, longLine};
}

std::u32string twoLetterLines(int lines, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> letter(0, 1);
    std::u32string text;
    for (int i = 0; i < lines; ++i) {
        text.push_back(char32_t(U'a' + letter(rng)));
        text.push_back(char32_t(U'a' + letter(rng)));
        text.push_back(U'\n');
    }
    return text;
}

void shortLineAgainstLongLine(benchmark::State &state)
{
    const auto [left, right] = shortAgainstLongLine();
    const WexDiff::LineTokenizer characters;
    for (auto _ : state) {
        const WexDiff::LinePass lines = WexDiff::runLinePass(left, right);
        benchmark::DoNotOptimize(WexDiff::runCharPass(lines, characters));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void twoLetterLinePass(benchmark::State &state)
{
    const std::u32string left = twoLetterLines(int(state.range(0)), 1);
    const std::u32string right = twoLetterLines(int(state.range(0)), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(WexDiff::runLinePass(left, right));
    state.counters["peak_MB"] = peakMegabytes();
}

void twoLetterBothPasses(benchmark::State &state)
{
    const std::u32string left = twoLetterLines(int(state.range(0)), 1);
    const std::u32string right = twoLetterLines(int(state.range(0)), 2);
    const WexDiff::LineTokenizer characters;
    for (auto _ : state) {
        const WexDiff::LinePass lines = WexDiff::runLinePass(left, right);
        benchmark::DoNotOptimize(WexDiff::runCharPass(lines, characters));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// Many changed blocks, each costly on its own: 500 lines of 40 random letters a
// and b (no two lines alike, every character repeating), kept apart by lines that
// both sides share. Each block's character match runs to its own budget, and all
// of them together to the pass's.
std::u32string randomLines(int lines, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> letter(0, 1);
    std::u32string text;
    for (int i = 0; i < lines; ++i) {
        for (int c = 0; c < 40; ++c)
            text.push_back(char32_t(U'a' + letter(rng)));
        text.push_back(U'\n');
    }
    return text;
}

void costlyBlocks(benchmark::State &state)
{
    std::u32string left, right;
    for (int block = 0; block < int(state.range(0)); ++block) {
        left += randomLines(500, unsigned(2 * block + 1));
        right += randomLines(500, unsigned(2 * block + 2));
        const std::u32string shared = U"block " + std::u32string(1, char32_t(U'A' + block)) + U" ends\n";
        left += shared;
        right += shared;
    }
    const WexDiff::LineTokenizer characters;
    const WexDiff::LinePass lines = WexDiff::runLinePass(left, right);
    for (auto _ : state)
        benchmark::DoNotOptimize(WexDiff::runCharPass(lines, characters));
    state.counters["blocks"] = double(lines.lineDiffs->size());
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(costlyBlocks)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(shortLineAgainstLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(twoLetterLinePass)->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(twoLetterBothPasses)->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
