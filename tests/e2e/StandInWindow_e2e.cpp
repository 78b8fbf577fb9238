// The stand-in control window of the real program: two documents given on the command
// line are compared and the window tells page 1's changed pixels.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

namespace {

class StandInWindowE2e : public e2e::E2eTest {
protected:
    // Two pages each; the second document adds a 100 x 50 pt black block to page 1 and a
    // 200 x 50 pt one to page 2. At the program's 72 ppi default a block's area in
    // points is its count of changed pixels.
    void writeDocuments()
    {
        PdfFixture::Page page1, page2;
        page1.texts.push_back({"Helvetica", 24, 72, 700, "Page one"});
        page2.texts.push_back({"Helvetica", 24, 72, 700, "Page two"});
        PdfFixture::writeFixture(scratchPath("a-old.pdf"), {page1, page2});
        page1.rects.push_back({PdfRect(300, 400, 400, 350)});
        page2.rects.push_back({PdfRect(100, 200, 300, 150)});
        PdfFixture::writeFixture(scratchPath("b-new.pdf"), {page1, page2});
    }

    // The window's text as a user gets it: dragged over with the mouse, then pasted.
    QString selectAllText(const e2e::Window &window)
    {
        const QRect r = window.rect;
        if (!drag(window, {2, 2}, {r.width() - 3, r.height() - 3}))
            return {};
        return selectionText();
    }
};

TEST_F(StandInWindowE2e, TwoDocumentsOnTheCommandLineShowPageOnesChangedPixels)
{
    writeDocuments();
    // Given in reverse order: the drop rule still makes the alphabetically first PDF 1.
    ASSERT_TRUE(startProgram({scratchPath("b-new.pdf"), scratchPath("a-old.pdf")}));
    const std::optional<e2e::Window> window = waitForWindow("Quorvel");
    ASSERT_TRUE(window) << qPrintable(program().output());

    QString text;
    const bool compared = waitUntil(
        [&] {
            text = selectAllText(*window);
            return text.contains("changed pixels") || text.contains("could not");
        },
        10000, 200);
    ASSERT_TRUE(compared) << "the window says: " << qPrintable(text);
    EXPECT_TRUE(text.contains("PDF 1: a-old.pdf")) << qPrintable(text);
    EXPECT_TRUE(text.contains("PDF 2: b-new.pdf")) << qPrintable(text);
    // 5000 of the 612 x 792 page's 484,704 pixels.
    EXPECT_TRUE(text.contains("Page 1 of 2: 5000 changed pixels (1.032 %)")) << qPrintable(text);

    // What the user sees: dark lines of text centred across the light window (the drag
    // above left them selected, so the picture is taken after a click elsewhere).
    ASSERT_TRUE(click(*window, {2, 2}));
    const QImage shot = screenshot(*window, "compared");
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), window->rect.size());
    const QRgb background = shot.pixel(1, 1);
    EXPECT_GT(qGray(background), 180) << "window background " << std::hex << background;
    const QRect ink = e2e::boundsOf(shot, [](QRgb c) { return e2e::isDark(c); });
    ASSERT_FALSE(ink.isNull()) << "no text drawn";
    EXPECT_NEAR(ink.center().x(), shot.width() / 2, 12);
    EXPECT_GE(ink.height(), 40) << "four lines of text expected";

    // Closing the only window ends the program cleanly.
    ASSERT_TRUE(closeWindow(*window));
    EXPECT_EQ(program().waitForExit(10000), std::optional<int>(0)) << qPrintable(program().output());
}

}  // namespace
