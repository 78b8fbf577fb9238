// "Comments" in the real program: two one-page documents with comments, the window
// opened with the View menu's Show Comments key (Ctrl+Shift+Alt+C) in the viewer
// window, a row clicked; the selected row, the stripes and the filled details are
// checked on a screenshot, and the close button turns the choice off.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

namespace {

pdflib::AnnotationSpec comment(const char *subtype, double x, const std::string &contents, const std::string &author)
{
    pdflib::AnnotationSpec a;
    a.subtype = subtype;
    a.rect = PdfRect(x, 700, x + 120, 660);
    a.color = 0xCC0000;
    a.contents = contents;
    a.author = author;
    a.modDate = "D:20240131143000Z";
    return a;
}

std::vector<PdfFixture::Page> commentedPage(const std::vector<pdflib::AnnotationSpec> &comments)
{
    PdfFixture::Page p;
    p.texts.push_back({"Helvetica", 18, 72, 600, "A page with comments"});
    p.annotations = comments;
    return {p};
}

// The list's selection highlight: a strong blue, whatever its exact shade.
bool isSelection(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > 120; }
bool isStripe(QRgb c) { return e2e::isNear(c, qRgb(0xF0, 0xF0, 0xF0), 3); }

class AnnotationsWindowE2e : public e2e::E2eTest {};

TEST_F(AnnotationsWindowE2e, ShowCommentsKeyOpensTheListAndAClickedRowShowsItsDetails)
{
    auto note = comment("Text", 72, "Please check the figure", "Annette Reviewer");
    note.popup = PdfRect(300, 760, 500, 700);
    PdfFixture::writeFixture(scratchPath("a.pdf"),
                             commentedPage({note, comment("Highlight", 260, "Marked line", "Bo"),
                                            comment("Square", 420, "A box", "Cy")}));
    PdfFixture::writeFixture(scratchPath("b.pdf"), commentedPage({comment("Square", 420, "The box moved", "Cy")}));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    // First use: the minimum size, its top at 50.
    EXPECT_EQ(comments->rect.size(), QSize(400, 500));
    ASSERT_TRUE(moveWindow(*comments, {0, 0}));
    ASSERT_TRUE(raiseWindow(*comments));
    comments = refreshed(*comments);
    ASSERT_TRUE(comments);

    // The list under the menu bar: a header, then rows 20 high, the first one striped.
    auto firstStripedRow = [](const QImage &img) {
        for (int top = 40; top < 140; ++top) {
            int run = 0;
            while (run < 20 && isStripe(img.pixel(360, top + run)))  // past the texts
                ++run;
            if (run == 20)
                return top;
        }
        return -1;
    };
    const QImage listed =
        waitForPicture(*comments, "listed", [&](const QImage &img) { return firstStripedRow(img) > 0; });
    ASSERT_FALSE(listed.isNull()) << qPrintable(program().output());
    const int firstRow = firstStripedRow(listed);

    ASSERT_TRUE(click(*comments, {120, firstRow + 10}));
    const QImage shot = waitForPicture(*comments, "selected", [&](const QImage &img) {
        return e2e::countPixels(img, QRect(30, firstRow, 300, 20), isSelection) > 5000 &&
               e2e::countPixels(img, QRect(62, 450, 140, 18), [](QRgb c) { return e2e::isDark(c, 80); }) > 20;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    // Inside the list's frame, which takes the highlight colour too while focused.
    EXPECT_EQ(e2e::boundsOf(shot.copy(30, firstRow - 10, 300, 60), isSelection).height(), 20);
    // Rows 1 and 3 keep the list's background, row 2 is striped; PDF 1's pop-up has
    // no row, so there is no row 4 (it would be striped). Looked at past the texts.
    auto stripes = [&](int row) { return e2e::countPixels(shot, QRect(300, firstRow + 20 * row + 2, 70, 16), isStripe); };
    EXPECT_EQ(stripes(1), 0);
    EXPECT_EQ(stripes(2), 70 * 16);
    EXPECT_EQ(stripes(3), 0);
    EXPECT_EQ(stripes(4), 0);
    // The details: type, date and user fields and the contents area hold text.
    auto text = [&](const QRect &r) { return e2e::countPixels(shot, r, [](QRgb c) { return e2e::isDark(c, 80); }); };
    EXPECT_GT(text(QRect(64, 403, 136, 16)), 20);   // "Text"
    EXPECT_GT(text(QRect(64, 427, 136, 16)), 40);   // the date and time
    EXPECT_GT(text(QRect(64, 451, 136, 16)), 60);   // "Annette Reviewer"
    EXPECT_GT(text(QRect(216, 403, 150, 30)), 60);  // "Please check the figure"

    // The close button turns the choice off: the key opens the window again.
    ASSERT_TRUE(closeWindow(*comments));
    ASSERT_TRUE(waitForWindowGone(*comments)) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    const std::optional<e2e::Window> again = waitForWindow("Comments");
    EXPECT_TRUE(again) << qPrintable(program().output());
}

}  // namespace
