// deps: qv_widgets
// The text pane with a page text of 20,000 lines, 2,000 of them in changed
// blocks (tinted, as the text differences window answers through the diff's
// range sets) and 10,000 character highlights, against a plain QPlainTextEdit
// with the same text and no marks, in the same run:
//   BM_PlainSetText / BM_PaneSetTextAndHighlights: putting the text (and the
//     highlights) in;
//   BM_PlainScrollStep / BM_PaneScrollStep: one scroll step of three lines and
//     the repaint of the area it causes (600 x 800), the pane's text coloured.
#include "platform/widgets/CustomScrollableEditField.h"
#include "platform/widgets/HighlightDefinition.h"
#include "textdiff/Difference.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLines = 20000;
constexpr int kTintedBlocks = 200;  // of 10 lines each
constexpr int kHighlights = 10000;

const QString &pageText()
{
    static const QString text = [] {
        QStringList lines;
        for (int i = 0; i < kLines; ++i)
            lines << QStringLiteral("Line %1 of the page text, as a proof shows it: %2 words in a row.")
                         .arg(i)
                         .arg(i * 7 % 1000);
        return lines.join(u'\n');
    }();
    return text;
}

std::shared_ptr<const HighlightDefinition> definition()
{
    auto d = std::make_shared<HighlightDefinition>();
    d->LoadFromXml(QStringLiteral(
        "<highlightDefinition version=\"1.2\"><name>QRVL</name>"
        "<blockStartMarker indent=\"1\">\\{\\s*(?:$|//|/\\*|\\\\)|\\s*/\\*\\s*$</blockStartMarker>"
        "<blockEndMarker>^\\s*\\}|^\\s*\\*/</blockEndMarker><symbols></symbols>"
        "<contexts defaultColor=\"#0\" caseSensitive=\"yes\"><highlightContext name=\"Keywords\" "
        "highlightColor=\"#881350\"><keywords></keywords></highlightContext></contexts></highlightDefinition>"));
    return d;
}

// The line differences the window tints by: blocks of ten lines, evenly spread.
std::shared_ptr<const WexDiff::Differences> lineDiffs()
{
    auto d = std::make_shared<WexDiff::Differences>();
    for (int b = 0; b < kTintedBlocks; ++b) {
        const int start = b * (kLines / kTintedBlocks) + 3;
        d->Append(WexDiff::Difference(start, start + 9, start, start + 9));
    }
    return d;
}

void putHighlights(CustomScrollableEditField &pane)
{
    // Five a line in the tinted lines, as a character pass marks changed words.
    const QColor colour(0xFF, 0x77, 0x77);
    int n = 0;
    for (int b = 0; b < kTintedBlocks && n < kHighlights; ++b) {
        const int start = b * (kLines / kTintedBlocks) + 3;
        for (int l = start; l < start + 10 && n < kHighlights; ++l) {
            const int64_t at = pane.EditField().textMap().lineStart(l);
            for (int k = 0; k < 5; ++k, ++n)
                pane.HighlightCharacterRange(at + 5 + 9 * k, 4, colour, false);
        }
    }
}

void markLikeTheWindow(CustomScrollableEditField &pane, std::shared_ptr<const WexDiff::Differences> diffs)
{
    pane.UseBackgroundColorForLine = [diffs](CustomScrollableEditField &, int64_t line, QColor &c) {
        if (!diffs->AllLefts().Contains(WexDiff::IntRange(line, 1)))
            return false;
        c = QColor(0xFA, 0xFA, 0x00);
        return true;
    };
    pane.PaintAboveLine = [diffs](CustomScrollableEditField &, int64_t line, QPainter &g, int64_t, int64_t y,
                                  int64_t, int64_t) {
        const auto r = diffs->AllLefts().FindRange(line);
        if (r && r->Length() == 0) {
            g.setPen(QColor(0xFA, 0xFA, 0x00));
            g.drawLine(0, int(y), g.device()->width(), int(y));
        }
    };
}

void BM_PlainSetText(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(600, 800);
    edit.show();
    for (auto _ : state) {
        edit.setPlainText(pageText());
        QApplication::processEvents();
        state.PauseTiming();
        edit.setPlainText(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSetText)->Unit(benchmark::kMillisecond);

void BM_PaneSetTextAndHighlights(benchmark::State &state)
{
    CustomScrollableEditField pane;
    pane.setSyntaxDefinition(definition());
    markLikeTheWindow(pane, lineDiffs());
    pane.resize(600, 800);
    pane.show();
    for (auto _ : state) {
        pane.setText(pageText());
        putHighlights(pane);
        QApplication::processEvents();
        state.PauseTiming();
        pane.ClearHighlightedCharacterRanges();
        pane.setText(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaneSetTextAndHighlights)->Unit(benchmark::kMillisecond);

// Scrolls three lines down (back to the top at the end) and repaints at once.
template <typename Edit>
void scrollStep(benchmark::State &state, Edit &edit, QWidget &area)
{
    QScrollBar *bar = edit.verticalScrollBar();
    int at = 0;
    for (auto _ : state) {
        at = at + 3 > bar->maximum() ? 0 : at + 3;
        bar->setValue(at);
        area.repaint();
    }
}

void BM_PlainScrollStep(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(600, 800);
    edit.setPlainText(pageText());
    edit.show();
    QApplication::processEvents();
    scrollStep(state, edit, *edit.viewport());
}
BENCHMARK(BM_PlainScrollStep)->Unit(benchmark::kMicrosecond);

void BM_PaneScrollStep(benchmark::State &state)
{
    CustomScrollableEditField pane;
    pane.setSyntaxDefinition(definition());
    markLikeTheWindow(pane, lineDiffs());
    pane.resize(600, 800);
    pane.setText(pageText());
    putHighlights(pane);
    pane.show();
    pane.EditField().highlighter().finishNow();
    QApplication::processEvents();
    scrollStep(state, pane.EditField(), *pane.EditField().viewport());
}
BENCHMARK(BM_PaneScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
