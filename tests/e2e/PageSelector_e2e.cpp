// The page selector in the real program's stand-in control window: two documents on
// the command line, then the user steps through the comparison with its buttons and
// its pop-up.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

#include <QRegularExpression>
#include <QThread>

namespace {

class PageSelectorE2e : public e2e::E2eTest {
protected:
    // Three pages; the second document adds a block of 100 x 50, 200 x 50 and
    // 300 x 50 pt to pages 1, 2 and 3 (at 72 ppi, 5000, 10000 and 15000 pixels).
    void writeDocuments()
    {
        std::vector<PdfFixture::Page> a(3), b(3);
        for (int i = 0; i < 3; ++i) {
            a[i].texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i + 1)});
            b[i] = a[i];
            b[i].rects.push_back({PdfRect(100, 400, 200 + 100 * i, 350)});
        }
        PdfFixture::writeFixture(scratchPath("a.pdf"), a);
        PdfFixture::writeFixture(scratchPath("b.pdf"), b);
    }

    // The selector sits centred 10 pixels above the window's bottom edge.
    QPoint selectorPoint(const e2e::Window &w, int x, int y) const
    {
        return {(w.rect.width() - 168) / 2 + x, w.rect.height() - 10 - 27 + y};
    }

    // The label's text, selected with the mouse over the part above the selector.
    QString labelText(const e2e::Window &w)
    {
        if (!drag(w, {2, 2}, {w.rect.width() - 3, w.rect.height() - 50}))
            return {};
        return selectionText();
    }

    bool waitForPage(const e2e::Window &w, const QString &expected, QString &text)
    {
        return waitUntil(
            [&] {
                text = labelText(w);
                return text.contains(expected);
            },
            10000, 200);
    }
};

TEST_F(PageSelectorE2e, StepsThroughTheComparison)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> window = waitForWindow("Quorvel");
    ASSERT_TRUE(window) << qPrintable(program().output());
    QString text;
    ASSERT_TRUE(waitForPage(*window, "Page 1 of 3: 5000 changed pixels", text)) << qPrintable(text);
    ASSERT_TRUE(click(*window, {2, 2}));
    const QImage first = screenshot(*window, "page-1");
    ASSERT_FALSE(first.isNull());
    // The frame and the arrows are drawn, the pop-up shows "1".
    const QRect strip(selectorPoint(*window, 0, 0), QSize(168, 27));
    EXPECT_GT(e2e::countPixels(first.copy(strip), [](QRgb c) { return qGray(c) < 160; }), 60);

    // Next page.
    ASSERT_TRUE(click(*window, selectorPoint(*window, 129, 13)));
    ASSERT_TRUE(waitForPage(*window, "Page 2 of 3: 10000 changed pixels", text)) << qPrintable(text);
    // Last page.
    ASSERT_TRUE(click(*window, selectorPoint(*window, 155, 13)));
    ASSERT_TRUE(waitForPage(*window, "Page 3 of 3: 15000 changed pixels", text)) << qPrintable(text);
    ASSERT_TRUE(click(*window, {2, 2}));
    screenshot(*window, "page-3");
    // Back, then first.
    ASSERT_TRUE(click(*window, selectorPoint(*window, 39, 13)));
    ASSERT_TRUE(waitForPage(*window, "Page 2 of 3", text)) << qPrintable(text);
    ASSERT_TRUE(click(*window, selectorPoint(*window, 13, 13)));
    ASSERT_TRUE(waitForPage(*window, "Page 1 of 3: 5000 changed pixels", text)) << qPrintable(text);

    // The pop-up: open it and pick the third row with the keyboard.
    ASSERT_TRUE(click(*window, selectorPoint(*window, 83, 13)));
    QThread::msleep(300);
    screenshot("pop-up");
    ASSERT_TRUE(key(*window, "Down Down Down Return"));
    ASSERT_TRUE(waitForPage(*window, "Page 3 of 3", text)) << qPrintable(text);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
