// Two text panes as the text differences window sets them up: the page texts of
// two fixture PDFs from a coordinator of its own (getPageTextForPDF), compared by
// the diff engine on the panes' syntax definition; changed lines tinted FAFA00,
// the place of missing lines barred, changed characters FF7777. Places, fixed so
// that end-to-end runs find them on a screenshot: the window 720 x 420; the left
// pane at x 10, the right at x 370, both at y 30, 340 x 380; the count above them.
#include "platform/widgets/CustomScrollableEditField.h"
#include "platform/widgets/HighlightDefinition.h"
#include "textdiff/TextDiffProcessor.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modV4Globals.h"
#include "kernels/loader/KernelPlugins.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char *const kDefinition =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<highlightDefinition version=\"1.2\">\n"
    "<name>QRVL</name>\n"
    "<blockStartMarker indent=\"1\">\\{\\s*(?:$|//|/\\*|\\\\)|\\s*/\\*\\s*$</blockStartMarker>\n"
    "<blockEndMarker>^\\s*\\}|^\\s*\\*/</blockEndMarker>\n"
    "<symbols>\n</symbols>\n"
    "<contexts defaultColor=\"#0\" caseSensitive=\"yes\">\n"
    "<highlightContext name=\"Keywords\" highlightColor=\"#881350\">\n"
    "<keywords>\n</keywords>\n"
    "</highlightContext>\n"
    "</contexts>\n"
    "</highlightDefinition>\n";

// Builds a document of one page with a text item for each line, 16 units below the one before: ten
// lines run from y 740 down to 596.
std::vector<PdfFixture::Page> page(const std::vector<std::string> &lines)
{
    PdfFixture::Page p;
    double y = 740;
    for (const std::string &l : lines) {
        p.texts.push_back({"Helvetica", 11, 60, y, l});
        y -= 16;
    }
    return {p};
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    modV4Globals::gDarkModeOn = false;
    // A failed load is printed and the program goes on; what ends it early is missing page text.
    const QString error = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));

    // Declared before the coordinator and so destroyed after it: the fixture files stay on disk
    // for as long as the coordinator lives.
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    PdfFixture::writeFixture(a, page({"Proof of the spring catalogue", "Page 12, second edition",
                                      "The quick brown fox jumps over the lazy dog.", "Prices valid until 30 June.",
                                      "Item 4711: garden chair, teak", "Item 4712: garden table, teak",
                                      "Item 4713: parasol, cream", "Delivery within five days.",
                                      "Questions? Call us.", "End of page"}));
    // Differs from the first in each way the panes can show: "second" became "third" and "brown"
    // became "red", item 4712 is gone, and the line on free delivery is new. Both pages have ten
    // lines.
    PdfFixture::writeFixture(b, page({"Proof of the spring catalogue", "Page 12, third edition",
                                      "The quick red fox jumps over the lazy dog.", "Prices valid until 30 June.",
                                      "Item 4711: garden chair, teak", "Item 4713: parasol, cream",
                                      "Delivery within five days.", "Free delivery from 100 EUR.",
                                      "Questions? Call us.", "End of page"}));

    // The coordinator gets a plain pointer to the pool, so the pool has to outlive it; being
    // declared first ensures that.
    clsRenderWorkerPool pool{2};
    auto coordinator = std::make_unique<clsRasterizationManager>();
    coordinator->setRenderPool(&pool);
    coordinator->setPDF1(a);
    coordinator->setPDF2(b);
    const clsPageTextPtr left = coordinator->getPageTextForPDF(1, false);
    const clsPageTextPtr right = coordinator->getPageTextForPDF(2, false);
    if (!left || !right) {
        std::fprintf(stderr, "the fixture documents gave no page text\n");
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvel text panes"));
    window.setFixedSize(720, 420);
    // The label and both panes are children of the window, which deletes them.
    auto *count = new QLabel(&window);
    count->setGeometry(10, 5, 700, 20);
    auto *paneLeft = new CustomScrollableEditField(&window);
    auto *paneRight = new CustomScrollableEditField(&window);
    paneLeft->setGeometry(10, 30, 340, 380);
    paneRight->setGeometry(370, 30, 340, 380);

    WexDiff::TextDiffProcessor processor;
    auto definition = std::make_shared<HighlightDefinition>();
    // If the definition does not load, the panes are left without one and without folding, and the
    // comparison still goes ahead.
    if (definition->LoadFromXml(QString::fromUtf8(kDefinition))) {
        for (CustomScrollableEditField *p : {paneLeft, paneRight}) {
            p->setSyntaxDefinition(definition);
            p->setEnableLineFoldings(definition->SupportsCodeBlocks());
        }
    }
    for (CustomScrollableEditField *p : {paneLeft, paneRight}) {
        const WexDiff::Side side = p == paneLeft ? WexDiff::Side::Left : WexDiff::Side::Right;
        p->setTextFont(QStringLiteral("DejaVu Sans"));
        p->setTextSize(12);
        p->setLineNumbersTextSize(12);
        // `side` is captured by value because it is gone when the loop turn ends, while the pane
        // calls this later. The differences are fetched anew on each call, so a new comparison
        // shows without setting the callback again.
        p->UseBackgroundColorForLine = [&processor, side](CustomScrollableEditField &, int64_t line, QColor &c) {
            const auto diffs = processor.LineDiffs();
            // False while there is no result yet, or when the range of this one line is in no
            // difference of this side; the colour is then left as it came.
            if (!diffs || !diffs->AllOf(side).Contains(WexDiff::IntRange(line, 1)))
                return false;
            c = QColor(0xFA, 0xFA, 0x00);
            return true;
        };
        p->PaintAboveLine = [&processor, side](CustomScrollableEditField &, int64_t line, QPainter &g, int64_t,
                                               int64_t y, int64_t, int64_t) {
            const auto diffs = processor.LineDiffs();
            const auto r = diffs ? diffs->AllOf(side).FindRange(line) : std::nullopt;
            // A range of length 0 covers no line here: it marks where the other side has lines
            // that this one lacks, as item 4712 does for the right pane. Ranges with lines are
            // left to the background callback above.
            if (!r || r->Length() != 0)
                return;
            g.setPen(QColor(0xFA, 0xFA, 0x00));
            g.drawLine(0, int(y), g.device()->width(), int(y));
            g.drawLine(0, int(y + 1), g.device()->width(), int(y + 1));
        };
        // `p` is captured by value, since the loop variable changes. Tab moves the focus to the
        // other pane; for other keys the handler returns false.
        p->KeyDown = [&, p](CustomScrollableEditField &, const QString &key) {
            if (key != QStringLiteral("\t"))
                return false;
            (p == paneLeft ? paneRight : paneLeft)->SetFocus();
            return true;
        };
        // Set on both panes, so scrolling either one sideways takes the other along.
        p->HorizontalScrollValueChanged = [&, p](CustomScrollableEditField &) {
            (p == paneLeft ? paneRight : paneLeft)->setHScroll(p->getHScroll());
        };
    }
    // The processor pulls its input from the panes, so the comparison uses the text they hold. The
    // left pane's definition serves for both sides, as both were given the same one.
    processor.GetTexts = [&](WexDiff::TextDiffProcessorPrivate &, QString &l, QString &r, bool &,
                             std::shared_ptr<const WexDiff::HighlightDefinition> &d) {
        l = paneLeft->Text();
        r = paneRight->Text();
        d = paneLeft->SyntaxDefinition();
    };
    // Nothing is stored for lines: the two painting callbacks ask the processor themselves.
    processor.MarkLines = [](WexDiff::TextDiffProcessorPrivate &, const auto &) { return true; };
    processor.MarkCharacters = [&](WexDiff::TextDiffProcessorPrivate &,
                                   const std::shared_ptr<const WexDiff::Differences> &chars) {
        // The count is that of the character differences, not of the tinted lines.
        count->setText(QStringLiteral("%1 text differences found").arg(chars->size()));
        for (CustomScrollableEditField *p : {paneLeft, paneRight}) {
            // Line tints come from a callback, so lines already drawn have to be invalidated to be
            // asked about again. The character ranges are stored in the pane, so the old ones are
            // cleared before new ones are added.
            p->InvalidateAllLines();
            p->ClearHighlightedCharacterRanges();
        }
        for (const WexDiff::Difference &d : chars->AllDiffs()) {
            // Each difference is marked on both sides; for a pure insertion the count on the other
            // side is 0.
            paneLeft->HighlightCharacterRange(d.LeftStart(), d.LeftCount(), QColor(0xFF, 0x77, 0x77), false);
            paneRight->HighlightCharacterRange(d.RightStart(), d.RightCount(), QColor(0xFF, 0x77, 0x77), false);
        }
        paneLeft->Redraw();
        paneRight->Redraw();
    };
    paneLeft->setText(left->getText());
    paneRight->setText(right->getText());
    // Comes after the texts are set, because GetTexts reads them from the panes, and after the
    // callbacks that bring the result back.
    processor.Update();

    window.show();
    const int result = app.exec();
    // Stops the workers once the event loop has ended, while the coordinator, the pool and the
    // fixture files all still exist.
    coordinator->cancelAndJoinWorkers();
    return result;
}
