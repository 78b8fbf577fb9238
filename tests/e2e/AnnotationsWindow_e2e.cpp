// "Comments" in the real program: two one-page documents with comments, the window
// opened with the View menu's Show Comments key (Ctrl+Shift+Alt+C) in the viewer
// window, a row clicked; the selected row, the stripes and the filled details are
// checked on a screenshot, and the close button turns the choice off.
#include "ProgramWindowsE2e.h"
#include "fixtures/PdfFixtures.h"

#include <QThread>

#include <iostream>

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

// The marks of the red comments over the white page: reddish, whatever the opacity.
bool isCommentMark(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }

class AnnotationsWindowE2e : public e2e::ProgramWindowsE2e {
protected:
    // A pair with a red square comment on its page, the viewer in the open; none when a
    // step failed.
    std::optional<e2e::Window> openSquareCommentPair()
    {
        PdfFixture::writeFixture(scratchPath("a.pdf"), commentedPage({comment("Square", 300, "A box", "Cy")}));
        PdfFixture::writeFixture(scratchPath("b.pdf"), commentedPage({comment("Square", 300, "The box", "Cy")}));
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}))
            return std::nullopt;
        const std::optional<e2e::Window> control = waitForControlWindow();
        return control ? viewerInTheOpen(*control) : std::nullopt;
    }

    // The comment marks the viewer shows: pixels turned reddish since the picture
    // before them (the layer lists' labels are red all along), the part the Comments
    // window covers left out.
    static qint64 marksShown(const QImage &before, const QImage &now, const e2e::Window &viewer,
                             const std::optional<e2e::Window> &comments)
    {
        if (before.size() != now.size())
            return -1;
        const QRect covered = comments ? comments->rect.translated(-viewer.rect.topLeft()) : QRect();
        qint64 n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                n += !covered.contains(x, y) && isCommentMark(now.pixel(x, y)) && !isCommentMark(before.pixel(x, y));
        return n;
    }
};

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
    // First use: the minimum size, beside the control window.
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

// The marks follow the choice at once: the key that opens "Comments" draws them, the
// window's close button takes them away, with no click in the list and no page turn.
TEST_F(AnnotationsWindowE2e, TheMarksFollowTheChoiceBothWays)
{
    const std::optional<e2e::Window> viewer = openSquareCommentPair();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    // The viewer was just brought to its form's size and may not have painted it yet
    // (a slow build paints late): the picture counts once two looks in turn agree.
    QImage previous;
    const QImage before = waitForPicture(*viewer, "page-shown", [&](const QImage &img) {
        const bool settled = img == previous;
        previous = img;
        return settled && e2e::countPixels(img, [](QRgb c) { return e2e::isDark(c, 80); }) > 500;
    });
    ASSERT_FALSE(before.isNull());

    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*comments, {1280 - comments->rect.width(), 800 - comments->rect.height()}));
    comments = refreshed(*comments);
    ASSERT_TRUE(comments);
    const QImage shown = waitForPicture(*viewer, "marks-shown",
                                        [&](const QImage &img) { return marksShown(before, img, *viewer, comments) > 400; });
    ASSERT_FALSE(shown.isNull()) << "the marks wait for a click in the list";

    ASSERT_TRUE(closeWindow(*comments));
    ASSERT_TRUE(waitForWindowGone(*comments)) << qPrintable(program().output());
    const QImage gone = waitForPicture(*viewer, "marks-gone",
                                       [&](const QImage &img) { return marksShown(before, img, *viewer, std::nullopt) == 0; });
    ASSERT_FALSE(gone.isNull()) << "the marks stay until the page is turned";
    EXPECT_GT(e2e::countPixels(gone, [](QRgb c) { return e2e::isDark(c, 80); }), 500) << "the page is still shown";
}

// Ctrl+W in "Comments" closes it, as it closes a viewer, and the choice goes off: the
// viewer stays, and the key that shows the comments opens the window again.
TEST_F(AnnotationsWindowE2e, CtrlWClosesTheWindowAndTheViewerStays)
{
    const std::optional<e2e::Window> viewer = openSquareCommentPair();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    const std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    ASSERT_TRUE(key(*comments, "ctrl+w"));
    ASSERT_TRUE(waitForWindowGone(*comments)) << "Ctrl+W left the window open";
    EXPECT_TRUE(refreshed(*viewer)) << "the viewer was closed instead";
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    EXPECT_TRUE(waitForWindow("Comments")) << "the choice stayed on";
}

// Opened alone as a new user opens it, under a window manager on a small screen: the
// window leaves at least nine in ten of the marks the page shows in view, and the
// viewer's lower row of controls too where the screen has room for both. Each run
// prints what it measured.
class CommentsPlaceE2e : public AnnotationsWindowE2e, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }

    // The marks on the screen inside the viewer's frame, those under `hidden` left out.
    static qint64 marksOnScreen(const QImage &before, const QImage &now, const QRect &viewer, const QRect &hidden)
    {
        qint64 n = 0;
        for (int y = std::max(0, viewer.top()); y <= std::min(now.height() - 1, viewer.bottom()); ++y)
            for (int x = std::max(0, viewer.left()); x <= std::min(now.width() - 1, viewer.right()); ++x)
                n += !hidden.contains(x, y) && isCommentMark(now.pixel(x, y)) && !isCommentMark(before.pixel(x, y));
        return n;
    }
};

TEST_P(CommentsPlaceE2e, OpenedAloneItLeavesTheMarksOfThePageInView)
{
    auto note = comment("Text", 72, "Please check the figure", "Annette Reviewer");
    PdfFixture::writeFixture(scratchPath("a.pdf"), commentedPage({note, comment("Highlight", 260, "Marked line", "Bo"),
                                                                  comment("Square", 420, "A box", "Cy")}));
    PdfFixture::writeFixture(scratchPath("b.pdf"), commentedPage({comment("Square", 420, "The box moved", "Cy")}));
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    ASSERT_TRUE(waitForControlWindow()) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    QThread::msleep(1500);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    const QRect viewerFrame = frameRect(*viewer);
    const QImage before = screenshot("before");

    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    QThread::msleep(1200);
    comments = refreshed(*comments);
    ASSERT_TRUE(comments);
    const QRect commentsFrame = frameRect(*comments);
    const QImage with = screenshot("with-comments");
    // All the marks, with the window out of the way.
    ASSERT_TRUE(xdotool({"windowminimize", "--sync", comments->id}).ok);
    QThread::msleep(600);
    const QImage all = screenshot("without-comments");
    const qint64 total = marksOnScreen(before, all, viewerFrame, {});
    const qint64 shown = marksOnScreen(before, with, viewerFrame, commentsFrame);
    // The viewer's lower rows: its zoom and page controls and its layer boxes, the 84 px
    // above its bottom edge.
    const QRect lowerRow(viewer->rect.left(), viewer->rect.bottom() - 84, viewer->rect.width(), 84);
    const QRect lowerCovered = lowerRow & commentsFrame;
    std::cout << screenSize().width() << "x" << screenSize().height() << " Comments at " << commentsFrame.x() << ","
              << commentsFrame.y() << ": " << shown << " of " << total << " mark pixels in view; lower row covered "
              << lowerCovered.width() << "x" << lowerCovered.height() << "\n";
    EXPECT_GT(total, 100) << "the page shows its marks";
    EXPECT_GE(shown * 10, total * 9) << shown << " of " << total;
    EXPECT_TRUE(lowerCovered.isEmpty()) << "the screen has room for the marks and the viewer's lower rows";
}

INSTANTIATE_TEST_SUITE_P(Screens, CommentsPlaceE2e, ::testing::Values(QSize(1024, 768), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
