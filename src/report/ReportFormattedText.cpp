/*
 * Turns text with backslash commands into the PDF operators that draw it. layout() reads the text
 * once and gathers plain characters in a chunk, which goes to the Layouter before a command, tab
 * or break takes effect, so the text is placed with the size and underline that held when it was
 * read. The Layouter wraps the chunk into runs, and content() at the end turns these into
 * operators, leaving out those below the box.
 */
#include "report/ReportFormattedText.h"

#include "platform/pdflib/PdfWriter.h"

#include <cmath>
#include <vector>

namespace ReportFormattedText {

namespace {

struct Run {
    double x = 0, baseline = 0, size = 0, width = 0;
    bool underline = false;
    QString text;
};

// The pen is mX, counted from the box's left edge, and mBaseline, a page coordinate that falls
// line by line. At size 10 the first baseline lies 10 below the box's top and the line distance is
// 12; a later setSize changes neither.
class Layouter {
public:
    Layouter(pdflib::Writer &writer, std::string fontHandle, double size, const Box &box)
        : mWriter(writer), mFont(std::move(fontHandle)), mSize(size), mLineDistance(size * 1.2), mBox(box),
          mBaseline(box.y - size)
    {
    }

    void setSize(double size) { mSize = size; }
    void setLineDistance(double d) { mLineDistance = d; }
    void toggleUnderline() { mUnderline = !mUnderline; }

    void newLine()
    {
        mX = 0;
        mBaseline -= mLineDistance;
    }

    void tab()
    {
        // Stops lie three font sizes apart, and the pen always moves on: at size 10 a pen at 29
        // goes to 30, one at 30 goes to 60. The minimum of 1 keeps a size of 0 from dividing by
        // zero.
        const double stop = std::max(1.0, 3 * mSize);
        mX = (std::floor(mX / stop) + 1) * stop;
    }

    // Text without commands, tabs or breaks: words wrap at the box's right edge, and a
    // word wider than the box is broken where it reaches it.
    void text(const QString &chunk)
    {
        if (chunk.isEmpty())
            return;
        // Advances and characters share one index, so the chunk is split by code point; in UTF-16
        // a character outside the basic plane would count twice and shift the rest.
        const std::vector<double> adv = mWriter.advances(mFont, mSize, chunk.toStdString());
        const QList<uint> chars = chunk.toUcs4();
        size_t i = 0;
        while (i < size_t(chars.size())) {
            const bool space = chars[qsizetype(i)] == ' ';
            size_t j = i;
            double w = 0;
            while (j < size_t(chars.size()) && (chars[qsizetype(j)] == ' ') == space)
                w += adv[j++];
            if (space) {
                if (!(mX == 0 && mWrapped))
                    put(chars, adv, i, j);
            } else {
                // At the start of a line wrapping would gain nothing, so a word too wide for the
                // box stays there and is cut below.
                if (mX > 0 && mX + w > mBox.width)
                    wrap();
                size_t k = i;
                while (k < j) {
                    size_t end = k;
                    double part = 0;
                    // Each piece takes at least one character, or a box narrower than a letter
                    // would loop forever. With width 50 and six letters of 20 each, the pieces are
                    // 2, 2 and 2 letters.
                    while (end < j && (end == k || mX + part + adv[end] <= mBox.width || mX + part == 0))
                        part += adv[end++];
                    put(chars, adv, k, end);
                    k = end;
                    if (k < j)
                        wrap();
                }
            }
            i = j;
        }
    }

    std::string content() const
    {
        std::string out;
        for (const Run &r : mRuns) {
            // With top 700 and height 100 a baseline at 600 is still drawn; the small tolerance
            // absorbs rounding.
            if (mBox.height <= 0 || r.baseline < mBox.y - mBox.height - 1e-9)
                continue;
            out += mWriter.text(mFont, r.size, mBox.x + r.x, r.baseline, r.text.toStdString());
            // The underline is a filled bar in the text's colour: at size 10 its lower edge lies
            // 1.5 below the baseline and it is 0.6 thick.
            if (r.underline)
                out += pdflib::Writer::number(mBox.x + r.x) + " " + pdflib::Writer::number(r.baseline - 0.15 * r.size) +
                       " " + pdflib::Writer::number(r.width) + " " + pdflib::Writer::number(0.06 * r.size) + " re f\n";
        }
        return out;
    }

private:
    void wrap()
    {
        newLine();
        mWrapped = true;
    }

    void put(const QList<uint> &chars, const std::vector<double> &adv, size_t from, size_t to)
    {
        double w = 0;
        for (size_t i = from; i < to; ++i)
            w += adv[i];
        const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + from),
                                                qsizetype(to - from));
        // Text that goes on exactly where the last run ended joins it, which gives one text
        // operator and one unbroken underline. A tab leaves a gap and so starts a new run.
        if (!mRuns.empty()) {
            Run &last = mRuns.back();
            if (last.baseline == mBaseline && last.size == mSize && last.underline == mUnderline &&
                std::fabs(last.x + last.width - mX) < 1e-9) {
                last.text += piece;
                last.width += w;
                mX += w;
                mWrapped = false;
                return;
            }
        }
        mRuns.push_back(Run{mX, mBaseline, mSize, w, mUnderline, piece});
        mX += w;
        mWrapped = false;
    }

    pdflib::Writer &mWriter;
    std::string mFont;
    double mSize, mLineDistance;
    Box mBox;
    double mX = 0, mBaseline;
    bool mUnderline = false, mWrapped = false;
    std::vector<Run> mRuns;
};

// Reads "[number]" at pos; on success pos moves past it.
bool readNumber(const QString &text, qsizetype &pos, double &value)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('['))
        return false;
    const qsizetype close = text.indexOf(QLatin1Char(']'), pos + 1);
    if (close < 0)
        return false;
    bool ok = false;
    const double v = text.mid(pos + 1, close - pos - 1).toDouble(&ok);
    // On failure pos and value stay untouched, and the caller keeps the command as plain text.
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    value = v;
    pos = close + 1;
    return true;
}

}  // namespace

std::string layout(pdflib::Writer &writer, const std::string &fontHandle, double fontSize, const Box &box,
                   const QString &text)
{
    Layouter l(writer, fontHandle, fontSize, box);
    QString chunk;
    auto flush = [&] {
        l.text(chunk);
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            flush();
            l.newLine();
            ++i;
        } else if (c == QLatin1Char('\r')) {
            // Dropped, so that a CR LF pair makes one break.
            ++i;
        } else if (c == QLatin1Char('\t')) {
            flush();
            l.tab();
            ++i;
        } else if (c == QLatin1Char('\\')) {
            const QStringView rest = QStringView(text).mid(i + 1);
            // Past the backslash and two letters, where the "[" of LD or FS must stand.
            qsizetype pos = i + 3;
            double v = 0;
            if (rest.startsWith(QLatin1Char('\\'))) {
                chunk += QLatin1Char('\\');
                i += 2;
            } else if (rest.startsWith(QLatin1String("ul#"))) {
                flush();
                l.toggleUnderline();
                i += 4;
            } else if (rest.startsWith(QLatin1String("LD")) && readNumber(text, pos, v)) {
                flush();
                l.setLineDistance(v);
                i = pos;
            } else if (rest.startsWith(QLatin1String("FS")) && readNumber(text, pos, v)) {
                flush();
                l.setSize(v);
                i = pos;
            } else {
                // Only the backslash is taken; the letters after it are read again as plain text.
                chunk += c;
                ++i;
            }
        } else {
            chunk += c;
            ++i;
        }
    }
    flush();
    return l.content();
}

}  // namespace ReportFormattedText
