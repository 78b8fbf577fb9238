// The page-map editor in the real program: a.pdf holds one spread whose left half is
// b.pdf's first page and whose right half is b.pdf's second. The user presses "Map",
// sees both documents' thumbnails, drags PDF 2's pages into the other order and back,
// splits the spread from its contextual menu, rejoins it with Ctrl+J, splits it again
// with Ctrl+S and presses OK: the viewer then compares the left half with b.pdf's
// first page and finds nothing different.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <climits>

namespace {

// The Map button in the control window's content (288, 148; 43 x 22).
const QPoint kMapButton(288 + 21, 148 + 11);

bool isBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; }
bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool isInk(QRgb c) { return qGray(c) < 60; }

// The rows (screen lines) of an area that hold a colour.
struct Span {
    int top = INT_MAX, bottom = -1;
    qint64 count = 0;
};
Span spanOf(const QImage &shot, const QRect &area, bool (*test)(QRgb))
{
    Span s;
    for (int y = std::max(0, area.top()); y <= area.bottom() && y < shot.height(); ++y)
        for (int x = std::max(0, area.left()); x <= area.right() && x < shot.width(); ++x)
            if (test(shot.pixel(x, y))) {
                ++s.count;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
    return s;
}

class PageMapEditorE2e : public e2e::ProgramWindowsE2e {
protected:
    void writePair()
    {
        PdfFixture::Page spread;
        spread.media = PdfRect(0, 400, 800, 0);
        spread.rects.push_back({PdfRect(100, 300, 300, 100), 0x0000FF});
        spread.rects.push_back({PdfRect(500, 300, 700, 100), 0xFF0000});
        PdfFixture::Page left, right;
        left.media = right.media = PdfRect(0, 400, 400, 0);
        left.rects.push_back({PdfRect(100, 300, 300, 100), 0x0000FF});
        right.rects.push_back({PdfRect(100, 300, 300, 100), 0xFF0000});
        PdfFixture::writeFixture(scratchPath("a.pdf"), {spread});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {left, right});
    }
};

TEST_F(PageMapEditorE2e, SplittingTheSpreadPairsItsLeftHalfWithTheFirstPage)
{
    writePair();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*viewer, {0, 0}));
    ASSERT_TRUE(moveWindow(*control, {1280 - 357, 0}));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);
    QString status;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "pixels)", status)) << qPrintable(status);
    EXPECT_FALSE(status.contains("No differences")) << qPrintable(status);

    ASSERT_TRUE(clickControl(*control, kMapButton));
    std::optional<e2e::Window> editor = waitForWindow("Map Pages");
    ASSERT_TRUE(editor) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*editor, {0, 0}));
    ASSERT_TRUE(raiseWindow(*editor));
    editor = refreshed(*editor);
    ASSERT_TRUE(editor);
    const int bar = editor->rect.height() - 578;
    EXPECT_EQ(editor->rect.width(), 816);
    EXPECT_GT(bar, 10);
    // The thumbnail columns of the two page lists, in the screenshot.
    const QRect pictures1(24, bar + 20, 95, 513), pictures2(420, bar + 20, 95, 513);

    // Real thumbnails: the spread in PDF 1's list (both blocks side by side on one row),
    // the two pages in PDF 2's.
    const QImage opened = waitForPicture(*editor, "opened", [&](const QImage &s) {
        return spanOf(s, pictures1, isBlue).count > 300 && spanOf(s, pictures1, isRed).count > 300
               && spanOf(s, pictures2, isRed).count > 300;
    });
    ASSERT_FALSE(opened.isNull()) << qPrintable(program().output());
    const Span blue1 = spanOf(opened, pictures1, isBlue), red1 = spanOf(opened, pictures1, isRed);
    EXPECT_LT(std::abs(blue1.top - red1.top), 3);
    const Span blue2 = spanOf(opened, pictures2, isBlue), red2 = spanOf(opened, pictures2, isRed);
    EXPECT_GT(red2.top, blue2.bottom);

    // PDF 2's second page dragged above its first, and back again: real drags.
    const auto red2AboveBlue2 = [&](const QImage &s) {
        const Span b = spanOf(s, pictures2, isBlue), r = spanOf(s, pictures2, isRed);
        return b.count > 300 && r.count > 300 && r.bottom < b.top;
    };
    // The second row's middle and the first row's upper part, below the header.
    const int row0Top = blue2.top - 10, rowHeight = 102;
    ASSERT_TRUE(drag(*editor, {416 + 200, row0Top + rowHeight + 51}, {416 + 200, row0Top + 12}));
    ASSERT_FALSE(waitForPicture(*editor, "reordered", red2AboveBlue2).isNull()) << qPrintable(program().output());
    ASSERT_TRUE(drag(*editor, {416 + 200, row0Top + rowHeight + 51}, {416 + 200, row0Top + 12}));
    ASSERT_FALSE(waitForPicture(*editor, "reordered-back",
                                [&](const QImage &s) {
                                    const Span b = spanOf(s, pictures2, isBlue), r = spanOf(s, pictures2, isRed);
                                    return b.count > 300 && r.count > 300 && b.bottom < r.top;
                                })
                     .isNull())
        << qPrintable(program().output());

    // The spread split from its row's contextual menu (a copy of the Page menu),
    // rejoined by Ctrl+J, split again by Ctrl+S.
    const auto isSplit = [&](const QImage &s) {
        const Span b = spanOf(s, pictures1, isBlue), r = spanOf(s, pictures1, isRed);
        return b.count > 1500 && r.count > 1500 && r.top > b.bottom;
    };
    const auto isWhole = [&](const QImage &s) {
        const Span b = spanOf(s, pictures1, isBlue), r = spanOf(s, pictures1, isRed);
        return b.count > 300 && r.count > 300 && std::abs(b.top - r.top) < 3;
    };
    const QPoint spreadRow(20 + 200, blue2.top + 40);
    ASSERT_TRUE(click(*editor, spreadRow, 3));
    // The menu opens at the pointer; its one item in dark ink is the one open to a
    // single whole page.
    const QRect menuArea(spreadRow.x() + 10, spreadRow.y() + 5, 150, 220);
    const QImage menu = waitForPicture(*editor, "contextual-menu", [&](const QImage &s) {
        return spanOf(s, menuArea, isInk).count > 30;
    });
    ASSERT_FALSE(menu.isNull()) << qPrintable(program().output());
    const Span item = spanOf(menu, menuArea, isInk);
    ASSERT_LT(item.bottom - item.top, 20);
    ASSERT_TRUE(click(*editor, {menuArea.left() + 40, (item.top + item.bottom) / 2}));
    ASSERT_FALSE(waitForPicture(*editor, "split-from-menu", isSplit).isNull()) << qPrintable(program().output());
    ASSERT_TRUE(key(*editor, "ctrl+j"));
    ASSERT_FALSE(waitForPicture(*editor, "rejoined", isWhole).isNull()) << qPrintable(program().output());
    ASSERT_TRUE(click(*editor, spreadRow));
    QThread::msleep(150);
    ASSERT_TRUE(key(*editor, "ctrl+s"));
    const QImage split = waitForPicture(*editor, "split", isSplit);
    ASSERT_FALSE(split.isNull()) << qPrintable(program().output());
    // Each half has a row of its own, its thumbnail drawn at twice the spread's scale.
    EXPECT_GT(spanOf(split, pictures1, isBlue).count, 3 * blue1.count);

    // OK: the right button of the pair that ends 20 points from the right edge.
    ASSERT_TRUE(click(*editor, {816 - 20 - 25, bar + 539 + 11}));
    ASSERT_TRUE(waitForWindowGone(*editor)) << qPrintable(program().output());
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "No differences detected", status, 20000)) << qPrintable(status);
    // The status line may come before the mapped pair is painted: the whole picture is
    // waited for, the viewer brought to the front until it shows.
    const QImage mapped = waitForPicture(*viewer, "mapped-pair", [&](const QImage &s) {
        const QImage p = withoutSidePanel(s);
        const bool shown = e2e::countPixels(p, [](QRgb c) { return isBlue(c); }) > 20000 &&
                           e2e::countPixels(p, [](QRgb c) { return isRed(c); }) == 0;
        if (!shown)
            (void)raiseWindow(*viewer);
        return shown;
    });
    ASSERT_FALSE(mapped.isNull()) << qPrintable(program().output());
    // The left half's blue block is shown; the spread's red half is not.
    const QImage page = withoutSidePanel(mapped);
    EXPECT_GT(e2e::countPixels(page, [](QRgb c) { return isBlue(c); }), 20000);
    EXPECT_EQ(e2e::countPixels(page, [](QRgb c) { return isRed(c); }), 0);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
