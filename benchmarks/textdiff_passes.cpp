// deps: qv_textdiff
// The line pass and the character pass of the text diff against GNU diff on
// the same two files: 20,000 lines with 2 % of them changed, and two 500-page
// document texts with a few edits per page (paragraphs re-wrapped after an
// edit, as a changed PDF page flows).
#include "textdiff/DiffPasses.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

// Times the two in-process diff passes and an external diff program on generated text pairs. Each
// generator builds a TextPair from a fixed seed, and Fixture keeps it both as files for diff and
// as QString for the passes, so both sides work on the same text. The benchmarks take the fixture
// as a function pointer and call it before their timed loop, so generating and writing the texts
// is not measured. The first benchmark that needs a pair builds it, and later ones share it
// without changing it.
extern char **environ;

namespace {

using Words = std::vector<std::string>;

// Holds 4000 words and draws from them through the caller's generator. Drawing a word advances
// that generator, so adding or reordering draws changes all text generated afterwards.
class Vocabulary {
public:
    explicit Vocabulary(std::mt19937 &rng) : mRng(rng)
    {
        static const char *const accented[] = {"für",  "café",    "Straße", "naïve", "–",     "Grüße",
                                               "élan", "déjà-vu", "Øre",    "smörgåsbord", "“quoted”"};
        // These go in first because word() favours low indexes: about 14 % of the draws fall on
        // these eleven, so multi-byte characters are common in the texts.
        for (const char *w : accented)
            mWords.emplace_back(w);
        std::uniform_int_distribution<int> len(2, 10), letter(0, 25);
        while (mWords.size() < 4000) {
            std::string w;
            for (int n = len(rng); n > 0; --n)
                w.push_back(char('a' + letter(rng)));
            mWords.push_back(w);
        }
    }
    // Frequent words come first, as in real text.
    const std::string &word()
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        // Cubing pushes the draws towards zero: u = 0.5 gives x = 0.125 and index 499 of 3999, so
        // half of the draws come from the first 500 words.
        const double x = std::pow(u(mRng), 3.0);
        return mWords[size_t(x * double(mWords.size() - 1))];
    }

private:
    // Held by reference, so the generator must outlive the vocabulary.
    std::mt19937 &mRng;
    Words mWords;
};

// Joins the half-open range [from, to) with single spaces; an empty range gives an empty string.
std::string join(const Words &w, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            s.push_back(' ');
        s += w[i];
    }
    return s;
}

// Greedy wrapping that appends to out. Widths are counted in bytes, so a line with accented words
// holds fewer visible characters than the width.
void wrap(const Words &words, size_t width, std::string &out)
{
    size_t col = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // The 1 is the joining space: at width 80 and col 75, a 4-byte word still fits (80) and a
        // 5-byte word starts a new line. The col > 0 test lets a word longer than the width stand
        // alone without an empty line before it.
        if (col > 0 && col + 1 + words[i].size() > width) {
            out.push_back('\n');
            col = 0;
        } else if (col > 0) {
            out.push_back(' ');
            ++col;
        }
        out += words[i];
        col += words[i].size();
    }
    out.push_back('\n');
}

struct TextPair {
    std::string left, right;
};

TextPair makeLines20k()
{
    std::mt19937 rng(2024);
    Vocabulary vocab(rng);
    std::vector<std::string> lines;
    std::uniform_int_distribution<int> count(6, 14);
    for (int i = 0; i < 20000; ++i) {
        // Every fifteenth line is blank, which gives 1333 identical lines that a line diff can
        // match in many places.
        if (i % 15 == 14) {
            lines.emplace_back();
            continue;
        }
        Words w;
        for (int n = count(rng); n > 0; --n)
            w.push_back(vocab.word());
        lines.push_back(join(w, 0, w.size()));
    }
    std::vector<std::string> right = lines;
    // 2 % of the lines: most edited in place, some removed, some added.
    std::uniform_int_distribution<size_t> where(0, right.size() - 1);
    for (int e = 0; e < 400; ++e) {
        // The range was fixed at 20,000 lines, but a removal leaves 19,999 until the next
        // insertion, so the modulo keeps the index valid.
        const size_t at = where(rng) % right.size();
        // Of each five edits one removes, one adds and three change a line: 80, 80 and 240 in all,
        // so both sides end with the same number of lines.
        if (e % 5 == 0) {
            right.erase(right.begin() + long(at));
        } else if (e % 5 == 1) {
            right.insert(right.begin() + long(at), "an added line with " + vocab.word() + " " + vocab.word());
        } else {
            std::string &line = right[at];
            // Looks for a space from the middle onwards, so the new word lands inside the line;
            // without one, as in a blank line, it goes at the end.
            const size_t space = line.find(' ', line.size() / 2);
            line.insert(space == std::string::npos ? line.size() : space, " " + vocab.word());
        }
    }
    TextPair pair;
    for (const auto &l : lines)
        pair.left += l + "\n";
    for (const auto &l : right)
        pair.right += l + "\n";
    return pair;
}

TextPair makeDocument500()
{
    std::mt19937 rng(500);
    Vocabulary vocab(rng);
    std::uniform_int_distribution<int> paraLen(40, 160);
    TextPair pair;
    std::string chapterTitle;
    for (int page = 1; page <= 500; ++page) {
        // True for pages 1, 21, 41 and so on; page 21 gives 21 / 20 + 1 = chapter 2.
        if (page % 20 == 1)
            chapterTitle = "Chapter " + std::to_string(page / 20 + 1) + "  " + vocab.word() + " " + vocab.word();
        std::vector<Words> paras;
        size_t lines = 0;
        while (lines < 44) {
            Words p;
            for (int n = paraLen(rng); n > 0; --n)
                p.push_back(vocab.word());
            // A rough estimate of the wrapped height: 100 words count as 100 / 12 + 2 = 10 lines.
            // A paragraph counts 5 to 15, so a page gets three to nine of them.
            lines += p.size() / 12 + 2;
            paras.push_back(std::move(p));
        }
        // Copied before the edits, so that paras remains the left side.
        std::vector<Words> edited = paras;
        // A few edits per page: words replaced, inserted or deleted; the paragraph re-flows.
        std::uniform_int_distribution<size_t> which(0, edited.size() - 1);
        for (int e = 0; e < 3; ++e) {
            Words &p = edited[which(rng)];
            const size_t at = std::uniform_int_distribution<size_t>(0, p.size() - 1)(rng);
            if (e == 0)
                p[at] = vocab.word();
            else if (e == 1)
                p.insert(p.begin() + long(at), vocab.word());
            else if (p.size() > 1)
                p.erase(p.begin() + long(at));
        }
        // Title and footer are the same on both sides; only the paragraphs differ.
        for (int side = 0; side < 2; ++side) {
            std::string &out = side == 0 ? pair.left : pair.right;
            out += chapterTitle + "\n\n";
            for (const Words &p : side == 0 ? paras : edited) {
                wrap(p, 80, out);
                out.push_back('\n');
            }
            out += "Page " + std::to_string(page) + " of 500\n";
        }
    }
    return pair;
}

// Owns the temporary folder, which is deleted with the object, so the paths are valid only while
// it lives.
struct Fixture {
    QTemporaryDir dir;
    QString leftPath, rightPath;
    QString left, right;

    explicit Fixture(const TextPair &pair)
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        leftPath = dir.filePath(QStringLiteral("left.txt"));
        rightPath = dir.filePath(QStringLiteral("right.txt"));
        for (const auto &[path, text] : {std::pair{leftPath, &pair.left}, std::pair{rightPath, &pair.right}}) {
            QFile f(path);
            // A short write also throws, since diff would otherwise read less text than the passes
            // get.
            if (!f.open(QIODevice::WriteOnly) || f.write(text->data(), qint64(text->size())) != qint64(text->size()))
                throw std::runtime_error("cannot write the texts");
        }
        left = QString::fromStdString(pair.left);
        right = QString::fromStdString(pair.right);
    }
};

Fixture &lines20k()
{
    // Built on the first call and kept until the program ends, so a filtered run builds only the
    // pair it uses.
    static Fixture f(makeLines20k());
    return f;
}
Fixture &document500()
{
    static Fixture f(makeDocument500());
    return f;
}

// GNU diff on the two files, its output discarded; no shell involved.
void runGnuDiff(const Fixture &f)
{
    const QByteArray a = f.leftPath.toLocal8Bit(), b = f.rightPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>("diff"), const_cast<char *>(a.constData()), const_cast<char *>(b.constData()),
                    nullptr};
    pid_t pid = 0;
    // Finds diff through PATH and returns an error number instead of setting errno.
    const int rc = posix_spawnp(&pid, "diff", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start diff");
    int status = 0;
    waitpid(pid, &status, 0);
    // diff exits with 0 for equal files, 1 for differing ones and 2 or more for trouble, so 1 is a
    // normal result here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("diff failed");
}

// The median of seven runs, sorted index 3, so a single slow run does not shift it. Each run
// includes starting the process.
double gnuDiffMs(const Fixture &f)
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        runGnuDiff(f);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void bothPasses(benchmark::State &state, Fixture &(*fixture)())
{
    Fixture &f = fixture();
    const WexDiff::LineTokenizer byCharacter;
    size_t lineDiffs = 0, charDiffs = 0;
    for (auto _ : state) {
        const WexDiff::LinePass lines = WexDiff::runLinePass(f.left, f.right);
        const auto chars = WexDiff::runCharPass(lines, byCharacter);
        lineDiffs = lines.lineDiffs->AllDiffs().size();
        charDiffs = chars->AllDiffs().size();
        benchmark::DoNotOptimize(chars);
    }
    // Runs after the timed loop, so it adds nothing to the benchmark's own time.
    const double diffMs = gnuDiffMs(f);
    state.counters["line_diffs"] = double(lineDiffs);
    state.counters["char_diffs"] = double(charDiffs);
    state.counters["gnu_diff_ms"] = diffMs;
}

void linePassOnly(benchmark::State &state, Fixture &(*fixture)())
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(WexDiff::runLinePass(f.left, f.right));
}

void charPassOnly(benchmark::State &state, Fixture &(*fixture)())
{
    Fixture &f = fixture();
    // Done once outside the loop; each iteration then gets the same line result, and only the
    // character pass is timed.
    const WexDiff::LinePass lines = WexDiff::runLinePass(f.left, f.right);
    const WexDiff::LineTokenizer byCharacter;
    for (auto _ : state)
        benchmark::DoNotOptimize(WexDiff::runCharPass(lines, byCharacter));
}

void gnuDiff(benchmark::State &state, Fixture &(*fixture)())
{
    Fixture &f = fixture();
    for (auto _ : state)
        runGnuDiff(f);
}

}  // namespace

// Wall time is needed for a fair comparison: the diff child's processor time would not show up in
// this process's own.
BENCHMARK_CAPTURE(bothPasses, lines20k, &lines20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(gnuDiff, lines20k, &lines20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(linePassOnly, lines20k, &lines20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(charPassOnly, lines20k, &lines20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bothPasses, document500, &document500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(gnuDiff, document500, &document500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(linePassOnly, document500, &document500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(charPassOnly, document500, &document500)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
